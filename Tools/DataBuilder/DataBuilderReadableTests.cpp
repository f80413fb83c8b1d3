// What a first content folder meets: the readable forms of scene fields (Euler angles in
// degrees, enum values by name) stored as the engine's numbers, a material naming a built-in
// shader by the name it declares, and GLSL errors of a content shader's programs stopping the
// build with the shader's line.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Core/Math/MathUtility.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tools/DataBuilder/DataBuilderEngineTestFixture.h"
#include "Tools/DataBuilder/GlslCheck.h"
#include "Tools/DataBuilder/ReadableFields.h"

using namespace DataBuilderContent;

namespace
{
    // There is no "assemblies" entry, as this content uses no scripts.
    const char* const kReadableContentJson = R"({ "levels": ["Scenes/Main.json"], "assets": ["Assets/Looks.json"] })";

    // Enum fields are given by name except m_CollisionDetection, which is the plain number 2, so
    // both forms are built. Sun gives all three angles, Eye only y, and Box uses the quaternion
    // form. The expected error paths count positions in these lists (Box is /gameObjects/2, its
    // Rigidbody /components/4), so new entries belong at the end.
    const char* const kReadableScene = R"({ "gameObjects": [
  { "name": "Sun", "components": [
    { "class": "Transform", "m_LocalEulerAngles": { "x": 50, "y": -30, "z": 10 } },
    { "class": "Light", "m_Type": "Directional", "m_Shadows": { "m_Type": "Soft" }, "m_RenderMode": "ForcePixel" } ] },
  { "name": "Eye", "components": [
    { "class": "Transform", "m_LocalEulerAngles": { "y": 90 } },
    { "class": "Camera", "m_ClearFlags": "SolidColor", "m_RenderingPath": "Forward" } ] },
  { "name": "Box", "components": [
    { "class": "Transform", "m_LocalRotation": { "x": 0, "y": 0, "z": 0, "w": 1 } },
    { "class": "MeshFilter", "m_Mesh": "duroz default resources#Cube.fbx" },
    { "class": "MeshRenderer", "m_Materials": ["Looks#Lit", "Looks#Glowing"] },
    { "class": "BoxCollider", "m_Material": "Looks#Bouncy" },
    { "class": "Rigidbody", "m_Constraints": ["FreezePositionY", "FreezeRotation"], "m_Interpolate": "Interpolate", "m_CollisionDetection": 2 } ] }
] })";

    // A lit program for both GL ES versions; the tests break one line of it at a time.
    const char* const kReadableGlowShader = R"(Shader "Test/Glow" {
