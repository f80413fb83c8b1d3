/*
 * Drives the managed bindings for materials, shaders, text assets, sprites, fonts and compute
 * buffers, then checks both the text the managed code returns and the native state it leaves. A
 * test builds native objects, wraps them as managed arguments and calls a static method on a
 * managed test class; results come back as one string or as an object turned back into its native
 * pointer. The base fixture swaps process-wide state (device, capabilities, managers, keywords,
 * colour-space queries) in and out around each test, and the sprite and font fixtures build on it.
 */
#include <gtest/gtest.h>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>
#include "Runtime/Bindings/ScriptingLastSetPass.h"
#include "Runtime/Bindings/ScriptingObjectConversion.h"
#include "Runtime/Camera/Components/GUIElement.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingMethod.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/TextAsset.h"
#include "Runtime/Player/RendererHooks.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Renderers/Font.h"
#include "Runtime/Renderers/SpriteRenderer.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/ShaderKeywordSet.h"
#include "Runtime/Shaders/Properties/ShaderLabGlobalState.h"
#include "Runtime/Shaders/Properties/TexEnv.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Tests/Support/FontTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingVBODevice.h"
#include "Tests/Support/ShaderStateDevice.h"

namespace
{
    // Keeps the global keyword set each time a pass sets its blend state, and the draws of
    // its vertex buffers.
    class KeywordRecordingDevice : public ShaderStateDevice
    {
    public:
        // Frees the buffers nobody handed back. Slots already emptied by DeleteVBO are null, and
        // deleting null does nothing, so no buffer is freed twice.
        ~KeywordRecordingDevice() override
        {
            for (RecordingVBO* vbo : created)
                delete vbo;
        }
        // Hands out the buffer but also keeps its pointer, because Draws reads the recorded draws
        // from it later.
        VBO* CreateVBO() override
        {
            RecordingVBO* vbo = new RecordingVBO();
            created.push_back(vbo);
            return vbo;
        }
        // The slot is set to null rather than erased, which keeps the destructor from deleting the
        // same buffer again and lets Draws skip it.
        void DeleteVBO(VBO* vbo) override
        {
            for (RecordingVBO*& live : created)
            {
                if (live == vbo)
                    live = nullptr;
            }
            delete vbo;
        }
        // Sums over buffers that are still alive. With buffers holding 1 and 2 draws and one
        // deleted slot the answer is 3; draws recorded in a deleted buffer drop out of the count,
        // so read it before buffers are released.
        size_t Draws() const
        {
            size_t draws = 0;
            for (RecordingVBO* vbo : created)
                draws += vbo != nullptr ? vbo->draws.size() : 0;
            return draws;
        }
        std::vector<RecordingVBO*> created;
        void SetBlendState(const DeviceBlendState* state, float ref) override
        {
            // The copy is taken during the call because a pass's keywords are in the global set
            // only while the pass is being applied. Each call overwrites it, so a test sees the
            // state of the last blend change.
            keywordsAtBlend = g_ShaderKeywords;
            ShaderStateDevice::SetBlendState(state, ref);
        }
        ShaderKeywordSet keywordsAtBlend;
    };

    class MaterialBindingsTest : public ScriptBehaviourTest
    {
    protected:
        void SetUp() override
        {
            ScriptBehaviourTest::SetUp();
            // A skip or fatal failure in the base SetUp returns only from that function, so it has
            // to be checked here before anything below relies on the scripting runtime.
            if (IsSkipped() || HasFatalFailure())
                return;
            // Saved before the reset on the next line, so TearDown can put the real capabilities
            // back. Tests then start from default-constructed capabilities, whatever ran earlier.
            m_SavedCaps = GetGraphicsCaps();
            GetGraphicsCaps() = GraphicsCapabilities();
            SetGfxDevice(&device);
            ShaderLab::InitGlobalState();
            m_Mapper = Make<ScriptMapper>();
            SetManagerPtrInContext(ManagerContext::kScriptMapper, m_Mapper);
            // This slot may already hold a manager, so the old pointer is kept and restored. The
            // script mapper slot is instead set to null in TearDown.
            m_SavedQuality = GetManagerFromContext(ManagerContext::kQualitySettings);
            m_Quality = Make<QualitySettings>();
            // The pass tests count on soft vegetation being off at the start and switch it on
            // themselves.
            m_Quality->GetCurrent().softVegetation = false;
            SetManagerPtrInContext(ManagerContext::kQualitySettings, m_Quality);
            // Starts with an empty record, so a shader instance ID of 0 later on proves that no
            // pass was set during the test.
            GetScriptingLastSetPass() = ScriptingLastSetPass();
        }
        void TearDown() override
        {
            GetScriptingLastSetPass() = ScriptingLastSetPass();
            // The manager slots are emptied or restored before the base teardown, so they do not
            // go on pointing at this test's objects.
            SetManagerPtrInContext(ManagerContext::kQualitySettings, m_SavedQuality);
            SetManagerPtrInContext(ManagerContext::kScriptMapper, nullptr);
            ScriptBehaviourTest::TearDown();
            // Comes after the base teardown, so whatever that releases can still reach the device.
            // It cannot be left out: the device is a member of the fixture, and the global pointer
            // would outlive it.
            SetGfxDevice(nullptr);
            GetGraphicsCaps() = m_SavedCaps;
            // Undoes UseLinearColorSpace. It is done without asking whether the test called it,
            // since clearing an unset query changes nothing.
            SetPlayerColorSpaceQuery(nullptr);
            SetSRGBReadWriteQuery(nullptr);
            g_ShaderKeywords.Reset();
        }

        // Calls a static method of MaterialCalls and returns its result as text. Reference
        // arguments go in as object pointers and value types as the address of a variable, for
        // example &pass for an int. A null result becomes "(null)", which keeps it apart from an
        // empty string.
        std::string Call(const char* method, std::initializer_list<void*> arguments)
        {
            // The callee takes a writable array of pointers, while the elements of an
            // initializer_list are const, hence the copy.
            std::vector<void*> list(arguments);
            MonoObject* result = CallTestStatic("MaterialCalls", method, list.data(), (int)list.size());
            return result != nullptr ? ToText(result) : std::string("(null)");
        }
        // For methods whose result is an object to be converted or compared, or expected to be
        // null; Call would turn it into text.
        MonoObject* CallObject(const char* method, std::initializer_list<void*> arguments)
        {
            std::vector<void*> list(arguments);
            return CallTestStatic("MaterialCalls", method, list.data(), (int)list.size());
        }
        static MonoObject* W(Object* object) { return GetScriptingObject(object); }
        // Null text stays a managed null, so tests can tell a null string from S(""), which is a
        // real, empty one.
        static MonoString* S(const char* text) { return text != nullptr ? CreateScriptingStringFromCString(text) : nullptr; }

