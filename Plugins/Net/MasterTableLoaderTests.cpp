// The master data loader of Game.dll in a test scene: settings that name a master version send
// it to the protocol server for the 31 table files, which the server makes from scenario rows
// with its own cipher, zlib and MessagePack and whose paths it checks; the cases drive frames.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <nlohmann/json.hpp>
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Tests/Support/LoopbackProtocolServer.h"
#include "Tests/Support/PluginBehaviourTestFixture.h"

namespace
{
    namespace fs = std::filesystem;

    // The registry in its order, with each row's column count (0: one text column).
    const std::vector<std::pair<const char*, int>> kMasterTables = {
        { "MasterTable268", 3 }, { "MasterTable273", 5 }, { "MasterTable275", 17 }, { "MasterTable285", 18 },
        { "MasterTable309", 0 }, { "MasterTable311", 0 }, { "MasterTable313", 9 }, { "MasterTable315", 17 },
        { "MasterTable317", 19 }, { "MasterTable319", 17 }, { "MasterTable323", 9 }, { "MasterTable325", 22 },
        { "MasterTable327", 12 }, { "MasterTable329", 6 }, { "MasterTable331", 3 }, { "MasterTable321", 21 },
        { "MasterTable271", 8 }, { "MasterTable277", 12 }, { "MasterTable279", 8 }, { "MasterTable266", 11 },
        { "MasterTable283", 14 }, { "MasterTable281", 11 }, { "MasterTable287", 6 }, { "MasterTable289", 9 },
        { "MasterTable295", 14 }, { "MasterTable305", 10 }, { "MasterTable307", 9 }, { "MasterTable293", 10 },
        { "MasterTable297", 5 }, { "MasterTable301", 2 }, { "MasterTable303", 8 },
    };
    // An index into kMasterTables counted from 0: entry 12 is MasterTable327, with 12 columns. A
    // table inserted before it would shift this index and also the plain indices that the cases
    // use for faults and cached files.
    const int kMasterLevels = 12;
    // A Start without arguments names 41 as the new version and 40 as the stored one, so the
    // loader sees a change and begins a pass.
    const int kMasterVersion = 41;

