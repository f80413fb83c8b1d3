// Included content folders and copied files: a test level over a shared content folder gets the
// shared folder's scenes as later levels, its resources, bundles and shaders, and the files both
// folders copy as they are; bad lists fail the build with one line and change nothing.
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Serialization/AssetBundle.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Tools/DataBuilder/DataBuilderEngineTestFixture.h"

using namespace DataBuilderContent;

namespace
{
    // The bundle's set and name give its place, Bundles/5/town_set. A file's "to" starts at the
    // player's folder, so it has to name Data itself to land in the data folder.
    const char* const kIncludedContent = R"({
  "levels": ["Scenes/Start.json", "Scenes/Town.json"],
  "assets": ["Assets/Resources/Signs/Sign.json"],
  "bundles": [{ "set": 5, "name": "town_set", "main": "Props#Lamp", "assets": ["Bundled/Props.json"] }],
  "files": [{ "from": "Raw/greeting.txt", "to": "Data/Raw/greeting.txt" }]
})";
    // The error cases below edit this list and the shared one by exact text, quotes and brackets
    // included. A change of spelling or spacing here has to be made in their search strings too.
    const char* const kIncludingContent = R"({
  "include": ["../Shared"],
  "levels": ["Scenes/Check.json"],
  "files": [{ "from": "Notes/notes.txt", "to": "Extra/notes.txt" }]
})";
    // The root object of each scene has the name of its scene file, so finding the object tells
    // that the scene is loaded.
    const char* const kIncludedStart = R"({ "gameObjects": [{ "name": "Start" }] })";
    const char* const kIncludedTown = R"({ "gameObjects": [{ "name": "Town", "children": [{ "name": "Map", "layer": 9 }] }] })";
    // One child, so that the loaded resource can be checked for its hierarchy and not for its root
    // alone.
    const char* const kIncludedSign = R"({ "gameObjects": [{ "name": "Sign", "children": [{ "name": "Board" }] }] })";
    const char* const kIncludedProps = R"({ "gameObjects": [{ "name": "Lamp" }] })";
    // The test level refers into the shared folder by file name.
    const char* const kIncludingCheck = R"({ "gameObjects": [{ "name": "Check", "components": [{ "class": "Camera" }] }] })";
    // A carriage return and a control byte show up a copy that treats the file as text. The space
    // after \x01 is needed: a hex escape takes in every hex digit that follows, so "\x01as" would
    // begin with the byte 0x1a. There is no null byte, so comparing it as a C string covers all of
    // it.
    const char* const kCopiedBytes = "hello\r\nbytes \x01 as they are\n";

    // The test level's folder; the shared folder lies beside it.
    void WriteIncludingContent(const std::string& folder)
    {
        // Beside the folder whatever that folder is called: Content in the round trip, Test in the
        // error cases. The "../Shared" of the including list counts on this.
        const std::string shared = folder + "/../Shared";
        WriteText(shared + "/content.json", kIncludedContent);
        WriteText(shared + "/Scenes/Start.json", kIncludedStart);
        WriteText(shared + "/Scenes/Town.json", kIncludedTown);
        WriteText(shared + "/Assets/Resources/Signs/Sign.json", kIncludedSign);
        WriteText(shared + "/Bundled/Props.json", kIncludedProps);
        WriteText(shared + "/Raw/greeting.txt", kCopiedBytes);
        WriteText(folder + "/content.json", kIncludingContent);
        WriteText(folder + "/Scenes/Check.json", kIncludingCheck);
        WriteText(folder + "/Notes/notes.txt", "notes");
    }

    class DataBuilderIncludeRoundTrip : public DataBuilderEngineTest
    {
    protected:
        void SetUp() override { BuildAndStart("data-builder-include", &WriteIncludingContent); }
    };
}

TEST_F(DataBuilderIncludeRoundTrip, IncludedScenesResourcesBundlesAndFilesAreBuiltWithTheTestLevel)
{
    // The test level first, then the shared folder's levels in their order.
    BuildSettings& settings = GetBuildSettings();
    // One level from the test's own list and two from the shared list. The names that follow are
    // the file names without folder and extension.
    ASSERT_EQ(3, settings.GetLevelCount());
    EXPECT_EQ("Check", settings.GetLevelName(0));
    EXPECT_EQ("Start", settings.GetLevelName(1));
    EXPECT_EQ("Town", settings.GetLevelName(2));
    EXPECT_NE(nullptr, FindLoadedObject(kClassID_GameObject, "Check"));
    EXPECT_EQ(nullptr, FindLoadedObject(kClassID_GameObject, "Town")) << "a later level is not loaded at the start";

    // The shared folder's resource, by its path below its own Resources folder.
    Duroz::GameObject* sign = static_cast<Duroz::GameObject*>(LoadResource("signs/sign", kClassID_GameObject));
    // The resource is asked for in lower case, though its file is Signs/Sign.json below
    // Assets/Resources.
    ASSERT_NE(nullptr, sign);
    ASSERT_NE(nullptr, sign->QueryComponentExact<Transform>());
    EXPECT_EQ(1, sign->QueryComponentExact<Transform>()->GetChildCount());

    // Its bundle beside the player's data folder.
    const std::string bundle = ReadText(m_Application + "/Bundles/5/town_set");
    // An empty text would mean that no bundle was written at the place its set and name give.
    ASSERT_FALSE(bundle.empty());
    AssetBundle* opened = CreateAssetBundleFromMemoryImmediate(bundle.data(), bundle.size(), false);
    ASSERT_NE(nullptr, opened);
    // The main asset is the object that "main": "Props#Lamp" picks out of the bundled file.
    ASSERT_NE(nullptr, opened->GetMainAsset());
    EXPECT_EQ(std::string("Lamp"), opened->GetMainAsset()->GetName());

    // Files copied byte for byte, into the data folder and beside it.
    EXPECT_EQ(kCopiedBytes, ReadText(m_Data + "/Raw/greeting.txt"));
    EXPECT_EQ("notes", ReadText(m_Application + "/Extra/notes.txt"));
}