        Shader* MakeShader(const std::string& text, const char* mappedName = nullptr)
        {
            Shader* shader = Make<Shader>();
            shader->SetScript(core::string(text.c_str()));
            if (mappedName != nullptr)
                m_Mapper->AddShader(*shader, mappedName);
            return shader;
        }
        // Wraps property and pass text in a complete shader. The counter makes each name differ
        // within a test: the first is BindingTest1, the next BindingTest2. It restarts with each
        // fixture object.
        Shader* MakeShaderWith(const std::string& properties, const std::string& passes = "Pass { }")
        {
            return MakeShader("Shader \"BindingTest" + std::to_string(++m_ShaderCount) + "\" { Properties { " + properties + " } SubShader { " +
                              passes + " } }");
        }
        // A material made by the managed constructor from a shader.
        Duroz::Material* ManagedMaterial(Shader* shader, MonoObject** managed = nullptr)
        {
            MonoObject* object = CallObject("WithShader", { W(shader) });
            Duroz::Material* material = ScriptingObjectToObject<Duroz::Material>(object);
            // The ID is recorded instead of the pointer, so the entry does not dangle when a test
            // destroys the material itself.
            if (material != nullptr)
                m_Made.push_back(material->GetInstanceID());
            // The wrapper is passed out even if no native material was found, so check the
            // returned pointer, not this one.
            if (managed != nullptr)
                *managed = object;
            return material;
        }
        Texture2D* MakeTexture(int width, int height, const char* name = "Tex")
        {
            Texture2D* texture = Make<Texture2D>();
            // EXPECT and not ASSERT, because the fatal form needs a function returning void and
            // this one returns the texture.
            EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32));
            texture->SetName(name);
            return texture;
        }
        // Switches both queries to linear rendering. Nothing switches them back before TearDown,
        // so a test that needs gamma as well must do its gamma part first. The lambdas capture
        // nothing, which is what allows them to be passed as plain function pointers.
        static void UseLinearColorSpace()
        {
            SetPlayerColorSpaceQuery([]() { return (int)kLinearColorSpace; });
            SetSRGBReadWriteQuery([]() { return true; });
        }

        KeywordRecordingDevice device;
        ScriptMapper* m_Mapper = nullptr;
        QualitySettings* m_Quality = nullptr;
        Object* m_SavedQuality = nullptr;

    private:
        GraphicsCapabilities m_SavedCaps;
        int m_ShaderCount = 0;
    };

    // The colour and texture that most material tests set and read back. The quotes are escaped
    // because this is spliced into shader source by MakeShaderWith.
    const char* kColorProperties = "_Color (\"c\", Color) = (1,1,1,1) _MainTex (\"t\", 2D) = \"white\" {}";
}

TEST_F(MaterialBindingsTest, PropertyIDsAreOnePerNameAndNullIsMinusOne)
{
    EXPECT_EQ("same distinct -1", Call("PropertyIDs", {}));
}

TEST_F(MaterialBindingsTest, GlobalKeywordsSwitchTheirBitAndA65thNameChangesNothing)
{
    // The keyword set is global, so bits left by earlier code are dropped before single bits are
    // checked.
    g_ShaderKeywords.Reset();
    Call("EnableGlobalKeyword", { S("PROBE_GLOBAL_ONE") });
    const int index = CreateShaderKeyword("PROBE_GLOBAL_ONE");
    EXPECT_TRUE(g_ShaderKeywords.IsEnabled(index));
    Call("DisableGlobalKeyword", { S("PROBE_GLOBAL_ONE") });
    EXPECT_FALSE(g_ShaderKeywords.IsEnabled(index));

    // All the work is in the condition: each turn registers one more name and ends once the
    // returned index reaches kMaxKeywords, the answer for a name that no longer fits.
    for (int i = 0; CreateShaderKeyword(("PROBE_FILL_" + std::to_string(i)).c_str()) < ShaderKeywordSet::kMaxKeywords; i++)
    {
    }
    ASSERT_EQ(ShaderKeywordSet::kMaxKeywords, CreateShaderKeyword("PROBE_BEYOND"));
    // Switches one known bit on first, so that the comparison below would also notice a call that
    // wrongly cleared the set, not just one that added to it.
    Call("EnableGlobalKeyword", { S("PROBE_GLOBAL_ONE") });
    const ShaderKeywordSet before = g_ShaderKeywords;
    Call("EnableGlobalKeyword", { S("PROBE_BEYOND") });
    EXPECT_TRUE(before == g_ShaderKeywords);
    Call("DisableGlobalKeyword", { S("PROBE_BEYOND") });
    EXPECT_TRUE(before == g_ShaderKeywords);
    // Empties the name table that the loop filled. Without it, new keyword names in later tests
    // would get kMaxKeywords instead of a usable index.
    CleanupShaderKeywords();
    g_ShaderKeywords.Reset();
}

TEST_F(MaterialBindingsTest, GlobalPropertiesLandInTheGlobalSheetUnconverted)
{
    // Linear space is turned on so that a conversion would show: a converted 0.5 would be stored
    // as about 0.214, as the colour round-trip test below finds for materials.
    UseLinearColorSpace();
    Texture2D* texture = MakeTexture(4, 4);
    Call("SetGlobals", { W(texture) });
    ShaderLab::PropertySheet* sheet = ShaderLab::GetGlobalPropertySheet();
    ASSERT_NE(nullptr, sheet);
    const float* color = sheet->FindVector(ShaderLab::FastPropertyName("_ProbeGlobalColor"));
    ASSERT_NE(nullptr, color);
    EXPECT_EQ(0.5f, color[0]) << "no colour-space conversion";
    EXPECT_EQ(0.125f, color[2]);
    const float* vector = sheet->FindVector(ShaderLab::FastPropertyName("_ProbeGlobalVector"));
    ASSERT_NE(nullptr, vector);
    EXPECT_EQ(4.0f, vector[3]);
    const float* intValue = sheet->FindValue(ShaderLab::FastPropertyName("_ProbeGlobalInt"));
    ASSERT_NE(nullptr, intValue);
    EXPECT_EQ(7.0f, *intValue) << "an int goes in as a float";
    ShaderLab::TexEnv* env = sheet->GetTexEnv(ShaderLab::FastPropertyName("_ProbeGlobalTex"));
    ASSERT_NE(nullptr, env);
    EXPECT_EQ(texture, env->texture);
    int count = 0;
    const float* matrix = sheet->GetMatrix(ShaderLab::FastPropertyName("_ProbeGlobalMatrix"), &count);
    ASSERT_NE(nullptr, matrix);
    EXPECT_EQ(16, count);
    // Pins the order of the 16 floats: in a transposed matrix the value at index 12 would sit at
    // index 3.
    EXPECT_EQ(9.0f, matrix[12]);
}

