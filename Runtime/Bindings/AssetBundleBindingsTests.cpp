// Bundles, resources and requests from behaviour code: the internal calls of
// "RivizAdudiv.AssetBundle", "RivizAdudiv.AssetBundleCreateRequest" and the rest of
// "RivizAdudiv.Resources", over the container fixtures and a Resources index of the case.
#include <string>
#include <nlohmann/json.hpp>
#include "Runtime/Bindings/ScriptingObjectConversion.h"
#include "Platform/Device/DeviceInfo.h"
#include "Runtime/Mono/Host/ScriptingAssetBundleHooks.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/PlaceholderClasses.h"
#include "Runtime/Serialization/AssetBundle.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/PreloadManager.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ManagedArrays.h"
#include "Tests/Support/WebTestFixtures.h"

using WebFixture = BasicWebFixture<nlohmann::json>;

namespace
{
    const char kMainFile[] = "CAB-4d7a1c3e9b2f4a60";

    class AssetBundleBindingsTest : public ScriptBehaviourTest
    {
    protected:
        void SetUp() override
        {
            ScriptBehaviourTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            m_OwnPersistentManager = GetPersistentManager() == nullptr;
            if (m_OwnPersistentManager)
                CreatePathNamePersistentManager();
            // The fixtures' script is not among the loaded ones.
            SetAssetBundleScriptHashLookup(nullptr);
            m_Resources = Make<ResourceManager>();
            SetManagerPtrInContext(ManagerContext::kResourceManager, m_Resources);
        }
        void TearDown() override
        {
            for (int id : BundlesAlive())
                UnloadAssetBundle(static_cast<AssetBundle*>(FindObjectByInstanceIDLocked(id)), true);
            // The preload thread has run in the case's domain: it ends before the domain goes.
            CollectGarbageAndFinalize();
            DrainScriptingReleaseQueue();
            DeletePreloadManager();
            SetManagerPtrInContext(ManagerContext::kResourceManager, nullptr);
            InstallAssetBundleScriptingHooks();
            ScriptBehaviourTest::TearDown();
            if (m_OwnPersistentManager)
                DeletePersistentManager();
        }

        std::vector<int> BundlesAlive()
        {
            std::vector<int> alive;
            for (int id : m_Bundles)
                if (FindObjectByInstanceIDLocked(id) != nullptr)
                    alive.push_back(id);
            return alive;
        }

        static MonoArray* ByteArray(const Bytes& bytes)
        {
            return ManagedByteArray(std::string(bytes.begin(), bytes.end()));
        }
        static MonoObject* Call(const char* name, void** arguments = nullptr, int count = 0)
        {
            return CallTestStatic("AssetCalls", name, arguments, count);
        }
        static std::string Text(const char* name, void** arguments = nullptr, int count = 0)
        {
            MonoObject* text = Call(name, arguments, count);
            return text != nullptr ? ToText(text) : "<null>";
        }
        static std::string TextOf(const char* name, MonoObject* argument)
        {
            void* arguments[] = { argument };
            return Text(name, arguments, 1);
        }
        static MonoString* String(const char* text) { return CreateScriptingStringFromCString(text); }

        // The managed bundle, kept for the tear-down.
        MonoObject* Keep(MonoObject* wrapper)
        {
            if (AssetBundle* bundle = ScriptingObjectToObject<AssetBundle>(wrapper))
                m_Bundles.push_back(bundle->GetInstanceID());
            return wrapper;
        }
        MonoObject* Immediate(const Bytes& bytes)
        {
            void* arguments[] = { ByteArray(bytes) };
            return Keep(Call("Immediate", arguments, 1));
        }
        // The preload thread, then the frame's integration.
        static void FinishPreloading()
        {
            WaitForPreloadQueue();
            GetPreloadManager().UpdatePreloading();
        }

        Object* MakeObject(int classID, const char* name)
        {
            Object* object = CreateObjectFromClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
            object->SetName(name);
            m_Made.push_back(object->GetInstanceID());
            return object;
        }