Properties {
 _Color ("Color", Color) = (1,1,1,1)
}
SubShader {
 Pass {
  Program "vp" {
   SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
varying lowp vec4 tint;
uniform lowp vec4 _Color;
void main ()
{
  tint = _Color;
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
varying lowp vec4 tint;
void main ()
{
  gl_FragData[0] = tint;
}
#endif
" }
   SubProgram "gles3 " { "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
out lowp vec4 tint;
uniform lowp vec4 _Color;
void main ()
{
  tint = _Color;
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
in lowp vec4 tint;
out mediump vec4 _glesFragColor;
void main ()
{
  _glesFragColor = vec4(tint.rgb, 1.0);
}
#endif
" }
  }
 }
}
}
)";

    // Lit names a built-in shader by its declared name, while Glowing names the shader object
    // "Glow" of this same file. The order matters to the expected errors, which refer to Lit as
    // /objects/0, Glow as /objects/1 and Bouncy as /objects/3.
    const char* const kReadableLooks = R"({ "objects": [
  { "class": "Material", "name": "Lit", "m_Shader": "Diffuse", "m_SavedProperties": {
      "m_Colors": { "_Color": { "r": 0.9, "g": 0.4, "b": 0.1, "a": 1 } } } },
  { "class": "Shader", "name": "Glow", "file": "Glow.shader" },
  { "class": "Material", "name": "Glowing", "m_Shader": "Glow" },
  { "class": "PhysicMaterial", "name": "Bouncy", "bounciness": 0.8, "bounceCombine": "Maximum", "frictionCombine": "Minimum" }
] })";

    // Glow.shader is written beside Looks.json, whose "file" entry gives the bare file name. The
    // references "Looks#Lit" and "Looks#Bouncy" in the scene depend on the name of Looks.json.
    void WriteReadableContent(const std::string& folder)
    {
        WriteText(folder + "/content.json", kReadableContentJson);
        WriteText(folder + "/Scenes/Main.json", kReadableScene);
        WriteText(folder + "/Assets/Looks.json", kReadableLooks);
        WriteText(folder + "/Assets/Glow.shader", kReadableGlowShader);
    }

    // Only runs the builder, without loading the result into the engine; the round-trip fixture
    // further down does that with the same content.
    class DataBuilderReadable : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Root = MakeTemporaryFolder("data-builder-readable");
            ASSERT_FALSE(m_Root.empty());
            m_Content = m_Root + "/Content";
            WriteReadableContent(m_Content);
        }
        void TearDown() override { RemoveTemporaryFolder(m_Root); }

        // Returns a changed copy and leaves the file on disk as it is. Only the first occurrence
        // is replaced, so `from` must be chosen to hit the right place: the quotes in
        // "\"Interpolate\"" keep it from matching inside "m_Interpolate". A text that isn't found
        // is reported as a failure and the unchanged text is returned; an ASSERT can't be used in
        // a function that returns a value.
        std::string Replaced(const std::string& file, const std::string& from, const std::string& to)
        {
            std::string text = ReadText(m_Content + "/" + file);
            const size_t at = text.find(from);
            EXPECT_NE(std::string::npos, at) << from;
            return at == std::string::npos ? text : text.replace(at, from.size(), to);
        }

        std::string m_Root;
        std::string m_Content;
    };

    // The 1-based line of the shader text on which the first `piece` after `from` stands.
    int ShaderLineOf(const std::string& text, const std::string& piece, size_t from = 0)
    {
        const size_t at = text.find(piece, from);
        return at == std::string::npos ? 0 : 1 + (int)std::count(text.begin(), text.begin() + (long)at, '\n');
    }

    // The scripting API's enums, read from the C# sources: name to (value name to number).
    std::map<std::string, std::map<std::string, long>> ScriptingAPIEnums()
    {
        std::map<std::string, std::map<std::string, long>> enums;
        // Group 1 is the enum's name and group 2 its body up to the first closing brace. The part
        // before the opening brace may hold anything else, such as an underlying type.
        const std::regex declaration(R"(public\s+enum\s+(\w+)[^{]*\{([^}]*)\})");
        // Picks up only members with a written number, negative ones included. A member that
        // relies on C#'s implicit numbering would be missing from the map, and so from the size
        // compared in the table test.
        const std::regex member(R"((\w+)\s*=\s*(-?\d+))");
        for (const std::filesystem::directory_entry& entry : std::filesystem::recursive_directory_iterator(std::string(DUROZ_SOURCE_DIR) + "/ScriptingAPI"))
        {
            if (entry.path().extension() != ".cs")
                continue;
            std::string text = ReadText(entry.path().string());
            // Comments go first, because a closing brace in one would end the enum's body early
            // and an assignment in one would be taken for a member.
            text = std::regex_replace(text, std::regex("//[^\n]*"), "");
            for (std::sregex_iterator it(text.begin(), text.end(), declaration), end; it != end; ++it)
            {
                const std::string body = (*it)[2];
                // Keyed by the bare enum name, without its namespace or enclosing class, so two
                // enums of the same name would run together in one map.
                std::map<std::string, long>& values = enums[(*it)[1]];
                // `end` is a default-constructed iterator, which marks the end of any match
                // sequence, so the inner loop can share it with the outer one.
                for (std::sregex_iterator m(body.begin(), body.end(), member); m != end; ++m)
                    values[(*m)[1]] = std::stol((*m)[2]);
            }
        }
        return enums;
    }

    // `text` is the whole new content of `file`, not a patch. The first test looks for `expected`
    // anywhere in the error line, the second demands it at the line's start.
    struct ReadableCase
    {
        const char* what;
        const char* file;
        std::string text;
        std::string expected;
    };
}