TEST_F(MaterialBindingsTest, TextureMatrixNamesAndTexGenNeedAnEnvironmentAndNames)
{
    Texture2D* texture = MakeTexture(4, 4);
    // This call creates the texture environment that the rest of the test changes; the setters
    // below do not create one.
    Call("SetGlobals", { W(texture) });
    ASSERT_NE(nullptr, ShaderLab::GetGlobalPropertySheet());
    ShaderLab::TexEnv* env = ShaderLab::GetGlobalPropertySheet()->GetTexEnv(ShaderLab::FastPropertyName("_ProbeGlobalTex"));
    ASSERT_NE(nullptr, env);
    LogEntryCapture log;
    // Three refused calls, one with an empty property name, one with an empty matrix name and one
    // with a null matrix name. Null and empty share a message, which gives the counts of 1 and 2
    // below.
    Call("SetTextureMatrixName", { S(""), S("_M") });
    Call("SetTextureMatrixName", { S("_ProbeGlobalTex"), S("") });
    Call("SetTextureMatrixName", { S("_ProbeGlobalTex"), nullptr });
    EXPECT_EQ(1, log.Count("SetGlobalTextureMatrixName: Invalid empty propertyName", kLogModeError)) << log.Describe();
    EXPECT_EQ(2, log.Count("SetGlobalTextureMatrixName: Invalid empty matrixName", kLogModeError)) << log.Describe();
    // The refused calls must not have touched the environment. The flag turns false only when a
    // real matrix name is stored, two lines further on.
    EXPECT_TRUE(env->isIdentity);
    Call("SetTextureMatrixName", { S("_ProbeGlobalTex"), S("_ProbeTexMatrix") });
    EXPECT_FALSE(env->isIdentity);
    EXPECT_EQ(ShaderLab::FastPropertyName("_ProbeTexMatrix"), env->matrixName);
    int mode = 2;
    Call("SetTexGen", { S("_ProbeGlobalTex"), &mode });
    EXPECT_EQ(2, env->texGen);
    // No environment under these names: nothing to change, nothing to log.
    Call("SetTexGen", { S("_ProbeNoTexture"), &mode });
    Call("SetTextureMatrixName", { S("_ProbeNoTexture"), S("_ProbeTexMatrix") });
    EXPECT_EQ(nullptr, ShaderLab::GetGlobalPropertySheet()->GetTexEnv(ShaderLab::FastPropertyName("_ProbeNoTexture")));
    // Still the three errors from the refused calls, so the lookups of an unknown texture added
    // none.
    EXPECT_EQ(3u, log.Size());
}

TEST_F(MaterialBindingsTest, ShadersAreFoundByNameAndAFallenBackShaderIsUnsupported)
{
    Shader* shader = MakeShaderWith(kColorProperties, "Tags { \"Queue\"=\"Transparent\" } Pass { }");
    m_Mapper->AddShader(*shader, "Probe/Found");
    // Compares managed references, so Find has to return the very wrapper that the native shader
    // already has and not a second one for the same shader.
    EXPECT_EQ(W(shader), CallObject("Find", { S("Probe/Found") }));
    EXPECT_EQ(nullptr, CallObject("Find", { S("Probe/Missing") }));
    // The Transparent queue is number 3000, read here from the tag in the pass text.
    EXPECT_EQ("supported queue 3000", Call("ShaderFacts", { W(shader) }));
    // The source is broken twice over: the pass body is not valid syntax and the closing brace of
    // the shader is left out.
    Shader* broken = MakeShader("Shader \"BindingTestBroken\" { SubShader { Pass { this is no pass } } ");
    // A result of 0 means the text begins with the word. The rest is left open, because the queue
    // of a fallen-back shader is not what is tested.
    EXPECT_EQ(0, Call("ShaderFacts", { W(broken) }).find("unsupported"));
}

// The game's way: a material from a shader, its main colour, texture, offset and scale.
TEST_F(MaterialBindingsTest, AMaterialFromAShaderTakesItsMainPropertiesFromBehaviourCode)
{
    Shader* shader = MakeShaderWith(kColorProperties);
    MonoObject* managed = nullptr;
    Duroz::Material* material = ManagedMaterial(shader, &managed);
    ASSERT_NE(nullptr, material);
    EXPECT_LT(material->GetInstanceID(), 0) << "made at run time";
    EXPECT_EQ(shader, material->GetShader());
    Texture2D* texture = MakeTexture(8, 8);
    // The call both sets the values and reads them back. The end of the text covers a texture
    // property the shader lacks, which reads as offset 0,0 and scale 1,1. The native checks after
    // it confirm that the values reached the material.
    EXPECT_EQ("0.25,0.5,0.75,1 tex same off 0.5,0.25 scale 2,3 missing 0,0 1,1", Call("MainProperties", { managed, W(texture) }));
    EXPECT_EQ(texture, material->GetTexture(ShaderLab::FastPropertyName("_MainTex")));
    EXPECT_EQ(Vector2f(2, 3), material->GetTextureScale(ShaderLab::FastPropertyName("_MainTex")));

    // A copy has the same shader and values, and is a material of its own.
    MonoObject* copy = CallObject("CopyOf", { managed });
    Duroz::Material* copied = ScriptingObjectToObject<Duroz::Material>(copy);
    ASSERT_NE(nullptr, copied);
    m_Made.push_back(copied->GetInstanceID());
    EXPECT_NE(material, copied);
    EXPECT_EQ(shader, copied->GetShader());
    // The 0.75 was set by the MainProperties call above and differs from the shader's default of
    // 1, so it proves that the copy took the values and not only the shader.
    EXPECT_EQ(0.75f, copied->GetColor(ShaderLab::FastPropertyName("_Color")).b);
}

TEST_F(MaterialBindingsTest, NumbersVectorsMatricesAndTagsFollowTheirManagedForms)
{
    MonoObject* managed = nullptr;
    ASSERT_NE(nullptr, ManagedMaterial(MakeShaderWith(kColorProperties), &managed));
    EXPECT_EQ("7 2 -2 has lacks identity 5 1,2,3,4 tag[]", Call("Numbers", { managed }));
}

