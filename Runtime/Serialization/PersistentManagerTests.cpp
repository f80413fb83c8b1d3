/*
 * Checks the persistent manager from path and ID bookkeeping through loading to integration and
 * teardown. Most tests write a small file of probes with the engine's writer, let the manager read
 * it back, and compare values, IDs and awake calls; a few use prepared fixture files. The probes
 * report to a shared log, gProbes, and may run a hook in the middle of a read or of the
 * loading-thread awake. The fixture creates a fresh manager per test, so instance IDs count up
 * from 2 in steps of two, and many expected numbers depend on the order in which a test asks for
 * IDs.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <climits>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Tests/Support/LogCapture.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Serialization/LoadAwakeQueue.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/SerializationTestObjects.h"
#include "Runtime/Serialization/SerializedFileWriter.h"
#include "Tests/Support/TemporaryTestFolder.h"

namespace
{
    enum
    {
        // SetUp registers LoadProbe under this number and Resolve compares against it before
        // casting, so the three uses have to agree.
        kLoadProbeClassID = 1003
    };

    // Declared ahead because ProbeHook names the class before its definition. A hook is a plain
    // function pointer and captures nothing, so hooks hand their findings over through globals.
    class LoadProbe;
    using ProbeHook = void (*)(LoadProbe& probe);

    // One record per AwakeFromLoad call, in call order: the index of a record tells when the
    // object awoke in relation to the others.
    struct ProbeAwake
    {
        int instanceID;
        int mode;
    };

    // What the probes saw; loading-thread hooks may run on other threads.
    struct ProbeLog
    {
        // Covers the two lists. The probes read the hooks without it, so tests set a hook before
        // starting the load that calls it.
        std::mutex mutex;
        std::vector<ProbeAwake> awakes;
        std::vector<int> loadingThread;
        ProbeHook onRead = nullptr;
        ProbeHook onLoadingThread = nullptr;

        // Also called in the middle of a test, to drop the awakes of objects loaded as
        // preparation.
        void Reset()
        {
            std::lock_guard<std::mutex> lock(mutex);
            awakes.clear();
            loadingThread.clear();
            onRead = nullptr;
            onLoadingThread = nullptr;
        }
        // Copies the IDs out under the lock, so the caller can compare them while other threads go
        // on appending.
        std::vector<int> AwokenIDs()
        {
            std::lock_guard<std::mutex> lock(mutex);
            std::vector<int> ids;
            for (const ProbeAwake& awake : awakes)
                ids.push_back(awake.instanceID);
            return ids;
        }
        std::vector<int> LoadedOnLoadingThread()
        {
            std::lock_guard<std::mutex> lock(mutex);
            return loadingThread;
        }
    };
    ProbeLog gProbes;

    class LoadProbe : public Object
    {
    public:
        LoadProbe(MemoryLabel label, CreationMode mode)
            : Object(label, mode) {}
        int GetClassIDVirtual() const override { return kLoadProbeClassID; }
        void AwakeFromLoad(AwakeFromLoadMode mode) override
        {
            std::lock_guard<std::mutex> lock(gProbes.mutex);
            gProbes.awakes.push_back(ProbeAwake{ GetInstanceID(), (int)mode });
        }
        // The inner scope gives the mutex back before the hook runs. A hook may block until the
        // main thread releases it, and the main thread calls AwokenIDs in the meantime: with the
        // mutex still held both would wait forever.
        void AwakeOnLoadingThread() override
        {
            {
                std::lock_guard<std::mutex> lock(gProbes.mutex);
                gProbes.loadingThread.push_back(GetInstanceID());
            }
            if (gProbes.onLoadingThread != nullptr)
                gProbes.onLoadingThread(*this);
        }

        int32_t m_Value = 0;
        PPtr<Object> m_Ref;

        // Used for writing as well as reading, hence the IsReading test. The hook comes after both
        // fields, so it sees a filled probe while the manager is still inside the read, the one
        // time at which file IDs can be translated.
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(m_Value);
            TRANSFER(m_Ref);
            if (transfer.IsReading() && gProbes.onRead != nullptr)
                gProbes.onRead(*this);
        }
        DUROZ_IMPLEMENT_TEST_SERIALIZE()
    };

    // Without DUROZ_BINARY_DIR the fixtures are looked for below the current directory.
    std::string FixturePath(const std::string& name)
    {
        const char* binary = getenv("DUROZ_BINARY_DIR");
        return std::string(binary != nullptr ? binary : ".") + "/fixtures/serialized/" + name;
    }

    std::vector<unsigned char> ToVector(const dynamic_array<uint8_t>& bytes) { return std::vector<unsigned char>(bytes.begin(), bytes.end()); }

    // A file of probes written with the engine's writer.
    class ProbeFile
    {
    public:
        // The probe is returned so that a test can still set its reference. Tests do so after this
        // call and rely on the writer taking the field values when WriteToBuffer runs, not here.
        LoadProbe* Add(int32_t localID, int32_t value)
        {
            LoadProbe* probe = m_Objects.Create<LoadProbe>();
            probe->m_Value = value;
            m_Writer.AddObject(localID, *probe);
            return probe;
        }
        // For objects made elsewhere, such as TestScript. Adopt puts the object with those that
        // Create made; the caller keeps a reference to change fields before the file is written.
        Object& AddObject(int32_t localID, Object& object)
        {
            m_Objects.Adopt(&object);
            m_Writer.AddObject(localID, object);
            return object;
        }
        // Answers the file ID to use in Refer. The first external gets 1, because file ID 0 stands
        // for the file itself.
        int AddExternal(const std::string& path)
        {
            FileIdentifier identifier;
            identifier.pathName = path.c_str();
            return m_Writer.AddExternal(identifier);
        }
        // A reference written as (file ID, local ID) whatever the file lists.
        void Refer(LoadProbe* from, int fileID, int32_t localID)
        {
            m_NextStandIn -= 2;
            m_Writer.AddExternalObject(m_NextStandIn, fileID, localID);
            from->m_Ref.SetInstanceID(m_NextStandIn);
        }
        // Serialises anew on each call, so changes made to the probes since the last call are
        // included.
        std::vector<unsigned char> Bytes()
        {
            dynamic_array<uint8_t> bytes(kMemTempAlloc);
            EXPECT_TRUE(m_Writer.WriteToBuffer(bytes));
            return ToVector(bytes);
        }
        std::string Write(TemporaryTestFolder& folder, const std::string& name) { return folder.Write(name, Bytes()); }

    private:
        // Declared before the writer and so destroyed after it: the writer does not outlive the
        // objects it was given.
        TestObjects m_Objects;
        SerializedFileWriter m_Writer;
        int m_NextStandIn = -2000000;
    };

    // Loads the object if it is not in memory yet. The class check keeps the cast valid; a missing
    // object and one of another class both answer null.
    LoadProbe* Resolve(int instanceID)
    {
        Object* object = PPtr<Object>::FromInstanceID(instanceID).Resolve();
        return object != nullptr && object->GetClassID() == kLoadProbeClassID ? static_cast<LoadProbe*>(object) : nullptr;
    }

    class PersistentManagerTest : public ::testing::Test
    {
    protected:
        // The class is registered before a manager exists, so no file can be read while LoadProbe
        // is unknown. ASSERT_NE ends the test here if there is no manager, since PM dereferences
        // the pointer unchecked.
        void SetUp() override
        {
            RegisterClassRTTI(kLoadProbeClassID, kClassID_Object, "LoadProbe", (int)sizeof(LoadProbe), &ProduceObject<LoadProbe>, false);
            gProbes.Reset();
            CreatePathNamePersistentManager();
            ASSERT_NE(nullptr, GetPersistentManager());
        }
        // Objects go before the manager, because destroying a persistent object reaches into the
        // manager to untie it from its file. They are gathered into an array first, so the loop
        // does not walk a collection that the destruction changes.
        void TearDown() override
        {
            gProbes.Reset();
            dynamic_array<Object*> live(kMemTempAlloc);
            FindObjectsOfType(kClassID_Object, &live, false);
            for (Object* object : live)
                DestroySingleObject(object);
            DeletePersistentManager();
            EXPECT_EQ(nullptr, GetPersistentManager());
        }

        static PersistentManager& PM() { return *GetPersistentManager(); }
        // Gives the pair an ID on its first use and the same one afterwards, without opening the
        // file. A new pair takes the next even number, so an added call shifts the IDs expected
        // further down in a test.
        static int ID(const std::string& path, int32_t localID) { return PM().GetInstanceIDFromPathAndLocalID(path.c_str(), localID); }
        // The remapper is used under the manager's lock. False means that the ID is not tied to a
        // file, either because it was not given out or because the tie was cut.
        static bool Identifier(int instanceID, SerializedObjectIdentifier& identifier)
        {
            PM().Lock();
            const bool found = PM().GetRemapper().InstanceIDToSerializedObjectIdentifier(instanceID, identifier);
            PM().Unlock();
            return found;
        }
        // Looks up without inserting, so asking does not change the table; an unknown path answers
        // -1.
        static int FileIndex(const std::string& path) { return PM().InsertPathName(path.c_str(), false); }
        // A file of probes 1 to count, each valued by its local ID; answers its path.
        std::string WriteNumberedProbes(const char* name, int count)
        {
            // The ProbeFile lives just for this call; the test goes on with the file on disk.
            ProbeFile file;
            for (int local = 1; local <= count; local++)
                file.Add(local, local);
            return file.Write(m_Folder, name);
        }

        // A member of the fixture, so it is destroyed after TearDown: the files stay on disk until
        // the manager that may have them open is gone.
        TemporaryTestFolder m_Folder;
    };
}

// Follows one fixture file from numbering to loading, then moves the ID counters with
// RaiseInstanceIDFloor and checks that IDs already given stay put.
TEST_F(PersistentManagerTest, FixtureObjectsLoadOnFirstReferenceWithStableIDs)
{
    const std::string path = FixturePath("v9_le_basic.assets");
    // The first seven pairs of a fresh manager: local 1 gets 2, local 2 gets 4, and so on to 14
    // for local 7.
    for (int local = 1; local <= 7; local++)
        EXPECT_EQ(2 * local, ID(path, local));
    EXPECT_EQ(10, ID(path, 5));
    EXPECT_FALSE(PM().IsFileLoaded(path.c_str())) << "giving IDs opens nothing";
    EXPECT_EQ(nullptr, FindObjectByInstanceIDLocked(10));

    Object* text = nullptr;
    {
        // Captures what the load logs, which is not under test here.
        ScopedLogCapture quiet;
        text = PPtr<Object>::FromInstanceID(10).Resolve();
    }
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(kClassID_TextAsset, text->GetClassID());
    EXPECT_EQ(10, text->GetInstanceID());
    EXPECT_TRUE(text->IsPersistent());
    EXPECT_EQ(text, FindObjectByInstanceIDLocked(10));
    EXPECT_EQ(text, PPtr<Object>::FromInstanceID(10).Resolve());
    EXPECT_TRUE(PM().IsFileLoaded(path.c_str()));
    EXPECT_EQ(kClassID_TextAsset, PM().GetClassIDFromPathAndLocalID(path.c_str(), 5));
    // ID 12 went to local 6 above. Availability is asked of the file's object list.
    EXPECT_TRUE(PM().IsObjectAvailable(12));

    // Opening the file entered its externals, without opening them.
    EXPECT_GE(FileIndex("sharedassets1.assets"), 0);
    EXPECT_GE(FileIndex("Library/Duroz Default Resources"), 0);
    EXPECT_FALSE(PM().IsFileLoaded("sharedassets1.assets"));

    // The next new pair gets 10002 instead of 16. Local 7 already had 14 and keeps it.
    PM().RaiseInstanceIDFloor();
    EXPECT_EQ(10002, ID(path, 8));
    EXPECT_EQ(10004, ID(path, 9));
    EXPECT_EQ(14, ID(path, 7));
    Object* runtime = CreateObjectFromClassID(kLoadProbeClassID, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(nullptr, runtime);
    // Objects made at run time count downwards from zero, and the floor moves that counter as
    // well.
    EXPECT_LE(runtime->GetInstanceID(), -10002);
    // A counter already above the floor is kept.
    PM().RaiseInstanceIDFloor();
    // The last ID was 10004. Had the second call set the counter back, this would be 10002 again,
    // an ID local 8 already has.
    EXPECT_EQ(10006, ID(path, 10));
}

// The table is keyed by the folded path but stores the spelling it saw first, and that spelling is
// the one used to open the file.
TEST_F(PersistentManagerTest, PathsDifferingInLetterCaseShareOneIndexWithTheFirstSpelling)
{
    const std::string path = FixturePath("v9_le_basic.assets");
    const std::string shouted = FixturePath("V9_LE_BASIC.ASSETS");
    const int index = PM().InsertPathName(path.c_str(), true);
    EXPECT_EQ(index, PM().InsertPathName(shouted.c_str(), true));
    EXPECT_EQ(index, PM().InsertPathName(shouted.c_str(), false));
    EXPECT_EQ(path, PM().PathIDToPathName(index).c_str());
    EXPECT_EQ(path, PM().PathIDToFileIdentifier(index).pathName.c_str());
    // IDs belong to a pair of file index and local ID, so two spellings that share an index share
    // their IDs too.
    EXPECT_EQ(ID(path, 5), ID(shouted, 5));
    {
        ScopedLogCapture quiet;
        EXPECT_NE(nullptr, PPtr<Object>::FromInstanceID(ID(shouted, 5)).Resolve()) << "opened under the first spelling";
    }

    // Only A to Z are folded.
    EXPECT_NE(PM().InsertPathName("\xC3\x84.assets", true), PM().InsertPathName("\xC3\xA4.assets", true));
    // A lookup that may not insert. The -1 also shows that the lookups above did not enter more
    // than they were asked to.
    EXPECT_EQ(-1, PM().InsertPathName("never/inserted", false));
    EXPECT_EQ("", PM().PathIDToPathName(1000));

    // A spelling inserted first that names no file on this file system stays the file's name.
    const int other = PM().InsertPathName(FixturePath("V9_LE_SMALL.assets").c_str(), true);
    EXPECT_EQ(other, PM().InsertPathName(FixturePath("v9_le_small.assets").c_str(), true));
    // The index holds the upper-case name, so the open looks for a file that is not there, even
    // though the ID was asked for with the right spelling.
    EXPECT_EQ(nullptr, PPtr<Object>::FromInstanceID(ID(FixturePath("v9_le_small.assets"), 3)).Resolve());
    EXPECT_FALSE(PM().IsFileLoaded(FixturePath("v9_le_small.assets").c_str()));
}

// Loading follows references one step at a time. Reading probe 1 numbers probe 2, and reading
// probe 2 numbers an object in another file; the targets load when the test resolves them.
TEST_F(PersistentManagerTest, ReadingAReferenceGivesTheTargetAnIDWithoutOpeningItsFile)
{
    ProbeFile other;
    other.Add(9, 99);
    const std::string otherPath = other.Write(m_Folder, "other.assets");

    ProbeFile file;
    LoadProbe* first = file.Add(1, 11);
    LoadProbe* second = file.Add(2, 22);
    LoadProbe* unlisted = file.Add(3, 33);
    file.Add(4, 44);
    first->m_Ref = second;
    const int external = file.AddExternal(otherPath);
    file.Refer(second, external, 9);
    // The file lists one external, so file ID 5 points past the list.
    file.Refer(unlisted, 5, 3);
    const std::string path = file.Write(m_Folder, "level.assets");

    LoadProbe* readFirst = Resolve(ID(path, 1));
    ASSERT_NE(nullptr, readFirst);
    EXPECT_EQ(11, readFirst->m_Value);
    EXPECT_TRUE(readFirst->IsPersistent());
    // One awake, for ID 2: the reference to probe 2 was read but not followed.
    EXPECT_EQ((std::vector<int>{ 2 }), gProbes.AwokenIDs());
    EXPECT_EQ(kAwakeLoadedOnMainThread, gProbes.awakes[0].mode);
    EXPECT_FALSE(readFirst->m_Ref.IsResolved());
    EXPECT_EQ(ID(path, 2), readFirst->m_Ref.GetInstanceID());

    LoadProbe* readSecond = static_cast<LoadProbe*>(readFirst->m_Ref.Resolve());
    ASSERT_NE(nullptr, readSecond);
    EXPECT_EQ(22, readSecond->m_Value);
    const int target = readSecond->m_Ref.GetInstanceID();
    ASSERT_NE(0, target);
    // The ID alone is enough to find the target again: the remapper holds its file index and local
    // ID although that file has not been opened.
    SerializedObjectIdentifier identifier;
    ASSERT_TRUE(Identifier(target, identifier));
    EXPECT_EQ(FileIndex(otherPath), identifier.serializedFileIndex);
    EXPECT_EQ(9, identifier.localIdentifierInFile);
    EXPECT_FALSE(PM().IsFileLoaded(otherPath.c_str()));
    EXPECT_EQ(nullptr, FindObjectByInstanceIDLocked(target));

    LoadProbe* readTarget = static_cast<LoadProbe*>(readSecond->m_Ref.Resolve());
    ASSERT_NE(nullptr, readTarget);
    EXPECT_EQ(99, readTarget->m_Value);
    EXPECT_TRUE(PM().IsFileLoaded(otherPath.c_str()));

    // A local file ID the file does not list, and local ID 0, read as null.
    EXPECT_EQ(0, Resolve(ID(path, 3))->m_Ref.GetInstanceID());
    EXPECT_EQ(0, Resolve(ID(path, 4))->m_Ref.GetInstanceID());
    // Outside a read there is no current file.
    EXPECT_EQ(0, SerializedObjectIdentifierToInstanceID(0, 2));
}

namespace
{
    // The first three members are filled by the test before the read, the other two by the hook
    // during it. It sits in a global because the hook takes nothing but the probe.
    struct TranslationProbe
    {
        int otherFileObject = 0;
        int listedObject = 0;
        int ownObject = 0;
        std::vector<std::pair<int32_t, int32_t>> results;
        int backToOtherFileObject = 0;
    };
    TranslationProbe gTranslation;

    std::pair<int32_t, int32_t> Translate(int instanceID)
    {
        // Starts at -1, which is not an expected result, so the (0, 0) pairs prove that the call
        // wrote both values.
        int32_t fileID = -1;
        int32_t pathID = -1;
        InstanceIDToSerializedObjectIdentifier(instanceID, fileID, pathID);
        return std::make_pair(fileID, pathID);
    }

    // The order of these calls is the order of the expected list in the test. The first object is
    // translated twice to show that its file is appended once and found the second time.
    void TranslateDuringRead(LoadProbe&)
    {
        TranslationProbe& t = gTranslation;
        t.results.push_back(Translate(t.otherFileObject));
        t.results.push_back(Translate(t.otherFileObject));
        t.results.push_back(Translate(t.listedObject));
        t.results.push_back(Translate(t.ownObject));
        // An ID that was given to nobody, and after it null, both come out as (0, 0).
        t.results.push_back(Translate(123456));
        t.results.push_back(Translate(0));
        // File ID 2 exists because the first translation above appended it; the way back has to
        // come after it.
        t.backToOtherFileObject = SerializedObjectIdentifierToInstanceID(2, 6);
    }
}

// References are translated relative to the file being read, so the translations run from a hook
// inside the read of probe 1.
TEST_F(PersistentManagerTest, WritingAReferenceToAnUnlistedFileAppendsOneExternal)
{
    ProbeFile file;
    file.Add(1, 1);
    file.Add(3, 3);
    const int external = file.AddExternal(m_Folder.Path() + "/listed.assets");
    EXPECT_EQ(1, external);
    const std::string path = file.Write(m_Folder, "writer.assets");
    const std::string unlisted = m_Folder.Path() + "/unlisted.assets";

    gTranslation = TranslationProbe();
    gTranslation.otherFileObject = ID(unlisted, 6);
    gTranslation.listedObject = ID(m_Folder.Path() + "/listed.assets", 9);
    gTranslation.ownObject = ID(path, 3);
    // Set just for this one read: a further probe read with the hook in place would append more
    // results.
    gProbes.onRead = TranslateDuringRead;
    ASSERT_NE(nullptr, Resolve(ID(path, 1)));
    gProbes.onRead = nullptr;

    using Pair = std::pair<int32_t, int32_t>;
    EXPECT_EQ((std::vector<Pair>{ Pair(2, 6), Pair(2, 6), Pair(1, 9), Pair(0, 3), Pair(0, 0), Pair(0, 0) }), gTranslation.results);
    EXPECT_EQ(gTranslation.otherFileObject, gTranslation.backToOtherFileObject);
    PM().Lock();
    SerializedFile* opened = PM().GetSerializedFileForPath(path.c_str());
    ASSERT_NE(nullptr, opened);
    // File ID n is entry n - 1 of this list: the listed file has ID 1 and sits at 0, the appended
    // one has ID 2 and sits at 1.
    ASSERT_EQ(2u, opened->GetExternalRefs().size());
    EXPECT_EQ(unlisted, opened->GetExternalRefs()[1].pathName.c_str());
    PM().Unlock();
    EXPECT_EQ(Pair(0, 0), Translate(gTranslation.ownObject)) << "no current file outside a read";
}

// Companion files share the name of the serialized file plus an ending: .res fills the default
// slot, .resG the GPU slot and .resS the streamed slot. A slot without a file stays null.
TEST_F(PersistentManagerTest, ResourceImagesBesideAFileFillTheirSlots)
{
    const std::string path = FixturePath("v9_le_resource_images.assets");
    // Held for as long as the file pointer and the images reached through it are in use.
    PM().Lock();
    SerializedFile* file = PM().GetSerializedFileForPath(path.c_str());
    ASSERT_NE(nullptr, file);
    const ResourceImageGroup& images = file->GetResourceImageGroup();
    ASSERT_NE(nullptr, images.resourceImages[kResourceImageGPU]);
    EXPECT_EQ(nullptr, images.resourceImages[kResourceImageDefault]);
    ASSERT_NE(nullptr, images.resourceImages[kResourceImageStreamed]);
    const ResourceImage& gpu = *images.resourceImages[kResourceImageGPU];
    // The GPU image is in memory as a whole; the fixture's byte i has the value i, so a shifted or
    // cut read shows up.
    ASSERT_EQ(64u, gpu.GetSize());
    for (size_t i = 0; i < 64; i++)
        EXPECT_EQ(i, gpu.GetData()[i]);
    EXPECT_FALSE(gpu.IsStreamed());
    const ResourceImage& streamed = *images.resourceImages[kResourceImageStreamed];
    // A streamed image has no bytes in memory and keeps the path from which they can be read
    // later.
    EXPECT_TRUE(streamed.IsStreamed());
    EXPECT_EQ(nullptr, streamed.GetData());
    EXPECT_EQ(path + ".resS", streamed.GetPath().c_str());
    EXPECT_EQ(0, file->GetOptions() & kIsBuiltinResourcesFile);
    PM().Unlock();

    ProbeFile written;
    written.Add(1, 1);
    const std::string all = written.Write(m_Folder, "all.assets");
    // Written before the file is first opened, so that the open finds the three companions beside
    // it.
    m_Folder.Write("all.assets.res", std::vector<unsigned char>{ 7, 8, 9 });
    m_Folder.Write("all.assets.resG", std::vector<unsigned char>{ 1 });
    m_Folder.Write("all.assets.resS", std::vector<unsigned char>{ 2 });
    PM().Lock();
    SerializedFile* withAll = PM().GetSerializedFileForPath(all.c_str());
    ASSERT_NE(nullptr, withAll);
    const ResourceImage* plain = withAll->GetResourceImageGroup().resourceImages[kResourceImageDefault];
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(3u, plain->GetSize());
    EXPECT_EQ(9, plain->GetData()[2]);
    EXPECT_NE(nullptr, withAll->GetResourceImageGroup().resourceImages[kResourceImageGPU]);
    EXPECT_NE(nullptr, withAll->GetResourceImageGroup().resourceImages[kResourceImageStreamed]);
    PM().Unlock();
}

// A built-in path such as "Library/Duroz Default Resources" names no file of its own. The remaps
// set from the data folder lead it to the real file there, and loading through it marks both file
// and objects.
TEST_F(PersistentManagerTest, BuiltinResourcesAreFoundThroughTheStartUpRemaps)
{
    const std::string data = m_Folder.Path() + "/Data";
    ASSERT_EQ(0, mkdir(data.c_str(), 0755));
    ProbeFile file;
    file.Add(1, 5);
    const std::string resources = m_Folder.Write("Data/duroz default resources", file.Bytes());

    SetupBuiltinResourceRemaps(data.c_str());
    EXPECT_EQ(resources, PM().RemapToAbsolutePath("Library/Duroz Default Resources").c_str());
    EXPECT_EQ("Resources/duroz_builtin_extra", PM().RemapToAbsolutePath("resources/duroz_builtin_extra"));
    // The check goes by name and ignores letter case. It compares the whole name, so a known name
    // with one more character at the end is refused.
    EXPECT_TRUE(IsBuiltinResourcesFile("LIBRARY/duroz default resources"));
    EXPECT_TRUE(IsBuiltinResourcesFile("library/duroz_web_old"));
    EXPECT_TRUE(IsBuiltinResourcesFile("library/duroz editor resources"));
    EXPECT_FALSE(IsBuiltinResourcesFile("library/duroz default resources2"));

    LoadProbe* probe = Resolve(ID("library/duroz default resources", 1));
    ASSERT_NE(nullptr, probe);
    EXPECT_EQ(5, probe->m_Value);
    // LoadProbe transfers no hide flags, so the 15 is put on by the load because the file is a
    // built-in one.
    EXPECT_EQ(15, probe->GetHideFlags());
    PM().Lock();
    EXPECT_NE(0, PM().GetSerializedFileForPath("library/duroz default resources")->GetOptions() & kIsBuiltinResourcesFile);
    PM().Unlock();

    // The file goes first, since rmdir removes only an empty directory.
    unlink(resources.c_str());
    rmdir(data.c_str());
}

// A remap is found in whatever letter case it is asked for; the first target set for a path wins
// until the remap is removed.
TEST_F(PersistentManagerTest, PathRemapsIgnoreCaseKeepTheFirstTargetAndCanBeRemoved)
{
    PM().SetPathRemap("Some/Path", "/first/target");
    EXPECT_EQ("/first/target", PM().RemapToAbsolutePath("some/PATH"));
    PM().SetPathRemap("SOME/path", "/second/target");
    EXPECT_EQ("/first/target", PM().RemapToAbsolutePath("Some/Path"));
    // The two ends of the folded range A to Z.
    PM().SetPathRemap("a", "/a");
    PM().SetPathRemap("z", "/z");
    EXPECT_EQ("/a", PM().RemapToAbsolutePath("A"));
    EXPECT_EQ("/z", PM().RemapToAbsolutePath("Z"));

    const core::string saved = GetCurrentDirectoryString();
    SetCurrentDirectory("/data/folder");
    // From here on the path has no remap, so the answer is the current directory followed by the
    // path as it was asked for, in its own letter case.
    PM().SetPathRemap("some/path", "");
    EXPECT_EQ("/data/folder/Some/Path", PM().RemapToAbsolutePath("Some/Path"));
    PM().SetPathRemap("never/remapped", "");
    // An absolute path without a remap comes back unchanged; the current directory is put in front
    // of relative ones.
    EXPECT_EQ("/absolute/file", PM().RemapToAbsolutePath("/absolute/file"));
    EXPECT_EQ("/data/folder/mainData", PM().RemapToAbsolutePath("mainData"));
    // The current directory outlasts the test's manager, so later tests would otherwise start in
    // /data/folder.
    SetCurrentDirectory(saved);
}

// Probes 1 and 2 can be loaded; 3 and 4 are listed in the file but have classes of which no object
// can be made. That separates being listed, which the class query answers, from being available.
TEST_F(PersistentManagerTest, ReloadAvailabilityAndClassQueries)
{
    ProbeFile file;
    file.Add(1, 11);
    file.Add(2, 22);
    TestScript& unregistered = static_cast<TestScript&>(file.AddObject(3, *CreateTestObject<TestScript>()));
    unregistered.m_ClassID = 1500;
    // m_ClassID alone is not enough: the ID has to be carried over to the object's flags before
    // the file is written with it.
    unregistered.WriteClassIDToFlags();
    TestScript& abstractClass = static_cast<TestScript&>(file.AddObject(4, *CreateTestObject<TestScript>()));
    abstractClass.m_ClassID = kClassID_Behaviour;
    abstractClass.WriteClassIDToFlags();
    const std::string path = file.Write(m_Folder, "queries.assets");

    EXPECT_TRUE(PM().IsObjectAvailable(ID(path, 1)));
    EXPECT_FALSE(PM().IsObjectAvailable(ID(path, 3)));
    EXPECT_FALSE(PM().IsObjectAvailable(ID(path, 4)));
    // Local 9 is not in the file. The two lines after it ask with null and with a negative ID, the
    // kind run-time objects have, which lead to no file.
    EXPECT_FALSE(PM().IsObjectAvailable(ID(path, 9)));
    EXPECT_FALSE(PM().IsObjectAvailable(0));
    EXPECT_FALSE(PM().IsObjectAvailable(-12));
    EXPECT_EQ(kLoadProbeClassID, PM().GetClassIDFromPathAndLocalID(path.c_str(), 2));
    // The class query reports what the file lists, registered or not; -1 stands for an object or a
    // file that is not there.
    EXPECT_EQ(1500, PM().GetClassIDFromPathAndLocalID(path.c_str(), 3));
    EXPECT_EQ(-1, PM().GetClassIDFromPathAndLocalID(path.c_str(), 9));
    EXPECT_EQ(-1, PM().GetClassIDFromPathAndLocalID((m_Folder.Path() + "/missing.assets").c_str(), 1));

    LoadProbe* probe = Resolve(ID(path, 1));
    ASSERT_NE(nullptr, probe);
    // Changed in memory so that the reload is visible: 500 goes back to the 11 on disk, in the
    // same object.
    probe->m_Value = 500;
    EXPECT_TRUE(PM().ReloadFromDisk(probe));
    EXPECT_EQ(11, probe->m_Value);
    // One awake from the load and one from the reload.
    EXPECT_EQ(2u, gProbes.AwokenIDs().size());
    EXPECT_EQ(kAwakeLoadedOnMainThread, gProbes.awakes[1].mode);

    LogEntryCapture log;
    TestObjects made;
    EXPECT_FALSE(PM().ReloadFromDisk(made.Create<LoadProbe>()));
    EXPECT_EQ(1, log.Count("Trying to reload asset from disk that is not stored on disk"));
    LoadProbe* second = Resolve(ID(path, 2));
    ASSERT_NE(nullptr, second);
    PM().Lock();
    // Takes the entry out of the open file while the object stays in memory. The object still
    // knows its file, so the reload fails at a later step than for the run-time probe and logs
    // another message.
    PM().GetSerializedFileForPath(path.c_str())->DestroyObject(2);
    PM().Unlock();
    EXPECT_FALSE(PM().ReloadFromDisk(second));
    EXPECT_EQ(1, log.Count("Trying to reload asset but can't find object on disk"));
    EXPECT_FALSE(PM().ReloadFromDisk(nullptr));
}

// A failed open leaves nothing behind that would stop a later attempt, and the ID given before the
// failure still leads to the object once the file is readable.
TEST_F(PersistentManagerTest, AFileThatFailsToOpenIsTriedAgainOnTheNextReference)
{
    // 64 equal bytes, so that a file exists but its header cannot be read. A file that does not
    // exist is the other case, at the end of the test.
    const std::string path = m_Folder.Write("late.assets", std::vector<unsigned char>(64, 0xEE));
    const int id = ID(path, 1);
    {
        ScopedLogCapture quiet;
        EXPECT_EQ(nullptr, Resolve(id));
    }
    EXPECT_FALSE(PM().IsFileLoaded(path.c_str()));
    ProbeFile file;
    file.Add(1, 8);
    file.Write(m_Folder, "late.assets");
    LoadProbe* probe = Resolve(id);
    ASSERT_NE(nullptr, probe);
    EXPECT_EQ(8, probe->m_Value);

    // No file at all is no error: the reference stays null.
    LogEntryCapture log;
    EXPECT_EQ(nullptr, Resolve(ID(m_Folder.Path() + "/absent.assets", 1)));
    EXPECT_EQ(0u, log.Size());
}

// Splits a load in two. The loading half reads the file and leaves the objects pending, outside
// the object map; the integrating half registers and awakes them.
TEST_F(PersistentManagerTest, AWholeFileReadOnTheLoadingThreadWaitsForItsAwakeInIDOrder)
{
    ProbeFile file;
    for (int local = 1; local <= 4; local++)
        file.Add(local, local * 10);
    const std::string path = file.Write(m_Folder, "threaded.assets");
    // IDs given in reverse local order: reading follows local IDs, awaking follows IDs.
    for (int local = 4; local >= 1; local--)
        EXPECT_EQ(2 * (5 - local), ID(path, local));

    float published = 0.0f;
    // The total starts at 0 and the load adds its four objects. With 4 of 4 done, the published
    // value is the full share of 0.5.
    LoadProgress progress(&published, 0.5f, 0.0f);
    // No list and a count of -1 ask for the file's whole contents.
    PM().LoadFileCompletelyThreaded(path.c_str(), nullptr, nullptr, -1, false, &progress);
    EXPECT_FLOAT_EQ(4.0f, progress.total);
    EXPECT_FLOAT_EQ(4.0f, progress.done);
    EXPECT_FLOAT_EQ(0.5f, published);
    // Local IDs 1 to 4 have the IDs 8, 6, 4 and 2, so this is the file's order.
    EXPECT_EQ((std::vector<int>{ 8, 6, 4, 2 }), gProbes.LoadedOnLoadingThread());
    EXPECT_TRUE(gProbes.AwokenIDs().empty());
    EXPECT_TRUE(PM().HasThreadedObjectsToIntegrate());
    for (int id = 2; id <= 8; id += 2)
    {
        // Pending objects are hidden from the object map, yet a threaded read for the same ID
        // hands out the waiting object.
        EXPECT_EQ(nullptr, FindObjectByInstanceIDLocked(id));
        EXPECT_TRUE(PM().IsThreadedLoading(id));
        EXPECT_TRUE(PM().IsObjectAvailable(id));
        Object* pending = PM().ReadObjectThreaded(id);
        ASSERT_NE(nullptr, pending);
        EXPECT_EQ(id, pending->GetInstanceID());
    }
    EXPECT_EQ(4u, gProbes.LoadedOnLoadingThread().size()) << "pending objects are not read again";

    // Integration without the loading thread's permission does nothing.
    PM().IntegrateThreadedObjects(10.0f);
    EXPECT_TRUE(gProbes.AwokenIDs().empty());

    // Needs no permission and no budget: it empties the list before it returns.
    PM().IntegrateAllThreadedObjects();
    EXPECT_FALSE(PM().HasThreadedObjectsToIntegrate());
    EXPECT_EQ((std::vector<int>{ 2, 4, 6, 8 }), gProbes.AwokenIDs());
    for (int id = 2; id <= 8; id += 2)
    {
        LoadProbe* probe = static_cast<LoadProbe*>(FindObjectByInstanceIDLocked(id));
        ASSERT_NE(nullptr, probe);
        EXPECT_TRUE(probe->IsPersistent());
        EXPECT_EQ(kAwakeFromLoadQueue, gProbes.awakes[id / 2 - 1].mode);
        // Undoes the reversed numbering: ID 2 is local 4 with the value 40, ID 8 is local 1 with
        // 10.
        EXPECT_EQ((5 - id / 2) * 10, probe->m_Value);
    }

    // Loaded already: nothing is read twice.
    PM().LoadFileCompletelyThreaded(path.c_str(), nullptr, nullptr, -1, false, nullptr);
    EXPECT_EQ(4u, gProbes.LoadedOnLoadingThread().size());
    EXPECT_FALSE(PM().HasThreadedObjectsToIntegrate());
}

namespace
{
    // Filled without a mutex, as the load that runs the hook is called on the test's own thread.
    std::vector<std::pair<int, SerializedObjectIdentifier>> gDuringLoad;

    void RecordIdentifierDuringLoad(LoadProbe& probe)
    {
        SerializedObjectIdentifier identifier;
        PersistentManager& manager = *GetPersistentManager();
        // The hook takes the manager's lock itself, and holds it just for the lookup.
        manager.Lock();
        manager.GetRemapper().InstanceIDToSerializedObjectIdentifier(probe.GetInstanceID(), identifier);
        manager.Unlock();
        gDuringLoad.push_back(std::make_pair(probe.GetInstanceID(), identifier));
    }
}

// With preallocation the IDs come from one block laid out by local ID. The objects are tied to the
// file while they load, so that references among them resolve, and are untied and no longer
// persistent afterwards.
TEST_F(PersistentManagerTest, PreallocatedIDsFollowTheLocalIDsAndUntieTheObjectsFromTheirFile)
{
    // Uses up the IDs 2 and 4, so that the block starts at 6 and a base wrongly taken as 0 would
    // be noticed.
    ID(m_Folder.Path() + "/earlier.assets", 1);
    ID(m_Folder.Path() + "/earlier.assets", 2);
    ProbeFile file;
    file.Add(1, 1);
    LoadProbe* third = file.Add(3, 3);
    file.Add(7, 7);
    file.Add(50, 50);
    // File ID 0 with local 50: an object of the same file that is not in the list below.
    file.Refer(third, 0, 50);
    const std::string path = file.Write(m_Folder, "level0");
    // Out of order on purpose of the check: IDs are answered at the positions of the list, while
    // their values follow the local IDs.
    const int32_t locals[] = { 7, 1, 3 };
    int ids[3] = { 0, 0, 0 };

    gDuringLoad.clear();
    gProbes.onLoadingThread = RecordIdentifierDuringLoad;
    PM().LoadFileCompletelyThreaded(path.c_str(), locals, ids, 3, true, nullptr);
    gProbes.onLoadingThread = nullptr;

    // Base 6: local L has 6 + 2L.
    EXPECT_EQ(20, ids[0]);
    EXPECT_EQ(8, ids[1]);
    EXPECT_EQ(12, ids[2]);
    const int fileIndex = FileIndex(path);
    ASSERT_EQ(3u, gDuringLoad.size());
    for (size_t i = 0; i < gDuringLoad.size(); i++)
    {
        EXPECT_EQ(ids[i], gDuringLoad[i].first);
        EXPECT_EQ(fileIndex, gDuringLoad[i].second.serializedFileIndex);
        EXPECT_EQ(locals[i], gDuringLoad[i].second.localIdentifierInFile);
    }
    SerializedObjectIdentifier identifier;
    // The same IDs that were tied during the load now lead to no file.
    for (int id : ids)
        EXPECT_FALSE(Identifier(id, identifier)) << id;

    PM().IntegrateAllThreadedObjects();
    EXPECT_EQ((std::vector<int>{ 8, 12, 20 }), gProbes.AwokenIDs());
    LoadProbe* readThird = static_cast<LoadProbe*>(FindObjectByInstanceIDLocked(12));
    ASSERT_NE(nullptr, readThird);
    EXPECT_FALSE(readThird->IsPersistent());
    // A reference past the block got an ID of its own above it, tied to the file.
    EXPECT_EQ(22, readThird->m_Ref.GetInstanceID());
    ASSERT_TRUE(Identifier(22, identifier));
    EXPECT_EQ(50, identifier.localIdentifierInFile);
    // Local 3 had 12, but that tie is gone. Asking again makes a new pair, and 22 is already
    // taken.
    EXPECT_EQ(24, ID(path, 3)) << "the block is spent";
}

// Some local IDs do not fit the rule of base plus twice the local ID. Such a list gets ordinary
// IDs, one after the other, and its objects stay tied to the file and persistent.
TEST_F(PersistentManagerTest, LocalIDsThatWouldWrapOrCollideAreGivenIDsThroughTheRemapper)
{
    struct Case
    {
        const char* name;
        std::vector<int32_t> locals;
    };
    // 0x40000000 doubled is 2 to the power of 31, one more than an int holds, and 0x7FFFFFF0 goes
    // far beyond. -4 would land eight below the base, among IDs already given or below zero. In
    // the mixed lists one such local ID sends its neighbour through the remapper too.
    const Case cases[] = {
        { "negative", { -4, 2 } },
        { "huge", { 2, 0x7FFFFFF0 } },
        { "half", { 0x40000000 } },
        { "zero", { 0, 3 } },
    };
    for (const Case& c : cases)
    {
        ProbeFile file;
        for (int32_t local : c.locals)
            file.Add(local, local / 2);
        const std::string path = file.Write(m_Folder, std::string(c.name) + ".level");
        // Takes one ID right before the load, as a mark of where the counter stands.
        const int before = ID(m_Folder.Path() + "/" + c.name + ".other", 1);

        std::vector<int> ids(c.locals.size(), 0);
        PM().LoadFileCompletelyThreaded(path.c_str(), c.locals.data(), ids.data(), (int)c.locals.size(), true, nullptr);
        PM().IntegrateAllThreadedObjects();

        std::vector<int> sorted(ids);
        std::sort(sorted.begin(), sorted.end());
        // After sorting, equal IDs would be neighbours.
        EXPECT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) << c.name;
        for (size_t i = 0; i < ids.size(); i++)
        {
            EXPECT_GT(ids[i], before) << c.name;
            EXPECT_EQ(0, ids[i] & 1) << c.name;
            // Distinct, even, above the mark and at most 2n past it: together these leave exactly
            // the next n IDs. By the block rule, local 2 of the second case would get the mark
            // plus 6, past its limit of plus 4.
            EXPECT_LE(ids[i], before + 2 * (int)ids.size()) << c.name << ": IDs come one by one";
            SerializedObjectIdentifier identifier;
            ASSERT_TRUE(Identifier(ids[i], identifier)) << c.name;
            EXPECT_EQ(c.locals[i], identifier.localIdentifierInFile) << c.name;
            LoadProbe* probe = static_cast<LoadProbe*>(FindObjectByInstanceIDLocked(ids[i]));
            ASSERT_NE(nullptr, probe) << c.name;
            EXPECT_TRUE(probe->IsPersistent()) << c.name;
            EXPECT_EQ(c.locals[i] / 2, probe->m_Value) << c.name;
        }
        // The counter moved by no more than the IDs handed out.
        EXPECT_EQ(sorted.back() + 2, ID(path, 12345)) << c.name;
    }
}

// Entries that need no reading are passed over but still counted as progress, so the progress
// reaches its total whatever the list holds.
TEST_F(PersistentManagerTest, LoadingAListSkipsNullLoadedUnknownAndRepeatedIDs)
{
    const std::string path = WriteNumberedProbes("list.assets", 3);
    const int a = ID(path, 1);
    const int b = ID(path, 2);
    const int c = ID(path, 3);
    ASSERT_NE(nullptr, Resolve(b));
    // Forgets the awake of b, which was loaded as preparation.
    gProbes.Reset();

    // In order: null, a new one, one already loaded, the first again, an ID given to nobody, and
    // another new one. Two of the six are read.
    const int list[] = { 0, a, b, a, 99998, c };
    float published = 0.0f;
    LoadProgress progress(&published, 1.0f, 6.0f);
    PM().LoadObjectsThreaded(list, 6, &progress);
    EXPECT_FLOAT_EQ(6.0f, progress.done);
    EXPECT_FLOAT_EQ(1.0f, published);
    EXPECT_EQ((std::vector<int>{ a, c }), gProbes.LoadedOnLoadingThread());
    EXPECT_TRUE(PM().IsThreadedLoading(a));
    EXPECT_FALSE(PM().IsThreadedLoading(b));

    // The main thread reaching a pending object awakes it at once.
    LoadProbe* early = Resolve(a);
    ASSERT_NE(nullptr, early);
    EXPECT_EQ(1, early->m_Value);
    EXPECT_FALSE(PM().IsThreadedLoading(a));
    EXPECT_EQ(early, FindObjectByInstanceIDLocked(a));
    EXPECT_EQ((std::vector<int>{ a }), gProbes.AwokenIDs());
    // Resolving a pending object integrates it and does not read it again, so its awake mode is
    // that of the queue and not that of a main-thread load.
    EXPECT_EQ(kAwakeFromLoadQueue, gProbes.awakes[0].mode);

    PM().IntegrateAllThreadedObjects();
    // One awake for a: the early one took it off the pending list.
    EXPECT_EQ((std::vector<int>{ a, c }), gProbes.AwokenIDs());
    // A null list and a count of 0 are both accepted and load nothing.
    PM().LoadObjectsThreaded(nullptr, 3, nullptr);
    PM().LoadObjectsThreaded(list, 0, nullptr);
}

namespace
{
    // Plays the loading thread that lends the main thread its permission to integrate and then
    // blocks, so it needs a thread of its own.
    int AllowIntegrationAndWaitEntry(void*)
    {
        GetPersistentManager()->AllowIntegrationAndWait();
        return 0;
    }

    // Atomic because they are the two signals between threads: one says that the hook has been
    // reached, the other lets it go on.
    std::atomic<bool> gHookEntered(false);
    std::atomic<bool> gReleaseHook(false);
    void BlockOnLoadingThread(LoadProbe&)
    {
        gHookEntered.store(true);
        while (!gReleaseHook.load())
            Thread::Sleep(0.001);
    }

    // Carries the ID into the thread and the result out. The result may be read once the thread
    // has been joined.
    struct ThreadedRead
    {
        int instanceID;
        Object* result;
    };
    int ReadObjectThreadedEntry(void* userData)
    {
        ThreadedRead& read = *static_cast<ThreadedRead*>(userData);
        read.result = GetPersistentManager()->ReadObjectThreaded(read.instanceID);
        return 0;
    }

    // Polls up to 20000 times with a short sleep between, then tries once more, so a hang becomes
    // a failed check. The condition may do work: the tests integrate inside it, and each poll is
    // then one integration call.
    template<class Condition>
    bool WaitFor(Condition condition)
    {
        for (int i = 0; i < 20000; i++)
        {
            if (condition())
                return true;
            Thread::Sleep(0.001);
        }
        return condition();
    }
}

// A budget of 0 still moves forward by one object per call, so a slow frame cannot stop a load
// altogether.
TEST_F(PersistentManagerTest, IntegrationWithinABudgetTakesAtLeastOneReadyObject)
{
    const std::string path = WriteNumberedProbes("budget.assets", 3);
    PM().LoadFileCompletelyThreaded(path.c_str(), nullptr, nullptr, -1, false, nullptr);

    Thread waiter;
    ASSERT_TRUE(waiter.Run(AllowIntegrationAndWaitEntry, nullptr));
    // Budget 0: one object per call once the loading thread allows it.
    bool first = WaitFor([]() {
        // The first calls may come before the waiter has given its permission and then do nothing.
        // Polling ends with the first awake, which leaves 4 and 6 pending.
        PM().IntegrateThreadedObjects(0.0f);
        EXPECT_LE(gProbes.AwokenIDs().size(), 1u);
        return !gProbes.AwokenIDs().empty();
    });
    EXPECT_TRUE(first);
    EXPECT_EQ((std::vector<int>{ 2 }), gProbes.AwokenIDs());
    EXPECT_TRUE(PM().HasThreadedObjectsToIntegrate());
    // A call may find the mutex briefly taken by the waiting thread and leave the rest for the next.
    EXPECT_TRUE(WaitFor([]() {
        // A budget large enough that time does not end the call.
        PM().IntegrateThreadedObjects(60.0f);
        return !PM().HasThreadedObjectsToIntegrate();
    }));
    EXPECT_EQ((std::vector<int>{ 2, 4, 6 }), gProbes.AwokenIDs());
    // Joined after the list is empty. The waiter blocks for the main thread's integration, so
    // waiting for it earlier would leave nobody to do the work.
    waiter.WaitForExit(false);
    for (int id = 2; id <= 6; id += 2)
        EXPECT_NE(nullptr, FindObjectByInstanceIDLocked(id));
}

// Holds an object between being read and being complete, by parking its reader inside
// AwakeOnLoadingThread, and checks that neither the awake queue nor the integration takes it in
// that state.
TEST_F(PersistentManagerTest, AnIncompleteFirstEntryStallsIntegration)
{
    ProbeFile file;
    file.Add(1, 77);
    const std::string path = file.Write(m_Folder, "stall.assets");
    const int id = ID(path, 1);

    // Reset before the thread starts; a value left at true would let the hook run straight
    // through.
    gHookEntered.store(false);
    gReleaseHook.store(false);
    gProbes.onLoadingThread = BlockOnLoadingThread;
    ThreadedRead read = { id, nullptr };
    Thread reader;
    ASSERT_TRUE(reader.Run(ReadObjectThreadedEntry, &read));
    // From here on the object is created and listed but not complete, which is the state under
    // test.
    ASSERT_TRUE(WaitFor([]() { return gHookEntered.load(); }));
    EXPECT_TRUE(PM().IsThreadedLoading(id));

    // Still the loading thread's: not handed to a queue.
    LoadAwakeQueue queue(kMemTempAlloc);
    PM().CopyThreadedObjectsToAwakeQueue(queue);
    for (int i = 0; i < LoadAwakeQueue::kQueueCount; i++)
        EXPECT_EQ(0u, queue.GetQueue(i).size());
    EXPECT_TRUE(PM().IsThreadedLoading(id));

    Thread waiter;
    ASSERT_TRUE(waiter.Run(AllowIntegrationAndWaitEntry, nullptr));
    {
        LogEntryCapture log;
        const char* const stalling = "Stalling Integration because ThreadAwake for object is not completed";
        // Repeats until the message appears, because an integration call made before the waiter's
        // permission does not get as far as looking at the entry.
        EXPECT_TRUE(WaitFor([&]() {
            PM().IntegrateThreadedObjects(0.0f);
            return log.Count(stalling) > 0;
        }));
        EXPECT_EQ(nullptr, FindObjectByInstanceIDLocked(id));
        EXPECT_TRUE(gProbes.AwokenIDs().empty());
    }

    gReleaseHook.store(true);
    // The reader is joined before the hook is cleared, as it is the thread that reads the hook,
    // and before its result is used.
    reader.WaitForExit(false);
    gProbes.onLoadingThread = nullptr;
    EXPECT_TRUE(WaitFor([]() {
        PM().IntegrateThreadedObjects(0.0f);
        return !PM().HasThreadedObjectsToIntegrate();
    }));
    waiter.WaitForExit(false);
    ASSERT_NE(nullptr, read.result);
    // The object the reader got back is the very one that integration registers.
    EXPECT_EQ(read.result, FindObjectByInstanceIDLocked(id));
    EXPECT_EQ((std::vector<int>{ id }), gProbes.AwokenIDs());
    EXPECT_EQ(kAwakeFromLoadQueue, gProbes.awakes[0].mode);
    EXPECT_EQ(77, static_cast<LoadProbe*>(read.result)->m_Value);
}

// A stream is a serialized file opened under a name of its own, from a file, from an offset in a
// file, or from memory blocks. Closing it drops the file but not the IDs given out under its name.
TEST_F(PersistentManagerTest, StreamsOpenUnderTheirNameAndCloseLeavingTheirIDs)
{
    ProbeFile file;
    file.Add(1, 10);
    file.Add(2, 20);
    const std::vector<unsigned char> bytes = file.Bytes();
    const std::string path = m_Folder.Write("stream.bin", bytes);

    EXPECT_TRUE(PM().LoadExternalStream("archive:/CAB-one", path.c_str()));
    EXPECT_TRUE(PM().IsStreamLoaded("archive:/CAB-one"));
    // Stream names are compared with their letter case, unlike the lookup of path indices.
    EXPECT_FALSE(PM().IsStreamLoaded("archive:/cab-one"));
    EXPECT_TRUE(PM().IsFileLoaded("archive:/CAB-one"));
    {
        LogEntryCapture log;
        EXPECT_FALSE(PM().LoadExternalStream("archive:/CAB-one", path.c_str()));
        EXPECT_EQ(1, log.Count("Tryng to load a stream which is already loaded."));
        EXPECT_FALSE(PM().LoadExternalStreamAt("archive:/CAB-one", path.c_str(), kSerializeGameRelease, 0));
        // Of the three refusals in this scope just the first logs: a taken name with an offset and
        // a file that does not exist answer false in silence.
        EXPECT_FALSE(PM().LoadExternalStream("archive:/none", (m_Folder.Path() + "/none.bin").c_str()));
        EXPECT_EQ(1u, log.Size());
    }
    const int id = ID("archive:/CAB-one", 2);
    LoadProbe* probe = Resolve(id);
    ASSERT_NE(nullptr, probe);
    EXPECT_EQ(20, probe->m_Value);

    PM().UnloadStream("archive:/CAB-one");
    EXPECT_FALSE(PM().IsStreamLoaded("archive:/CAB-one"));
    EXPECT_FALSE(PM().IsFileLoaded("archive:/CAB-one"));
    // The pair of name and local ID keeps its ID, so references stay good if the stream is opened
    // again.
    EXPECT_EQ(id, ID("archive:/CAB-one", 2));
    PM().UnloadStream("archive:/never");

    // Puts 256 foreign bytes in front, so that reading works only if the offset of 256 is applied.
    std::vector<unsigned char> shifted(256, 0xAB);
    shifted.insert(shifted.end(), bytes.begin(), bytes.end());
    const std::string shiftedPath = m_Folder.Write("shifted.bin", shifted);
    EXPECT_TRUE(PM().LoadExternalStreamAt("at", shiftedPath.c_str(), kSerializeGameRelease, 256));
    EXPECT_EQ(10, Resolve(ID("at", 1))->m_Value);

    std::vector<std::vector<uint8_t>> storage;
    std::vector<uint8_t*> blocks;
    // Cuts the file into blocks of the size the reader expects; std::min shortens the last one to
    // what is left.
    for (size_t at = 0; at < bytes.size(); at += SerializedFile::kMemoryBlockCacheSize)
        storage.push_back(std::vector<uint8_t>(bytes.begin() + at, bytes.begin() + std::min(bytes.size(), at + SerializedFile::kMemoryBlockCacheSize)));
    for (std::vector<uint8_t>& block : storage)
        blocks.push_back(block.data());
    EXPECT_TRUE(PM().LoadMemoryBlockStream("memory", blocks.data(), 0, bytes.size()));
    // Refused because the name is taken; the next line is refused for having no blocks.
    EXPECT_FALSE(PM().LoadMemoryBlockStream("memory", blocks.data(), 0, bytes.size()));
    EXPECT_FALSE(PM().LoadMemoryBlockStream("nothing", nullptr, 0, 10));
    EXPECT_TRUE(PM().IsStreamLoaded("memory"));
    EXPECT_EQ(20, Resolve(ID("memory", 2))->m_Value);

    PM().Lock();
    // Opens the same bytes once more, as an ordinary file and not as a stream.
    ASSERT_NE(nullptr, PM().GetSerializedFileForPath(path.c_str()));
    PM().Unlock();
    {
        ScopedLogCapture console;
        PM().UnloadNonDirtyStreams();
        // The ordinary file is the one unloaded. The streams "at" and "memory" remain, which makes
        // the 2 in the message.
        EXPECT_TRUE(console.Contains("Unloading 1 Unused Serialized files (Serialized files now loaded: 2 / Dirty serialized files: 0)\n")) << console.Text();
    }
    EXPECT_FALSE(PM().IsFileLoaded(path.c_str()));
    EXPECT_TRUE(PM().IsFileLoaded("at"));
    EXPECT_TRUE(PM().IsFileLoaded("memory"));
    // Closed while storage still holds the blocks: storage goes out of scope before TearDown
    // deletes the manager.
    PM().UnloadStream("memory");
}

// Three ways to cut the tie between an ID and its file: destroying an object, unloading it, and
// removing everything of a file. They differ in what remains in the file.
TEST_F(PersistentManagerTest, UnloadingAndDestroyingUntieObjectsFromTheirFile)
{
    const std::string path = WriteNumberedProbes("unload.assets", 4);
    const int first = ID(path, 1);
    const int second = ID(path, 2);
    const int third = ID(path, 3);
    const int fourth = ID(path, 4);
    LoadProbe* destroyed = Resolve(first);
    LoadProbe* unloaded = Resolve(second);
    LoadProbe* kept = Resolve(fourth);
    ASSERT_NE(nullptr, destroyed);
    ASSERT_NE(nullptr, unloaded);
    ASSERT_NE(nullptr, kept);

    InstanceIDSet loaded;
    PM().GetLoadedObjectsOfFile(path.c_str(), loaded);
    // The third object has an ID but was not loaded, so it is missing from the set.
    EXPECT_EQ((InstanceIDSet{ first, second, fourth }), loaded);

    // Destroying marks the entry destroyed in the file; unloading leaves it readable.
    DestroySingleObject(destroyed);
    SerializedObjectIdentifier identifier;
    EXPECT_FALSE(Identifier(first, identifier));
    EXPECT_EQ(-1, PM().GetClassIDFromPathAndLocalID(path.c_str(), 1));
    // The new ID leads to the file, but the entry there is gone, so nothing can be read.
    EXPECT_EQ(nullptr, Resolve(ID(path, 1)));
    UnloadObject(second);
    EXPECT_FALSE(Identifier(second, identifier));
    EXPECT_EQ(nullptr, FindObjectByInstanceIDLocked(second));
    const int again = ID(path, 2);
    // The old ID was untied, so the pair gets a new one, and the object can be read again under
    // it.
    EXPECT_NE(second, again);
    ASSERT_NE(nullptr, Resolve(again));

    // An object that is no longer persistent is left alone.
    kept->SetIsPersistent(false);
    // The call returns without effect for such an object: both its tie and its entry in the file
    // are still there.
    PM().MakeObjectUnpersistent(fourth, 1);
    EXPECT_TRUE(Identifier(fourth, identifier));
    EXPECT_EQ(kLoadProbeClassID, PM().GetClassIDFromPathAndLocalID(path.c_str(), 4));

    EXPECT_TRUE(PM().RemoveObjectsOfFile(path.c_str()));
    // Covers IDs whose objects were not loaded, such as this one, as well as those of loaded
    // objects.
    EXPECT_FALSE(Identifier(third, identifier));
    EXPECT_FALSE(Identifier(fourth, identifier));
    EXPECT_FALSE(PM().RemoveObjectsOfFile("never/seen"));
    InstanceIDSet none;
    PM().GetLoadedObjectsOfFile("never/seen", none);
    EXPECT_TRUE(none.empty());
}

// Runs without the fixture and so starts with no manager, which relies on the other tests having
// deleted theirs.
TEST(PersistentManagerGlobal, OneManagerInstallsItselfAsTheObjectMapsSource)
{
    EXPECT_EQ(nullptr, GetPersistentManager());
    CreatePathNamePersistentManager();
    PersistentManager* manager = GetPersistentManager();
    ASSERT_NE(nullptr, manager);
    // A second create keeps the manager that is there, along with the IDs it has given.
    CreatePathNamePersistentManager();
    EXPECT_EQ(manager, GetPersistentManager());
    const int id = manager->GetInstanceIDFromPathAndLocalID("/nowhere/file.assets", 3);
    EXPECT_EQ(2, id);
    // The free functions go through the installed manager. The file does not exist, so the ID is
    // valid but nothing is available behind it.
    EXPECT_FALSE(IsObjectAvailable(id));
    EXPECT_EQ(nullptr, LoadObjectFromPersistentManager(id));
    DeletePersistentManager();
    EXPECT_EQ(nullptr, GetPersistentManager());
    // With no manager the translation answers 0, the null ID, and deleting once more is allowed.
    EXPECT_EQ(0, SerializedObjectIdentifierToInstanceID(0, 3));
    DeletePersistentManager();
}