TEST_F(DataBuilderReadable, ReadableFieldsAndBuiltinShadersBuildAndTheirMistakesGiveOneLine)
{
    // The unchanged content must build first; otherwise an error in the cases could come from
    // something other than the changed value.
    const BuildResult good = RunBuilder(m_Content, m_Root + "/Data");
    ASSERT_EQ(0, good.exitCode) << good.output;

    const std::string scene = "Scenes/Main.json";
    const std::string looks = "Assets/Looks.json";
    const std::string box = "/gameObjects/2 (Box)/components/";
    // Each text is made from the good files and holds a single mistake. Some expectations leave
    // out the start of the line or the tail of a long list of names, which the substring search
    // allows. The number at the end of m_Constraints/1 is the list position: the first flag is
    // valid, the second is not. ["SolidColor"] fails although its one entry is a valid name, since
    // a list is accepted only for flags.
    const ReadableCase cases[] = {
        { "an enum name the enum does not have", "Scenes/Main.json", Replaced(scene, "\"Directional\"", "\"Sunny\""),
          "error: Scenes/Main.json: /gameObjects/0 (Sun)/components/1 (Light)/m_Type: 'Sunny' is no LightType: Spot, Directional, Point or Area, or its number" },
        { "a nested enum field", "Scenes/Main.json", Replaced(scene, "\"Soft\"", "\"soft\""),
          "/components/1 (Light)/m_Shadows/m_Type: 'soft' is no LightShadows: None, Hard or Soft, or its number" },
        { "a flag name the flags do not have", "Scenes/Main.json", Replaced(scene, "\"FreezeRotation\"]", "\"Frozen\"]"),
          box + "4 (Rigidbody)/m_Constraints/1: 'Frozen' is no RigidbodyConstraints: a list of None, FreezePositionX" },
        { "an enum that is neither name nor number", "Scenes/Main.json", Replaced(scene, "\"Interpolate\"", "true"),
          box + "4 (Rigidbody)/m_Interpolate: 'true' is no RigidbodyInterpolation" },
        { "a list for an enum that is no flags", "Scenes/Main.json", Replaced(scene, "\"SolidColor\"", "[\"SolidColor\"]"),
          "/components/1 (Camera)/m_ClearFlags: '[\"SolidColor\"]' is no CameraClearFlags" },
        { "an enum name in an asset", "Assets/Looks.json", Replaced(looks, "\"Maximum\"", "\"Most\""),
          "error: Assets/Looks.json: /objects/3 (Bouncy)/bounceCombine: 'Most' is no PhysicMaterialCombine: Average, Minimum, Multiply or Maximum, or its number" },
        { "Euler angles beside the rotation", "Scenes/Main.json",
          Replaced(scene, "\"m_LocalEulerAngles\": { \"y\": 90 }", "\"m_LocalEulerAngles\": { \"y\": 90 }, \"m_LocalRotation\": { \"w\": 1 }"),
          "/gameObjects/1 (Eye)/components/0 (Transform)/m_LocalEulerAngles: a transform takes its rotation from m_LocalRotation or m_LocalEulerAngles, not both" },
        { "Euler angles with a w", "Scenes/Main.json", Replaced(scene, "{ \"y\": 90 }", "{ \"y\": 90, \"w\": 1 }"),
          "/m_LocalEulerAngles/w: unknown field 'w' of Euler angles (x, y, z in degrees)" },
        { "Euler angles that are no number", "Scenes/Main.json", Replaced(scene, "{ \"y\": 90 }", "{ \"y\": \"90\" }"),
          "/m_LocalEulerAngles/y: value '\"90\"' is not a number of degrees" },
        { "Euler angles that are no object", "Scenes/Main.json", Replaced(scene, "{ \"y\": 90 }", "90"),
          "/m_LocalEulerAngles: value '90' is not an object of Euler angles in degrees (x, y, z)" },
        { "a built-in shader misspelt", "Assets/Looks.json", Replaced(looks, "\"Diffuse\"", "\"Difuse\""),
          "error: Assets/Looks.json: /objects/0 (Lit)/m_Shader: reference 'Difuse' names no object" },
        { "a property the built-in shader lacks", "Assets/Looks.json", Replaced(looks, "\"_Color\"", "\"_Tint\""),
          "/objects/0 (Lit)/m_SavedProperties/m_Colors/_Tint: shader 'Diffuse' has no property '_Tint'" },
    };
    for (const ReadableCase& c : cases)
    {
        const BuildResult result = RunBuilderWithFile(m_Content, m_Root + "/Data", c.file, c.text);
        EXPECT_EQ(1, result.exitCode) << c.what << ": " << result.output;
        const std::vector<std::string> errors = ErrorLines(result.output);
        // An ASSERT, as errors[0] below must exist. It also checks that one mistake isn't reported
        // twice, for instance again by an object that refers to the bad one.
        ASSERT_EQ(1u, errors.size()) << c.what << ": " << result.output;
        EXPECT_NE(std::string::npos, errors[0].find(c.expected)) << c.what << ": " << errors[0];
    }
}

