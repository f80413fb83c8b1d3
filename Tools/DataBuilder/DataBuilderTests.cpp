/*
 * Runs the data builder as a program on a small content folder and judges it by its exit code, its
 * error lines and the files it leaves. The fixture gives each of its tests a fresh temporary
 * folder, with the sources in Content and the result in Data beside it. Most of these tests build,
 * take a map of the Data folder, edit a source, build again and compare. A good build must be
 * repeatable, and a failed one must change nothing in Data.
 */
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "Tools/DataBuilder/ContentBuilder.h"
#include "Tools/DataBuilder/DataBuilderTestContent.h"

using namespace DataBuilderContent;

namespace
{
    // A scene of one chain of game objects, each the only child of the one before.
    std::string NestedScene(int depth)
    {
        // Each object adds two JSON levels, itself and its children array, to the two of the scene
        // and its gameObjects array. A depth of 1000 thus gives 2002 levels and 1001 gives 2004,
        // both within the JSON limit of 2064, so only the limit on game objects can refuse the
        // second.
        std::string text = "{ \"gameObjects\": [";
        for (int i = 0; i < depth; i++)
            text += "{ \"name\": \"Level\", \"children\": [";
        for (int i = 0; i < depth; i++)
            text += "] }";
        return text + "] }";
    }

    class DataBuilderTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Root = MakeTemporaryFolder("data-builder");
            // A fatal failure in SetUp makes gtest skip the test body, so no test builds into
            // paths that start from an empty root.
            ASSERT_FALSE(m_Root.empty());
            m_Content = m_Root + "/Content";
            m_Data = m_Root + "/Data";
            WriteContent(m_Content);
        }
        // Runs after a failed test too, since an ASSERT only returns from the test body.
        void TearDown() override { RemoveTemporaryFolder(m_Root); }

        // A good build exits with 0 and also prints no error line. The ASSERT returns from this
        // helper alone, so the calling test goes on after a failed build.
        void ExpectBuilds(const std::string& output)
        {
            const BuildResult result = RunBuilder(m_Content, output);
            ASSERT_EQ(0, result.exitCode) << result.output;
            EXPECT_TRUE(ErrorLines(result.output).empty()) << result.output;
        }

        std::string m_Root;
        std::string m_Content;
        std::string m_Data;
    };

    // Compares the first 8 characters, the length of "Managed/". A shorter name such as level0
    // cannot equal it and so counts as serialized.
    bool IsSerializedFile(const std::string& path)
    {
        return path.compare(0, 8, "Managed/") != 0;
    }
}

TEST_F(DataBuilderTest, WritesTheWholeDataFolder)
{
    // Named with a trailing separator, the output folder is still the folder itself.
    ExpectBuilds(m_Root + "/");
    const std::map<std::string, std::string> files = FolderContents(m_Data);
    // No name with .building may be left once the builder has ended, neither in Data nor, as
    // checked further down, beside it.
    for (const std::pair<const std::string, std::string>& file : files)
        EXPECT_EQ(std::string::npos, file.first.find(".building")) << file.first;
    const char* const expected[] = { "mainData", "level0", "sharedassets0.assets", "sharedassets1.assets", "resources.assets",
                                     "duroz default resources", "Managed/BuilderTest.dll", "Managed/BuilderTest.dll.mdb",
                                     "Managed/RivizAdudiv.dll", "Managed/mscorlib.dll" };
    for (const char* name : expected)
        EXPECT_EQ(1u, files.count(name)) << name;
    // Version 9 files; the header is big-endian and its third int32 is the version.
    const std::string& mainData = files.at("mainData");
    // Guards the byte read below. The third int32 covers bytes 8 to 11 and, being big-endian, has
    // its lowest byte at 11, so version 9 is stored as 00 00 00 09.
    ASSERT_GE(mainData.size(), 20u);
    EXPECT_EQ(9, (unsigned char)mainData[11]);
    EXPECT_NE(std::string::npos, mainData.find("4.5.4p2"));
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(m_Root))
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".building")) << entry.path();
}