TEST_F(MaterialBindingsTest, ColoursRoundTripInGammaAndInLinearSpace)
{
    // Gamma has to come first, because the linear queries stay in place until TearDown.
    for (bool linear : { false, true })
    {
        SCOPED_TRACE(linear ? "linear" : "gamma");
        if (linear)
            UseLinearColorSpace();
        MonoObject* managed = nullptr;
        Duroz::Material* material = ManagedMaterial(MakeShaderWith(kColorProperties), &managed);
        ASSERT_NE(nullptr, material);
        float r = 0.5f, g = 0.25f, b = 1.0f, a = 0.5f;
        const std::string text = Call("Colour", { managed, &r, &g, &b, &a });
        float back[4] = {};
        // Parsed into numbers, since a linear round trip may be off in the last digits and a text
        // comparison would fail on that.
        ASSERT_EQ(4, sscanf(text.c_str(), "%f,%f,%f,%f", &back[0], &back[1], &back[2], &back[3])) << text;
        EXPECT_NEAR(0.5f, back[0], 1e-3f);
        EXPECT_NEAR(0.25f, back[1], 1e-3f);
        EXPECT_NEAR(1.0f, back[2], 1e-3f);
        // Alpha is compared exactly, as it is not converted between colour spaces, while the other
        // channels get a tolerance.
        EXPECT_EQ(0.5f, back[3]);
        const float* stored = material->GetPropertySheet()->FindVector(ShaderLab::FastPropertyName("_Color"));
        ASSERT_NE(nullptr, stored);
        if (linear)
            EXPECT_NEAR(0.214f, stored[0], 1e-3f) << "the sheet holds the linear value";
        else
            EXPECT_EQ(0.5f, stored[0]);
    }
}

TEST_F(MaterialBindingsTest, RenderQueueMinusOneReadsTheShadersQueue)
{
    MonoObject* managed = nullptr;
    ASSERT_NE(nullptr, ManagedMaterial(MakeShaderWith(kColorProperties, "Tags { \"Queue\"=\"Geometry+10\" } Pass { }"), &managed));
    // Geometry is 2000, so the tag makes the shader's queue 2010. The text starts and ends with
    // that figure, and the 0 between shows that zero is a queue of its own and does not fall back
    // to the shader's.
    EXPECT_EQ("2010 0 3100 2010", Call("Queues", { managed }));
}

TEST_F(MaterialBindingsTest, KeywordListsKeepOrderAndANullListClearsThem)
{
    MonoObject* managed = nullptr;
    Duroz::Material* material = ManagedMaterial(MakeShaderWith(kColorProperties), &managed);
    ASSERT_NE(nullptr, material);
    EXPECT_EQ("PROBE_A+PROBE_B PROBE_B PROBE_C+PROBE_D 0", Call("Keywords", { managed }));
    // Checks the native list as well, so the count of 0 reported above is not just the managed
    // side's view.
    EXPECT_TRUE(material->GetShaderKeywords().empty());
}

TEST_F(MaterialBindingsTest, ConstructorsRaiseForAMissingShaderAndCopyingFromNothingOnlyLogs)
{
    EXPECT_EQ("System.NullReferenceException|", Call("NullShaderMaterial", {}));
    MonoObject* first = nullptr;
    MonoObject* second = nullptr;
    Duroz::Material* material = ManagedMaterial(MakeShaderWith(kColorProperties), &first);
    Duroz::Material* other = ManagedMaterial(MakeShaderWith(kColorProperties), &second);
    ASSERT_NE(nullptr, material);
    ASSERT_NE(nullptr, other);
    // Destroys the native half while the wrapper in second lives on, which gives a managed object
    // with nothing behind it.
    DestroySingleObject(other);
    LogEntryCapture log;
    // The source is gone, so the call logs an error and raises nothing, which reads as "none".
    EXPECT_EQ("none", Call("CopyFrom", { first, second }));
    DestroySingleObject(material);
    EXPECT_EQ("none", Call("CopyFrom", { first, second })) << "a destroyed this is not looked at";
    // One error for each CopyFrom call. The second call also had a destroyed target, yet it logs
    // the same message about the source and still does not raise.
    EXPECT_EQ(2, log.Count("Trying to copy properties from null material.", kLogModeError)) << log.Describe();
}

TEST_F(MaterialBindingsTest, LerpClampsTAndBlendsOnlyNumbers)
{
    const char* properties = "_MtFloat (\"f\", Float) = 0 _MtColor (\"c\", Color) = (0,0,0,0) _MainTex (\"t\", 2D) = \"white\" {}";
    Shader* shader = MakeShaderWith(properties);
    MonoObject *target = nullptr, *start = nullptr, *end = nullptr;
    Duroz::Material* targetMaterial = ManagedMaterial(shader, &target);
    Duroz::Material* startMaterial = ManagedMaterial(shader, &start);
    Duroz::Material* endMaterial = ManagedMaterial(shader, &end);
    ASSERT_TRUE(targetMaterial && startMaterial && endMaterial);
    startMaterial->SetFloat(ShaderLab::FastPropertyName("_MtFloat"), 1.0f);
    endMaterial->SetFloat(ShaderLab::FastPropertyName("_MtFloat"), 3.0f);
    startMaterial->SetColor(ShaderLab::FastPropertyName("_MtColor"), ColorRGBAf(0, 0, 0, 0));
    endMaterial->SetColor(ShaderLab::FastPropertyName("_MtColor"), ColorRGBAf(1, 0.5f, 0.25f, 1));
    Texture2D* texture = MakeTexture(4, 4);
    // Set on the target alone, so a blend that copied textures from the start or end material
    // would replace it and fail the last check.
    targetMaterial->SetTexture(ShaderLab::FastPropertyName("_MainTex"), texture);
    ASSERT_EQ(texture, targetMaterial->GetTexture(ShaderLab::FastPropertyName("_MainTex")));
    // Clamped to 1, which gives the end values exactly. Without the clamp the float would be 1 +
    // 1.5 * 2 = 4.
    float t = 1.5f;
    EXPECT_EQ("3 1,0.5,0.25,1", Call("Blend", { target, start, end, &t }));
    // Clamped to 0, which gives the start values; unclamped, the float would be -5.
    t = -3.0f;
    EXPECT_EQ("1 0,0,0,0", Call("Blend", { target, start, end, &t }));
    t = 0.5f;
    // Halfway: 1 + 0.5 * (3 - 1) = 2, and each colour channel is half of its end value because the
    // start is all zero.
    EXPECT_EQ("2 0.5,0.25,0.125,0.5", Call("Blend", { target, start, end, &t }));
    EXPECT_EQ(texture, targetMaterial->GetTexture(ShaderLab::FastPropertyName("_MainTex"))) << "textures untouched";
}