TEST_F(DataBuilderReadable, AGlslErrorInAProgramStopsTheBuildWithTheShadersLineForEachVersion)
{
    const std::string shader = "Assets/Glow.shader";
    const std::string text = ReadText(m_Content + "/" + shader);
    // The second "gl_FragData[0] = tint;" would be the 3.0 program's: that one writes _glesFragColor.
    const int fragment2 = ShaderLineOf(text, "  gl_FragData[0] = tint;");
    // The same statement stands in the 2.0 program too, so the search starts at the 3.0 program's
    // version line.
    const int vertex3 = ShaderLineOf(text, "  tint = _Color;", text.find("#version 300 es"));
    const int program2 = ShaderLineOf(text, "SubProgram \"gles \"");
    const int program3 = ShaderLineOf(text, "SubProgram \"gles3 \"");
    // Also catches pieces that were not found: ShaderLineOf would give 0 for vertex3, which can't
    // be greater than program3.
    ASSERT_GT(vertex3, program3);
    const std::string where = "error: Assets/Looks.json: /objects/1 (Glow)/file: 'Glow.shader' line ";
    const ReadableCase cases[] = {
        { "an undeclared name in the 2.0 fragment program", "Assets/Glow.shader", Replaced(shader, "gl_FragData[0] = tint;", "gl_FragData[0] = tnit;"),
          where + std::to_string(fragment2) + ": SubShader 1, pass 1, GL ES 2.0 fragment program line " + std::to_string(fragment2 - program2 + 1) +
              ": 'tnit' : undeclared identifier" },
        { "a type mismatch in the 3.0 vertex program", "Assets/Glow.shader",
          text.substr(0, text.find("  tint = _Color;", text.find("#version 300 es"))) + "  tint = _Color.rgb;" +
              text.substr(text.find("  tint = _Color;", text.find("#version 300 es")) + 16),
          where + std::to_string(vertex3) + ": SubShader 1, pass 1, GL ES 3.0 vertex program line " + std::to_string(vertex3 - program3 + 1) +
              ": 'assign' :  cannot convert from" },
        { "stages that disagree on a varying", "Assets/Glow.shader", Replaced(shader, "in lowp vec4 tint;", "in lowp vec3 tint;"),
          where + std::to_string(program3) + ": SubShader 1, pass 1, GL ES 3.0 program: Linking vertex and fragment stages:" },
        { "a 3.0 construct in a 2.0 program", "Assets/Glow.shader", Replaced(shader, "attribute vec4 _glesVertex;", "in vec4 _glesVertex;"),
          where + std::to_string(program2 + 2) + ": SubShader 1, pass 1, GL ES 2.0 vertex program line 3: 'in for stage inputs' : not supported for this version" },
    };
    for (const ReadableCase& c : cases)
    {
        const BuildResult result = RunBuilderWithFile(m_Content, m_Root + "/Data", c.file, c.text);
        EXPECT_EQ(1, result.exitCode) << c.what << ": " << result.output;
        const std::vector<std::string> errors = ErrorLines(result.output);
        ASSERT_EQ(1u, errors.size()) << c.what << ": " << result.output;
        // Position 0 means the line must begin with the expected text; what the GLSL compiler adds
        // after it is left open.
        EXPECT_EQ(0u, errors[0].find(c.expected)) << c.what << ":\n  " << errors[0] << "\nnot\n  " << c.expected;
    }
}