        ResourceManager* m_Resources = nullptr;
        std::vector<int> m_Bundles;
        bool m_OwnPersistentManager = false;
    };
}

TEST_F(AssetBundleBindingsTest, CreateFromMemoryRefusesBadBytesAtOnceAndLoadsGoodOnesThroughThePreloadThread)
{
    void* none[] = { nullptr };
    EXPECT_EQ("null", Text("CreateFromMemory", none, 1));

    struct Case
    {
        const char* fixture;
        const char* message;
    };
    for (const Case& bad : { Case{ "header_cut_in_level_table", "Asset bundle is incomplete" }, Case{ "bad_signature", "Error parsing asset bundle" } })
    {
        LogEntryCapture log;
        void* arguments[] = { ByteArray(WebFixture::Load(bad.fixture).bytes) };
        EXPECT_EQ("done=True;progress=1;bundle=null", Text("CreateFromMemory", arguments, 1)) << bad.fixture;
        EXPECT_EQ(1, log.Count(bad.message)) << log.Describe();
    }

    void* good[] = { ByteArray(WebFixture::Load("bundle_web_v3").bytes) };
    const std::string started = Text("CreateFromMemory", good, 1);
    EXPECT_EQ(0u, started.find("done=False;")) << started;
    EXPECT_NE(std::string::npos, started.find(";bundle=null")) << "no bundle before the integration";
    EXPECT_EQ("ok", Text("DisableChecks"));
    FinishPreloading();
    EXPECT_EQ("done=True;progress=1;bundle=set", Text("RequestState"));
    MonoObject* wrapper = Keep(Call("RequestBundle"));
    AssetBundle* bundle = ScriptingObjectToObject<AssetBundle>(wrapper);
    ASSERT_NE(nullptr, bundle);
    EXPECT_EQ(142, bundle->GetClassID());
    EXPECT_EQ(wrapper, GetScriptingObject(bundle));
}

TEST_F(AssetBundleBindingsTest, ImmediateAndFileBundlesGiveNullForWhatTheyCannotRead)
{
    EXPECT_EQ(nullptr, Immediate(Bytes()));
    void* none[] = { nullptr };
    EXPECT_EQ(nullptr, Call("Immediate", none, 1));
    {
        LogEntryCapture log;
        EXPECT_EQ(nullptr, Immediate(WebFixture::Load("bad_signature").bytes));
        EXPECT_EQ(1, log.Count("Error parsing asset bundle")) << log.Describe();
    }
    {
        const WebFixture compressed = WebFixture::Load("bundle_web_v3");
        LogEntryCapture log;
        void* path[] = { String((WebFixtureFolder() + "/" + compressed.facts.at("file").get<std::string>()).c_str()) };
        EXPECT_EQ(nullptr, Keep(Call("FromFile", path, 1)));
        EXPECT_EQ(1, log.Count("This asset bundle was not created with UncompressedAssetBundle flag, expected id 'DurozRaw', got 'DurozWeb'")) << log.Describe();
    }
    const WebFixture stored = WebFixture::Load("bundle_raw_v3");
    void* path[] = { String((WebFixtureFolder() + "/" + stored.facts.at("file").get<std::string>()).c_str()) };
    AssetBundle* bundle = ScriptingObjectToObject<AssetBundle>(Keep(Call("FromFile", path, 1)));
    ASSERT_NE(nullptr, bundle);
    EXPECT_NE(nullptr, bundle->Load("hero", kClassID_GameObject));
}

