// The bundle set loaders of Game.dll's application root in a test scene: settings that name a
// new version of a set send its loader to the protocol server for the set's file list and
// files, which the server checks by path (key name, version, set folder, list name, plain file
// names); bundles from Tests/Fixtures/webfile_gen.py load from the set folders and unload in
// batches. The cases drive frames and set the device's free storage.
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include "Platform/UrlLoading/URLConnection.h"
#include "Plugins/Device/SysDevice.h"
#include "Runtime/Core/Web/DurozWebStream.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Mono/Host/ScriptingAssetBundleHooks.h"
#include "Runtime/Mono/Host/ScriptingReleaseQueue.h"
#include "Runtime/Serialization/AssetBundle.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/PreloadManager.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Tests/Support/GameQueueTestFixture.h"
#include "Tests/Support/WebTestFixtures.h"

// Named: the folder's test files share one translation unit.
namespace BundleSetTests
{
    namespace fs = std::filesystem;
    using nlohmann::json;

    // These numbers name a set in the server's scenario, in calls to the probe and in its events:
    // "callback 5 0" is the icon set ending with result 0.
    const int kIcons = 5;
    const int kCharas = 3;
    const int kSounds = 7;
    const int kModels = 2;
    // Start passes one less as the stored version unless told otherwise, so a plain Start always
    // has a newer version to fetch.
    const int kVersion = 12;

    // A bundle of webfile_gen.py whose main asset is the game object of the name.
    std::string BundleFixture(const std::string& mainAsset)
    {
        std::string lower = mainAsset;
        // Takes unsigned char because tolower is undefined for negative values. "Icon" becomes
        // bundle_main_icon.duroz3d.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return WebFixtureFolder() + "/bundle_main_" + lower + ".duroz3d";
    }

