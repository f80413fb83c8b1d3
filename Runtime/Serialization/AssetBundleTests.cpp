#include <gtest/gtest.h>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "Runtime/Core/Web/DurozWebStream.h"
#include "Tests/Support/WebTestFixtures.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/Main/PlayerInitEngine.h"
#include "Runtime/Serialization/AssetBundle.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/PreloadManager.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/StoredBytes.h"
#include <nlohmann/json.hpp>

using WebFixture = BasicWebFixture<nlohmann::json>;

namespace
{
    const char kMainFile[] = "CAB-4d7a1c3e9b2f4a60";
    const char kSharedFile[] = "CAB-4d7a1c3e9b2f4a60-shared";
    const char kNotABundle[] = "The reraz3a file is not a valid asset bundle.";

    std::string FixturePath(const WebFixture& fixture)
    {
        return WebFixtureFolder() + "/" + fixture.facts.at("file").get<std::string>();
    }

    std::string BundleExpectation(const WebFixture& fixture, const char* what, const std::string& name)
    {
        std::string text = fixture.facts.at("bundle").at(what).get<std::string>();
        const size_t at = text.find("%s");
        if (at != std::string::npos)
            text.replace(at, 2, name);
        return text;
    }

    std::vector<std::string> EntryNames(const WebFixture& fixture)
    {
        std::vector<std::string> names;
        for (const auto& entry : fixture.Info().at("entries"))
            names.push_back(entry.at("name").get<std::string>());
        return names;
    }

    uint32_t gScriptHash = 0;
    bool ScriptLookup(const core::string& className, const core::string& nameSpace, const core::string&, uint32_t& hash)
    {
        if (className != "HeroController" || nameSpace != "Game")
            return false;
        hash = gScriptHash;
        return true;
    }