TEST_F(AssetBundleBindingsTest, BundleCallsFindByNameAndTypeAndRaiseOnANullType)
{
    MonoObject* wrapper = Immediate(WebFixture::Load("bundle_raw_v3").bytes);
    AssetBundle* bundle = ScriptingObjectToObject<AssetBundle>(wrapper);
    ASSERT_NE(nullptr, bundle);
    // Every entry in the container's order, as the engine keeps it.
    std::string all;
    AssetBundle::ObjectList objects;
    bundle->LoadAll(kClassID_Object, objects);
    ASSERT_GE(objects.size(), 2u);
    for (Object* object : objects)
    {
        MonoObject* managed = GetScriptingObject(object);
        all += std::string(all.empty() ? "" : ",") + (managed != nullptr ? GetScriptingClassName(GetScriptingObjectClass(managed)) : "?") + ":" + object->GetName();
    }
    const std::string text = TextOf("BundleCalls", wrapper);
    EXPECT_EQ("contains=True;contains2=False;load=GameObject:Hero;transform=Transform:Hero;camera=null;nullType=NullReferenceException: (null);"
              "all=[" + all + "];allNull=NullReferenceException: (null);main=GameObject:Hero",
              text);
}

TEST_F(AssetBundleBindingsTest, LoadAsyncKeepsNameAndTypeAndItsAssetLoadsWhenRead)
{
    MonoObject* wrapper = Immediate(WebFixture::Load("bundle_raw_v3").bytes);
    ASSERT_NE(nullptr, wrapper);
    void* absent[] = { wrapper, String("Missing") };
    EXPECT_EQ("done=True;bundle=True;name=Missing;type=RivizAdudiv.GameObject;asset=null", Text("LoadAsync", absent, 2));
    void* hero[] = { wrapper, String("hero") };
    const std::string text = Text("LoadAsync", hero, 2);
    EXPECT_NE(std::string::npos, text.find(";bundle=True;name=hero;type=RivizAdudiv.GameObject;asset=GameObject:Hero")) << text;
    FinishPreloading();
    EXPECT_EQ("done=True;progress=1", Text("OperationDone"));
}

TEST_F(AssetBundleBindingsTest, UnloadKeepsOrDestroysTheLoadedObjectsAndLeavesADeadBundle)
{
    for (MonoBoolean destroy : { MonoBoolean(0), MonoBoolean(1) })
    {
        MonoObject* wrapper = Immediate(WebFixture::Load("bundle_raw_v3").bytes);
        AssetBundle* bundle = ScriptingObjectToObject<AssetBundle>(wrapper);
        ASSERT_NE(nullptr, bundle);
        Object* hero = bundle->Load("hero", kClassID_GameObject);
        ASSERT_NE(nullptr, hero);
        const int heroID = hero->GetInstanceID();
        void* arguments[] = { wrapper, &destroy };
        EXPECT_EQ("ok", Text("Unload", arguments, 2));
        EXPECT_EQ(destroy != 0, FindObjectByInstanceIDLocked(heroID) == nullptr) << int(destroy);
        EXPECT_FALSE(GetPersistentManager()->IsFileLoaded(kMainFile));
        EXPECT_EQ("contains=NullReferenceException: ;load=NullReferenceException: ;main=NullReferenceException: ;unload=NullReferenceException: ",
                  TextOf("AfterUnload", wrapper));
        if (Object* kept = FindObjectByInstanceIDLocked(heroID))
            DestroyObjectImmediate(kept);
    }
}

TEST_F(AssetBundleBindingsTest, TypedResourcesFilterByTypeAndCastWhatTheyConvert)
{
    Object* material = MakeObject(kClassID_Material, "Stone");
    m_Resources->AddResource("things/stone", PPtr<Object>(material));
    EXPECT_EQ("texture=null;object=Material:Stone;cast=InvalidCastException: Specified cast is not valid.;convertNull=null;"
              "allMaterials=[Material:Stone];atPath=null;found=True",
              TextOf("TypedResources", (MonoObject*)String("Things/Stone")));
}

TEST_F(AssetBundleBindingsTest, ResourceRequestAssetIsTheLoadBeforeAndAfterTheRequestIsDone)
{
    Object* material = MakeObject(kClassID_Material, "Stone");
    m_Resources->AddResource("things/stone", PPtr<Object>(material));
    EXPECT_EQ("same=True;path=Things/Stone;type=RivizAdudiv.Object", TextOf("ResourceLoadAsync", (MonoObject*)String("Things/Stone")));
    FinishPreloading();
    EXPECT_EQ("done=True;same=True;asset=Material:Stone", TextOf("ResourceRequestAsset", (MonoObject*)String("Things/Stone")));
}