TEST(GlslCheck, ProgramsAreFoundWithTheirPassesAndStagesKeepTheirLineNumbers)
{
    const std::string text = "Shader \"A\" {\n"
                             "// \"!!GLES not a program\"\n"
                             "SubShader { Pass { Program \"vp\" { SubProgram \"gles \" { \"!!GLES\n#ifdef VERTEX\nx\n#endif\n\" } } }\n"
                             " /* Pass \"!!GLES3 nor this\" */ Pass { Name \"Pass\" Program \"vp\" { SubProgram \"gles3 \" { \"!!GLES3#version 300 es\ny\" } } } }\n"
                             "SubShader { UsePass \"A/PASS\" GrabPass { } Pass { Program \"vp\" { SubProgram \"gles \" { \"!!GLES\nz\" } } } }\n"
                             "}\n";
    const std::vector<GlslCheck::Program> programs = GlslCheck::FindPrograms(text);
    ASSERT_EQ(3u, programs.size());
    EXPECT_EQ(2, programs[0].api);
    EXPECT_EQ(3, programs[0].line);
    EXPECT_EQ(1, programs[0].subShader);
    EXPECT_EQ(1, programs[0].pass);
    EXPECT_EQ("\n#ifdef VERTEX\nx\n#endif\n", programs[0].text);
    EXPECT_EQ(3, programs[1].api);
    EXPECT_EQ(8, programs[1].line);
    // The word Pass in the comment before it is not counted, so this is the second pass and not
    // the third.
    EXPECT_EQ(2, programs[1].pass);
    EXPECT_EQ("#version 300 es\ny", programs[1].text);
    EXPECT_EQ(2, programs[2].subShader);
    // Pass numbers start again in each SubShader, and the UsePass and GrabPass before this one
    // don't count.
    EXPECT_EQ(1, programs[2].pass);
    EXPECT_EQ(10, programs[2].line);

    // The second argument chooses the stage: false for vertex, true for fragment. The added
    // #define selects the stage's #ifdef block, and #line resets the count so that the added lines
    // don't shift the numbers in error messages.
    EXPECT_EQ("#define VERTEX 1\n#line 1\n\n#ifdef VERTEX\nx\n#endif\n\n", GlslCheck::StageText(programs[0], false));
    // GLSL wants #version before everything else, so the additions follow it and the count resumes
    // at 2, the line of "y" in the program. The precision line is added for the fragment stage,
    // for which GLSL ES has no default float precision.
    EXPECT_EQ("#version 300 es\n#define FRAGMENT 1\nprecision mediump float;\n#line 2\ny\n", GlslCheck::StageText(programs[1], true));
}