TEST_F(MaterialBindingsTest, SetPassRefusesPassesOutsideTheListAndThoseTheQualityLacks)
{
    Shader* shader = MakeShaderWith(kColorProperties, "Pass { } Pass { Tags { \"RequireOptions\"=\"SoftVegetation\" } }");
    MonoObject* managed = nullptr;
    Duroz::Material* material = ManagedMaterial(shader, &managed);
    ASSERT_NE(nullptr, material);
    material->SetName("Twice");
    LogEntryCapture log;
    // Valid indices are 0 and 1, so 2 tests the first one past the end and -1 the first one below
    // it.
    int pass = 2;
    EXPECT_EQ("2 refused", Call("Pass", { managed, &pass }));
    pass = -1;
    EXPECT_EQ("2 refused", Call("Pass", { managed, &pass }));
    EXPECT_EQ(1, log.Count("Trying to access pass 2, but material 'Twice' subshader (0) has only 2 valid passes.", kLogModeError)) << log.Describe();
    EXPECT_EQ(1, log.Count("Trying to access pass -1, but material 'Twice' subshader (0) has only 2 valid passes.", kLogModeError));
    // A refused pass must leave the record as SetUp cleared it, because later drawing would
    // otherwise rely on a pass that was not applied.
    EXPECT_EQ(0, GetScriptingLastSetPass().shaderInstanceID);

    pass = 1;
    // The pass count is still 2: a pass whose required option is off stays in the list and is
    // refused when it is set, without counting as out of range.
    EXPECT_EQ("2 refused", Call("Pass", { managed, &pass })) << "soft vegetation is off";
    EXPECT_EQ(0, GetScriptingLastSetPass().shaderInstanceID);
    // The same material and shader are used again, so the option is looked up on each call and not
    // fixed when the shader was loaded.
    m_Quality->GetCurrent().softVegetation = true;
    EXPECT_EQ("2 set", Call("Pass", { managed, &pass }));
    EXPECT_EQ(shader->GetInstanceID(), GetScriptingLastSetPass().shaderInstanceID);
    EXPECT_NE(nullptr, GetScriptingLastSetPass().channels);
}

TEST_F(MaterialBindingsTest, APassDrawsWithTheMaterialsKeywordsForThatCallOnly)
{
    Shader* shader = MakeShaderWith(kColorProperties);
    MonoObject* managed = nullptr;
    Duroz::Material* material = ManagedMaterial(shader, &managed);
    ASSERT_NE(nullptr, material);
    material->EnableKeyword("PROBE_PASS_KEYWORD");
    const int index = CreateShaderKeyword("PROBE_PASS_KEYWORD");
    // Clears the global set so that the bit seen by the device can only have come from the
    // material.
    g_ShaderKeywords.Reset();
    int pass = 0;
    EXPECT_EQ("1 set", Call("Pass", { managed, &pass }));
    // The device copied the global set inside SetBlendState, in the middle of the call; by the
    // time Call returns the bit is gone again, as the next check shows.
    EXPECT_TRUE(device.keywordsAtBlend.IsEnabled(index)) << "ORed in while the pass is applied";
    EXPECT_FALSE(g_ShaderKeywords.IsEnabled(index)) << "and gone afterwards";
    const ScriptingLastSetPass record = GetScriptingLastSetPass();
    EXPECT_EQ(shader->GetInstanceID(), record.shaderInstanceID);
    EXPECT_NE(nullptr, record.channels);
}

TEST_F(MaterialBindingsTest, TextAssetsReadUpToTheFirstZeroAndGiveEveryByte)
{
    TextAsset* asset = Make<TextAsset>();
    // The length is given because the literal has a zero in the middle. Text stops at that zero
    // after "abc", while the byte count stays 7.
    TextAsset::SetScriptUnfiltered(*asset, core::string("abc\0def", 7));
    EXPECT_EQ("abc|7|abc", Call("Text", { W(asset) }));
    TextAsset* binary = Make<TextAsset>();
    TextAsset::SetScriptUnfiltered(*binary, core::string("\xff\xfe\x41", 3));
    EXPECT_EQ("|3|", Call("Text", { W(binary) })) << "bytes that are not UTF-8 read as no text";
    // No script is ever set here, which must read as empty text and zero bytes and not as an
    // error.
    TextAsset* empty = Make<TextAsset>();
    EXPECT_EQ("|0|", Call("Text", { W(empty) }));
}

namespace
{
    // Passed by address where the managed method takes a rectangle by value, so the order and type
    // of the four floats must match the managed layout.
    struct ManagedRect
    {
        float x, y, width, height;
    };

    class SpriteBindingsTest : public MaterialBindingsTest
    {
    protected:
        // Opaque pixels, so a tight outline covers the whole texture.
        Texture2D* MakeOpaqueTexture(int width, int height, const char* name = "Sheet")
        {
            Texture2D* texture = MakeTexture(width, height, name);
            // The cast comes before the multiplication, so the product is computed as size_t and
            // not as int.
            std::vector<ColorRGBA32> pixels((size_t)width * height, ColorRGBA32(255, 255, 255, 255));
            texture->SetPixels32(0, pixels.data(), (int)pixels.size());
            return texture;
        }
        // Calls the short managed overload, where everything but texture, rectangle and pivot
        // takes its default. Rectangle and pivot are by-value parameters, so their addresses stay
        // valid for the whole call.
        Sprite* Create(Texture2D* texture, ManagedRect rect, Vector2f pivot)
        {
            Sprite* sprite = ScriptingObjectToObject<Sprite>(CallObject("MakeSprite", { W(texture), &rect, &pivot }));
            if (sprite != nullptr)
                m_Made.push_back(sprite->GetInstanceID());
            return sprite;
        }
        // The longer overload. In these tests meshType 1 asks for a tight mesh and 0 for a plain
        // rectangle; the border runs left, bottom, right, top in pixels.
        Sprite* CreateWith(Texture2D* texture, ManagedRect rect, Vector2f pivot, int meshType, Vector4f border)
        {
            Sprite* sprite = ScriptingObjectToObject<Sprite>(CallObject("MakeSpriteWith", { W(texture), &rect, &pivot, &meshType, &border }));
            if (sprite != nullptr)
                m_Made.push_back(sprite->GetInstanceID());
            return sprite;
        }
    };
}

TEST_F(SpriteBindingsTest, TheShortCreateUsesAHundredPixelsPerUnitNoExtrusionATightMeshAndNoBorder)
{
    Texture2D* texture = MakeOpaqueTexture(64, 64);
    Sprite* sprite = Create(texture, { 0, 0, 64, 64 }, Vector2f(0.5f, 0.5f));
    ASSERT_NE(nullptr, sprite);
    EXPECT_LT(sprite->GetInstanceID(), 0);
    EXPECT_EQ(100.0f, sprite->GetPixelsToUnits());
    EXPECT_EQ(0u, sprite->GetExtrude());
    EXPECT_EQ(Vector4f(0, 0, 0, 0), sprite->GetBorder());
    EXPECT_NE(0u, sprite->GetRenderData().settingsRaw & SpriteRenderData::kTightMesh) << "mesh type 1";
    EXPECT_EQ(Vector2f(0, 0), sprite->GetOffset());
    EXPECT_EQ(texture, sprite->GetRenderData().texture.Resolve());
    // Centre and half-size in units: 64 pixels at 100 per unit are 0.64 wide, so the extent is
    // 0.32.
    EXPECT_EQ("0,0 0.32,0.32", Call("SpriteBounds", { W(sprite) }));

    Sprite* corner = Create(texture, { 0, 0, 64, 32 }, Vector2f(0, 1));
    ASSERT_NE(nullptr, corner);
    // The offset is the pivot's distance from the middle of the rectangle in pixels: (0 - 0.5) *
    // 64 = -32 and (1 - 0.5) * 32 = 16.
    EXPECT_EQ(Vector2f(-32, 16), corner->GetOffset());
}

