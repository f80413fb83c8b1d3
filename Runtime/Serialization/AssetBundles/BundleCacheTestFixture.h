// Shared by the bundle-cache tests: the engine with a persistent manager, a Library folder of
// its own, a fresh caching manager per test, and helpers to lay out cache entries.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <sys/file.h>
#include <unistd.h>
#include "Platform/Foundation/SystemFolders.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Tests/Support/WebTestFixtures.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Player/Main/PlayerInitEngine.h"
#include "Runtime/Serialization/AssetBundle.h"
#include "Runtime/Serialization/AssetBundles/CachingManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/PreloadManager.h"
#include "Tests/Support/TemporaryFolder.h"

// Holds an advisory lock on a file, as a running download holds its "__lock".
class HeldLock
{
public:
    // O_CREAT makes the lock file if it is missing, but not its folder. If the open fails the
    // descriptor is -1 and the object holds no lock.
    explicit HeldLock(const std::string& path)
        : m_Descriptor(open(path.c_str(), O_WRONLY | O_CREAT, 0644))
    {
        // LOCK_EX without LOCK_NB blocks until another holder lets go.
        if (m_Descriptor >= 0)
            flock(m_Descriptor, LOCK_EX);
    }
    ~HeldLock()
    {
        // Closing the descriptor also gives up the flock; the lock file itself stays on disk.
        if (m_Descriptor >= 0)
            close(m_Descriptor);
    }

private:
    int m_Descriptor;
};

// Over any fixture: one that hosts the runtime starts the object model its own way and says so
// in StartEngine.
template<class Base>
class BundleCacheTestOn : public Base
{
protected:
    // Runs after Base::SetUp and before the check for a persistent manager, so an override may
    // create one itself and the fixture will then leave it alone.
    virtual void StartEngine() { InitializeEngine(); }

    void SetUp() override
    {
        Base::SetUp();
        // A fatal failure or skip in Base::SetUp returns from that function alone, so it has to be
        // tested here. The this-> is needed because Base is a template parameter.
        if (this->HasFatalFailure() || this->IsSkipped())
            return;
        StartEngine();
        m_CreatedPersistentManager = GetPersistentManager() == nullptr;
        if (m_CreatedPersistentManager)
            CreatePathNamePersistentManager();
        m_Root = MakeTemporaryFolder("cache");
        ASSERT_FALSE(m_Root.empty());
        // The root must be redirected before the caching manager is created, since creating it
        // opens the default cache and sweeps the temporary folders under the library path.
        SystemFolders::SetRootForTesting(m_Root.c_str());
        DeleteCachingManager();
        // The scan has to end before a test writes entries; otherwise it could pick up
        // half-written folders and add them to the cache's list.
        GetCachingManager().GetCurrentCache().WaitUntilReady();
    }

    void TearDown() override
    {
        // The bundles are looked up again by ID because a test may have unloaded some of them
        // already.
        for (int id : m_Bundles)
        {
            Object* bundle = FindObjectByInstanceIDLocked(id);
            if (bundle != nullptr)
                UnloadAssetBundle(static_cast<AssetBundle*>(bundle), true);
        }
        // Load operations call into the caching manager through MarkAsUsed, so the preload manager
        // goes first.
        DeletePreloadManager();
        // This stops the scan threads, which resolve their paths through the library folder,
        // before that folder is reset and removed.
        DeleteCachingManager();
        SystemFolders::ResetForTesting();
        RemoveTemporaryFolder(m_Root);
        // Later suites of this process start from no persistent manager, as the player does.
        if (m_CreatedPersistentManager)
            DeletePersistentManager();
        Base::TearDown();
    }

    // Registers a bundle for unloading in TearDown and hands it back, so a call can be wrapped
    // around a load. Null passes through unrecorded.
    AssetBundle* Keep(AssetBundle* bundle)
    {
        if (bundle != nullptr)
            m_Bundles.push_back(bundle->GetInstanceID());
        return bundle;
    }

    std::string CacheRoot() const { return m_Root + "/Library/DurozCache"; }
    std::string SharedFolder() const { return CacheRoot() + "/Shared"; }
    // The name depends on the current cache's append-identifier setting, so call this while that
    // cache is the one under test.
    std::string EntryFolder(const std::string& url, int version) const
    {
        return SharedFolder() + "/" + Text(CacheEntryName(url.c_str(), version));
    }

    static void WriteFile(const std::string& path, const std::string& text)
    {
        // The parent folders are made first, so one call can start a new entry.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    static void WriteFile(const std::string& path, const Bytes& bytes)
    {
        WriteFile(path, std::string(bytes.begin(), bytes.end()));
    }
    static std::string ReadText(const std::string& path)
    {
        const Bytes bytes = ReadBytes(path);
        return std::string(bytes.begin(), bytes.end());
    }
    // Builds the layout that Cache::ReadEntryInfo parses: time 5 with names a and b gives the
    // lines -1, 5, 2, a, b. The wide time type lets a test write values that do not fit an int.
    static std::string EntryInfo(long long time, const std::vector<std::string>& names)
    {
        std::string text = "-1\n" + std::to_string(time) + "\n" + std::to_string(names.size()) + "\n";
        for (const std::string& name : names)
            text += name + "\n";
        return text;
    }

    // The packed files of a container fixture, written as the disk streams commit an entry.
    template<class Fixture>
    void WriteEntryFromFixture(const std::string& folder, const Fixture& fixture, long long time)
    {
        std::vector<std::string> names;
        for (const auto& entry : fixture.Info().at("entries"))
        {
            const std::string name = entry.at("name").template get<std::string>();
            // Offsets count from the end of the header: with a header of 64, an offset of 100 and
            // a size of 20, bytes 164 to 183 are copied.
            const size_t start = fixture.HeaderSize() + entry.at("offset").template get<size_t>();
            WriteFile(folder + "/" + name, Bytes(fixture.bytes.begin() + start, fixture.bytes.begin() + start + entry.at("size").template get<size_t>()));
            names.push_back(name);
        }
        // The info file comes last, as it is what makes the folder readable as an entry.
        WriteFile(folder + "/__info", EntryInfo(time, names));
    }

    template<class Condition>
    static bool PumpPreloadingUntil(Condition condition)
    {
        // The bounded count makes a load that never finishes end in a false result instead of a
        // hanging test.
        for (int i = 0; i < 20000; i++)
        {
            if (condition())
                return true;
            GetPreloadManager().UpdatePreloadingSingleStep(false);
            Thread::Sleep(0.001);
        }
        // The loop tests before each step, so the effect of the last step still has to be looked
        // at.
        return condition();
    }

    std::string m_Root;
    // True if SetUp made the persistent manager, in which case TearDown must delete it.
    bool m_CreatedPersistentManager = false;
    std::vector<int> m_Bundles;
};

using BundleCacheTest = BundleCacheTestOn<::testing::Test>;