TEST(ReadableFields, EveryEnumTableIsTheScriptingAPIsOwn)
{
    const std::map<std::string, std::map<std::string, long>> scripting = ScriptingAPIEnums();
    int count = 0;
    const ReadableFields::EnumField* fields = ReadableFields::GetEnumFields(count);
    // Keeps the test from passing on an empty or nearly empty table, where the loop would check
    // next to nothing.
    ASSERT_GT(count, 10);
    std::set<std::string> seen;
    for (int i = 0; i < count; ++i)
    {
        const ReadableFields::EnumType& type = *fields[i].type;
        // Several fields can share one enum type; insert reports false for a name already seen, so
        // each type is compared once.
        if (!seen.insert(type.name).second)
            continue;
        const auto found = scripting.find(type.name);
        ASSERT_NE(scripting.end(), found) << type.name;
        // Equal sizes together with the lookup of each name below make the comparison work both
        // ways: a value missing from the table shows here, a wrong or extra one there.
        EXPECT_EQ(found->second.size(), (size_t)type.count) << type.name;
        for (int v = 0; v < type.count; ++v)
        {
            const auto value = found->second.find(type.values[v].name);
            ASSERT_NE(found->second.end(), value) << type.name << "." << type.values[v].name;
            EXPECT_EQ(value->second, type.values[v].value) << type.name << "." << type.values[v].name;
        }
    }
}

namespace
{
    class DataBuilderReadableRoundTrip : public DataBuilderEngineTest
    {
    protected:
        void SetUp() override { BuildAndStart("data-builder-readable-round-trip", &WriteReadableContent); }

        // The cast is unchecked, so T has to be the class that classID stands for. A missing
        // object gives null, which the tests assert against before using the result.
        template<class T>
        T* Component(const char* objectName, int classID)
        {
            Duroz::GameObject* object = static_cast<Duroz::GameObject*>(FindLoadedObject(kClassID_GameObject, objectName));
            return object != nullptr ? static_cast<T*>(object->QueryComponentImplementation(classID)) : nullptr;
        }
    };

    // Compares the four components one by one, so the sign counts: q and -q describe the same
    // rotation but would not pass as equal.
    void ExpectReadableRotation(const Quaternionf& expected, const Quaternionf& loaded, const char* what)
    {
        EXPECT_NEAR(expected.x, loaded.x, 1e-6f) << what;
        EXPECT_NEAR(expected.y, loaded.y, 1e-6f) << what;
        EXPECT_NEAR(expected.z, loaded.z, 1e-6f) << what;
        EXPECT_NEAR(expected.w, loaded.w, 1e-6f) << what;
    }
}

TEST_F(DataBuilderReadableRoundTrip, NamesAndDegreesLoadAsTheNumbersTheEngineKeeps)
{
    Transform* sun = Component<Transform>("Sun", kClassID_Transform);
    ASSERT_NE(nullptr, sun);
    // The expected value comes from the engine's own conversion, which takes radians. With three
    // different angles, a builder that applied the axes in another order would give a different
    // quaternion. Eye is then checked against numbers written out by hand, sin 45° = cos 45° =
    // sqrt(0.5), which also shows that its omitted x and z count as 0.
    ExpectReadableRotation(EulerToQuaternion(Vector3f(Deg2Rad(50.0f), Deg2Rad(-30.0f), Deg2Rad(10.0f))), sun->GetLocalRotation(), "Sun");
    Transform* eye = Component<Transform>("Eye", kClassID_Transform);
    ASSERT_NE(nullptr, eye);
    // A quarter turn about y: the camera looks along +x.
    ExpectReadableRotation(Quaternionf(0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)), eye->GetLocalRotation(), "Eye");

    Light* light = Component<Light>("Sun", kClassID_Light);
    ASSERT_NE(nullptr, light);
    // These are the numbers behind the names in the scene: Directional is 1, Soft is 2 and
    // ForcePixel is 1.
    EXPECT_EQ(1, light->GetType());
    EXPECT_EQ(2, light->GetShadows());
    EXPECT_EQ(1, light->GetRenderMode());
    Camera* camera = Component<Camera>("Eye", kClassID_Camera);
    ASSERT_NE(nullptr, camera);
    EXPECT_EQ(2, camera->GetClearFlags());
    EXPECT_EQ(1, camera->GetRenderingPath());
    Rigidbody* body = Component<Rigidbody>("Box", kClassID_Rigidbody);
    ASSERT_NE(nullptr, body);
    // The list of flag names is combined into one number: 4 for FreezePositionY and 112 for
    // FreezeRotation share no bits and give 116.
    EXPECT_EQ(4 | 112, body->GetConstraints());
    EXPECT_EQ(1, body->GetInterpolation());
    // Written as the number 2 in the scene, so this checks that a plain number passes through
    // unchanged.
    EXPECT_EQ(2, body->GetCollisionDetectionMode());
    PhysicMaterial* bouncy = static_cast<PhysicMaterial*>(FindLoadedObject(kClassID_PhysicMaterial, "Bouncy"));
    ASSERT_NE(nullptr, bouncy);
    // As the scripting API reads them: PhysicMaterialCombine.Maximum and .Minimum.
    EXPECT_EQ(3, bouncy->GetBounceCombine());
    EXPECT_EQ(2, bouncy->GetFrictionCombine());

    // The material's shader is the built-in one the name declares, with the colour it was given.
    Duroz::Material* lit = static_cast<Duroz::Material*>(FindLoadedObject(kClassID_Material, "Lit"));
    ASSERT_NE(nullptr, lit);
    Shader* shader = lit->GetShader();
    ASSERT_NE(nullptr, shader);
    EXPECT_STREQ("Diffuse", shader->GetName());
    const DurozPropertySheet::ColorMap& colors = lit->GetSavedProperties().m_Colors;
    // Saved colours are keyed by the engine's property name type, so the string has to be
    // converted before the lookup.
    const auto color = colors.find(ShaderLab::FastPropertyName("_Color"));
    ASSERT_NE(colors.end(), color);
    EXPECT_FLOAT_EQ(0.9f, color->second.r);
    EXPECT_FLOAT_EQ(0.4f, color->second.g);
}