TEST_F(SpriteBindingsTest, ANarrowTightSpriteIsAQuadAndABadTextureGivesNull)
{
    Texture2D* texture = MakeOpaqueTexture(64, 64);
    // Asks for a tight mesh, but the rectangle is only 31 pixels wide. The sprite must come out as
    // a plain quad, with four vertices and the tight flag unset.
    Sprite* sprite = CreateWith(texture, { 8, 0, 31, 64 }, Vector2f(0.5f, 0.5f), 1, Vector4f(0, 0, 0, 0));
    ASSERT_NE(nullptr, sprite);
    EXPECT_EQ(0u, sprite->GetRenderData().settingsRaw & SpriteRenderData::kTightMesh);
    EXPECT_EQ(4u, sprite->GetRenderData().vertices.size());
    // In this text a getter that raised shows as the exception type, a bar and its message, and
    // "none" means it did not raise. Packing mode and rotation have no meaning for an unpacked
    // sprite, so those two raise.
    EXPECT_EQ("8,0,31,64 tr 8,0,31,64 none off 0,0 none packed False mode RivizAdudiv.DevorIdezodera|Sprite is not packed. rot "
              "RivizAdudiv.DevorIdezodera|Sprite is not packed. border 0,0,0,0 tex Sheet",
              Call("SpriteFacts", { W(sprite) }));

    ManagedRect rect = { 0, 0, 8, 8 };
    Vector2f pivot(0.5f, 0.5f);
    EXPECT_EQ(nullptr, CallObject("MakeSprite", { nullptr, &rect, &pivot }));
    Texture2D* gone = MakeTexture(8, 8);
    // The wrapper has to be fetched while the texture is alive; it is then used after the native
    // texture is destroyed.
    MonoObject* goneObject = W(gone);
    DestroySingleObject(gone);
    EXPECT_EQ(nullptr, CallObject("MakeSprite", { goneObject, &rect, &pivot }));
}

TEST_F(SpriteBindingsTest, PackingStateDecidesWhichRectanglesAnswer)
{
    Texture2D* texture = MakeOpaqueTexture(64, 64);
    Sprite* sprite = CreateWith(texture, { 0, 0, 16, 16 }, Vector2f(0.5f, 0.5f), 0, Vector4f(0, 0, 0, 0));
    ASSERT_NE(nullptr, sprite);
    // A reference to the sprite's own settings, so the bit changes below are what the next managed
    // call reads.
    uint32_t& settings = sprite->GetRenderData().settingsRaw;
    // Writes the bits directly to imitate a packed sprite without running a packer. The rotation
    // is a small number shifted into its own field, here 5.
    settings |= SpriteRenderData::kPacked | SpriteRenderData::kPackingModeRectangle | (5u << SpriteRenderData::kPackingRotationShift);
    EXPECT_EQ("0,0,16,16 tr 0,0,16,16 none off 0,0 none packed True mode 1 none rot 5 none border 0,0,0,0 tex Sheet", Call("SpriteFacts", { W(sprite) }));
    // Clears just the rectangle bit. The sprite remains packed with rotation 5, so mode and
    // rotation still answer, while the texture rectangle and its offset now raise.
    settings &= ~(uint32_t)SpriteRenderData::kPackingModeRectangle;
    EXPECT_EQ("0,0,16,16 tr RivizAdudiv.DevorIdezodera|Sprite is not rectangle-packed. TextureRect is invalid. off "
              "RivizAdudiv.DevorIdezodera|Sprite is not rectangle-packed. TextureRectOffset is invalid. packed True mode 0 none rot 5 none "
              "border 0,0,0,0 tex Sheet",
              Call("SpriteFacts", { W(sprite) }));
}

TEST_F(SpriteBindingsTest, SlicingMeasuresComeFromTheRectanglesAndBorder)
{
    Texture2D* texture = MakeOpaqueTexture(128, 64);
    Sprite* whole = CreateWith(texture, { 0, 0, 128, 64 }, Vector2f(0.5f, 0.5f), 0, Vector4f(0, 0, 0, 0));
    ASSERT_NE(nullptr, whole);
    EXPECT_EQ("0,0,1,1 0,0,1,1 0,0,0,0 0,0", Call("SpriteMeasures", { W(whole) }));
    Sprite* bordered = CreateWith(texture, { 32, 0, 64, 32 }, Vector2f(0.5f, 0.5f), 0, Vector4f(4, 6, 8, 10));
    ASSERT_NE(nullptr, bordered);
    // The first group is the rectangle less its border over the texture size: (32 + 4) / 128 =
    // 0.28125, 6 / 64 = 0.09375, (96 - 8) / 128 = 0.6875 and (32 - 10) / 64 = 0.34375. The second
    // is the rectangle itself, 32 / 128 to 96 / 128 across. The last pair adds opposite borders, 4
    // + 8 and 6 + 10.
    EXPECT_EQ("0.28125,0.09375,0.6875,0.34375 0.25,0,0.75,0.5 0,0,0,0 12,16", Call("SpriteMeasures", { W(bordered) }));
}

TEST_F(SpriteBindingsTest, ASpriteRendererShowsTheSpriteAndNullClearsIt)
{
    Sprite* sprite = CreateWith(MakeOpaqueTexture(16, 16), { 0, 0, 16, 16 }, Vector2f(0.5f, 0.5f), 0, Vector4f(0, 0, 0, 0));
    ASSERT_NE(nullptr, sprite);
    GameObject* gameObject = MakeGameObject();
    SpriteRenderer* renderer = static_cast<SpriteRenderer*>(AddComponent(*gameObject, SpriteRenderer::kClassID, nullptr));
    ASSERT_NE(nullptr, renderer);
    EXPECT_EQ("shown 0.5,0.25,1,0.75 none cleared", Call("ShowSprite", { W(renderer), W(sprite) }));
    // The managed call ends by assigning null, and an instance ID of 0 is how the reference says
    // it holds no sprite.
    EXPECT_EQ(0, renderer->GetSprite().GetInstanceID());
    EXPECT_EQ(0.75f, renderer->GetColor().a) << "stored as given";
}