TEST_F(DataBuilderTest, TheSameSourcesGiveTheSameBytes)
{
    ExpectBuilds(m_Root);
    const std::map<std::string, std::string> first = FolderContents(m_Data);
    ExpectBuilds(m_Root);
    EXPECT_TRUE(first == FolderContents(m_Data)) << "a second build over the first changes nothing";

    // Into a folder of its own, where the assemblies are compiled anew (the compiler stamps each
    // compile): every serialized file is the same.
    ExpectBuilds(m_Root + "/Other");
    const std::map<std::string, std::string> other = FolderContents(m_Root + "/Other/Data");
    size_t compared = 0;
    for (const std::pair<const std::string, std::string>& file : first)
    {
        if (!IsSerializedFile(file.first))
            continue;
        ASSERT_EQ(1u, other.count(file.first)) << file.first;
        EXPECT_TRUE(file.second == other.at(file.first)) << file.first << " differs";
        compared++;
    }
    // Keeps the loop from passing on an empty folder. The ten names the first test expects, less
    // the four under Managed/, are these six.
    EXPECT_EQ(6u, compared);
}

// Level and asset files that the sources no longer make go; other files of the folder stay.
TEST_F(DataBuilderTest, FilesOfAnEarlierBuildThatAreNoLongerMadeGo)
{
    ExpectBuilds(m_Root);
    WriteText(m_Data + "/notes.txt", "kept");
    std::string content = kContent;
    // The length given to replace is that of the text searched for, here 19 characters with comma,
    // space and quotes. If the text is not in kContent, find gives npos and replace throws
    // std::out_of_range, so a changed fixture cannot silently turn the edit into nothing.
    content.replace(content.find(", \"Scenes/Far.json\""), 19, "");
    content.replace(content.find(", \"Resources/Texts/Texts.json\""), 30, "");
    WriteText(m_Content + "/content.json", content);
    std::string hub = kHubScene;
    // Far.json is no longer a level, so the hub's reference into it goes as well; a reference that
    // names no object is an error.
    hub.replace(hub.find("\"Far#Beacon\""), 12, "null");
    WriteText(m_Content + "/Scenes/Hub.json", hub);

    ExpectBuilds(m_Root);
    const std::map<std::string, std::string> files = FolderContents(m_Data);
    EXPECT_EQ(1u, files.count("mainData"));
    EXPECT_EQ(1u, files.count("sharedassets0.assets"));
    EXPECT_EQ(0u, files.count("level0"));
    EXPECT_EQ(0u, files.count("sharedassets1.assets"));
    EXPECT_EQ(0u, files.count("resources.assets"));
    EXPECT_EQ(1u, files.count("notes.txt"));
}