TEST_F(DataBuilderReadableRoundTrip, EveryEnumFieldIsAnIntegerFieldOfItsClass)
{
    int count = 0;
    const ReadableFields::EnumField* fields = ReadableFields::GetEnumFields(count);
    for (int i = 0; i < count; ++i)
    {
        // A class name in the table that the engine doesn't know is expected to give a negative
        // ID, which must not reach CreateObjectFromClassID.
        const int classID = StringToClassID(fields[i].className);
        ASSERT_GE(classID, 0) << fields[i].className;
        // The type tree is generated from a live object, so each field's class is instantiated
        // just for the check and destroyed at the end of the round.
        Object* object = CreateObjectFromClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
        ASSERT_NE(nullptr, object) << fields[i].className;
        TypeTree tree;
        GenerateTypeTree(*object, tree);
        const TypeTree* node = &tree;
        std::string path = fields[i].fieldPath;
        size_t start = 0;
        // Walks the field path one name at a time. For "m_Shadows/m_Type" the first round finds
        // the child m_Shadows and moves start to 10, just past the slash; the second finds m_Type,
        // sees no further slash and stops there.
        while (node != nullptr)
        {
            const size_t slash = path.find('/', start);
            const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            const TypeTree* child = nullptr;
            for (const TypeTree& candidate : node->m_Children)
                if (name == candidate.m_Name.c_str())
                    child = &candidate;
            // If no child has the name, node becomes null and the walk ends, whether or not path
            // segments remain. The assertion after the loop then names the class and path.
            node = child;
            if (slash == std::string::npos)
                break;
            start = slash + 1;
        }
        ASSERT_NE(nullptr, node) << fields[i].className << " " << fields[i].fieldPath;
        const std::string type = node->m_Type.c_str();
        // The name alone isn't enough: a float or a nested structure at that path could not hold
        // the enum's number as an integer. Several spellings are accepted because integer fields
        // differ in width and sign.
        EXPECT_TRUE(type == "int" || type == "SInt32" || type == "UInt32" || type == "SInt8" || type == "UInt8" || type == "unsigned int")
            << fields[i].className << " " << fields[i].fieldPath << " is " << type;
        DestroySingleObject(object);
    }
}