    std::string ReadFile(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        // A file that cannot be opened reads as an empty string, the same as an empty file.
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    void WriteFile(const fs::path& path, const std::string& bytes)
    {
        // The set's folder need not exist yet, since cases place files before any loader has run.
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    // The lines of the events that hold the text after their frame number.
    std::vector<std::string> Lines(const std::string& events, const std::string& text)
    {
        std::vector<std::string> found;
        size_t at = 0;
        while (at < events.size())
        {
            size_t end = events.find('\n', at);
            if (end == std::string::npos)
                end = events.size();
            const std::string line = events.substr(at, end - at);
            const size_t space = line.find(' ');
            // Only the start of the line after the frame number is compared, and the number is
            // dropped from the result. In "17 callback 5 0 busy=False" the space is at 2 and the
            // comparison begins at 3. Being a prefix match, "loaded 5 icon" would also find
            // "loaded 5 icons.bdl".
            if (space != std::string::npos && line.compare(space + 1, text.size(), text) == 0)
                found.push_back(line.substr(space + 1));
            at = end + 1;
        }
        return found;
    }

    // The log entries whose text starts with the text (a behaviour's entry carries its stack
    // trace after the message).
    int CountStarting(const FullLogRecorder& log, const std::string& text)
    {
        return int(std::count_if(log.entries.begin(), log.entries.end(), [&](const FullLogEntry& e) { return e.text.rfind(text, 0) == 0; }));
    }

    // The frame number of the first event line holding the text, -1 without one.
    int FrameOf(const std::string& events, const std::string& text)
    {
        const size_t at = events.find(" " + text);
        if (at == std::string::npos)
            return -1;
        // Goes back to the start of the line holding the match and lets stoi stop at the space. In
        // "12 request a\n13 loaded 5 b" the match for "loaded 5 b" is at 15 and the newline before
        // it at 12, so reading starts at 13 and gives 13.
        const size_t start = events.rfind('\n', at);
        return std::stoi(events.substr(start == std::string::npos ? 0 : start + 1));
    }

    // A case tells the loopback server with Scenario what each set holds, starts a loader through
    // BundleSetProbe and drives frames until the pass or load is over. It then compares three
    // records: the probe's events, the requests the server received and the files in the set's
    // folder.
    class BundleSetLoaderTest : public GameQueueTest
    {
    protected:
        void SetUp() override
        {
            GameQueueTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            std::ifstream file(LoopbackProtocolServer::LiteralsFile());
            m_Literals = json::parse(file);
            // Bundles are made and unloaded as in the player.
            m_OwnPersistentManager = GetPersistentManager() == nullptr;
            if (m_OwnPersistentManager)
                CreatePathNamePersistentManager();
            SetAssetBundleScriptHashLookup(nullptr);
            m_Resources = Make<ResourceManager>();
            SetManagerPtrInContext(ManagerContext::kResourceManager, m_Resources);
            // Set last, so that a SetUp that stopped early leaves it false, and neither the frame
            // hook nor TearDown touches bundles that were never set up.
            m_Loading = true;
            Probe("BundleSetProbe", "Reset");
        }
        void TearDown() override
        {
            // The free size and the host mappings outlive a case, so they are reset even when
            // SetUp stopped early.
            ResetSysDeviceFreeSizeForTesting();
            URLConnection::ClearHostMappingsForTesting();
            if (m_Loading)
            {
                // Nothing may be loading or loaded when the case's domain goes.
                StopRoutinesAndDestroy({});
                // Work already queued outlives the stopped routines. It is waited for and taken in
                // by one update before the bundles are listed, so that a bundle finishing late is
                // still among those unloaded.
                WaitForPreloadQueue();
                GetPreloadManager().UpdatePreloading();
                dynamic_array<Object*> bundles(kMemTempAlloc);
                FindObjectsOfType(kClassID_AssetBundle, &bundles, false);
                for (Object* bundle : bundles)
                    UnloadAssetBundle(static_cast<AssetBundle*>(bundle), true);
                // The collection comes before the drain, so that releases queued by finalizers are
                // carried out while the preload manager still exists.
                CollectGarbageAndFinalize();
                DrainScriptingReleaseQueue();
                DeletePreloadManager();
                m_Loading = false;
            }
            GameQueueTest::TearDown();
            // Cleared only after the base has torn down, since code running until then may still
            // look the manager up.
            SetManagerPtrInContext(ManagerContext::kResourceManager, nullptr);
            InstallAssetBundleScriptingHooks();
            // A manager that was there before SetUp belongs to somebody else and is left alone.
            if (m_OwnPersistentManager)
                DeletePersistentManager();
        }
        void BeforeFrameWork() override
        {
            // Web streams advance only when pumped, so without this a bundle being created from
            // its file would not get on from frame to frame.
            if (m_Loading)
                UpdateAllWebStreams();
            GameQueueTest::BeforeFrameWork();
        }

        // files maps each plain file name to its entry, which can carry a fault of its own; list
        // holds faults of the file list itself.
        static json Set(int kind, int version, json files, json list = json::object())
        {
            return { { "key", kind }, { "version", version }, { "files", files }, { "list", list } };
        }
        void Scenario(json sets, json settings = nullptr)
        {
            json scenario = { { "bundle_sets", sets } };
            // The settings key is left out altogether unless a case gives rows.
            if (!settings.is_null())
                scenario["settings"] = settings;
            // A failure here leaves only this helper; the case itself goes on.
            ASSERT_TRUE(m_Game.SetScenario(scenario.dump()));
        }
        // The set's list and file paths and the sizes its list gives, from the server.
        json Paths(int kind)
        {
            const json sets = json::parse(m_Game.Control("bundle_paths").body)["sets"];
            for (const json& set : sets)
            {
                if (set["key"] == kind)
                    return set;
            }
            ADD_FAILURE() << "no set of kind " << kind;
            return json::object();
        }
        // The paths of the GETs under the data path, in the order they arrived.
        std::vector<std::string> DataGets()
        {
            std::vector<std::string> paths;
            // Limiting the count to the data path keeps requests for other things, such as the
            // settings, out of it.
            const std::string dataPath = m_Literals["data_path"];
            for (const auto& request : m_Game.Requests())
            {
                if (request.method == "GET" && request.path.rfind(dataPath, 0) == 0)
                    paths.push_back(request.path);
            }
            return paths;
        }

        void Start(int kind, int version = kVersion, int stored = kVersion - 1)
        {
            // Integers are handed to the managed method by address and strings as objects. That is
            // why the parameters are plain copies whose address can be taken.
            Probe("BundleSetProbe", "Start", { &kind, String(m_Game.ServerUrl()), &version, &stored });
        }
        // Reading the events also empties them, so each call returns only what happened since the
        // last one. Callers that need the whole story must add the pieces up.
        std::string Events() { return ProbeText("BundleSetProbe", "TakeEvents"); }
        std::string State(int kind) { return ProbeText("BundleSetProbe", "State", { &kind }); }
        bool Busy(int kind) { return State(kind).rfind("busy=True", 0) == 0; }
        // Frames until the kind's pass is over, then its events.
        std::string RunPass(int kind, double gameSeconds = 0.02)
        {
            EXPECT_TRUE(FramesUntil([&]() { return !Busy(kind); }, 60.0, gameSeconds)) << State(kind);
            return Events();
        }
        fs::path Folder(int kind) { return ProbeText("BundleSetProbe", "Folder", { &kind }); }
        fs::path LocalFile(int kind, const std::string& name)
        {
            // Files lie in the set's folder under a hash of their plain name, so a case that
            // places or checks one has to go through here.
            return Folder(kind) / ProbeText("BundleSetProbe", "HashName", { String(name) });
        }
        std::string Hashed(const std::string& name) { return ProbeText("BundleSetProbe", "HashName", { String(name) }); }
        // The names of the assets handed out so far with ":alive" or "gone", sorted.
        std::vector<std::string> Taken()
        {
            const std::string text = ProbeText("BundleSetProbe", "Taken");
            std::vector<std::string> taken;
            // The check for empty text keeps "nothing taken" from becoming one empty entry.
            // "Icon:alive,Chara:alive" gives Chara:alive, then Icon:alive, so cases need not know
            // the order of arrival.
            for (size_t at = 0; at <= text.size() && !text.empty();)
            {
                size_t end = text.find(',', at);
                if (end == std::string::npos)
                    end = text.size();
                taken.push_back(text.substr(at, end - at));
                at = end + 1;
            }
            std::sort(taken.begin(), taken.end());
            return taken;
        }

        void Load(int kind, const std::string& name) { Probe("BundleSetProbe", "Load", { &kind, String(name) }); }
        // A null keep reaches the managed side as a null string, and then no bundle is kept.
        void Unload(int kind, const char* keep) { Probe("BundleSetProbe", "Unload", { &kind, keep != nullptr ? String(keep) : nullptr }); }
        int BundleObjects()
        {
            MonoObject* boxed = Probe("BundleSetProbe", "BundleObjects");
            // -1 marks a probe that returned nothing, so that it cannot pass for a count of zero.
            return boxed != nullptr ? *static_cast<int*>(mono_object_unbox(boxed)) : -1;
        }
        // Frames until the events so far hold a line with each of the texts; all the events.
        std::string EventsUntil(std::vector<std::string> texts, double gameSeconds = 0.02)
        {
            std::string events;
            const bool arrived = FramesUntil([&]() {
                events += Events();
                // Each piece must end in a newline, or its last line would run into the first of
                // the next piece and Lines and FrameOf would misread both.
                if (!events.empty() && events.back() != '\n')
                    events += "\n";
                // One line for each text is enough. A case that expects the same line twice has to
                // go on collecting after this returns.
                return std::all_of(texts.begin(), texts.end(), [&](const std::string& t) { return !Lines(events, t).empty(); });
            }, 20.0, gameSeconds);
            EXPECT_TRUE(arrived) << events;
            return events;
        }
        std::string Url(const std::string& path) { return m_Game.ServerUrl() + path; }
        std::string RequestLine(const std::string& path)
        {
            return "request LumBundleSetDownloads AssetBundle 20 " + Url(path);
        }

        json m_Literals;
        ResourceManager* m_Resources = nullptr;
        bool m_OwnPersistentManager = false;
        bool m_Loading = false;
    };
}

using namespace BundleSetTests;

TEST_F(BundleSetLoaderTest, ANewVersionFetchesTheListThenEachMissingFileByItsPlainNameUnderItsHashedName)
{
    const std::string icon = ReadFile(BundleFixture("Icon"));
    Scenario({ Set(kIcons, kVersion, { { "icon.bdl", { { "path", BundleFixture("Icon") } } },
                                       { "notes.txt", { { "text", "notes of the set" }, { "size_form", "string" } } },
                                       { "kept.bdl", { { "text", "already here" } } } }) });
    // Has the same text as the server's file and lies under the hashed name, so the check finds it
    // good and no request is made for it.
    WriteFile(LocalFile(kIcons, "kept.bdl"), "already here");
    WriteFile(Folder(kIcons) / "of an older version", "stays");
    // Created before Start so that the log of the whole pass is caught.
    FullLogRecorder log;
    Start(kIcons);
    EXPECT_TRUE(Busy(kIcons));
    const std::string events = RunPass(kIcons);
    // The event carries the set, the result and the loader's state as seen from the callback: the
    // loader is already free when it calls back.
    EXPECT_EQ(std::vector<std::string>{ "callback 5 0 busy=False" }, Lines(events, "callback")) << events;

    const json paths = Paths(kIcons);
    const std::string list = paths["list"];
    EXPECT_EQ(m_Literals["data_path"].get<std::string>() + "TownSet/12/" + m_Literals["bundle_set_folder"].get<std::string>() +
                  m_Literals["bundle_list_name"].get<std::string>(),
              list);
    // The list first, then the two missing files (in the list's order, which is the client's
    // hash table's), each with the loader's tag, category 1 by name and by priority.
    const std::vector<std::string> requests = Lines(events, "request");
    // Fatal, because the lines below index the first request and take the rest from the second one
    // on.
    ASSERT_EQ(3u, requests.size()) << events;
    EXPECT_EQ(RequestLine(list), requests[0]);
    std::vector<std::string> files(requests.begin() + 1, requests.end());
    std::sort(files.begin(), files.end());
    EXPECT_EQ((std::vector<std::string>{ RequestLine(paths["files"]["icon.bdl"]), RequestLine(paths["files"]["notes.txt"]) }), files);
    // Counted by the server as well: the list and two files, with none for kept.bdl.
    EXPECT_EQ(3u, DataGets().size());
    // At most one request a frame.
    std::vector<int> frames;
    for (const char* name : { "icon.bdl", "notes.txt" })
        frames.push_back(FrameOf(events, RequestLine(paths["files"][name])));
    EXPECT_NE(frames[0], frames[1]);
    EXPECT_EQ(1, CountStarting(log, "BundleSetLoader fetches icon.bdl as " + Hashed("icon.bdl"))) << log.Describe();
    EXPECT_EQ(1, CountStarting(log, "BundleSetLoader fetches notes.txt as " + Hashed("notes.txt"))) << log.Describe();
    // The total rules out a third fetch, which the two checks by name would not notice.
    EXPECT_EQ(2, CountStarting(log, "BundleSetLoader fetches ")) << log.Describe();

    EXPECT_EQ(icon, ReadFile(LocalFile(kIcons, "icon.bdl")));
    EXPECT_EQ("notes of the set", ReadFile(LocalFile(kIcons, "notes.txt")));
    EXPECT_EQ("already here", ReadFile(LocalFile(kIcons, "kept.bdl")));
    EXPECT_EQ("stays", ReadFile(Folder(kIcons) / "of an older version")) << "files the list does not name stay";
    const std::string state = State(kIcons);
    // done counts the file that was already in place as well as the two fetched ones, hence 3/3.
    EXPECT_EQ(0u, state.find("busy=False done=3/3 result=0 progress=1 items=")) << state;
    for (const char* name : { "icon.bdl", "notes.txt", "kept.bdl" })
        EXPECT_NE(std::string::npos, state.find(Hashed(name) + ":1")) << name << ": " << state;

    // The same version again asks for nothing.
    Start(kIcons, kVersion, kVersion);
    // No frame has run since Start, so the callback came from within the call itself.
    EXPECT_EQ(std::vector<std::string>{ "callback 5 0 busy=False" }, Lines(Events(), "callback"));
    for (int i = 0; i < 5; i++)
        Frame(0.02, 0.01);
    // The five frames show that nothing follows later either: no second callback and no request.
    EXPECT_EQ("", Events());
    EXPECT_EQ(3u, DataGets().size());
}

TEST_F(BundleSetLoaderTest, FilesInPlaceAreCheckedOneAFrameAndNoneIsFetched)
{
    json files = json::object();
    for (const char* name : { "a.bdl", "b.bdl", "c.bdl", "d.bdl" })
    {
        files[name] = { { "text", std::string("content of ") + name } };
        // Each file matches the server's text exactly, which leaves the pass nothing to do but
        // check them.
        WriteFile(LocalFile(kCharas, name), std::string("content of ") + name);
    }
    Scenario({ Set(kCharas, 4, files) });
    Start(kCharas, 4, 3);
    // Each frame from the list's arrival checks one more file.
    std::vector<std::string> states;
    EXPECT_TRUE(FramesUntil([&]() {
        const std::string state = State(kCharas);
        // "/4 " appears only once the list is known, so earlier states are not recorded. The state
        // is noted before the loop can end, which is why the final "busy=False done=4/4" is among
        // the five.
        if (state.find("/4 ") != std::string::npos)
            states.push_back(state.substr(0, state.find(" progress")));
        return state.rfind("busy=False", 0) == 0;
    }));
    EXPECT_EQ((std::vector<std::string>{ "busy=True done=1/4 result=0", "busy=True done=2/4 result=0", "busy=True done=3/4 result=0",
                                         "busy=True done=4/4 result=0", "busy=False done=4/4 result=0" }),
              states);
    EXPECT_EQ(std::vector<std::string>{ "callback 3 0 busy=False" }, Lines(Events(), "callback"));
    // The server saw a single GET, for the list.
    EXPECT_EQ(std::vector<std::string>{ Paths(kCharas)["list"].get<std::string>() }, DataGets());
}

TEST_F(BundleSetLoaderTest, AListThatIsMissingStalledOrNoListEndsThePassWithoutAFile)
{
    const struct
    {
        json fault;
        double gameSeconds;
        const char* callback;
    } cases[] = {
        { "http_404", 0.02, "callback 7 1 busy=False" },
        { "not_json", 0.02, "callback 7 1 busy=False" },
        { { { "kind", "stall" }, { "seconds", 60 } }, 0.5, "callback 7 5 busy=False" },
    };
    // Goes up by one each round (20, 21, 22), so every round names a new version and cannot pass
    // as already done.
    int version = 20;
    for (const auto& c : cases)
    {
        Scenario({ Set(kSounds, version, { { "voice.bdl", { { "text", "v" } } } }, { { "fault", c.fault } }) });
        Start(kSounds, version, version - 1);
        int frames = 0;
        // The comma expression counts one frame for each check that finds the loader busy and then
        // yields false, so the wait goes on.
        EXPECT_TRUE(FramesUntil([&]() { return !Busy(kSounds) || (frames++, false); }, 60.0, c.gameSeconds));
        EXPECT_EQ(std::vector<std::string>{ c.callback }, Lines(Events(), "callback")) << c.fault.dump();
        if (c.gameSeconds == 0.5)
        {
            // The connection gives up after 25 seconds of game time without progress.
            EXPECT_GE(frames * c.gameSeconds, 25.0);
            EXPECT_LE(frames * c.gameSeconds, 27.0);
        }
        EXPECT_FALSE(fs::exists(LocalFile(kSounds, "voice.bdl"))) << c.fault.dump();
        version++;
    }
    // Across all three rounds no request for the file itself may have gone out, since no usable
    // list ever arrived.
    for (const std::string& path : DataGets())
        EXPECT_EQ(std::string::npos, path.find("voice.bdl")) << path;
}

TEST_F(BundleSetLoaderTest, FreeStorageBelowTwiceTheWholeListFetchesNothing)
{
    WriteFile(LocalFile(kIcons, "present.bdl"), "present");
    Scenario({ Set(kIcons, kVersion, { { "present.bdl", { { "text", "present" } } },
                                       { "big.bdl", { { "text", std::string(3000, 'b') } } },
                                       { "small.bdl", { { "text", "s" }, { "size_form", "string" } } } }) });
    const int64_t total = Paths(kIcons)["total"].get<int64_t>();
    // 7 for present.bdl, 3000 for big.bdl and 1 for small.bdl. The file already in place counts
    // too.
    ASSERT_EQ(3008, total);
    // One byte short of the limit: 6015 of 6016. Twice the missing files alone would be 6002, so
    // this value also shows that the check goes by the whole list.
    SetSysDeviceFreeSizeForTesting(2 * total - 1);
    Start(kIcons);
    EXPECT_EQ(std::vector<std::string>{ "callback 5 2 busy=False" }, Lines(RunPass(kIcons), "callback"));
    EXPECT_EQ(1u, DataGets().size()) << "only the list";
    EXPECT_FALSE(fs::exists(LocalFile(kIcons, "big.bdl")));

    // Exactly twice the total is enough. The same version can be started again because the refused
    // pass did not complete it.
    SetSysDeviceFreeSizeForTesting(2 * total);
    Start(kIcons);
    EXPECT_EQ(std::vector<std::string>{ "callback 5 0 busy=False" }, Lines(RunPass(kIcons), "callback"));
    EXPECT_EQ(std::string(3000, 'b'), ReadFile(LocalFile(kIcons, "big.bdl")));
    EXPECT_EQ("s", ReadFile(LocalFile(kIcons, "small.bdl")));
    // One list from the refused pass, then the list again and the two missing files.
    EXPECT_EQ(4u, DataGets().size());
}

TEST_F(BundleSetLoaderTest, AFileThatFailsEndsThePassWithItsCodeAndWritesNothingOfIt)
{
    // before is text already in the local file, directory puts a folder where the file should go,
    // and code is the expected result: 1 for a refused request, 3 for content that does not match
    // the list, 4 when the file cannot be put in place, 5 for a stall.
    const struct
    {
        const char* what;
        json entry;
        const char* before;
        bool directory;
        double gameSeconds;
        int code;
    } cases[] = {
        { "missing", { { "text", "x" }, { "fault", "http_404" } }, nullptr, false, 0.02, 1 },
        { "digest_in_capitals", { { "text", "new content" }, { "digest_case", "upper" } }, "old content", false, 0.02, 3 },
        { "truncated", { { "text", "0123456789" }, { "fault", "truncated" } }, nullptr, false, 0.02, 3 },
        { "target_is_a_folder", { { "text", "y" } }, nullptr, true, 0.02, 4 },
        { "stalled", { { "text", "z" }, { "fault", { { "kind", "stall" }, { "seconds", 60 } } } }, nullptr, false, 0.5, 5 },
    };
    int version = 30;
    for (const auto& c : cases)
    {
        const std::string name = std::string(c.what) + ".bdl";
        const fs::path local = LocalFile(kCharas, name);
        if (c.before != nullptr)
            WriteFile(local, c.before);
        if (c.directory)
            fs::create_directories(local);
        // good.bdl accompanies the failing file in every round, to show what becomes of the rest
        // of the set.
        Scenario({ Set(kCharas, version, { { "good.bdl", { { "text", "good" } } }, { name, c.entry } }) });
        Start(kCharas, version, version - 1);
        const std::string events = RunPass(kCharas, c.gameSeconds);
        EXPECT_EQ(std::vector<std::string>{ "callback 3 " + std::to_string(c.code) + " busy=False" }, Lines(events, "callback")) << c.what;
        EXPECT_NE(std::string::npos, State(kCharas).find(" result=" + std::to_string(c.code))) << c.what;
        // Whatever stood at the target before must still be there: the old text, the folder or
        // nothing. A failed file may not leave a partial one behind.
        if (c.before != nullptr)
            EXPECT_EQ(c.before, ReadFile(local)) << c.what;
        else if (c.directory)
            EXPECT_TRUE(fs::is_directory(local)) << c.what;
        else
            EXPECT_FALSE(fs::exists(local)) << c.what;
        // The pass has already reported its failure, but requests it had queued go on. The file is
        // removed afterwards so that the next round starts without it.
        EXPECT_TRUE(FramesUntil([&]() { return fs::exists(LocalFile(kCharas, "good.bdl")); })) << "the other file still lands";
        fs::remove(LocalFile(kCharas, "good.bdl"));
        version++;
    }
}

TEST_F(BundleSetLoaderTest, CancelEndsThePassWithoutACallbackAndItsQueuedFilesNeverGoOut)
{
    json files = json::object();
    for (const char* name : { "a.bdl", "b.bdl", "c.bdl", "d.bdl", "e.bdl", "f.bdl" })
        files[name] = { { "text", name }, { "fault", { { "kind", "stall" }, { "seconds", 5 } } } };
    Scenario({ Set(kIcons, kVersion, files) });
    Start(kIcons);
    // The cancel has to fall between two files: with the list and one file requested, the other
    // files are still waiting.
    EXPECT_TRUE(FramesUntil([&]() { return DataGets().size() >= 2; })) << "the list and a first file";
    int kind = kIcons;
    Probe("BundleSetProbe", "Cancel", { &kind });
    EXPECT_FALSE(Busy(kIcons));
    // 20 frames of 0.5 make 10 seconds of game time, during which a late callback or a queued
    // request would show up.
    for (int i = 0; i < 20; i++)
        Frame(0.5, 0.01);
    EXPECT_EQ(std::vector<std::string>{}, Lines(Events(), "callback"));
    EXPECT_FALSE(Busy(kIcons));
    // The list and six files would make seven GETs. The bound leaves room for those already on
    // their way when the cancel came.
    EXPECT_LE(DataGets().size(), 4u) << "nothing queued after the cancel went out";
}

TEST_F(BundleSetLoaderTest, LoadAssetGivesTheMainAssetOfOneCreationAndReportsWhatCannotBeMade)
{
    // Loading needs only the file under its hashed name; no list and no download pass comes before
    // it.
    WriteFile(LocalFile(kIcons, "icon"), ReadFile(BundleFixture("Icon")));
    WriteFile(LocalFile(kIcons, "chara"), ReadFile(BundleFixture("Chara")));
    const std::string sound = ReadFile(BundleFixture("Sound"));
    // Two thirds of a bundle: the file exists and can be opened, but no bundle can be made from
    // it.
    WriteFile(LocalFile(kIcons, "cut"), sound.substr(0, sound.size() * 2 / 3));

    Load(kIcons, "absent");
    // A file that is not there is answered within the call, with null and an error, unlike a
    // bundle that has to be made first.
    EXPECT_EQ(std::vector<std::string>{ "loaded 5 absent null error=True" }, Lines(Events(), "loaded"));

    Load(kIcons, "icon");
    EXPECT_EQ("", Events()) << "made in a later frame";
    std::string events = EventsUntil({ "loaded 5 icon" });
    EXPECT_EQ(std::vector<std::string>{ "loaded 5 icon GameObject:Icon error=False" }, Lines(events, "loaded"));
    EXPECT_EQ(1, BundleObjects());

    // Twice in one frame: one creation, the same asset for both.
    Load(kIcons, "chara");
    Load(kIcons, "chara");
    // A single creation is marked as running, and no batch unload is.
    EXPECT_EQ("single=True batch=False", ProbeText("BundleSetProbe", "Flags"));
    events = EventsUntil({ "loaded 5 chara" });
    // EventsUntil returned at the first chara line, and the second may come in a later frame, so
    // the events are collected further until there are two.
    EXPECT_TRUE(FramesUntil([&]() { events += Events(); return Lines(events, "loaded").size() == 2; })) << events;
    EXPECT_EQ((std::vector<std::string>{ "loaded 5 chara GameObject:Chara error=False", "loaded 5 chara GameObject:Chara error=False" }),
              Lines(events, "loaded"));
    EXPECT_EQ(2, BundleObjects());
    // Chara is listed twice because each of the two requests was handed the asset.
    EXPECT_EQ((std::vector<std::string>{ "Chara:alive", "Chara:alive", "Icon:alive" }), Taken());
    // A cached bundle answers in the same frame.
    Load(kIcons, "icon");
    EXPECT_EQ(std::vector<std::string>{ "loaded 5 icon GameObject:Icon error=False" }, Lines(Events(), "loaded"));

    // A bundle that does not make one: reported, and neither a second load nor a batch waits.
    Load(kIcons, "cut");
    events = EventsUntil({ "loaded 5 cut" });
    EXPECT_EQ(std::vector<std::string>{ "loaded 5 cut null error=True" }, Lines(events, "loaded"));
    // The flag must fall after a failed creation too, or the load and the batch below would wait
    // for it for ever.
    EXPECT_EQ("single=False batch=False", ProbeText("BundleSetProbe", "Flags"));
    Load(kIcons, "cut");
    Unload(kIcons, nullptr);
    events = EventsUntil({ "loaded 5 cut", "unload 5 ends" });
    EXPECT_EQ(std::vector<std::string>{ "loaded 5 cut null error=True" }, Lines(events, "loaded"));
    // The batch kept nothing, so the icon and chara bundles are gone, and the cut one left none
    // behind.
    EXPECT_EQ(0, BundleObjects());
    EXPECT_EQ("single=False batch=False", ProbeText("BundleSetProbe", "Flags"));
}

TEST_F(BundleSetLoaderTest, UnderTheCaptureClockEveryCreationAnswersOnTheNextFrame)
{
    WriteFile(LocalFile(kIcons, "icon"), ReadFile(BundleFixture("Icon")));
    WriteFile(LocalFile(kIcons, "chara"), ReadFile(BundleFixture("Chara")));
    const std::string sound = ReadFile(BundleFixture("Sound"));
    WriteFile(LocalFile(kIcons, "cut"), sound.substr(0, sound.size() * 2 / 3));
    // Puts the frame rate back in its destructor, so the clock is restored even when a fatal
    // assertion leaves the case early.
    struct CaptureClock
    {
        CaptureClock() { GetTimeManager().SetCaptureFramerate(30); }
        ~CaptureClock() { GetTimeManager().SetCaptureFramerate(0); }
    } clock;

    // Requested in three frames in a row, each answered one frame after its request, however
    // long the parsing takes; a bundle that makes nothing too.
    std::vector<int> asked;
    std::string events;
    for (const char* name : { "chara", "icon", "cut" })
    {
        MonoObject* frame = Probe("BundleSetProbe", "FrameCount");
        ASSERT_NE(nullptr, frame);
        // The frame number is read before the load, since the answer is judged by its distance
        // from the request.
        asked.push_back(*static_cast<int*>(mono_object_unbox(frame)));
        Load(kIcons, name);
        events += Events();
        EXPECT_TRUE(Lines(events, std::string("loaded 5 ") + name).empty()) << name << " is answered in a later frame";
        // Exactly one frame runs for each request, so an answer that needs two is caught by the
        // frame numbers below.
        Frame(0.02, 0.0);
        events += Events() + "\n";
    }
    EXPECT_EQ(asked[0] + 1, FrameOf(events, "loaded 5 chara")) << events;
    EXPECT_EQ(asked[1] + 1, FrameOf(events, "loaded 5 icon")) << events;
    EXPECT_EQ(asked[2] + 1, FrameOf(events, "loaded 5 cut")) << events;
    // The lines are sorted by text to compare their content; the three checks above already cover
    // the timing.
    EXPECT_EQ((std::vector<std::string>{ "loaded 5 chara GameObject:Chara error=False", "loaded 5 cut null error=True",
                                         "loaded 5 icon GameObject:Icon error=False" }),
              [&]() { std::vector<std::string> l = Lines(events, "loaded"); std::sort(l.begin(), l.end()); return l; }());
    EXPECT_EQ("single=False batch=False", ProbeText("BundleSetProbe", "Flags"));
}

TEST_F(BundleSetLoaderTest, ABatchUnloadKeepsTheNamedBundlesAndWaitsForCreationsAsLoadsWaitForIt)
{
    int sounds = kSounds;
    // With nothing cached, the first step already reports that no more steps are needed.
    EXPECT_EQ("False", ProbeText("BundleSetProbe", "UnloadStep", { &sounds })) << "nothing cached ends at once";
    const std::pair<const char*, const char*> bundles[] = { { "a", "Sound" }, { "b", "Extra" }, { "c", "Voice" } };
    for (const auto& bundle : bundles)
        WriteFile(LocalFile(kSounds, bundle.first), ReadFile(BundleFixture(bundle.second)));
    for (const auto& bundle : bundles)
        Load(kSounds, bundle.first);
    // The three loads were asked for in one frame and may end in any order, so all of them are
    // awaited before counting.
    EventsUntil({ "loaded 7 a", "loaded 7 b", "loaded 7 c" });
    ASSERT_EQ(3, BundleObjects());

    Unload(kSounds, "a");
    // The flag rises within the call, so a load made in the same frame already sees the batch and
    // holds back.
    EXPECT_EQ("single=False batch=True", ProbeText("BundleSetProbe", "Flags"));
    // A load that starts during the batch waits for its end.
    Load(kSounds, "b");
    std::string events = EventsUntil({ "unload 7 ends", "loaded 7 b" });
    EXPECT_LT(FrameOf(events, "unload 7 ends"), FrameOf(events, "loaded 7 b")) << events;
    EXPECT_EQ(std::vector<std::string>{ "loaded 7 b GameObject:Extra error=False" }, Lines(events, "loaded"));
    // Extra appears twice: the object from the first load outlived its bundle, and the bundle made
    // again gave another one.
    EXPECT_EQ((std::vector<std::string>{ "Extra:alive", "Extra:alive", "Sound:alive", "Voice:alive" }), Taken())
        << "objects taken from unloaded bundles stay";
    EXPECT_EQ(2, BundleObjects()) << "a kept, b made again, c gone";
    Load(kSounds, "a");
    EXPECT_EQ(std::vector<std::string>{ "loaded 7 a GameObject:Sound error=False" }, Lines(Events(), "loaded")) << "a is still cached";

    // A batch that starts while two creations run waits for both, and then meets no half-made entry.
    Unload(kSounds, nullptr);
    EventsUntil({ "unload 7 ends" });
    ASSERT_EQ(0, BundleObjects());
    Load(kSounds, "b");
    Load(kSounds, "c");
    // Asked for in the same frame as the two loads, so both creations are still running when the
    // batch begins.
    Unload(kSounds, nullptr);
    events = EventsUntil({ "unload 7 ends" });
    const int unloaded = FrameOf(events, "unload 7 ends");
    EXPECT_LT(FrameOf(events, "loaded 7 b"), unloaded) << events;
    EXPECT_LT(FrameOf(events, "loaded 7 c"), unloaded) << events;
    std::vector<std::string> made = Lines(events, "loaded");
    std::sort(made.begin(), made.end());
    EXPECT_EQ((std::vector<std::string>{ "loaded 7 b GameObject:Extra error=False", "loaded 7 c GameObject:Voice error=False" }), made);
    // The two bundles made while the batch waited are unloaded with it, so none is left over.
    EXPECT_EQ(0, BundleObjects());
    EXPECT_EQ("single=False batch=False", ProbeText("BundleSetProbe", "Flags"));
}

TEST_F(BundleSetLoaderTest, TheReleaseCancelsEveryDownloadThenEmptiesTheDownloadedSetsInTurnAndKeepsTheShippedOne)
{
    const std::string shipped = MakeTemporaryFolder("shipped-set");
    ASSERT_FALSE(shipped.empty());
    int models = kModels;
    // Gives the model set a folder of its own. This is the set whose bundle has to survive the
    // release.
    Probe("BundleSetProbe", "SetFolder", { &models, String(shipped) });
    const std::vector<std::pair<int, std::vector<const char*>>> cached = {
        { kModels, { "Model" } }, { kIcons, { "Icon" } }, { kCharas, { "Chara", "Badge" } }, { kSounds, { "Sound", "Extra", "Voice" } } };
    std::vector<std::string> loads;
    for (const auto& set : cached)
    {
        for (const char* name : set.second)
        {
            WriteFile(LocalFile(set.first, name), ReadFile(BundleFixture(name)));
            Load(set.first, name);
            loads.push_back("loaded " + std::to_string(set.first) + " " + name);
        }
    }
    EventsUntil(loads);
    // 1 + 1 + 2 + 3 bundles across the four sets.
    ASSERT_EQ(7, BundleObjects());

    // Downloads queued in one frame, a first one under way in the next.
    json stalled = { { "kind", "stall" }, { "seconds", 3 } };
    // The lists themselves stall, so the three passes are still busy when the release comes.
    Scenario({ Set(kIcons, kVersion, json::object(), { { "fault", stalled } }), Set(kCharas, kVersion, json::object(), { { "fault", stalled } }),
               Set(kSounds, kVersion, json::object(), { { "fault", stalled } }) });
    for (int kind : { kIcons, kCharas, kSounds })
        Start(kind);
    int master = 41;
    Probe("BundleSetProbe", "StartMaster", { String(m_Game.ServerUrl()), &master });
    Frame(0.02, 0.01);
    // Started only now, so that the log holds the steps of the release and not those of the loads
    // before it.
    FullLogRecorder log;
    Probe("BundleSetProbe", "Release");
    // Checked before another frame runs: the cancelling is done within the call, while the
    // unloading takes further frames.
    for (int kind : { kIcons, kCharas, kSounds })
        EXPECT_FALSE(Busy(kind)) << kind;
    EXPECT_EQ("False", ProbeText("BundleSetProbe", "MasterBusy"));
    std::string events = EventsUntil({ "released" });
    for (int i = 0; i < 10; i++)
        Frame(0.5, 0.01);
    events += Events();
    // A cancelled pass never calls back, not even in the 5 seconds of game time after the release.
    EXPECT_EQ(std::vector<std::string>{}, Lines(events, "callback")) << events;
    EXPECT_LE(DataGets().size(), 1u) << "only what was under way before the release reached the server";

    // Cancelled in the order 5, 3, 7, the master data; then the sets unloaded one after the other.
    std::vector<std::string> steps;
    for (const FullLogEntry& entry : log.entries)
    {
        for (const char* step : { "BundleSetLoader cancels the downloads of ", "BundleSetLoader unloads ", "VXNetConnectionManager cancelled pending: " })
        {
            if (entry.text.rfind(step, 0) == 0)
            {
                // Cuts off the stack trace that follows the message. Request lines are then
                // reduced to "master" or "set", and equal neighbours become one, so the number of
                // queued requests does not matter.
                std::string line = entry.text.substr(0, entry.text.find('\n'));
                if (line.find("MasterData") != std::string::npos && line.rfind("VXNet", 0) == 0)
                    line = "master request cancelled";
                else if (line.rfind("VXNet", 0) == 0)
                    line = "set request cancelled";
                if (steps.empty() || steps.back() != line)
                    steps.push_back(line);
            }
        }
    }
    // "set request cancelled" stands only after TownSet. The downloads of the sets share one tag,
    // so cancelling the first set clears the requests of all three and the next two find none
    // left. The unloads of 1, 2 and 3 bundles are the icon, chara and sound sets.
    EXPECT_EQ((std::vector<std::string>{ "BundleSetLoader cancels the downloads of TownSet", "set request cancelled",
                                         "BundleSetLoader cancels the downloads of CharaSet", "BundleSetLoader cancels the downloads of SoundSet",
                                         "master request cancelled", "BundleSetLoader unloads 1 bundles", "BundleSetLoader unloads 2 bundles",
                                         "BundleSetLoader unloads 3 bundles" }),
              steps)
        << log.Describe();
    EXPECT_EQ(1, BundleObjects()) << "the shipped set keeps its bundle";
    Load(kModels, "Model");
    EXPECT_EQ(std::vector<std::string>{ "loaded 2 Model GameObject:Model error=False" }, Lines(Events(), "loaded")) << "from its cache";
    // All seven objects outlive the unloading of their bundles. Model is there twice because it
    // was handed out again just now.
    EXPECT_EQ((std::vector<std::string>{ "Badge:alive", "Chara:alive", "Extra:alive", "Icon:alive", "Model:alive", "Model:alive",
                                         "Sound:alive", "Voice:alive" }),
              Taken());
    RemoveTemporaryFolder(shipped);
}

TEST_F(BundleSetLoaderTest, TheTestSceneBringsTheThreeSetsUpToDateFromTheServersAndLoadsABundleOfEach)
{
    const std::string address = m_Literals["settings_address"];
    // 7 is the length of the http scheme prefix. The host is what stands between it and the next
    // slash.
    const std::string host = address.substr(7, address.find('/', 7) - 7);
    // Requests for the settings host on port 80 go to the loopback server instead; TearDown
    // removes the mapping.
    URLConnection::MapHostToLoopbackForTesting(host.c_str(), 80, m_Game.GetPort());
    // The row of application version 30; keys 3, 5 and 7 are its values 9, 11 and 12.
    const json row = { 30, 0, m_Game.ServerUrl() + "/", m_Game.ServerUrl() + "/", "", "", 41, 0, 0, 4, 0, kVersion, 9, 0, 0 };
    // The versions must agree with the row above, since the server checks the version in each
    // path: counted from zero, value 9 is 4, value 11 is 12 and value 12 is 9.
    Scenario({ Set(kIcons, kVersion, { { "icons.bdl", { { "path", BundleFixture("Icon") } } }, { "atlas.txt", { { "text", "atlas" } } } }),
               Set(kCharas, 4, { { "charas.bdl", { { "path", BundleFixture("Chara") } } }, { "names.txt", { { "text", "names" } } } }),
               Set(kSounds, 9, { { "sounds.bdl", { { "path", BundleFixture("Sound") } } } }) },
             { { "rows", { row } } });
    // The names are given before the behaviour exists, because the scene runs by itself once it is
    // added.
    Probe("BundleSetScene", "Name", { String("icons.bdl"), String("charas.bdl"), String("sounds.bdl") });
    GameObject* scene = MakeGameObject();
    scene->SetName("BundleSetScene");
    AddBehaviour(scene, MakeScript("BundleSetScene", 0, "DurozTests", "TestPlugins.dll"));

    std::string log;
    EXPECT_TRUE(FramesUntil([&]() {
        // Every poll adds a newline even when there was nothing to take, so the text always ends
        // in one and is full of blank lines, which the loop below drops.
        log += ProbeText("BundleSetScene", "TakeLog") + "\n";
        return log.find("done") != std::string::npos;
    }, 30.0)) << log;
    std::vector<std::string> lines;
    for (size_t at = 0; at < log.size();)
    {
        const size_t end = log.find('\n', at);
        if (end > at)
            lines.push_back(log.substr(at, end - at));
        at = end + 1;
    }
    EXPECT_EQ((std::vector<std::string>{ "settings failed=False", "set 5 version 12 result 0", "set 3 version 4 result 0",
                                         "set 7 version 9 result 0", "asset 5 icons.bdl Icon error=False", "asset 3 charas.bdl Chara error=False",
                                         "asset 7 sounds.bdl Sound error=False", "done" }),
              lines);

    // Each set after the one before it, every GET one the server knows.
    const std::vector<std::string> gets = DataGets();
    // Three lists and five files: 3 GETs for the icons, 3 for the charas and 2 for the sounds.
    ASSERT_EQ(8u, gets.size());
    const std::string folder = m_Literals["bundle_set_folder"];
    const std::vector<std::string> keys = { "/TownSet/12/" + folder, "/TownSet/12/" + folder, "/TownSet/12/" + folder,
                                            "/CharaSet/4/" + folder, "/CharaSet/4/" + folder, "/CharaSet/4/" + folder,
                                            "/SoundSet/9/" + folder, "/SoundSet/9/" + folder };
    // The sets must come in unbroken groups: a request of one set among those of another would
    // fail at its position.
    for (size_t i = 0; i < gets.size(); i++)
        EXPECT_NE(std::string::npos, gets[i].find(keys[i])) << i << " " << gets[i];
    EXPECT_EQ(ReadFile(BundleFixture("Icon")), ReadFile(LocalFile(kIcons, "icons.bdl")));
    EXPECT_EQ("names", ReadFile(LocalFile(kCharas, "names.txt")));
    EXPECT_EQ(ReadFile(BundleFixture("Sound")), ReadFile(LocalFile(kSounds, "sounds.bdl")));
    // The three folders are the root's, under the game's cache folder.
    const std::string loaders = ProbeText("BundleSetProbe", "Loaders");
    EXPECT_NE(std::string::npos, loaders.find("5 False " + Folder(kIcons).string())) << loaders;
    // The folder's path has to begin with the case's temporary root, so nothing is written outside
    // it.
    EXPECT_EQ(0u, Folder(kIcons).string().rfind(m_Root, 0)) << Folder(kIcons);
    EXPECT_EQ(Folder(kIcons).parent_path(), Folder(kCharas).parent_path());
    EXPECT_EQ(Folder(kIcons).parent_path(), Folder(kSounds).parent_path());
}