namespace
{
    class FontBindingsTest : public MaterialBindingsTest
    {
    protected:
        // Builds a font from two hand-written characters, so tests need neither font data nor a
        // texture. The two differ in width and in the flipped flag, which lets a test see when
        // entries are mixed up.
        Font* MakeFixedFont()
        {
            Font* font = Make<Font>();
            CharacterInfo a;
            a.index = 'a';
            a.uv = Rectf(0.0f, 0.5f, 0.25f, 0.25f);
            a.vert = Rectf(0, -8, 6, 8);
            a.width = 7;
            a.flipped = true;
            font->GetCharacterInfos().push_back(a);
            CharacterInfo b = a;
            b.index = 'b';
            b.width = 5;
            b.flipped = false;
            font->GetCharacterInfos().push_back(b);
            // The entries were pushed straight into the vector, so the lookup that HasCharacter
            // answers from has to be brought up to date by hand.
            font->RebuildCharacterLookup();
            return font;
        }
        int CallbackCalls() { return *(int*)mono_object_unbox(CallTestStatic("MaterialCalls", "CallbackCalls", nullptr, 0)); }
        // Runs the managed notification through the same cached method that a native rebuild uses.
        // An exception is caught in raised and fails the test here instead of being lost.
        void Rebuilt(Font* font)
        {
            ScriptingMethod* method = GetMonoManager()->GetCommonClasses().fontTextureRebuildCallback;
            ASSERT_NE(nullptr, method);
            MonoObject* raised = nullptr;
            mono_runtime_invoke(method->method, W(font), nullptr, &raised);
            EXPECT_EQ(nullptr, raised);
        }
    };
}

TEST_F(FontBindingsTest, FontsMadeByCodeGetTheirNameAndARunTimeID)
{
    Font* named = ScriptingObjectToObject<Font>(CallObject("MakeFont", { S("Probe Font") }));
    ASSERT_NE(nullptr, named);
    m_Made.push_back(named->GetInstanceID());
    EXPECT_LT(named->GetInstanceID(), 0);
    EXPECT_STREQ("Probe Font", named->GetName());
    // A null name is allowed and gives a font with an empty name.
    Font* unnamed = ScriptingObjectToObject<Font>(CallObject("MakeFont", { nullptr }));
    ASSERT_NE(nullptr, unnamed);
    m_Made.push_back(unnamed->GetInstanceID());
    EXPECT_STREQ("", unnamed->GetName());
}

TEST_F(FontBindingsTest, CharactersAnswerFromTheTableAndTwoArgumentLookupsUseSizeAndStyleZero)
{
    Font* font = MakeFixedFont();
    // 97 is the code of 'a', followed by size 0 and style 0, the values a lookup without them
    // stands for. The width 7 and the two rectangles are those written in MakeFixedFont.
    EXPECT_EQ("4 16 fixed a- True 97 0 0 7 0,0.5,0.25,0.25 0,-8,6,8 True", Call("FontFacts", { W(font) }));
    font->SetConvertCase(Font::kDynamicFont);
    EXPECT_EQ(0, Call("FontFacts", { W(font) }).find("4 16 dynamic"));
    font->SetConvertCase(0);
}

TEST_F(FontBindingsTest, CharacterInfoReadWrittenBackAndReadAgainIsUnchanged)
{
    Font* font = MakeFixedFont();
    EXPECT_EQ("2 97:7:True 98:5:False cleared 0", Call("CharacterInfoRoundTrip", { W(font) }));
    // The round trip ends by assigning an empty list, which has to empty the native table too.
    EXPECT_TRUE(font->GetCharacterInfos().empty());
    EXPECT_FALSE(font->HasCharacter('a')) << "the lookup was rebuilt";
}

TEST_F(FontBindingsTest, FontNamesAreForDynamicFontsOnly)
{
    Font* font = MakeFixedFont();
    MonoArray* names = CreateScriptingArray(GetMonoManager()->GetCommonClasses().string, 2);
    ScriptingArraySetObject(names, 0, (MonoObject*)S("Sans"));
    ScriptingArraySetObject(names, 1, (MonoObject*)S("Serif"));
    LogEntryCapture log;
    // The font is still fixed, so the names are refused with one error and read back empty. The
    // same call succeeds below once the font is dynamic.
    EXPECT_EQ("", Call("Names", { W(font), names }));
    EXPECT_EQ(1, log.Count("Font.names can only be set for dynamic fonts.", kLogModeError)) << log.Describe();
    font->SetConvertCase(Font::kDynamicFont);
    EXPECT_EQ("Sans+Serif", Call("Names", { W(font), names }));
}

TEST_F(FontBindingsTest, TheDefaultMaterialIsStoredByReference)
{
    Font* font = MakeFixedFont();
    Duroz::Material* material = ManagedMaterial(MakeShaderWith(kColorProperties));
    ASSERT_NE(nullptr, material);
    EXPECT_EQ("set cleared", Call("Materials", { W(font), W(material) }));
}

// The native font calls the managed notification by name after a rebuild of its texture.
TEST_F(FontBindingsTest, RebuildCallbacksRunOncePerRegistration)
{
    Font* font = MakeFixedFont();
    // The same variable is reused for all three steps, since its address is what the managed
    // method receives as its int argument.
    int stage = 0;
    EXPECT_EQ("ok", Call("Callbacks", { W(font), &stage }));
    Rebuilt(font);
    EXPECT_EQ(2, CallbackCalls()) << "added twice, runs twice";
    stage = 1;
    Call("Callbacks", { W(font), &stage });
    Rebuilt(font);
    // One of the two registrations has been removed, so the callback runs once. The count covers
    // this rebuild alone, as a running total would be 3.
    EXPECT_EQ(1, CallbackCalls());
    stage = 2;
    EXPECT_EQ("null", Call("Callbacks", { W(font), &stage }));
    // With no callback left the notification must do nothing; Rebuilt also checks that it does not
    // raise.
    Rebuilt(font);
    EXPECT_EQ(0, CallbackCalls());
}

TEST_F(FontBindingsTest, AGUILayerOverNoElementHitsNothing)
{
    GameObject* gameObject = MakeGameObject();
    GUILayer* layer = static_cast<GUILayer*>(AddComponent(*gameObject, GUILayer::kClassID, nullptr));
    ASSERT_NE(nullptr, layer);
    EXPECT_EQ("null", Call("HitNothing", { W(layer) }));
}