    class AssetBundleTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            InitializeEngine();
            m_CreatedPersistentManager = GetPersistentManager() == nullptr;
            if (m_CreatedPersistentManager)
                CreatePathNamePersistentManager();
            SetAssetBundleScriptHashLookup(nullptr);
        }
        void TearDown() override
        {
            SetAssetBundleScriptHashLookup(nullptr);
            for (int id : m_Bundles)
            {
                Object* bundle = FindObjectByInstanceIDLocked(id);
                if (bundle != nullptr)
                    UnloadAssetBundle(static_cast<AssetBundle*>(bundle), true);
            }
            DeletePreloadManager();
            EXPECT_FALSE(GetPersistentManager()->IsFileLoaded(kMainFile)) << "a bundle's file outlived the test";
            // Later suites of this process start from no persistent manager, as the player does.
            if (m_CreatedPersistentManager)
                DeletePersistentManager();
        }

        AssetBundle* Keep(AssetBundle* bundle)
        {
            if (bundle != nullptr)
                m_Bundles.push_back(bundle->GetInstanceID());
            return bundle;
        }
        AssetBundle* FromMemory(const Bytes& bytes, bool check = true)
        {
            return Keep(CreateAssetBundleFromMemoryImmediate(bytes.data(), bytes.size(), check));
        }

        std::vector<int> m_Bundles;
        bool m_CreatedPersistentManager = false;
    };

    class AssetBundleContainerTest : public AssetBundleTest, public ::testing::WithParamInterface<const char*>
    {
    };

    TEST_P(AssetBundleContainerTest, FromMemory_FindsAssetsByNameTypeAndMainAsset)
    {
        const WebFixture fixture = WebFixture::Load(GetParam());
        ConsoleCapture console;
        AssetBundle* bundle = FromMemory(fixture.bytes);
        ASSERT_NE(nullptr, bundle) << console.Text();
        EXPECT_EQ(1u, bundle->m_RuntimeCompatibility);
        EXPECT_EQ(3u, bundle->m_Container.size());
        EXPECT_EQ(4, bundle->GetHideFlags());
        ASSERT_EQ(1u, bundle->m_ScriptCompatibility.size());
        EXPECT_EQ("HeroController", Text(bundle->m_ScriptCompatibility[0].className));
        EXPECT_EQ(0x1234ABCDu, bundle->m_ScriptCompatibility[0].hash);
        ASSERT_EQ(1u, bundle->m_ClassCompatibility.size());
        EXPECT_EQ(49, bundle->m_ClassCompatibility[0].first);

        Object* hero = bundle->Load("HeRo", kClassID_GameObject);
        ASSERT_NE(nullptr, hero);
        EXPECT_STREQ("Hero", hero->GetName());
        EXPECT_EQ(GetPersistentManager()->GetInstanceIDFromPathAndLocalID(kMainFile, 2), hero->GetInstanceID());
        // A game object answers for its components too.
        Object* transform = bundle->Load("hero", kClassID_Transform);
        ASSERT_NE(nullptr, transform);
        EXPECT_EQ(GetPersistentManager()->GetInstanceIDFromPathAndLocalID(kMainFile, 3), transform->GetInstanceID());
        EXPECT_EQ(nullptr, bundle->Load("hero", kClassID_Camera));
        EXPECT_EQ(nullptr, bundle->Load("missing", kClassID_Object));
        EXPECT_TRUE(bundle->Contains("README"));
        EXPECT_FALSE(bundle->Contains("hero2"));
        EXPECT_EQ(hero, bundle->GetMainAsset());
        EXPECT_TRUE(GetPersistentManager()->IsFileLoaded(kSharedFile));

        const int heroID = hero->GetInstanceID();
        UnloadAssetBundle(bundle, true);
        EXPECT_EQ(nullptr, FindObjectByInstanceIDLocked(heroID));
        EXPECT_FALSE(GetPersistentManager()->IsFileLoaded(kMainFile));
        EXPECT_FALSE(GetPersistentManager()->IsFileLoaded(kSharedFile));
    }

    INSTANTIATE_TEST_SUITE_P(StoredAndCompressed, AssetBundleContainerTest, ::testing::Values("bundle_raw_v3", "bundle_web_v3"),
                             [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

    TEST_F(AssetBundleTest, Load_EqualKeysGiveTheFirstMatchInFileOrder)
    {
        const WebFixture fixture = WebFixture::Load("bundle_raw_v3");
        ConsoleCapture console;
        AssetBundle* bundle = FromMemory(fixture.bytes);
        ASSERT_NE(nullptr, bundle);
        PersistentManager& manager = *GetPersistentManager();
        Object* first = bundle->Load("readme", kClassID_TextAsset);
        ASSERT_NE(nullptr, first);
        EXPECT_EQ(manager.GetInstanceIDFromPathAndLocalID(kMainFile, 4), first->GetInstanceID());
        EXPECT_EQ(nullptr, bundle->Load("readme", kClassID_GameObject));

        AssetBundle::ObjectList all;
        bundle->LoadAll(kClassID_TextAsset, all);
        ASSERT_EQ(2u, all.size());
        EXPECT_EQ(first, all[0]);
        EXPECT_EQ(manager.GetInstanceIDFromPathAndLocalID(kSharedFile, 1), all[1]->GetInstanceID());
    }

    TEST_F(AssetBundleTest, Load_KeyStoredWithCapitalsIsNeverFound)
    {
        const WebFixture fixture = WebFixture::Load("bundle_raw_v3");
        AssetBundle* bundle = FromMemory(fixture.bytes);
        ASSERT_NE(nullptr, bundle);
        AssetBundle::AssetInfo info = bundle->m_Container.find("hero")->second;
        bundle->m_Container.insert(std::make_pair(core::string("Villain"), info));
        EXPECT_EQ(nullptr, bundle->Load("Villain", kClassID_GameObject));
        EXPECT_FALSE(bundle->Contains("Villain"));
    }

    TEST_F(AssetBundleTest, ExtractAssetBundle_TwiceOnOneStreamGivesTheSameBundle)
    {
        const WebFixture fixture = WebFixture::Load("bundle_web_v3");
        DurozWebStream* stream = new DurozWebStream(nullptr, 0, 0);
        stream->Retain();
        stream->FeedDownloadedData(fixture.bytes.data(), uint32_t(fixture.bytes.size()), true);
        stream->WaitAndUpdate();
        AssetBundle* first = Keep(ExtractAssetBundle(stream, "one", true));
        ASSERT_NE(nullptr, first);
        EXPECT_EQ(first->GetInstanceID(), stream->GetBundleInstanceID());
        EXPECT_EQ(first, ExtractAssetBundle(stream, "two", true));
        stream->Release();
        // The bundle's own reference keeps the memory files readable.
        EXPECT_NE(nullptr, first->Load("hero", kClassID_GameObject));
    }

    TEST_F(AssetBundleTest, SecondBundleWithTheSameFilesFailsUntilTheFirstIsUnloaded)
    {
        const WebFixture fixture = WebFixture::Load("bundle_raw_v3");
        AssetBundle* first = FromMemory(fixture.bytes);
        ASSERT_NE(nullptr, first);
        {
            ConsoleCapture console;
            EXPECT_EQ(nullptr, FromMemory(fixture.bytes));
            EXPECT_NE(std::string::npos, console.Text().find("The asset bundle '<unknown>' can't be loaded because another asset bundle with the same files are already loaded"));
        }
        {
            ConsoleCapture console;
            EXPECT_EQ(nullptr, Keep(CreateAssetBundleFromFile(FixturePath(fixture).c_str())));
            EXPECT_NE(std::string::npos, console.Text().find("The asset bundle '" + FixturePath(fixture) + "' can't be loaded because another asset bundle with the same files are already loaded."));
        }
        UnloadAssetBundle(first, false);
        EXPECT_NE(nullptr, FromMemory(fixture.bytes));
    }

    TEST_F(AssetBundleTest, Unload_WithoutObjectsDetachesThemFromTheirFiles)
    {
        const WebFixture fixture = WebFixture::Load("bundle_raw_v3");
        AssetBundle* bundle = FromMemory(fixture.bytes);
        ASSERT_NE(nullptr, bundle);
        Object* hero = bundle->Load("hero", kClassID_GameObject);
        ASSERT_NE(nullptr, hero);
        Object* transform = bundle->Load("hero", kClassID_Transform);
        ASSERT_NE(nullptr, transform);
        const int heroID = hero->GetInstanceID();
        UnloadAssetBundle(bundle, false);
        EXPECT_EQ(hero, FindObjectByInstanceIDLocked(heroID));
        EXPECT_FALSE(hero->IsPersistent());
        EXPECT_FALSE(transform->IsPersistent());
        DestroySingleObject(transform);
        DestroySingleObject(hero);
    }

    TEST_F(AssetBundleTest, Unload_OfABundleWithoutFilesIsReported)
    {
        AssetBundle* bundle = static_cast<AssetBundle*>(CreateObjectFromClassID(kClassID_AssetBundle, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(nullptr, bundle);
        const int id = bundle->GetInstanceID();
        ConsoleCapture console;
        UnloadAssetBundle(bundle, true);
        EXPECT_NE(std::string::npos, console.Text().find("Resource file has already been unloaded."));
        EXPECT_EQ(bundle, FindObjectByInstanceIDLocked(id)) << "nothing changes";
        DestroySingleObject(bundle);
    }

    struct RefusedCase
    {
        const char* fixture;
        bool checkCompatibility;
    };
    void PrintTo(const RefusedCase& refusedCase, std::ostream* out)
    {
        *out << refusedCase.fixture;
    }

    class AssetBundleRefusedTest : public AssetBundleTest, public ::testing::WithParamInterface<RefusedCase>
    {
    };

    // Each refusal logs the fixture's text and leaves none of the container's files registered.
    TEST_P(AssetBundleRefusedTest, FromMemory_LogsTheTextAndRegistersNothing)
    {
        const WebFixture fixture = WebFixture::Load(GetParam().fixture);
        ConsoleCapture console;
        EXPECT_EQ(nullptr, FromMemory(fixture.bytes, GetParam().checkCompatibility));
        EXPECT_NE(std::string::npos, console.Text().find(BundleExpectation(fixture, "extract", "<unknown>"))) << console.Text();
        for (const std::string& name : EntryNames(fixture))
            EXPECT_FALSE(GetPersistentManager()->IsFileLoaded(name.c_str())) << name;
    }

    INSTANTIATE_TEST_SUITE_P(Fixtures, AssetBundleRefusedTest,
                             ::testing::Values(RefusedCase{ "bundle_not_a_bundle", true }, RefusedCase{ "bundle_wrong_target_platform", true },
                                               RefusedCase{ "bundle_without_bundle_object", true },
                                               RefusedCase{ "bundle_second_file_wrong_target", true }),
                             ::testing::PrintToStringParamName());

    TEST_F(AssetBundleTest, WithoutBundleObject_LoadsWhenChecksAreOff)
    {
        const WebFixture fixture = WebFixture::Load("bundle_without_bundle_object");
        AssetBundle* bundle = FromMemory(fixture.bytes, false);
        ASSERT_NE(nullptr, bundle);
        EXPECT_EQ(0u, bundle->m_RuntimeCompatibility);
        EXPECT_TRUE(bundle->m_Container.empty());
    }

    TEST_F(AssetBundleTest, SecondEntryBuildPlayer_IsValidFromAStreamOnly)
    {
        const WebFixture fixture = WebFixture::Load("bundle_second_entry_buildplayer");
        {
            ConsoleCapture console;
            AssetBundle* bundle = FromMemory(fixture.bytes);
            ASSERT_NE(nullptr, bundle) << console.Text();
            // Its bundle object is stored at local ID 2.
            EXPECT_EQ(1u, bundle->m_Container.size());
            UnloadAssetBundle(bundle, true);
        }
        ConsoleCapture console;
        EXPECT_EQ(nullptr, Keep(CreateAssetBundleFromFile(FixturePath(fixture).c_str())));
        EXPECT_NE(std::string::npos, console.Text().find(kNotABundle));
    }

    // A good first file and a second one that does not register: the first must go again, or
    // it would outlive its data and block every retry.
    TEST_F(AssetBundleTest, RegistrationFailingPartWay_UnregistersTheEarlierFiles)
    {
        const WebFixture fixture = WebFixture::Load("bundle_second_file_wrong_target");
        const WebFixture good = WebFixture::Load("bundle_raw_v3");
        {
            ConsoleCapture console;
            EXPECT_EQ(nullptr, FromMemory(fixture.bytes));
            EXPECT_NE(std::string::npos, console.Text().find(BundleExpectation(fixture, "extract", "<unknown>")));
        }
        EXPECT_FALSE(GetPersistentManager()->IsFileLoaded(kMainFile));
        {
            ConsoleCapture console;
            EXPECT_EQ(nullptr, Keep(CreateAssetBundleFromFile(FixturePath(fixture).c_str())));
            EXPECT_NE(std::string::npos, console.Text().find(BundleExpectation(fixture, "from_file", FixturePath(fixture))));
        }
        EXPECT_FALSE(GetPersistentManager()->IsFileLoaded(kMainFile));
        EXPECT_NE(nullptr, FromMemory(good.bytes));
    }

    TEST_F(AssetBundleTest, ScriptHashMismatch_WarnsPerScriptAndFailsOnce)
    {
        const WebFixture fixture = WebFixture::Load("bundle_raw_v3");
        SetAssetBundleScriptHashLookup(ScriptLookup);
        gScriptHash = 0x0BADF00D;
        {
            ConsoleCapture console;
            EXPECT_EQ(nullptr, FromMemory(fixture.bytes));
            EXPECT_NE(std::string::npos, console.Text().find("AssetBundle loading failed because the Game.HeroController script serialization hash does not match. Supported: 0badf00d, loading: 1234abcd"));
            EXPECT_NE(std::string::npos, console.Text().find("The asset bundle '<unknown>' could not be loaded because it references scripts that are not compatible with the currently loaded ones. Rebuild the AssetBundle to fix this error."));
        }
        EXPECT_FALSE(GetPersistentManager()->IsFileLoaded(kMainFile));
        gScriptHash = 0x1234ABCD;
        EXPECT_NE(nullptr, FromMemory(fixture.bytes));
    }

    TEST_F(AssetBundleTest, FromMemory_HeaderProblemsAreLogged)
    {
        {
            const WebFixture fixture = WebFixture::Load("bad_signature");
            ConsoleCapture console;
            EXPECT_EQ(nullptr, FromMemory(fixture.bytes));
            EXPECT_NE(std::string::npos, console.Text().find(fixture.facts.at("memory_bundle").get<std::string>()));
        }
        {
            const WebFixture fixture = WebFixture::Load("header_cut_in_level_table");
            ConsoleCapture console;
            EXPECT_EQ(nullptr, FromMemory(fixture.bytes));
            EXPECT_NE(std::string::npos, console.Text().find(fixture.facts.at("memory_bundle").get<std::string>()));
        }
        EXPECT_EQ(nullptr, CreateAssetBundleFromMemoryImmediate(nullptr, 10, true));
        const uint8_t byte = 0;
        EXPECT_EQ(nullptr, CreateAssetBundleFromMemoryImmediate(&byte, 0, true));
    }

    // A container that fails while it decodes gives no bundle and says why.
    TEST_F(AssetBundleTest, FromMemory_TruncatedContainerIsRefused)
    {
        const WebFixture fixture = WebFixture::Load("bundle_raw_v3");
        const Bytes cut(fixture.bytes.begin(), fixture.bytes.end() - 10);
        ConsoleCapture console;
        EXPECT_EQ(nullptr, FromMemory(cut));
        EXPECT_NE(std::string::npos, console.Text().find("Bad file length.")) << console.Text();
        EXPECT_FALSE(GetPersistentManager()->IsFileLoaded(kMainFile));
    }

    TEST_F(AssetBundleTest, CreateRequest_OnGarbageIsDoneAtOnce)
    {
        const uint8_t garbage[10] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
        ConsoleCapture console;
        AssetBundleCreateRequest* request = DUROZ_NEW(AssetBundleCreateRequest, kMemManager)(garbage, sizeof(garbage));
        EXPECT_TRUE(request->IsDone());
        EXPECT_FLOAT_EQ(1.0f, request->GetProgress());
        EXPECT_EQ(0, request->GetBundleInstanceID());
        EXPECT_NE(std::string::npos, console.Text().find("Error parsing asset bundle"));
        request->Release();
    }

    TEST_F(AssetBundleTest, CreateRequest_LoadsThroughThePreloadThread)
    {
        const WebFixture fixture = WebFixture::Load("bundle_web_v3");
        AssetBundleCreateRequest* request = DUROZ_NEW(AssetBundleCreateRequest, kMemManager)(fixture.bytes.data(), fixture.bytes.size());
        for (int i = 0; i < 20000 && !request->IsDone(); i++)
        {
            GetPreloadManager().UpdatePreloadingSingleStep(false);
            Thread::Sleep(0.001);
        }
        ASSERT_TRUE(request->IsDone());
        EXPECT_FLOAT_EQ(1.0f, request->GetProgress());
        AssetBundle* bundle = Keep(request->GetAssetBundle());
        ASSERT_NE(nullptr, bundle);
        EXPECT_EQ(bundle->GetInstanceID(), request->GetBundleInstanceID());
        EXPECT_NE(nullptr, bundle->Load("hero", kClassID_GameObject));
        request->Release();
    }

    // A behaviour's request object may outlive its bundle by long (it goes only with a
    // collection): once the bundle is unloaded, the request holds its result, not the stream.
    TEST_F(AssetBundleTest, CreateRequest_HoldsNoStreamOnceItsBundleIsUnloaded)
    {
        for (const char* name : { "bundle_raw_v3", "bundle_web_v3" })
        {
            const WebFixture fixture = WebFixture::Load(name);
            SCOPED_TRACE(name);
            auto loadAndUnload = [&]() {
                AssetBundleCreateRequest* request = DUROZ_NEW(AssetBundleCreateRequest, kMemManager)(fixture.bytes.data(), fixture.bytes.size());
                for (int i = 0; i < 20000 && !request->IsDone(); i++)
                {
                    // As a frame runs them: the preload step, then the streams' update.
                    GetPreloadManager().UpdatePreloadingSingleStep(false);
                    UpdateAllWebStreams();
                    Thread::Sleep(0.001);
                }
                EXPECT_TRUE(request->IsDone());
                AssetBundle* bundle = request->GetAssetBundle();
                EXPECT_NE(nullptr, bundle != nullptr ? bundle->GetMainAsset() : nullptr);
                UnloadAssetBundle(bundle, true);
                UpdateAllWebStreams();
                return request;
            };
            const int streamsBefore = CountLiveWebStreams();
            AssetBundleCreateRequest* request = loadAndUnload();
            EXPECT_EQ(nullptr, request->GetAssetBundle()) << "the bundle is gone";
            EXPECT_FLOAT_EQ(1.0f, request->GetProgress());
            // A stream keeps its memory blocks (100 KB for a bundle made from memory).
            EXPECT_EQ(streamsBefore, CountLiveWebStreams()) << "the finished request still holds its stream";
            request->Release();
        }
    }

    TEST_F(AssetBundleTest, FromFile_ReadsTheContainerInPlace)
    {
        for (const char* name : { "bundle_raw_v3", "bundle_raw_v3_long_version_strings" })
        {
            const WebFixture fixture = WebFixture::Load(name);
            ConsoleCapture console;
            AssetBundle* bundle = Keep(CreateAssetBundleFromFile(FixturePath(fixture).c_str()));
            ASSERT_NE(nullptr, bundle) << name << ": " << console.Text();
            ASSERT_NE(nullptr, bundle->GetFileEntries());
            ASSERT_EQ(2u, bundle->GetFileEntries()->size());
            const auto& entry = fixture.Info().at("entries").at(1);
            EXPECT_EQ(fixture.HeaderSize() + entry.at("offset").get<size_t>(), (*bundle->GetFileEntries())[1].offset);
            Object* hero = bundle->Load("hero", kClassID_GameObject);
            ASSERT_NE(nullptr, hero) << name;
            EXPECT_STREQ("Hero", hero->GetName());
            UnloadAssetBundle(bundle, true);
            EXPECT_FALSE(GetPersistentManager()->IsFileLoaded(kMainFile));
        }
    }

    TEST_F(AssetBundleTest, FromFile_RefusesWhatIsNotAStoredVersion3Bundle)
    {
        for (const char* name : { "bundle_web_v3", "bundle_raw_v2", "bundle_not_a_bundle", "bundle_without_bundle_object",
                                  "bundle_wrong_target_platform", "bundle_second_file_wrong_target", "dir_entry_exceeds_data",
                                  "raw_truncated", "raw_v1", "dir_entry_offset_overflow" })
        {
            const WebFixture fixture = WebFixture::Load(name);
            ConsoleCapture console;
            EXPECT_EQ(nullptr, Keep(CreateAssetBundleFromFile(FixturePath(fixture).c_str()))) << name;
            if (fixture.facts.contains("bundle") && fixture.facts.at("bundle").at("from_file") != "fail")
            {
                EXPECT_NE(std::string::npos, console.Text().find(BundleExpectation(fixture, "from_file", FixturePath(fixture)))) << name << ": " << console.Text();
            }
            for (const std::string& entry : EntryNames(fixture))
                EXPECT_FALSE(GetPersistentManager()->IsFileLoaded(entry.c_str())) << name << " " << entry;
        }
    }

    TEST_F(AssetBundleTest, FromFile_ShortOrMissingFile)
    {
        const std::string path = std::string(getenv("DUROZ_BINARY_DIR") != nullptr ? getenv("DUROZ_BINARY_DIR") : "/tmp") + "/assetbundle-short.duroz3d";
        {
            std::ofstream out(path, std::ios::binary);
            out << "DurozRaw";
        }
        ConsoleCapture console;
        EXPECT_EQ(nullptr, CreateAssetBundleFromFile(path.c_str()));
        EXPECT_NE(std::string::npos, console.Text().find("Error while reading asset bundle header!"));
        std::remove(path.c_str());
        EXPECT_EQ(nullptr, CreateAssetBundleFromFile((path + ".missing").c_str()));
    }

    TEST_F(AssetBundleTest, LoadAssetBundleAssetAsync_AssetInMemoryIsDoneAtOnce)
    {
        const WebFixture fixture = WebFixture::Load("bundle_raw_v3");
        AssetBundle* bundle = FromMemory(fixture.bytes);
        ASSERT_NE(nullptr, bundle);
        ASSERT_NE(nullptr, bundle->Load("hero", kClassID_GameObject));
        PreloadManagerOperation* operation = LoadAssetBundleAssetAsync(*bundle, "hero");
        EXPECT_TRUE(operation->IsDone());
        operation->Release();
    }

    AssetBundle* NewBundle()
    {
        return static_cast<AssetBundle*>(CreateObjectFromClassID(kClassID_AssetBundle, 0, kMemBaseObject, kCreateObjectDefault));
    }

    TEST_F(AssetBundleTest, TypeTree_NamesTheStoredFieldsInOrder)
    {
        AssetBundle* bundle = NewBundle();
        ASSERT_NE(nullptr, bundle);
        TypeTree tree;
        GenerateTypeTree(*bundle, tree);
        EXPECT_EQ("Base", std::string(tree.m_Name.c_str()));
        EXPECT_EQ("AssetBundle", std::string(tree.m_Type.c_str()));
        EXPECT_EQ(3, tree.m_Version);
        const std::vector<std::pair<std::string, std::string>> expected = {
            { "m_Name", "string" }, { "m_PreloadTable", "vector" }, { "m_Container", "map" }, { "m_MainAsset", "AssetInfo" }, { "m_ScriptCompatibility", "vector" }, { "m_ClassCompatibility", "vector" }, { "m_RuntimeCompatibility", "unsigned int" }
        };
        ASSERT_EQ(expected.size(), tree.m_Children.size());
        size_t i = 0;
        for (const TypeTree& child : tree.m_Children)
        {
            EXPECT_EQ(expected[i].first, std::string(child.m_Name.c_str()));
            EXPECT_EQ(expected[i].second, std::string(child.m_Type.c_str()));
            i++;
        }
        // "map" holds its "Array", whose last child is the element, a "pair".
        const TypeTree& container = *std::next(tree.m_Children.begin(), 2);
        ASSERT_FALSE(container.m_Children.empty());
        ASSERT_FALSE(container.m_Children.front().m_Children.empty());
        const TypeTree& pair = container.m_Children.front().m_Children.back();
        EXPECT_EQ("pair", std::string(pair.m_Type.c_str()));
        EXPECT_EQ("AssetInfo", std::string(pair.m_Children.rbegin()->m_Type.c_str()));
        DestroySingleObject(bundle);
    }

    // Equal keys are all kept in the order read; a fresh bundle is compatible until read.
    TEST_F(AssetBundleTest, Read_KeepsEqualKeysInOrder)
    {
        AssetBundle* bundle = NewBundle();
        ASSERT_NE(nullptr, bundle);
        EXPECT_EQ(1u, bundle->m_RuntimeCompatibility);
        StoredBytes stored;
        stored.String("bundle").Int(1).Reference(0);
        stored.Int(3).String("b").Int(0).Int(1).Reference(0).String("a").Int(5).Int(0).Reference(0).String("b").Int(7).Int(0).Reference(0);
        stored.Int(0).Int(0).Reference(0);
        stored.Int(0).Int(1).Int(49).Int(0x5C3B1F2E).Int(1);
        ReadObjectFromBuffer(*bundle, stored.Array());
        ASSERT_EQ(3u, bundle->m_Container.size());
        AssetBundle::Range range = bundle->GetContainerRange("b");
        ASSERT_EQ(2, std::distance(range.first, range.second));
        EXPECT_EQ(0, range.first->second.preloadIndex);
        EXPECT_EQ(7, std::next(range.first)->second.preloadIndex);
        EXPECT_EQ(1u, bundle->m_PreloadTable.size());
        ASSERT_EQ(1u, bundle->m_ClassCompatibility.size());
        EXPECT_EQ(0x5C3B1F2Eu, bundle->m_ClassCompatibility[0].second);
        EXPECT_EQ(1u, bundle->m_RuntimeCompatibility);
        EXPECT_STREQ("bundle", bundle->GetName());
        DestroySingleObject(bundle);
    }
}
