// The builder's tests: a small content folder written from the tests' own text, and the
// builder program run on it as the build runs it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include "Tests/Support/FixtureFolders.h"
#include "Tests/Support/NavMeshFixtures.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/DataBuilder/SourceFile.h"

namespace DataBuilderContent
{
    // The environment variable wins; without it the tests must be started from the build folder,
    // since the builder program and the managed class library are looked up below this path.
    inline std::string BinaryFolder()
    {
        const char* binary = getenv("DUROZ_BINARY_DIR");
        return binary != nullptr ? std::string(binary) : std::filesystem::current_path().string();
    }

    // Creates the folders on the way and replaces a file that is already there. Binary mode and
    // the string's own length keep the bytes as they are, so images and fonts can pass through
    // here too, zero bytes included.
    inline void WriteText(const std::string& path, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }

    // Empty when the file cannot be read. Data folders hold some megabytes of class library
    // that the tests compare whole after every build.
    inline std::string ReadText(const std::string& path)
    {
        std::string text;
        // The result of the read is not looked at, so a missing file and an empty one look the
        // same to the caller.
        ReadSourceFile(path, text);
        return text;
    }

    // Every file below the folder by its relative path, with its bytes.
    inline std::map<std::string, std::string> FolderContents(const std::string& folder)
    {
        // Sorted by path, so two results can be compared with == whatever order the file system
        // lists its entries in. Empty folders leave no trace in the map.
        std::map<std::string, std::string> files;
        // The recursive iterator throws on a folder that does not exist; a build that wrote
        // nothing gives an empty map instead.
        if (!std::filesystem::exists(folder))
            return files;
        for (const std::filesystem::directory_entry& entry : std::filesystem::recursive_directory_iterator(folder))
        {
            // Keys are relative to the folder, so the same data written to two different output
            // folders gives equal maps.
            if (entry.is_regular_file())
                files[std::filesystem::relative(entry.path(), folder).string()] = ReadText(entry.path().string());
        }
        return files;
    }

    // What one run of the builder left behind: a test reads the exit code for success and the
    // output for the messages.
    struct BuildResult
    {
        // From 0 to 255 when the run ended normally; -1 when it could not be started or did not
        // end by an exit.
        int exitCode;
        // Standard output and standard error together, in the order they reached the pipe.
        std::string output;
    };