    // Binary mode keeps the bytes unchanged, since they are compared with what the server sent. A
    // file that cannot be opened gives an empty string.
    std::string ReadCachedFile(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The game's cache folder is chosen once per process under the persistent data folder, by
    // whichever case asks first: the whole binary gets a data folder of its own, gone at the end.
    class MasterDataHome : public ::testing::Environment
    {
    public:
        // The variable is set while this object is constructed, during static initialisation, and
        // so before a case can make the game choose its folder. The process id keeps two runs at
        // the same time apart.
        MasterDataHome()
            : m_Home(fs::temp_directory_path() / ("duroz-data-home-" + std::to_string(getpid())))
        {
            setenv("XDG_DATA_HOME", m_Home.c_str(), 1);
        }
        // Not at construction: listing the cases runs no environment.
        void SetUp() override { fs::create_directories(m_Home); }
        void TearDown() override
        {
            // With an error_code argument remove_all reports a failure there and does not throw,
            // so a folder that cannot be removed does not disturb the end of the run.
            std::error_code ignored;
            fs::remove_all(m_Home, ignored);
        }
        const fs::path& Home() const { return m_Home; }

    private:
        fs::path m_Home;
    };
    // gtest owns the environment and deletes it after the run. The pointer is kept so that SetUp
    // of the cases can ask for Home().
    MasterDataHome* const kMasterDataHome = static_cast<MasterDataHome*>(::testing::AddGlobalTestEnvironment(new MasterDataHome));

    // A case sets a Scenario, calls Start and lets RunPass drive frames until the loader is idle.
    // The outcome is then read from three sides: the probe's event text, the requests the server
    // received and the files in the cache folder.
    class MasterTableLoaderTest : public PluginBehaviourTest
    {
    protected:
        LoopbackProtocolServer m_Game;

        void SetUp() override
        {
            PluginBehaviourTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            ASSERT_TRUE(m_Game.IsRunning());
            AddGameBehaviour("VXNetConnectionManager", "VXNetConnectionManager");
            Probe("MasterDataProbe", "Reset");
            m_Cache = ProbeText("MasterDataProbe", "CacheFolder");
            // This check has to stand before the remove_all below. Were the cache folder outside
            // the temporary home, the ASSERT would leave SetUp before real data is deleted.
            ASSERT_EQ(0u, m_Cache.rfind(kMasterDataHome->Home().string(), 0)) << m_Cache << " is not in the test's data folder";
            std::error_code ignored;
            fs::remove_all(m_Cache, ignored);
        }
        // Cancel comes first, so the pass is over when its connections are closed, and the
        // connection manager is destroyed after both. The probes are left out without an image,
        // since SetUp may have returned early.
        void TearDown() override
        {
            if (ProbeImage() != nullptr)
            {
                Probe("MasterDataProbe", "Cancel");
                Probe("NetProbe", "CloseAll");
                Probe("MasterDataProbe", "Forget");
            }
            StopRoutinesAndDestroy({ "VXNetConnectionManager" });
            m_Game.ExpectNoViolations();
            PluginBehaviourTest::TearDown();
        }

        // Rows for every table (two each; levels, a character and the NG words with roles of
        // their own), the faults given by table index.
        void Scenario(const std::map<int, nlohmann::json>& faults = {}, const std::map<int, nlohmann::json>& rows = {})
        {
            nlohmann::json tables = nlohmann::json::array();
            for (size_t i = 0; i < kMasterTables.size(); i++)
            {
                nlohmann::json table = { { "name", kMasterTables[i].first } };
                const int columns = kMasterTables[i].second;
                if (rows.count(int(i)))
                    table["rows"] = rows.at(int(i));
                else if (columns == 0)
                    table["rows"] = { { "bad" }, { "word" } };
                else
                {
                    // A table of three columns gets [0x600001, 1, 2] and [2, -1, -2]. The first
                    // column is different in the two rows, and 0x600001 is the value the kind
                    // lookup asks for. The second row takes negative numbers through the decoder.
                    nlohmann::json a = nlohmann::json::array(), b = nlohmann::json::array();
                    for (int c = 0; c < columns; c++)
                    {
                        a.push_back(c == 0 ? 0x600001 : c);
                        b.push_back(c == 0 ? 2 : -c);
                    }
                    table["rows"] = { a, b };
                }
                // The level rows go in last and replace whatever was chosen above for this index.
                // Levels 1, 2 and 3 begin at 0, 100 and 200, so the lookup of 150 has to answer 2.
                if (i == size_t(kMasterLevels))
                {
                    nlohmann::json levels = nlohmann::json::array();
                    for (int level = 1; level <= 3; level++)
                    {
                        // The parentheses matter: they make an array of twelve zeros, where braces
                        // would make the array [12, 0].
                        nlohmann::json row(12, 0);
                        row[0] = level;
                        row[1] = (level - 1) * 100;
                        levels.push_back(row);
                    }
                    table["rows"] = levels;
                }
                // update merges the fault's keys into the table's object, so the name and rows
                // stay unless the fault names them itself.
                if (faults.count(int(i)))
                    table.update(faults.at(int(i)));
                tables.push_back(table);
            }
            const nlohmann::json scenario = { { "seed", 3 }, { "master_data", { { "version", kMasterVersion }, { "tables", tables } } } };
            ASSERT_TRUE(m_Game.SetScenario(scenario.dump()));
        }
        // The server answers for the tables it was given, so a Scenario has to be set before this
        // call, and so before CachedFile too.
        std::vector<std::string> ExpectedPaths()
        {
            const nlohmann::json answer = nlohmann::json::parse(m_Game.Control("master_paths").body);
            return answer["paths"].get<std::vector<std::string>>();
        }
        std::vector<std::string> MasterGets()
        {
            std::vector<std::string> paths;
            for (const auto& request : m_Game.Requests())
            {
                if (request.method == "GET" && request.path.rfind("/lum/files/", 0) == 0)
                    paths.push_back(request.path);
            }
            return paths;
        }
        void Start(int version, int stored, const std::string& dataUrl)
        {
            Probe("MasterDataProbe", "Start", { String(dataUrl), &version, &stored });
        }
        void Start(int version = kMasterVersion, int stored = kMasterVersion - 1)
        {
            Start(version, stored, m_Game.ServerUrl());
        }
        std::string Events() { return ProbeText("MasterDataProbe", "TakeEvents"); }
        std::string State() { return ProbeText("MasterDataProbe", "State"); }
        bool Busy() { return State().rfind("busy=True", 0) == 0; }
        // Frames until the pass is over, then its events.
        std::string RunPass(double gameSeconds = 0.02)
        {
            // gameSeconds is the game time that one frame adds; a larger step brings a time-out
            // nearer in fewer frames. The events are returned even if the wait fails, so a case
            // can still print them.
            EXPECT_TRUE(FramesUntil([&]() { return !Busy(); }, 60.0, gameSeconds)) << State();
            return Events();
        }
        // Callback lines of the events: "callback <code> busy=False".
        static std::vector<std::string> Callbacks(const std::string& events)
        {
            std::vector<std::string> found;
            size_t at = 0;
            // The step of 9 is the length of "callback " and keeps the search from finding the
            // same match again. The last line may have no newline, and then the piece runs to the
            // end of the text.
            while ((at = events.find("callback ", at)) != std::string::npos)
            {
                const size_t end = events.find('\n', at);
                found.push_back(events.substr(at, end == std::string::npos ? std::string::npos : end - at));
                at += 9;
            }
            return found;
        }
        // The cache is one flat folder: the part of the path after its last slash is the file
        // name. The index is the table's place in the registry.
        fs::path CachedFile(size_t index)
        {
            const std::string path = ExpectedPaths()[index];
            return fs::path(m_Cache) / path.substr(path.rfind('/') + 1);
        }
        size_t CachedCount()
        {
            std::error_code error;
            size_t count = 0;
            // A folder that does not exist sets error and gives 0, so a case can count before the
            // loader has created it.
            for (auto it = fs::directory_iterator(m_Cache, error); !error && it != fs::directory_iterator(); ++it)
                count++;
            return count;
        }
        void CompletePass()
        {
            Scenario();
            Start();
            ASSERT_EQ(std::vector<std::string>{ "callback 0 busy=False" }, Callbacks(RunPass()));
            ASSERT_EQ(kMasterTables.size(), CachedCount());
        }

        std::string m_Cache;
    };
}

TEST_F(MasterTableLoaderTest, ANewVersionFetchesEveryTableInRegistryOrderAndCachesWhatArrived)
{
    // A leftover file is planted to show the emptying. It is gone right after Start, before a
    // frame has run, so the folder is cleared by the call itself.
    fs::create_directories(m_Cache);
    std::ofstream(fs::path(m_Cache) / "stale") << "old";
    Scenario();
    Start();
    EXPECT_TRUE(Busy());
    EXPECT_FALSE(fs::exists(fs::path(m_Cache) / "stale")) << "the folder is emptied first";
    const std::string events = RunPass();
    EXPECT_EQ(std::vector<std::string>{ "callback 0 busy=False" }, Callbacks(events)) << events;
    EXPECT_EQ("busy=False done=31/31 result=0 progress=1", State());

    const std::vector<std::string> expected = ExpectedPaths();
    ASSERT_EQ(kMasterTables.size(), expected.size());
    // Queued in registry order, one a frame (the server may see neighbours swapped: up to three
    // transfers run at once).
    std::vector<std::string> arrived = MasterGets(), sorted = expected;
    std::sort(arrived.begin(), arrived.end());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, arrived);
    // Every request in order: the loader's tag, category 3 by name and priority, the data URL
    // in front.
    size_t requests = 0;
    // " request " has nine characters, so the wanted text begins at + 9 and ends before the
    // newline. The running count picks the expected path, which makes this a check of the order,
    // unlike the sorted comparison above.
    for (size_t at = 0; (at = events.find(" request ", at)) != std::string::npos; at++)
    {
        const std::string line = events.substr(at + 9, events.find('\n', at) - at - 9);
        EXPECT_EQ("MasterLoader MasterData 30 " + m_Game.ServerUrl() + expected[requests], line);
        requests++;
    }
    EXPECT_EQ(kMasterTables.size(), requests);