TEST_F(AssetBundleBindingsTest, UnloadUnusedAssetsBecomesDoneAndDestroysOnlyWhatNothingReferences)
{
    Object* unused = MakeObject(kClassID_Texture2D, "Unused");
    Object* used = MakeObject(kClassID_Texture2D, "Used");
    const int unusedID = unused->GetInstanceID();
    GameObject* holder = MakeGameObject();
    MonoBehaviour* behaviour = AddBehaviour(holder, MakeScript("LivenessBehaviour"));
    ASSERT_NE(nullptr, behaviour);
    ASSERT_TRUE(SetScriptingObjectFieldByName(behaviour->GetInstance(), "held", GetScriptingObject(used)));

    EXPECT_EQ("AsyncOperation", Text("UnloadUnused"));
    FinishPreloading();
    EXPECT_EQ("done=True;progress=1", Text("OperationDone"));
    EXPECT_EQ(nullptr, FindObjectByInstanceIDLocked(unusedID));
    EXPECT_EQ(used, FindObjectByInstanceIDLocked(used->GetInstanceID()));
}

TEST_F(AssetBundleBindingsTest, ANegativePriorityIsLoggedAndStoredAsZero)
{
    Text("UnloadUnused");
    LogEntryCapture log;
    int priority = -5;
    void* arguments[] = { &priority };
    EXPECT_EQ("0", Text("Priority", arguments, 1));
    EXPECT_EQ(1, log.Count("Priority can't be set to negative value")) << log.Describe();
    priority = 3;
    EXPECT_EQ("3", Text("Priority", arguments, 1));
    FinishPreloading();
}

TEST_F(AssetBundleBindingsTest, SetDirtyRaisesOnlyForADestroyedObject)
{
    MonoObject* made = Call("MakeScriptObject");
    ASSERT_NE(nullptr, made);
    EXPECT_EQ("ok", TextOf("SetDirty", made));
    Object* native = ScriptingObjectToObject<Object>(made);
    ASSERT_NE(nullptr, native);
    DestroySingleObject(native);
    EXPECT_EQ("NullReferenceException: ", TextOf("SetDirty", made));
}

// A behaviour of a scene loads a prefab and, waiting in a coroutine, a bundle from bytes, then
// logs what it read.
TEST_F(AssetBundleBindingsTest, ASceneBehaviourLoadsAPrefabAndABundleInACoroutine)
{
    GameObject* prefab = MakeGameObject(false);
    prefab->SetName("Town");
    m_Resources->AddResource("prefabs/town", PPtr<Object>(prefab));
    MonoClassField* bytes = mono_class_get_field_from_name(TestClass("AssetSceneLoader"), "bundleBytes");
    ASSERT_NE(nullptr, bytes);
    mono_field_static_set_value(mono_class_vtable(mono_domain_get(), TestClass("AssetSceneLoader")), bytes,
                                ByteArray(WebFixture::Load("bundle_web_v3").bytes));
    TakeRecorded();

    GameObject* scene = MakeGameObject();
    ASSERT_NE(nullptr, AddBehaviour(scene, MakeScript("AssetSceneLoader")));
    std::string log;
    for (int frame = 0; frame < 200 && log.find("reports=") == std::string::npos; frame++)
    {
        RunFrame();
        FinishPreloading();
        const std::string taken = TakeRecorded();
        log += (log.empty() || taken.empty() ? "" : ";") + taken;
    }
    const std::string machine = GetDeviceModel();
    EXPECT_EQ("prefab=GameObject:Town;waiting=True;main=GameObject:Hero;load=GameObject:Hero;async=GameObject:Hero;unloaded=True;"
              "os=" + std::string(GetSystemName()) + " " + GetSystemVersion() + ";model=" + machine + ";vibration=" + (machine.rfind("iPhone", 0) == 0 ? "True" : "False") +
              ";mask=32;reports=0;last=null",
              log);
    EXPECT_FALSE(GetPersistentManager()->IsFileLoaded(kMainFile));
}