    // The sanitizer's options may add limits (an allocation cap) to the run; the environment
    // ("NAME=value ...") comes before them. Leak detection is on: a run that leaks exits with the
    // sanitizer's code. The texture compressor's threads sleep when idle instead of spinning
    // beside the other tests.
    // The output folder is the player's: the data goes to its "Data".
    inline BuildResult RunBuilder(const std::string& content, const std::string& output, const std::string& sanitizerOptions = "detect_leaks=1",
                                  const std::string& environment = std::string())
    {
        // The shell reads the leading NAME=value words as the environment of this one command. The
        // paths are in single quotes, so they may hold spaces but no single quote. The sanitizer
        // options are not quoted and must be one word, with several joined by colons, as in
        // "detect_leaks=1:name=value". Options passed by the caller replace the default as a
        // whole. The final 2>&1 brings the error messages into the pipe.
        const std::string command = environment + " OMP_WAIT_POLICY=passive ASAN_OPTIONS=" + sanitizerOptions + " '" + BinaryFolder() +
            "/Tools/duroz-data-builder' '" + content + "' '" + output + "' '" + BinaryFolder() + "/Data/Managed' 2>&1";
        // Starts as a failure, so a pipe that cannot be opened is not taken for a good run.
        BuildResult result = { -1, std::string() };
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr)
            return result;
        char buffer[4096];
        size_t read = 0;
        // Reads to the end of the stream before the pipe is closed: a builder with much to say
        // would otherwise stall on a full pipe or be cut off while writing. The length is passed
        // along because the buffer has no terminating zero.
        while ((read = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
            result.output.append(buffer, read);
        const int status = pclose(pipe);
        // The status from pclose is packed and has to be unpacked before it is compared with an
        // exit code. The -1 for any other ending cannot be mistaken for a real code.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }

    // The lines of the output that the builder's error report starts with "error: ".
    inline std::vector<std::string> ErrorLines(const std::string& output)
    {
        std::vector<std::string> lines;
        std::istringstream in(output);
        std::string line;
        while (std::getline(in, line))
        {
            // Seven is the length of "error: ". Only the start of the line counts, so a message
            // that has these words further in is not listed, and a line shorter than that simply
            // does not match.
            if (line.compare(0, 7, "error: ") == 0)
                lines.push_back(line);
        }
        return lines;
    }

    // The file's text with its first `from` replaced; empty (the caller's check fails) when
    // `from` is not there.
    inline std::string ReplacedText(const std::string& path, const std::string& from, const std::string& to)
    {
        std::string text = ReadText(path);
        const size_t at = text.find(from);
        // Later occurrences stay as they are, so `from` should be long enough to hit the intended
        // place first. The file itself is not changed; the new text is meant for a call such as
        // RunBuilderWithFile.
        return at == std::string::npos ? std::string() : text.replace(at, from.size(), to);
    }

    // One build with a file of the content holding text, the file put back after it.
    inline BuildResult RunBuilderWithFile(const std::string& content, const std::string& output, const std::string& file, const std::string& text,
                                          const std::string& sanitizerOptions = "detect_leaks=1")
    {
        // The file is given relative to the content folder.
        const std::string path = content + "/" + file;
        // Must be read before the new text goes in, since this copy is all there is to restore
        // from. The file should exist already: for a missing one the copy is empty, and an empty
        // file would remain afterwards.
        const std::string good = ReadText(path);
        WriteText(path, text);
        BuildResult result = RunBuilder(content, output, sanitizerOptions);
        // Put back whatever the build's result, so that the next build from the same folder starts
        // from good content.
        WriteText(path, good);
        return result;
    }

    // The field names are the keys that kHubScene and kShared fill, so a rename has to be made in
    // both places. Linker has one field for each kind of value under test: numbers, a bool, a
    // string, an array, and references to a game object, a component and a script object. Pair
    // refers to its own class, so that two of them can name each other and themselves.
    const char* const kLinkerSource =
        "using RivizAdudiv;\n"
        "namespace BuilderTest\n"
        "{\n"
        "    public class Linker : MonoBehaviour\n"
        "    {\n"
        "        public float speed;\n"
        "        public int count;\n"
        "        public bool flag;\n"
        "        public string label;\n"
        "        public int[] numbers;\n"
        "        public GameObject other;\n"
        "        public Transform spot;\n"
        "        public Settings config;\n"
        "    }\n"
        "    public class Pair : MonoBehaviour\n"
        "    {\n"
        "        public Pair other;\n"
        "        public Pair self;\n"
        "    }\n"
        "    public class Settings : ScriptableObject\n"
        "    {\n"
        "        public string motto;\n"
        "    }\n"
        "}\n";

    // The tests rely on the details here. The order of "levels" gives the level indices, with Hub
    // at 0 and Far at 1. The layer's key "8" is the number expected for "Ground", and "Enemy", as
    // the only tag, must become the first user tag. The asset list below Resources is the one
    // whose object is loaded by path.
    const char* const kContent = R"({
  "levels": ["Scenes/Hub.json", "Scenes/Far.json"],
  "assets": ["Shared/Shared.json", "Resources/Texts/Texts.json"],
  "assemblies": [{ "name": "BuilderTest.dll", "sources": ["Scripts"] }],
  "tags": ["Enemy"],
  "layers": { "8": "Ground" },
  "settings": {
    "PlayerSettings": { "companyName": "Test Company", "productName": "Round Trip" },
    "BuildSettings": { "isDebugBuild": false }
  }
})";