// Each bad source gives one message naming the file and what is wrong, exit 1, and the data
// folder of the earlier build stays byte for byte as it was.
TEST_F(DataBuilderTest, BadSourcesGiveOneMessageAndLeaveTheEarlierDataAlone)
{
    ExpectBuilds(m_Root);
    const std::map<std::string, std::string> before = FolderContents(m_Data);

    // One broken source: text becomes the whole content of file, and each string in expected must
    // occur in the single error line.
    struct Case
    {
        const char* what;
        const char* file;
        std::string text;
        std::vector<std::string> expected;
    };
    std::string hub = kHubScene;
    // Gives a copy of the hub scene with the first match changed. ASSERT cannot be used in a
    // lambda that returns a value, so a missing text is recorded by EXPECT and the scene comes
    // back unchanged.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = hub;
        const size_t at = text.find(from);
        EXPECT_NE(std::string::npos, at) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    // In the case at the file's limit the levels are scene 1, gameObjects 2, object 3, components
    // 4 and component 5. With the limit of 2064, 2059 nested arrays then end exactly at it, so the
    // file parses and the error comes from the field count instead.
    const Case cases[] = {
        { "a JSON syntax error", "Scenes/Hub.json", "{ \"gameObjects\": [ { \"name\": \"Hub\", } ] }", { "error: Scenes/Hub.json: JSON syntax error" } },
        { "an unknown class", "Scenes/Hub.json", replaced("{ \"class\": \"Transform\", ", "{ \"class\": \"Nope\", "), { "error: Scenes/Hub.json: /gameObjects/0 (Hub)/components/0", "no class 'Nope'" } },
        { "a wrong value type", "Scenes/Hub.json", replaced("\"speed\": 2.5", "\"speed\": \"abc\""), { "error: Scenes/Hub.json: ", "(Hub)/components/1 (BuilderTest.Linker)/speed: value 'abc' is not a float" } },
        { "a dangling reference", "Scenes/Hub.json", replaced("\"Far#Beacon\"", "\"Far#Nobody\""), { "error: Scenes/Hub.json: ", "/other: reference 'Far#Nobody' names no object" } },
        { "an unknown engine field", "Scenes/Hub.json", replaced("\"m_LocalPosition\"", "\"m_Foo\""), { "error: Scenes/Hub.json: ", "(Hub)/components/0 (Transform)/m_Foo: unknown field 'm_Foo' of class Transform" } },
        { "a structural field", "Scenes/Hub.json", replaced("\"m_LocalPosition\"", "\"m_Father\""), { "field 'm_Father' of class Transform is set by the builder" } },
        { "an integer out of range", "Scenes/Hub.json", replaced("\"count\": 7", "\"count\": 4294967296"), { "/count: value '4294967296' is out of range for int" } },
        { "an unknown tag", "Scenes/Hub.json", replaced("\"tag\": \"Enemy\"", "\"tag\": \"Friend\""), { "/gameObjects/0 (Hub)/tag: no tag 'Friend'" } },
        { "an unknown script class", "Scenes/Hub.json", replaced("BuilderTest.Linker", "BuilderTest.Nope"), { "/script: no class 'BuilderTest.Nope'" } },
        { "an unknown settings field", "content.json", std::string(kContent).replace(std::string(kContent).find("\"isDebugBuild\""), 14, "\"isDebug\""), { "error: content.json: /settings/BuildSettings/isDebug: unknown field 'isDebug' of class BuildSettings" } },
        { "a file outside the content", "content.json", std::string(kContent).replace(std::string(kContent).find("\"Scenes/Far.json\""), 17, "\"../Far.json\""), { "error: content.json: /levels/1: path '../Far.json' is outside the content folder" } },
        { "too deep a nesting", "Scenes/Hub.json", NestedScene(100000), { "error: Scenes/Hub.json: arrays and objects nested more than 2064 levels deep" } },
        { "one level too deep", "Scenes/Hub.json", NestedScene(kMaximumGameObjectDepth + 1), { "error: Scenes/Hub.json: /gameObjects/0: game objects nested more than 1000 levels deep" } },
        { "a deeply nested value", "Scenes/Hub.json", "{ \"gameObjects\": [ { \"name\": \"Hub\", \"children\": [" + std::string(100000, '[') + std::string(100000, ']') + "] } ] }",
          { "error: Scenes/Hub.json: arrays and objects nested more than 2064 levels deep" } },
        // The component is at level 5 of the file: its value's innermost array is at the limit.
        { "a value nested to the file's limit", "Scenes/Hub.json",
          replaced("\"count\": 7", "\"count\": " + std::string(kMaximumJsonDepth - 5, '[') + std::string(kMaximumJsonDepth - 5, ']')), { "(BuilderTest.Linker)/count: value '[[[" } },
        { "a level manager no level has", "Scenes/Hub.json", replaced("\"RenderSettings\": {", "\"TimeManager\": {"),
          { "error: Scenes/Hub.json: /settings/TimeManager: 'TimeManager' is not a manager of a level" } },
        { "an unknown render setting", "Scenes/Hub.json", replaced("\"m_FogDensity\"", "\"m_FogThickness\""),
          { "/settings/RenderSettings/m_FogThickness: unknown field 'm_FogThickness' of class RenderSettings" } },
        { "an unknown key of a scene", "Scenes/Hub.json", replaced("\"settings\": {", "\"setting\": {"),
          { "error: Scenes/Hub.json: /setting: unknown key 'setting' of a scene" } },
        { "an empty tag name", "content.json", std::string(kContent).replace(std::string(kContent).find("[\"Enemy\"]"), 9, "[\"Enemy\", \"\"]"), { "error: content.json: /tags/1: a tag needs a name" } },
        { "an assembly reference the engine lacks", "content.json",
          std::string(kContent).replace(std::string(kContent).find("\"sources\": [\"Scripts\"]"), 22, "\"sources\": [\"Scripts\"], \"references\": [\"Nowhere.dll\"]"),
          { "error: content.json: /assemblies/0/references/0: no assembly 'Nowhere.dll' in the engine's Managed folder" } },
        { "a content reference the engine lacks", "content.json",
          std::string(kContent).replace(std::string(kContent).find("\"tags\""), 6, "\"references\": [\"Game.UI.dll\", \"Nowhere.dll\"], \"tags\""),
          { "error: content.json: /references/1: no assembly 'Nowhere.dll' in the engine's Managed folder" } },
        { "a missing level file", "content.json", std::string(kContent).replace(std::string(kContent).find("\"Scenes/Far.json\""), 17, "\"Scenes/Gone.json\""), { "error: content.json: /levels/1: cannot read 'Scenes/Gone.json'" } },
    };
    for (const Case& bad : cases)
    {
        SCOPED_TRACE(bad.what);
        const std::string path = m_Content + "/" + bad.file;
        const std::string good = ReadText(path);
        WriteText(path, bad.text);
        const BuildResult result = RunBuilder(m_Content, m_Root);
        // Put back before the checks, so that the next case again holds a single fault and not
        // also this one.
        WriteText(path, good);

        EXPECT_EQ(1, result.exitCode) << result.output;
        const std::vector<std::string> errors = ErrorLines(result.output);
        // Has to end the test on failure, as the checks below read errors[0].
        ASSERT_EQ(1u, errors.size()) << result.output;
        // A find result of 0 means the line starts with this text, so the file is named first, by
        // its path within the content folder.
        EXPECT_EQ(0u, errors[0].find("error: " + std::string(bad.file) + ": ")) << errors[0];
        for (const std::string& part : bad.expected)
            EXPECT_NE(std::string::npos, errors[0].find(part)) << errors[0] << "\nwants: " << part;
        EXPECT_TRUE(before == FolderContents(m_Data)) << "the earlier data folder changed";
        for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(m_Root))
            EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".building")) << entry.path();
    }
}