    // Each file as the server sent it, under the last part of its path.
    EXPECT_EQ(kMasterTables.size(), CachedCount());
    // The cached bytes must equal the server's reply, so the cache holds the files still encoded
    // and not the decoded rows.
    for (size_t i = 0; i < kMasterTables.size(); i++)
    {
        const LoopbackProtocolServer::Reply again = m_Game.Send("GET", expected[i]);
        ASSERT_EQ(200, again.status);
        EXPECT_EQ(again.body, ReadCachedFile(CachedFile(i))) << kMasterTables[i].first;
    }
    // Decoded as they came, looked up by type.
    EXPECT_EQ("2 2 2 2 2 2 2 2 2 2 2 2 3 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2", ProbeText("MasterDataProbe", "Loaded"));
    EXPECT_EQ("level(150)=2 kind(0x600001)=1 word=bad unregistered=null", ProbeText("MasterDataProbe", "Lookups"));

    // The next start reads the cache; the same version fetches nothing.
    Probe("MasterDataProbe", "Restart");
    EXPECT_EQ("level(150)=null kind(0x600001)=null word=null unregistered=null", ProbeText("MasterDataProbe", "Lookups"));
    Probe("MasterDataProbe", "LoadAllFromCache");
    EXPECT_EQ("level(150)=2 kind(0x600001)=1 word=bad unregistered=null", ProbeText("MasterDataProbe", "Lookups"));
    // Counted at this point and not assumed to be 31, because the case itself has fetched the
    // files once more above. What matters is that the number does not grow.
    const size_t gets = MasterGets().size();
    Start(kMasterVersion, kMasterVersion);
    EXPECT_FALSE(Busy());
    for (int i = 0; i < 5; i++)
        Frame();
    EXPECT_EQ("", Events());
    EXPECT_EQ(gets, MasterGets().size());
}

