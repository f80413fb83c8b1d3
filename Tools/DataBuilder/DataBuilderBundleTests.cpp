// Asset bundles: each built bundle opens from memory with its main asset and finds every listed
// asset by name; the downloaded sets' lists hold the files' sizes and digests; the packaged set
// lies where the packaged loader looks; bad bundle lists fail the build with one line.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <nlohmann/json.hpp>
#include "Runtime/Core/Web/WebFileHeader.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TextAsset.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/AssetBundle.h"
#include "Tools/DataBuilder/DataBuilderEngineTestFixture.h"

using namespace DataBuilderContent;
using nlohmann::json;

namespace
{
    // Two bundles go to set 5 and one to set 2, which end up in different places. A main asset is
    // written as File#Object, with the file's name lacking folder and ending. hero_set takes two
    // files, so its second one can be asked for by name as well.
    const char* const kBundleContent = R"({
  "levels": ["Scenes/Main.json"],
  "bundles": [
    { "set": 5, "name": "hero_set", "main": "Hero#Hero", "assets": ["Bundled/Hero.json", "Bundled/Notes.json"] },
    { "set": 5, "name": "extra", "main": "Extra#Lamp", "assets": ["Bundled/Extra.json"] },
    { "set": 2, "name": "models", "main": "Models#Figure", "assets": ["Packaged/Models.json"] }
  ]
})";
    const char* const kBundleMainScene = R"({ "gameObjects": [{ "name": "Camera", "components": [{ "class": "Camera" }] }] })";
    // The child Hat is there to be counted: a bundle holding the top object alone would open but
    // have no child.
    const char* const kBundleHero = R"({ "gameObjects": [
  { "name": "Hero", "components": [
      { "class": "MeshFilter", "m_Mesh": "duroz default resources#Quad.fbx" },
      { "class": "MeshRenderer" } ],
    "children": [{ "name": "Hat" }] }
] })";
    const char* const kBundleNotes = R"({ "objects": [{ "class": "TextAsset", "name": "Readme", "m_Script": "bundled text" }] })";
    const char* const kBundleExtra = R"({ "gameObjects": [{ "name": "Lamp" }] })";
    const char* const kBundleModels = R"({ "gameObjects": [{ "name": "Figure" }] })";

    // Shared by both fixtures: one hands it on as a function pointer, the other calls it directly.
    void WriteBundleContent(const std::string& folder)
    {
        WriteText(folder + "/content.json", kBundleContent);
        WriteText(folder + "/Scenes/Main.json", kBundleMainScene);
        WriteText(folder + "/Bundled/Hero.json", kBundleHero);
        WriteText(folder + "/Bundled/Notes.json", kBundleNotes);
        WriteText(folder + "/Bundled/Extra.json", kBundleExtra);
        WriteText(folder + "/Packaged/Models.json", kBundleModels);
    }

    // Python's MD5 of a file: a reader of its own.
    std::string PythonMd5Of(const std::string& path)
    {
        // The path is passed as an argument and not pasted into the script. It stands in single
        // quotes for the shell, so it must not contain one itself.
        const std::string command = "/usr/bin/python3 -c 'import hashlib,sys; print(hashlib.md5(open(sys.argv[1], \"rb\").read()).hexdigest())' '" + path + "'";
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr)
            return std::string();
        // Room enough for the 32 hexadecimal digits, the newline and the closing zero, 34
        // characters in all.
        char line[64] = {};
        const bool read = fgets(line, sizeof(line), pipe) != nullptr;
        pclose(pipe);
        // When Python prints nothing the result is empty, which matches no digest, so the caller's
        // comparison fails.
        std::string text = read ? line : "";
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }

    // The game's file names of the packaged set: the MD5 of each name's UTF-16 little-endian
    // units, from Python's hashlib.
    const char* const kPackagedFolder = "14f8c5c85927f0b747b64c0ea3824810";
    // Written out as a literal, so the test does not take the expected path from the builder it is
    // checking.
    const char* const kModelsFile = "80a6a595ce4724f17039c7ec382deb97";

    // Needs the engine, because the test loads bundles in its own process. DataBuilderBundles
    // further down just runs the builder and compares files.
    class DataBuilderBundleRoundTrip : public DataBuilderEngineTest
    {
    protected:
        void SetUp() override { BuildAndStart("data-builder-bundles", &WriteBundleContent); }
    };
}