TEST_F(DataBuilderTest, GameObjectsNestedUpToTheLimitBuild)
{
    std::string content = kContent;
    content.replace(content.find(", \"Scenes/Far.json\""), 19, "");
    WriteText(m_Content + "/content.json", content);
    // The greatest depth accepted; the case with one object more is refused above.
    WriteText(m_Content + "/Scenes/Hub.json", NestedScene(kMaximumGameObjectDepth));
    ExpectBuilds(m_Root);
}

// A renamed C# field whose scene still names the old one stops the build at that field.
TEST_F(DataBuilderTest, ARenamedScriptFieldNamesTheSceneObjectComponentAndField)
{
    ExpectBuilds(m_Root);
    const std::map<std::string, std::string> before = FolderContents(m_Data);
    std::string source = kLinkerSource;
    source.replace(source.find("public float speed;"), 19, "public float velocity;");
    WriteText(m_Content + "/Scripts/Linker.cs", source);

    const BuildResult result = RunBuilder(m_Content, m_Root);
    EXPECT_EQ(1, result.exitCode) << result.output;
    const std::vector<std::string> errors = ErrorLines(result.output);
    ASSERT_EQ(1u, errors.size()) << result.output;
    // The whole line is compared, so a change of wording or path form shows up here. The script is
    // component 1 because the Transform is component 0.
    EXPECT_EQ("error: Scenes/Hub.json: /gameObjects/0 (Hub)/components/1 (BuilderTest.Linker)/speed: unknown field 'speed' of class Linker", errors[0]);
    EXPECT_TRUE(before == FolderContents(m_Data));
}

// Exit code 2 keeps a wrong call apart from bad content, which gives 1.
TEST(DataBuilderProgram, WrongArgumentsGiveUsage)
{
    // The quotes keep a folder name with spaces in one piece, and 2>&1 brings the error stream
    // into the pipe, so the usage text is found on either stream. ASAN_OPTIONS matters only in a
    // build with AddressSanitizer.
    const std::string command = "ASAN_OPTIONS=detect_leaks=1 '" + BinaryFolder() + "/Tools/duroz-data-builder' only-one 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(nullptr, pipe);
    char buffer[512] = {};
    // Reads up to 511 bytes or the end of the output; "usage: " has to appear within them.
    const size_t read = fread(buffer, 1, sizeof(buffer) - 1, pipe);
    // pclose waits for the program and gives a wait status, from which WEXITSTATUS takes the exit
    // code.
    const int status = pclose(pipe);
    EXPECT_EQ(2, WEXITSTATUS(status));
    EXPECT_NE(std::string::npos, std::string(buffer, read).find("usage: "));
}