TEST_F(MasterTableLoaderTest, AnUnchangedVersionWithAMissingFileFetchesAgainAndNoDataUrlEndsAtOnce)
{
    Scenario();
    // Both versions are equal, so the number alone gives no reason to fetch; the missing files do.
    Start(kMasterVersion, kMasterVersion);
    EXPECT_EQ(std::vector<std::string>{ "callback 0 busy=False" }, Callbacks(RunPass())) << "an empty cache is fetched";
    EXPECT_EQ(kMasterTables.size(), MasterGets().size());

    fs::remove(CachedFile(7));
    Start(kMasterVersion, kMasterVersion);
    EXPECT_EQ(std::vector<std::string>{ "callback 0 busy=False" }, Callbacks(RunPass()));
    // One missing file brings the whole set again: 2 * 31 = 62 GETs and not 32.
    EXPECT_EQ(2 * kMasterTables.size(), MasterGets().size());

    // A changed version without a data URL.
    fs::remove(CachedFile(7));
    Probe("MasterDataProbe", "Restart");
    std::ofstream(fs::path(m_Cache) / "kept") << "x";
    // A new version and a missing file both call for a pass, but there is no address to fetch
    // from. Code 7 arrives from within Start, before a frame, and the file "kept" shows that the
    // address is checked before the folder is emptied.
    Start(kMasterVersion + 1, kMasterVersion, "");
    EXPECT_EQ(std::vector<std::string>{ "callback 7 busy=False" }, Callbacks(Events()));
    EXPECT_FALSE(Busy());
    EXPECT_TRUE(fs::exists(fs::path(m_Cache) / "kept")) << "the folder is untouched";
    for (int i = 0; i < 3; i++)
        Frame();
    EXPECT_EQ("", Events());
    EXPECT_EQ(2 * kMasterTables.size(), MasterGets().size());
}

TEST_F(MasterTableLoaderTest, AMissingTableEndsThePassWithATransferErrorWhileLaterFilesStillLand)
{
    Scenario({ { 3, { { "fault", "http_404" } } } });
    Start();
    const std::string events = RunPass();
    EXPECT_EQ(std::vector<std::string>{ "callback 1 busy=False" }, Callbacks(events)) << events;
    // The callback with code 1 can come while other transfers are still running, so the files are
    // waited for: 31 - 1 = 30. Index 30, the last table, must be among them.
    EXPECT_TRUE(FramesUntil([&]() { return CachedCount() == kMasterTables.size() - 1; })) << CachedCount();
    EXPECT_FALSE(fs::exists(CachedFile(3)));
    EXPECT_TRUE(fs::exists(CachedFile(30)));
    EXPECT_TRUE(FramesUntil([&]() { return State().find("done=30/31") != std::string::npos; })) << State();
    // The files that land after the end of the pass must not bring a second callback.
    EXPECT_EQ(std::vector<std::string>{}, Callbacks(Events()));
}

TEST_F(MasterTableLoaderTest, AStalledTransferEndsThePassWithATimeOut)
{
    Scenario({ { 0, { { "fault", { { "kind", "stall" }, { "seconds", 60 } } } } } });
    Start();
    // The other 30 tables are let in first with small steps. Were the half-second steps used from
    // the start, they would age those transfers too, and the time-out could come from one of them.
    EXPECT_TRUE(FramesUntil([&]() { return State().find("done=30/31") != std::string::npos; }, 60.0)) << State();
    // Then half-second frames: the stall counts game time.
    const std::string events = RunPass(0.5);
    EXPECT_EQ(std::vector<std::string>{ "callback 5 busy=False" }, Callbacks(events)) << events;
    EXPECT_FALSE(fs::exists(CachedFile(0)));
}