namespace
{
    // Runs the builder program only and starts no engine, so its tests judge exit codes, output
    // lines and files. The player's folder is App, beside the two content folders.
    class DataBuilderIncludes : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Root = MakeTemporaryFolder("data-builder-include-errors");
            ASSERT_FALSE(m_Root.empty());
            m_Content = m_Root + "/Test";
            m_Data = m_Root + "/App/Data";
            WriteIncludingContent(m_Content);
        }
        void TearDown() override { RemoveTemporaryFolder(m_Root); }

        std::string m_Root;
        std::string m_Content;
        std::string m_Data;
    };
}

// Each case puts one fault into one of the two lists, builds over a good application, and expects
// exit code 1, a single error line and an application folder equal to the one before.
TEST_F(DataBuilderIncludes, BadIncludesAndFileListsGiveOneLineAndChangeNothing)
{
    const BuildResult first = RunBuilder(m_Content, m_Root + "/App");
    ASSERT_EQ(0, first.exitCode) << first.output;
    const std::map<std::string, std::string> application = FolderContents(m_Root + "/App");
    // Makes sure that the snapshot reaches beyond the data folder. Otherwise the comparison in the
    // loop would say nothing about copied files.
    ASSERT_EQ(1u, application.count("Extra/notes.txt"));

    struct Case
    {
        const char* what;
        const char* file; // below the root
        std::string text;
        // The beginning of the error line; what follows it is left open.
        std::string expected;
    };
    // All the edited texts are made from the good files while the table is filled, before the loop
    // writes the first bad one. No case builds on another's edit.
    const std::string test = m_Content + "/content.json";
    const std::string shared = m_Root + "/Shared/content.json";
    // List names and paths in the messages are given as seen from the including folder, hence
    // "../Shared/content.json". The index is the place of the faulty entry: Start, Town, Start
    // fails at /levels/2. With two files to one target the edit is in the test's list but the
    // error is at the shared list's entry, because the including folder's files come first and the
    // later one is the duplicate.
    const Case cases[] = {
        { "a folder with no content", "Test/content.json", ReplacedText(test, "\"../Shared\"", "\"../Nowhere\""),
          "error: content.json: /include/0: no content folder '../Nowhere'" },
        { "a folder that includes its includer", "Shared/content.json", ReplacedText(shared, "\"levels\"", "\"include\": [\"../Test\"], \"levels\""),
          "error: ../Shared/content.json: /include/0: '../Test' includes the folder that includes it" },
        { "a fault in an included folder's list names that list", "Shared/content.json", ReplacedText(shared, "\"Bundled/Props.json\"", "\"Bundled/None.json\""),
          "error: ../Shared/content.json: /bundles/0/assets/0: cannot read '../Shared/Bundled/None.json'" },
        { "one file name in both folders", "Shared/content.json", ReplacedText(shared, "\"Scenes/Start.json\"", "\"Scenes/Check.json\""),
          "error: ../Shared/content.json: /levels/0: '../Shared/Scenes/Check.json' has the same name as 'Scenes/Check.json'" },
        { "a copied file outside the folders", "Test/content.json", ReplacedText(test, "\"Notes/notes.txt\"", "\"../../outside.txt\""),
          "error: content.json: /files/0/from: path '../../outside.txt' is outside the content folder" },
        { "a copied file that is not there", "Test/content.json", ReplacedText(test, "\"Notes/notes.txt\"", "\"Notes/none.txt\""),
          "error: content.json: /files/0/from: cannot read 'Notes/none.txt'" },
        { "a target above the player's folder", "Test/content.json", ReplacedText(test, "\"Extra/notes.txt\"", "\"../notes.txt\""),
          "error: content.json: /files/0/to: '../notes.txt' is not a file path below the player's folder" },
        { "an absolute target", "Test/content.json", ReplacedText(test, "\"Extra/notes.txt\"", "\"/tmp/notes.txt\""),
          "error: content.json: /files/0/to: '/tmp/notes.txt' is not a file path below the player's folder" },
        { "a target in the bundles", "Test/content.json", ReplacedText(test, "\"Extra/notes.txt\"", "\"Bundles/5/notes.txt\""),
          "error: content.json: /files/0/to: 'Bundles/5/notes.txt' is a folder the build makes whole" },
        { "a target the build makes", "Test/content.json", ReplacedText(test, "\"Extra/notes.txt\"", "\"Data/mainData\""),
          "error: content.json: /files: 'Data/mainData' is a file the build makes" },
        { "two files to one target", "Test/content.json", ReplacedText(test, "\"Extra/notes.txt\"", "\"Data/Raw/greeting.txt\""),
          "error: ../Shared/content.json: /files/0/to: two files copied to 'Data/Raw/greeting.txt'" },
        { "a level listed twice in one list", "Test/content.json", ReplacedText(test, "[\"Scenes/Check.json\"]", "[\"Scenes/Check.json\", \"Scenes/Check.json\"]"),
          "error: content.json: /levels/1: level 'Scenes/Check.json' is listed twice in this file" },
        { "a level listed twice in an included list", "Shared/content.json",
          ReplacedText(shared, "\"Scenes/Town.json\"]", "\"Scenes/Town.json\", \"Scenes/Start.json\"]"),
          "error: ../Shared/content.json: /levels/2: level 'Scenes/Start.json' is listed twice in this file" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string path = m_Root + "/" + c.file;
        // The good text is kept and put back straight after the run, so the next case has its own
        // fault and no other.
        const std::string good = ReadText(path);
        // An edit whose search text is not in the file would otherwise pass for a case.
        ASSERT_FALSE(c.text.empty());
        WriteText(path, c.text);
        const BuildResult result = RunBuilder(m_Content, m_Root + "/App");
        WriteText(path, good);
        EXPECT_EQ(1, result.exitCode) << result.output;
        const std::vector<std::string> lines = ErrorLines(result.output);
        ASSERT_EQ(1u, lines.size()) << result.output;
        // Position 0, not merely found: the line has to start with the expected text.
        EXPECT_EQ(0u, lines[0].find(c.expected)) << lines[0];
        // Compares names and contents of the whole player's folder, so a file added, lost or
        // changed in Data, Bundles or Extra fails the case.
        EXPECT_EQ(application, FolderContents(m_Root + "/App"));
    }
}

// The two lists spell the scene differently, "../Shared/Scenes/Start.json" and
// "Scenes/Start.json", and must still be seen as one file. This differs from a repeat within one
// list, which is an error. The second build goes into the folder the set-up has filled, and only
// its files are looked at.
TEST_F(DataBuilderIncludeRoundTrip, ASceneListedByTheTestLevelAndTheIncludedFolderIsOneLevelAtItsFirstPlace)
{
    const std::string test = m_Content + "/content.json";
    const std::string good = ReadText(test);
    WriteText(test, ReplacedText(test, "\"Scenes/Check.json\"", "\"../Shared/Scenes/Start.json\""));
    const BuildResult result = RunBuilder(m_Content, m_Application);
    WriteText(test, good);
    ASSERT_EQ(0, result.exitCode) << result.output;
    // Start is the first level's data, Town the one level after it.
    const std::map<std::string, std::string> data = FolderContents(m_Data);
    EXPECT_EQ(1u, data.count("mainData"));
    EXPECT_EQ(1u, data.count("level0"));
    // The set-up's build had three levels, Check, Start and Town, and so a level1. Its absence
    // also shows that the rebuild leaves no level file of the earlier build behind.
    EXPECT_EQ(0u, data.count("level1")) << "the scene is not built twice";
}

// The build writes below the folder it is given and nowhere else: the data folder, the bundle
// sets the loopback server hands out, the copied files and its own working folders.
TEST_F(DataBuilderIncludes, EverythingTheBuildWritesIsBelowItsOutputFolder)
{
    // Taken before the build, so that removing these names from the later listing leaves the files
    // the build added.
    const std::map<std::string, std::string> sources = FolderContents(m_Root);
    const BuildResult result = RunBuilder(m_Content, m_Root + "/App");
    ASSERT_EQ(0, result.exitCode) << result.output;
    std::map<std::string, std::string> written = FolderContents(m_Root);
    for (const auto& source : sources)
        written.erase(source.first);
    // Without this the loop below would pass on a build that wrote nothing.
    ASSERT_FALSE(written.empty());
    for (const auto& file : written)
        EXPECT_EQ(0u, file.first.find("App/")) << file.first;
    EXPECT_EQ(1u, written.count("App/Data/mainData"));
    EXPECT_EQ(1u, written.count("App/Data/Raw/greeting.txt"));
    EXPECT_EQ(1u, written.count("App/Bundles/5/town_set"));
    EXPECT_EQ(1u, written.count("App/Bundles/5/filelist.json"));
    EXPECT_EQ(1u, written.count("App/Extra/notes.txt"));
    // Lists the directory itself, so a leftover working folder is found by its name even when it
    // holds no files.
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(m_Root + "/App"))
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".building-")) << "a working folder stays behind: " << entry.path();
}