TEST_F(DataBuilderBundleRoundTrip, BundlesOpenWithTheirMainAssetAndListedAssets)
{
    const std::string setFolder = m_Application + "/Bundles/5";
    const json list = json::parse(ReadText(setFolder + "/filelist.json"));
    // Two entries for three bundles: the list covers set 5 alone, and models belongs to set 2.
    ASSERT_EQ(2u, list.size()) << list.dump();
    for (const char* name : { "hero_set", "extra" })
    {
        const std::string bytes = ReadText(setFolder + "/" + name);
        ASSERT_FALSE(bytes.empty()) << name;
        EXPECT_EQ(bytes.size(), list[name]["size"].get<size_t>()) << name;
        EXPECT_EQ(PythonMd5Of(setFolder + "/" + name), list[name]["md5"].get<std::string>()) << name;

        // The engine's own header reader takes the container as complete and uncompressed.
        WebFileHeader header;
        const uint8_t* begin = reinterpret_cast<const uint8_t*>(bytes.data());
        ASSERT_EQ(kWebFileHeaderComplete, ParseWebFileHeader(header, begin, begin + bytes.size())) << name;
        EXPECT_FALSE(header.compressed);
        EXPECT_EQ(3u, header.version);
        // The length stated in the header must be the real one, so bytes missing from the file or
        // added after it would show.
        EXPECT_EQ(bytes.size(), header.completeFileSize);
    }

    const std::string hero = ReadText(setFolder + "/hero_set");
    // The bytes stay in a named string that lives to the end of the test, past the last load from
    // this bundle.
    AssetBundle* bundle = CreateAssetBundleFromMemoryImmediate(hero.data(), hero.size(), false);
    ASSERT_NE(nullptr, bundle);
    Object* main = bundle->GetMainAsset();
    ASSERT_NE(nullptr, main);
    EXPECT_TRUE(main->IsDerivedFrom(kClassID_GameObject));
    EXPECT_EQ(std::string("Hero"), main->GetName());
    Duroz::GameObject& prefab = *static_cast<Duroz::GameObject*>(main);
    ASSERT_NE(nullptr, prefab.QueryComponentExact<Transform>());
    EXPECT_EQ(1, prefab.QueryComponentExact<Transform>()->GetChildCount()) << "the prefab's whole tree is in the bundle";
    // Asked for in lower case though the object is called Hero, and it must give the very object
    // GetMainAsset gave, not a second copy.
    EXPECT_EQ(main, bundle->Load("hero", kClassID_GameObject));
    TextAsset* readme = static_cast<TextAsset*>(bundle->Load("readme", kClassID_TextAsset));
    ASSERT_NE(nullptr, readme);
    EXPECT_EQ("bundled text", readme->GetScript());
    // Lamp is in extra, of the same set. Finding it here would mean that assets had spilled from
    // one bundle into another.
    EXPECT_EQ(nullptr, bundle->Load("lamp", kClassID_GameObject)) << "another bundle's asset";

    // The packaged set where the packaged loader reads it.
    const std::string packaged = ReadText(m_Data + "/Raw/" + kPackagedFolder + "/" + kModelsFile);
    ASSERT_FALSE(packaged.empty());
    AssetBundle* models = CreateAssetBundleFromMemoryImmediate(packaged.data(), packaged.size(), false);
    ASSERT_NE(nullptr, models);
    ASSERT_NE(nullptr, models->GetMainAsset());
    EXPECT_EQ(std::string("Figure"), models->GetMainAsset()->GetName());
}

namespace
{
    class DataBuilderBundles : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Root = MakeTemporaryFolder("data-builder-bundle-errors");
            ASSERT_FALSE(m_Root.empty());
            m_Content = m_Root + "/Content";
            // One level deeper than in a plain build, since Bundles is written next to Data and
            // both belong under App.
            m_Data = m_Root + "/App/Data";
            WriteBundleContent(m_Content);
        }
        void TearDown() override { RemoveTemporaryFolder(m_Root); }

        std::string m_Root;
        std::string m_Content;
        std::string m_Data;
    };
}

TEST_F(DataBuilderBundles, TwoBuildsAreByteIdenticalAndBadListsGiveOneLine)
{
    const BuildResult first = RunBuilder(m_Content, m_Root + "/App");
    ASSERT_EQ(0, first.exitCode) << first.output;
    const std::map<std::string, std::string> bundles = FolderContents(m_Root + "/App/Bundles");
    const std::map<std::string, std::string> data = FolderContents(m_Data);
    // hero_set, extra and filelist.json. The packaged bundle is not among them; the data snapshot
    // covers it.
    ASSERT_EQ(3u, bundles.size());
    const BuildResult second = RunBuilder(m_Content, m_Root + "/Again");
    ASSERT_EQ(0, second.exitCode) << second.output;
    EXPECT_EQ(bundles, FolderContents(m_Root + "/Again/Bundles"));

    struct Case
    {
        const char* what;
        std::string text;
        std::string expected;
    };
    const std::string content = m_Content + "/content.json";
    // The texts are made from the good content.json before the loop starts. The entry they spoil
    // is the second bundle, extra, hence index 1 in the messages.
    const Case cases[] = {
        { "an asset file that is not there", ReplacedText(content, "\"Bundled/Extra.json\"", "\"Bundled/Missing.json\""),
          "error: content.json: /bundles/1/assets/0: cannot read 'Bundled/Missing.json'" },
        { "two bundles of one name in a set", ReplacedText(content, "\"name\": \"extra\"", "\"name\": \"hero_set\""),
          "error: content.json: /bundles/1/name: two bundles named 'hero_set' in set 5" },
        { "a main asset of another bundle", ReplacedText(content, "\"main\": \"Extra#Lamp\"", "\"main\": \"Hero#Hero\""),
          "error: content.json: /bundles/1/main: 'Hero#Hero' is not an asset of the bundle's files" },
        { "a set the game has not", ReplacedText(content, "\"set\": 5, \"name\": \"extra\"", "\"set\": 4, \"name\": \"extra\""),
          "error: content.json: /bundles/1/set: a bundle's set is 2, 3, 5 or 7, not 4" },
        { "a name with a folder", ReplacedText(content, "\"name\": \"extra\"", "\"name\": \"../extra\""),
          "error: content.json: /bundles/1/name: '../extra' cannot name a bundle file" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The good text is not written back here: a case brings a complete content.json, made
        // before the loop, so it carries nothing over from the case before.
        const BuildResult result = RunBuilderWithFile(m_Content, m_Root + "/App", "content.json", c.text);
        EXPECT_EQ(1, result.exitCode) << result.output;
        const std::vector<std::string> lines = ErrorLines(result.output);
        ASSERT_EQ(1u, lines.size()) << result.output;
        // Compares the start of the line, so more words may follow the expected ones.
        EXPECT_EQ(0u, lines[0].find(c.expected)) << lines[0];
        // Data and Bundles are separate folders, so both have to be compared to show that a
        // refused build touched neither.
        EXPECT_EQ(data, FolderContents(m_Data));
        EXPECT_EQ(bundles, FolderContents(m_Root + "/App/Bundles"));
    }
}