    // The round trip test picks its parts by position: Hub is the first game object, its Transform
    // the first component, its Linker the second, and Child the first child. New entries belong
    // after these. References come in two forms, a bare name for an object of this scene ("Child")
    // and "file#name" for one in another file ("Far#Beacon", "Shared#Config"). The numbers are
    // ones a float holds exactly.
    const char* const kHubScene = R"({
  "gameObjects": [
    {
      "name": "Hub", "layer": "Ground", "tag": "Enemy",
      "components": [
        { "class": "Transform", "m_LocalPosition": { "x": 1, "y": 2.5, "z": -3 } },
        { "class": "MonoBehaviour", "script": "BuilderTest.Linker", "speed": 2.5, "count": 7, "flag": true,
          "label": "hello", "numbers": [1, 2, 3], "other": "Far#Beacon", "spot": "Child",
          "config": "Shared#Config" }
      ],
      "children": [
        { "name": "Child", "active": false,
          "components": [{ "class": "Transform", "m_LocalScale": { "x": 2, "y": 2, "z": 2 } }] }
      ]
    },
    { "name": "PairA", "components": [{ "class": "Transform" }, { "class": "MonoBehaviour", "script": "BuilderTest.Pair", "other": "PairB", "self": "PairA" }] },
    { "name": "PairB", "components": [{ "class": "Transform" }, { "class": "MonoBehaviour", "script": "BuilderTest.Pair", "other": "PairA", "self": "PairB" }] }
  ],
  "settings": {
    "RenderSettings": { "m_Fog": true, "m_FogMode": 2, "m_FogDensity": 0.125, "m_FogColor": { "r": 0.5, "g": 0.25, "b": 1, "a": 1 } }
  }
})";

    // Nothing but the target of Hub's "Far#Beacon"; the x of 9 lets a test tell that the object
    // came with its own fields.
    const char* const kFarScene = R"({ "gameObjects": [{ "name": "Beacon", "components": [{ "class": "Transform", "m_LocalPosition": { "x": 9, "y": 0, "z": 0 } }] }] })";
    // The order counts: the test reads Config as the second object. The text of Greeting comes
    // from a file and the fields of Config are written in place.
    const char* const kShared = R"({ "objects": [
  { "class": "TextAsset", "name": "Greeting", "file": "greeting.txt" },
  { "class": "MonoBehaviour", "script": "BuilderTest.Settings", "name": "Config", "motto": "be kind" }
] })";
    // The newline at the end is part of the check: a loader that trims the text would fail it.
    const char* const kGreeting = "Hello from a file\n";
    // Gives the text directly in "m_Script", where Greeting in kShared takes it from a file.
    const char* const kTexts = R"({ "objects": [{ "class": "TextAsset", "name": "Motto", "m_Script": "carpe diem" }] })";

    // A content folder with two scenes, shared assets, a resource and one script class.
    inline void WriteContent(const std::string& folder)
    {
        // The paths below must agree with those listed in kContent, which are relative to this
        // folder.
        WriteText(folder + "/content.json", kContent);
        WriteText(folder + "/Scripts/Linker.cs", kLinkerSource);
        WriteText(folder + "/Scenes/Hub.json", kHubScene);
        WriteText(folder + "/Scenes/Far.json", kFarScene);
        WriteText(folder + "/Shared/Shared.json", kShared);
        // Lies beside Shared.json, because the "file" key there gives the bare name only.
        WriteText(folder + "/Shared/greeting.txt", kGreeting);
        WriteText(folder + "/Resources/Texts/Texts.json", kTexts);
    }

    // Content whose assets come from files of their own: images, shaders, a material, models,
    // a clip and a font. The images and models are the fixture generator's.
    const char* const kAssetContent = R"({ "levels": ["Scenes/Stage.json"], "assets": ["Art/Art.json"] })";
    // The stage draws the engine's built-in quad with the default font's material. The model is
    // the figure's node tree, skinned by its bones and posed by its clip.
    const char* const kAssetScene = R"({ "gameObjects": [{ "name": "Stage", "components": [
  { "class": "MeshFilter", "m_Mesh": "duroz default resources#Quad.fbx" },
  { "class": "MeshRenderer", "m_Materials": ["duroz default resources#Arial.ttf"] }
] }, { "name": "Model", "components": [
  { "class": "Animation", "m_Animation": "Art#Walk", "m_Animations": ["Art#Walk"], "m_PlayAutomatically": true }
], "children": [{ "name": "Figure", "children": [
  { "name": "Hips", "components": [{ "class": "Transform", "m_LocalPosition": { "x": 0, "y": 1, "z": 0 } }],
    "children": [{ "name": "Spine", "components": [{ "class": "Transform", "m_LocalPosition": { "x": 0, "y": 1, "z": 0 } }] }] },
  { "name": "Body", "components": [{ "class": "SkinnedMeshRenderer", "m_Mesh": "Art#Body", "m_Materials": ["Art#Quad"],
    "m_Bones": ["Hips", "Spine"], "m_RootBone": "Hips" }] }
] }] }] })";

    // The material "Quad" in kArt sets all three properties to values other than these defaults,
    // for instance 0.25 for _Cutoff where the shader has 0.5, so a lost value shows. The fallback
    // goes by the shader's own name "Test/Base", while the material refers to this shader by its
    // asset name "Unlit".
    const char* const kUnlitShader =
        "Shader \"Test/Unlit\" {\n"
        "  Properties {\n"
        "    _MainTex (\"Base\", 2D) = \"white\" {}\n"
        "    _Color (\"Tint\", Color) = (1,1,1,1)\n"
        "    _Cutoff (\"Cutoff\", Range(0,1)) = 0.5\n"
        "  }\n"
        "  SubShader {\n"
        "    Pass { SetTexture [_MainTex] { combine texture } }\n"
        "  }\n"
        "  Fallback \"Test/Base\"\n"
        "}\n";
    // The target of the fallback in kUnlitShader; the quoted name must be the same in both.
    const char* const kBaseShader = "Shader \"Test/Base\" {\n  SubShader { Pass { Color (1,1,1,1) } }\n}\n";

    // Names are unique within a class only: "Pattern" is a texture and a sprite, "Walk" a clip and
    // a navigation mesh, so a name alone does not settle what is meant. "Sans Texture" is no entry
    // of this list; it goes with the font "Sans", while the font "Own" is given "Glyphs" as its
    // texture. The sprite's rectangle starts at 2 and is 6 wide, which just reaches the edge of
    // the 8 pixel wide image. "PairOne" and "PairTwo" share one file and differ by "face".
    const char* const kArt = R"({ "objects": [
  { "class": "Texture2D", "name": "Pattern", "file": "pattern_rgba_8x4.png", "m_MipMap": true,
    "m_TextureSettings": { "m_FilterMode": "Point", "m_WrapMode": "Clamp", "m_Aniso": 4 } },
  { "class": "Texture2D", "name": "Odd", "file": "pattern_rgb_5x3.png", "m_TextureFormat": "RGB565" },
  { "class": "Texture2D", "name": "Blocks", "file": "blocks_8x8.png", "m_TextureFormat": "DXT5", "m_MipMap": true },
  { "class": "Texture2D", "name": "Photo", "file": "quadrants_16x16.jpg" },
  { "class": "Shader", "name": "Unlit", "file": "Unlit.shader" },
  { "class": "Shader", "name": "Base", "file": "Base.shader" },
  { "class": "Material", "name": "Quad", "m_Shader": "Unlit", "m_SavedProperties": {
      "m_TexEnvs": { "_MainTex": { "m_Texture": "Pattern", "m_Scale": { "x": 2, "y": 1 } } },
      "m_Floats": { "_Cutoff": 0.25 },
      "m_Colors": { "_Color": { "r": 1, "g": 0.5, "b": 0, "a": 1 } } } },
  { "class": "Mesh", "name": "Body", "file": "figure.gltf", "mesh": "Body" },
  { "class": "Mesh", "name": "Crate", "file": "crate.obj" },
  { "class": "AnimationClip", "name": "Walk", "file": "figure.gltf", "animation": "Walk", "m_WrapMode": 2 },
  { "class": "Font", "name": "Sans", "file": "DejaVuSans.ttf", "m_FontSize": 20 },
  { "class": "Sprite", "name": "Pattern", "texture": "Pattern", "pivot": { "x": 0, "y": 0 }, "m_PixelsToUnits": 4,
    "m_Rect": { "x": 2, "y": 0, "width": 6, "height": 4 } },
  { "class": "Sprite", "name": "Whole", "texture": "Odd", "meshType": "Tight", "m_Extrude": 2 },
  { "class": "AnimatorController", "name": "Moves",
    "parameters": [{ "name": "Rest", "type": "Bool" }, { "name": "Speed", "type": "Float", "default": 0.5 }, { "name": "Turn", "type": "Float" }],
    "layers": [{ "name": "Base Layer", "states": [
      { "name": "Idle", "clip": "Walk", "transitions": [{ "to": "Walk", "exitTime": 0.9, "duration": 0.1 }] },
      { "name": "Walk", "clip": "Walk", "speed": 2, "ikOnFeet": false,
        "transitions": [{ "to": "Idle", "duration": 0.1, "conditions": [{ "parameter": "Rest", "mode": "If" }] }] },
      { "name": "Move", "blendTree": { "type": "1D", "parameters": ["Speed"], "children": [
        { "clip": "Walk", "threshold": 0 },
        { "threshold": 1, "blendTree": { "type": "FreeformCartesian2D", "parameters": ["Speed", "Turn"], "children": [
          { "clip": "Walk", "position": { "x": 0, "y": 0 } },
          { "clip": "Walk", "position": { "x": 1, "y": 2 }, "speed": -2, "mirror": true }] } }] } }] }] },
  { "class": "TerrainData", "name": "Ground", "heights": "heights_33.txt", "weights": "quadrants_16x16.jpg", "size": { "x": 64, "y": 10, "z": 32 },
    "m_SplatDatabase": { "m_Splats": [{ "texture": "Pattern", "tileSize": { "x": 4, "y": 4 } }, { "texture": "Odd" }] } },
  { "class": "NavMesh", "name": "Walk", "file": "walk.bytes", "m_Heightmaps": [{ "position": { "x": 1, "y": 2, "z": 3 }, "terrainData": "Ground" }] },
  { "class": "AnimationClip", "name": "Stride", "m_WrapMode": 2,
    "muscleCurves": { "Left Upper Leg Front-Back": [[0, -0.5], [1, 0.5]], "RootT.y": [[0.5, 1]] } },
  { "class": "Material", "name": "Lettering", "m_Shader": "Unlit", "m_SavedProperties": {
      "m_TexEnvs": { "_MainTex": { "m_Texture": "Sans Texture" } } } },
  { "class": "Texture2D", "name": "Glyphs", "file": "pattern_rgb_5x3.png" },
  { "class": "Font", "name": "Own", "file": "DejaVuSans.ttf", "m_Texture": "Glyphs" },
  { "class": "Font", "name": "PairOne", "file": "Pair.ttc" },
  { "class": "Font", "name": "PairTwo", "file": "Pair.ttc", "face": 1 }
] })";

    // The terrain's heights: 33 rows of 33, each (column + 2 row) / 100, so that a swapped axis
    // or a flipped row shows.
    inline float TerrainSourceHeight(int column, int row) { return (float)(column + 2 * row) / 100.0f; }
    // One line of text for each row, the values parted by single spaces. Row 0 begins 0.000000
    // 0.010000 and row 1 begins 0.020000 0.030000. The largest value is (32 + 2 * 32) / 100 =
    // 0.96, so all heights stay between 0 and 1.
    inline std::string TerrainHeightsText()
    {
        std::string text;
        for (int row = 0; row < 33; row++)
        {
            // to_string writes six decimals, enough to hold these steps of 0.01 in full. A test
            // can thus compare with TerrainSourceHeight and need not parse this text.
            for (int column = 0; column < 33; column++)
                text += (column == 0 ? "" : " ") + std::to_string(TerrainSourceHeight(column, row));
            text += "\n";
        }
        return text;
    }

    // Taken from the system, so the font has to be installed at this path. If it is not, ReadText
    // gives an empty string and the content gets an empty font file.
    const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // Everything in the art list sits flat in the Art folder, because kArt names its files without
    // a path. A new entry there with a "file" needs its file written here or present among the
    // fixtures.
    inline void WriteAssetContent(const std::string& folder)
    {
        WriteText(folder + "/content.json", kAssetContent);
        WriteText(folder + "/Scenes/Stage.json", kAssetScene);
        WriteText(folder + "/Art/Art.json", kArt);
        WriteText(folder + "/Art/Unlit.shader", kUnlitShader);
        WriteText(folder + "/Art/Base.shader", kBaseShader);
        WriteText(folder + "/Art/DejaVuSans.ttf", ReadText(kDejaVuSans));
        // A font collection: kArt takes one font from it without a "face" and another with face 1,
        // so it must hold at least two.
        WriteText(folder + "/Art/Pair.ttc", ReadText(FontFixtureFolder() + "/collection/Pair.ttc"));
        WriteText(folder + "/Art/heights_33.txt", TerrainHeightsText());
        // The fixture is stored under another name here; "walk.bytes" is what the "Walk"
        // navigation mesh in kArt asks for.
        WriteText(folder + "/Art/walk.bytes", ReadText(NavigationFixtureFolder() + "/set_2x2.bin"));
        // Brings in the images and models. It runs last, so a fixture with the same name as a file
        // written above would replace that file.
        for (const std::filesystem::directory_entry& file : std::filesystem::directory_iterator(AssetSourceFixtureFolder()))
        {
            // The manifest is not named by any entry of kArt. All other files are copied, whether
            // listed there or not, since a model such as a glTF file can refer to further files
            // beside it.
            if (file.path().filename() != "manifest.json")
                WriteText(folder + "/Art/" + file.path().filename().string(), ReadText(file.path().string()));
        }
    }
}