TEST_F(MasterTableLoaderTest, AFileThatDoesNotDecodeEndsThePassAndIsNeverCached)
{
    // Five values fit the five columns of table 1, so the text "two" is the one thing wrong with
    // the row.
    const nlohmann::json textRow = nlohmann::json::array({ nlohmann::json::array({ 1, "two", 3, 4, 5 }) });
    const std::vector<std::map<int, nlohmann::json>> cases = {
        { { 2, { { "key_text", "another key of the test" } } } },
        { { 2, { { "fault", "truncated_zlib" } } } },
    };
    for (const auto& faults : cases)
    {
        // Start names version 41 against a stored 40, which empties the folder. The 30 files
        // counted below therefore belong to this round and are not left over from the one before.
        Scenario(faults);
        Start();
        EXPECT_EQ(std::vector<std::string>{ "callback 4 busy=False" }, Callbacks(RunPass())) << faults.begin()->second.dump();
        EXPECT_TRUE(FramesUntil([&]() { return CachedCount() == kMasterTables.size() - 1; })) << CachedCount();
        EXPECT_FALSE(fs::exists(CachedFile(2)));
    }
    Scenario({}, { { 1, textRow } });
    Start();
    EXPECT_EQ(std::vector<std::string>{ "callback 4 busy=False" }, Callbacks(RunPass())) << "a row holding a text";
    EXPECT_TRUE(FramesUntil([&]() { return CachedCount() == kMasterTables.size() - 1; })) << CachedCount();
    EXPECT_FALSE(fs::exists(CachedFile(1)));
}

TEST_F(MasterTableLoaderTest, ADamagedCachedFileIsDeletedAndTheOthersLoad)
{
    CompletePass();
    // The damaged file keeps its name, so the check for missing files would not notice it; reading
    // it has to. Index 12 is the table that the expected log line names, MasterTable327.
    std::ofstream(CachedFile(12), std::ios::binary | std::ios::trunc) << "not a table file at all";
    Probe("MasterDataProbe", "Restart");
    FullLogRecorder log;
    Probe("MasterDataProbe", "LoadAllFromCache");
    EXPECT_NE(std::string::npos, log.Describe().find("the cached table MasterTable327 does not read")) << log.Describe();
    EXPECT_FALSE(fs::exists(CachedFile(12)));
    // The dash at index 12 marks the table that is not loaded; the counts of the 30 others are
    // unchanged.
    EXPECT_EQ("2 2 2 2 2 2 2 2 2 2 2 2 - 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2", ProbeText("MasterDataProbe", "Loaded"));
    // The same version fetches the missing file again.
    Start(kMasterVersion, kMasterVersion);
    EXPECT_EQ(std::vector<std::string>{ "callback 0 busy=False" }, Callbacks(RunPass()));
    EXPECT_EQ("2 2 2 2 2 2 2 2 2 2 2 2 3 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2", ProbeText("MasterDataProbe", "Loaded"));
}

TEST_F(MasterTableLoaderTest, CancelEndsThePassAndDropsItsRequests)
{
    // Up to three transfers run at once, so stalling the first three holds the tables after them
    // in the queue. Cancel then finds requests of both sorts, on the wire and waiting.
    Scenario({ { 0, { { "fault", { { "kind", "stall" }, { "seconds", 5 } } } } },
               { 1, { { "fault", { { "kind", "stall" }, { "seconds", 5 } } } } },
               { 2, { { "fault", { { "kind", "stall" }, { "seconds", 5 } } } } } });
    Start();
    for (int i = 0; i < 4; i++)
        Frame(0.02, 0.01);
    Probe("MasterDataProbe", "Cancel");
    EXPECT_FALSE(Busy());
    // Twenty frames of half a second make ten seconds of game time, in which a request that
    // outlived the cancel could still show itself by a callback, a GET or a cached file.
    for (int i = 0; i < 20; i++)
        Frame(0.5, 0.01);
    EXPECT_EQ(std::vector<std::string>{}, Callbacks(Events()));
    EXPECT_FALSE(Busy());
    // The loader queues one request a frame and four frames ran before the cancel, hence the limit
    // of 4.
    EXPECT_LE(MasterGets().size(), 4u) << "nothing queued went out";
    EXPECT_EQ(0u, CachedCount());
}