// A behaviour in a scene makes a material from a shader, sets its main properties, applies a
// pass and draws its renderer with it; it reads a text asset and shows a sprite it made.
TEST_F(MaterialBindingsTest, ABehaviourPaintsWithAMaterialItMadeAndShowsASprite)
{
    Shader* shader = MakeShaderWith(kColorProperties);
    Texture2D* texture = MakeTexture(16, 16, "Paint");
    TextAsset* asset = Make<TextAsset>();
    asset->SetScript(core::string("greeting"));

    Mesh* mesh = Make<Mesh>();
    const Vector3f positions[3] = { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0) };
    mesh->SetVertices(positions, 3);
    const uint32_t triangle[3] = { 0, 1, 2 };
    mesh->SetTriangles(triangle, 3, 0, kPrimitiveTriangles);
    GameObject* painter = MakeGameObject();
    static_cast<MeshFilter*>(AddComponent(*painter, MeshFilter::kClassID, nullptr))->SetSharedMesh(PPtr<Mesh>(mesh));
    MeshRenderer* renderer = static_cast<MeshRenderer*>(AddComponent(*painter, MeshRenderer::kClassID, nullptr));
    // One slot for the material the behaviour assigns. With one triangle list and a one-pass
    // shader this leads to the single draw counted below.
    renderer->SetMaterialCount(1);
    GameObject* shown = MakeGameObject();
    SpriteRenderer* spriteRenderer = static_cast<SpriteRenderer*>(AddComponent(*shown, SpriteRenderer::kClassID, nullptr));

    void* arguments[4] = { W(shader), W(texture), W(asset), W(spriteRenderer) };
    // Hands the objects to the managed class before the behaviour is added, so they are in place
    // when its first frame runs.
    CallTestStatic("MaterialPainter", "Use", arguments, 4);
    AddBehaviour(painter, MakeScript("MaterialPainter"));
    LogEntryCapture log;
    RunFrame();
    EXPECT_EQ(0u, log.Size()) << log.Describe();
    MonoClass* painterClass = TestClass("MaterialPainter");
    // The field is static, so there is no instance to pass and the last argument is null.
    MonoString* report = (MonoString*)mono_field_get_value_object(mono_domain_get(), mono_class_get_field_from_name(painterClass, "report"), nullptr);
    EXPECT_EQ("set greeting shown", ToText((MonoObject*)report));
    EXPECT_EQ(1u, device.Draws()) << "the renderer drew with the pass";
    EXPECT_EQ(shader->GetInstanceID(), GetScriptingLastSetPass().shaderInstanceID);

    // The sprite was made in managed code, so the renderer's reference is the way to get at it
    // from here.
    Sprite* sprite = spriteRenderer->GetSprite().Resolve();
    ASSERT_NE(nullptr, sprite);
    EXPECT_EQ(texture, sprite->GetRenderData().texture.Resolve());
    m_Made.push_back(sprite->GetInstanceID());
}

// Buffers reach the sheets as their device handles; null, or a wrapper without a native buffer,
// as no buffer.
TEST_F(MaterialBindingsTest, ComputeBuffersGoToTheSheetsAsTheirHandles)
{
    MonoObject* managed = nullptr;
    Duroz::Material* material = ManagedMaterial(MakeShaderWith(kColorProperties), &managed);
    ASSERT_NE(nullptr, material);
    ComputeBuffer native(4, 16, 0);
    ASSERT_NE(0, native.GetBufferHandle());
    MonoObject* buffer = mono_object_new(mono_domain_get(), EngineClass("ComputeBuffer"));
    // Points the wrapper at the stack buffer in place of one it would have made itself, so the
    // pointer must be cleared again before the wrapper can be finalised.
    ASSERT_TRUE(SetScriptingPtrField(buffer, &native));
    Call("Buffers", { managed, buffer });
    // The wrapper's finaliser frees what it points at; this buffer lives on the stack.
    ASSERT_TRUE(SetScriptingPtrField(buffer, nullptr));
    // The sheets hold the handle by value, so these lookups still work although the wrapper's
    // pointer is already null.
    const ComputeBufferID* own = material->GetPropertySheet()->GetComputeBuffer(ShaderLab::FastPropertyName("_ProbeBuffer"));
    const ComputeBufferID* global = ShaderLab::GetGlobalPropertySheet()->GetComputeBuffer(ShaderLab::FastPropertyName("_ProbeGlobalBuffer"));
    ASSERT_TRUE(own != nullptr && global != nullptr);
    EXPECT_EQ(native.GetBufferHandle(), *own);
    EXPECT_EQ(native.GetBufferHandle(), *global);
    EXPECT_TRUE(material->GetPropertiesChanged());

    // A wrapper whose native pointer was never set. Its handle counts as 0, and the entry stays in
    // the sheet with that value instead of being removed.
    MonoObject* empty = mono_object_new(mono_domain_get(), EngineClass("ComputeBuffer"));
    Call("Buffers", { managed, empty });
    EXPECT_EQ(0, *material->GetPropertySheet()->GetComputeBuffer(ShaderLab::FastPropertyName("_ProbeBuffer")));
    Call("Buffers", { managed, nullptr });
    EXPECT_EQ(0, *ShaderLab::GetGlobalPropertySheet()->GetComputeBuffer(ShaderLab::FastPropertyName("_ProbeGlobalBuffer")));
}

// A dynamic font asked from behaviour code for more glyphs than its texture holds rebuilds the
// texture and runs the callbacks registered on it.
TEST_F(FontBindingsTest, ADynamicFontsTextureRebuildRunsItsCallbacks)
{
    // Replaces the limit from the default capabilities in SetUp, so the font texture has room to
    // grow.
    GetGraphicsCaps().maxTextureSize = 4096;
    Font* font = Make<Font>();
    font->Reset();
    font->SetConvertCase(Font::kDynamicFont);
    font->SetFontSize(48);
    font->SetLineSpacing(57.6f);
    font->SetAscent(43.2f);
    font->SetTexture(PPtr<Texture>::FromInstanceID(Make<Texture2D>()->GetInstanceID()));
    std::ifstream file(DebianFontPath("dejavu/DejaVuSans.ttf"), std::ios::binary);
    font->GetFontData().assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // A file that could not be opened reads as no bytes, so a missing system font stops the test
    // here.
    ASSERT_FALSE(font->GetFontData().empty());
    // Comes last, once the size, the metrics, the texture and the font data are all in place.
    font->AwakeFromLoad(kAwakeCreatedByCode);
    int stage = 0;
    Call("Callbacks", { W(font), &stage });

    const int savedFrame = GetFontFrameCounter();
    // The counter is reached through a reference, so it can be pinned to a fixed frame for both
    // requests. It is global, hence the restore at the end.
    GetFontFrameCounter() = 5;
    int size = 0;
    EXPECT_EQ("True 97 0 advances", Call("Request", { W(font), S("abc"), &size }));
    EXPECT_EQ(0, CallbackCalls()) << "room enough so far";
    std::u16string many;
    // Adds 120 characters from U+0100 to U+0177, none of which were in the first request. The 256
    // expected below is 0x100, the first of them.
    for (char16_t c = 0x100; c < 0x100 + 120; c++)
        many.push_back(c);
    MonoString* text = CreateScriptingStringFromUTF16((const uint16_t*)many.data(), (int)many.size());
    EXPECT_EQ("True 256 0 advances", Call("Request", { W(font), text, &size }));
    EXPECT_EQ(2, CallbackCalls()) << "one rebuild, the callback registered twice";
    GetFontFrameCounter() = savedFrame;
}
