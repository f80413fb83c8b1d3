// The first level's road through the engine, on data folders made with the data builder.
// Each test starts the engine, which happens once per process: CTest runs them one per
// process; in a single process only the first runs.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>
#include "Platform/AudioKit/AudioKitTestControl.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/EngineDataFolder.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Mono/Host/MonoIncludes.h"
#include "Runtime/Mono/MonoTestFixture.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingRuntime.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingThreadAttachment.h"
#include "Runtime/Objects/CreateObjectFromCode.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/HideFlags.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/PlaceholderClasses.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Objects/TagManager.h"
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Player/Main/PlayerLoop.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/ComponentRequirement.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Player/Main/PlayerInitEngine.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Renderers/SpriteRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/CameraHooks.h"
#include "Runtime/Player/EngineLifecycleHooks.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Player/ParticleHooks.h"
#include "Runtime/Player/RendererHooks.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Serialization/AssetBundle.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/PreloadManager.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/CurrentThreadName.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/WebTestFixtures.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

// The runtime's own allocations stay until the process ends: only what mono itself holds is
// left out of the leak report.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer finds this function by its exact C name and drops each leak whose stack has a
    // module, function or source name matching the text after "leak:".
    return "leak:libmonosgen-2.0\n";
}

namespace
{
    enum
    {
        // The data builder writes this number into the files and SetUp registers the class under
        // it, so both have to use the same constant or the recorders could not be created when the
        // level is read.
        kLoadRecorderClassID = 1003
    };

    // The level objects' awakes and the load messages, in the order they came.
    std::vector<std::string> gLoadEvents;

    // Tells where it was read and where and how it was awoken.
    class LoadRecorder : public Object
    {
    public:
        LoadRecorder(MemoryLabel label, CreationMode mode)
            : Object(label, mode) {}
        int GetClassIDVirtual() const override { return kLoadRecorderClassID; }
        // Runs on the thread that reads the file, while the main thread may be running too. It
        // therefore writes only this object's own fields and leaves gLoadEvents, which has no
        // lock, to AwakeFromLoad.
        void AwakeOnLoadingThread() override
        {
            readOn = CurrentThreadName();
            attachedWhileRead = IsScriptingThreadAttached();
            // Asking for the highest generation makes this a full collection rather than one of
            // the nursery alone.
            if (CollectWhileRead())
                mono_gc_collect(mono_gc_max_generation());
        }
        // A collection on the loading thread stops the main thread, wherever it waits.
        static bool& CollectWhileRead()
        {
            // One switch shared by all recorders, since a case has no way to reach a recorder
            // before it is read. The case that turns it on has to turn it off again after the
            // load.
            static bool collect = false;
            return collect;
        }
        void AwakeFromLoad(AwakeFromLoadMode mode) override
        {
            awakeMode = mode;
            awokenOnMainThread = Thread::CurrentThreadIsMainThread();
            // Only the fact of the awake is noted, so that a case can compare its position with
            // that of the level message in the same list.
            gLoadEvents.push_back("awake");
        }

        std::string readOn;
        bool attachedWhileRead = false;
        // Stays -1 until AwakeFromLoad has run, which tells an object that was read but not yet
        // awoken from one that was.
        int awakeMode = -1;
        bool awokenOnMainThread = false;
    };

    // Also for the test class, which lies outside the derivation table.
    std::vector<Object*> ObjectsOfClass(int classID)
    {
        dynamic_array<Object*> live(kMemTempAlloc);
        FindObjectsOfType(kClassID_Object, &live, true);
        std::vector<Object*> found;
        for (Object* object : live)
        {
            // The ID comparison finds LoadRecorder, for which IsDerivedFrom gives no answer; the
            // derivation test adds subclasses of the class asked for.
            if (object->GetClassID() == classID || object->IsDerivedFrom(classID))
                found.push_back(object);
        }
        return found;
    }

    // Returns the first match in whatever order the live objects come, or null. Where two objects
    // may share a name, as after an additive load of the same level twice, CountNamed is the one
    // to use.
    Object* FindNamed(int classID, const std::string& name)
    {
        for (Object* object : ObjectsOfClass(classID))
        {
            if (name == object->GetName())
                return object;
        }
        return nullptr;
    }

    // Stands in for behaviour code listening for "OnLevelWasLoaded".
    void HearLevelLoad(Object*, int messageID, MessageData* data)
    {
        // The message data carries the index of the loaded level, so loading "Town" adds
        // "OnLevelWasLoaded 1".
        if (messageID == kOnLevelWasLoaded.messageID)
            gLoadEvents.push_back("OnLevelWasLoaded " + std::to_string(data->GetInt()));
    }
    bool HandlesLevelLoad(Object*, int messageID, MessageData*)
    {
        // Claims the level message alone, so for any other message the listeners' behaviours count
        // as having no handler.
        return messageID == kOnLevelWasLoaded.messageID;
    }

    // Owns a temporary application folder with a "Data" folder in it and a builder that describes
    // a small game. A case first changes the description through m_Data and then calls Start or
    // Write, which puts it on disk and frees the builder. From then on m_Data is null, so every
    // level, manager or setting a case needs has to be added before that call.
    class PlayerLoadingTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The flag is raised before any of the assertions below, so a start that fails halfway
            // also counts and later cases skip instead of starting on top of it. A skipped case
            // leaves m_ApplicationFolder empty, which is how TearDown knows that there is nothing
            // to take down.
            static bool engineStarted = false;
            if (engineStarted)
                GTEST_SKIP() << "the engine starts once per process";
            engineStarted = true;
            // The player starts the managed runtime before the engine; the loading thread works
            // inside it.
            ScriptingPathList paths;
            // The test environment has to set DUROZ_BINARY_DIR, because std::string cannot be
            // built from the null that getenv returns for an unset variable. The same folder
            // serves as search path and as configuration path.
            paths.push_back((std::string(getenv("DUROZ_BINARY_DIR")) + "/Data/Managed").c_str());
            ASSERT_TRUE(PlayerInitializeScriptingRuntime(paths, paths[0]));
            InitializeEngine();
            // Placed between the engine's own class registration and the level description:
            // DescribeFirstLevel already asks the builder for objects of this class, which takes
            // the factory given here.
            RegisterClassRTTI(kLoadRecorderClassID, kClassID_Object, "LoadRecorder", (int)sizeof(LoadRecorder), &ProduceObject<LoadRecorder>, false);

            m_ApplicationFolder = MakeTemporaryFolder("player");
            ASSERT_FALSE(m_ApplicationFolder.empty());
            m_DataFolder = m_ApplicationFolder + "/Data";
            ASSERT_TRUE(CreateDirectory(m_DataFolder.c_str()));
            // The builder hands out real engine objects such as PlayerSettings, so it can only be
            // made once InitializeEngine has registered their classes.
            m_Data.reset(new PlayerDataBuilder());
            DescribeFirstLevel(*m_Data);
        }

        // Takes things down from their users to what they use: builder, preload manager, managed
        // leftovers, live objects, persistent manager and at last the folder on disk.
        void TearDown() override
        {
            if (m_ApplicationFolder.empty())
                return;
            // Still set when a case did not get as far as Write, for example the one that refuses
            // a folder without "mainData".
            m_Data.reset();
            // Goes before the objects, so that no load is left that could bring in new ones while
            // the live ones are deleted.
            DeletePreloadManager();
            // A managed operation dropped by the case may hold its engine operation's last
            // reference: its finalizer hands that release to the main thread, and no frame
            // follows to run it before the process ends.
            CollectGarbageAndFinalize();
            // Has to follow the collection above, since the finalizers are what fills this queue.
            DrainScriptingReleaseQueue();
            // The objects are gathered into a list first, because deleting them while walking the
            // live set would change the set under the walk.
            dynamic_array<Object*> live(kMemTempAlloc);
            FindObjectsOfType(kClassID_Object, &live, false);
            for (Object* object : live)
                DeleteObjectInternal(object);
            DeletePersistentManager();
            DeleteFileOrDirectory(m_ApplicationFolder.c_str());
        }

        // Settings, tags and layers, a small first level and its shared assets.
        static void DescribeFirstLevel(PlayerDataBuilder& data)
        {
            data.GetGlobalManager<PlayerSettings>().companyName = "Duroz Games";
            // The position in this list is the level index. "Title" is level 0 and lives in
            // "mainData" itself, so "Town" is level 1 and its file is "level0": the number in the
            // file name is one less than the index. The shared assets do use the index, hence
            // "sharedassets1.assets" for "Town".
            data.GetGlobalManager<BuildSettings>().levels = { "Assets/Scenes/Title.duroz", "Assets/Scenes/Town.duroz" };
            data.tags = { "Enemy", "Pickup" };
            data.userLayers[8] = "Ground";
            // "Default" stands in the middle on purpose. Sorting layer indices are counted from
            // it, which makes "Back" -1 and "Front" 1, and the last number of each entry is the
            // unique ID that the tag manager case looks up.
            data.sortingLayers = { SortingLayerEntry("Back", 5, 50), SortingLayerEntry("Default", 0, 0), SortingLayerEntry("Front", 7, 70) };
            // Refers to the logo by file name and local ID 2, so the entry can be written before
            // the texture is added further down. The ID here and the one given to "Logo" have to
            // stay equal.
            data.GetGlobalManager<ResourceManager>().AddResource("textures/logo", data.mainData.External("sharedassets0.assets", 2));

            data.mainData.AddGameObject(PlayerDataBuilder::kFirstLevelObjectID, "Main Camera");
            data.mainData.Add(kClassID_RenderSettings, 102);
            data.mainData.Add(kClassID_LightmapSettings, 103);
            // One recorder lies in the level and another in the shared assets, so the first case
            // can check the thread and awake mode for both files.
            data.mainData.Add(kLoadRecorderClassID, 104);

            data.sharedAssets.Add(kClassID_Texture2D, 2, "Logo");
            // Nothing refers to this material. The unload case depends on that, so a reference
            // added here would keep the object alive and make that case fail.
            data.sharedAssets.Add(kClassID_Material, 3, "Unused");
            data.sharedAssets.Add(kLoadRecorderClassID, 4);
            data.Preload(data.sharedAssets.External("sharedassets0.assets", 2));
            // Graphics start-up fills the built-in resource table and loads the error shader, so
            // each case that calls Start needs these files.
            data.AddDefaultBuiltinResources();
        }

        // Writes the data, lets the builder's objects go, and starts the engine on the data.
        bool Write()
        {
            const bool written = m_Data->Write(m_DataFolder);
            // Freed before the engine starts, so that whatever a case later finds alive was read
            // from the files. If the builder kept its objects, counts such as "exactly one
            // RenderSettings" would include its copies.
            m_Data.reset();
            return written;
        }

        bool Start()
        {
            if (!Write())
                return false;
            // The second phase runs only if the first succeeded, as it reads the settings
            // preloaded there. A case that expects the first phase to fail calls Write and then
            // that phase by itself.
            return PlayerInitEngineNoGraphics(m_DataFolder.c_str(), m_ApplicationFolder.c_str()) && PlayerInitEngineGraphics();
        }

        // A run-time game object with a Transform and a behaviour that hears the load messages;
        // a child has no behaviour.
        static Duroz::GameObject* MakeListener(const char* name, Duroz::GameObject* parent = nullptr)
        {
            Duroz::GameObject* gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
            gameObject->SetName(name);
            AddComponent(*gameObject, kClassID_Transform, nullptr);
            // Messages are heard by behaviours, so leaving the child without one means that a kept
            // parent and child still give a single "OnLevelWasLoaded" entry.
            if (parent == nullptr)
                AddComponent(*gameObject, kClassID_MonoBehaviour, nullptr);
            gameObject->Activate();
            // The hierarchy runs through the Transforms, which is why each object gets one above.
            // A child linked this way shares its root's fate at a single load, whether the root is
            // kept or dropped.
            if (parent != nullptr)
                gameObject->QueryComponentExact<Transform>()->SetParent(parent->QueryComponentExact<Transform>(), kWorldPositionStays);
            return gameObject;
        }

        // Reads level 1 ("level0") in one step, singly or added to the loaded level.
        static bool LoadTown(PreloadOperationKind kind)
        {
            // Emptied first, because the first level's recorders have already left their awakes in
            // the list; afterwards it holds just what this load caused.
            gLoadEvents.clear();
            SetScriptBehaviourMessageHooks(ScriptBehaviourMessageHooks{ &HearLevelLoad, &HandlesLevelLoad });
            // The "true" asks for a load that completes within the next frame, so the single
            // UpdatePreloading below is enough and the result can be read straight away.
            PreloadLevelOperation* operation = QueuePreloadLevelOperation("level0", "sharedassets1.assets", 1, kind, true, GetLevelIntegration(kind));
            GetPreloadManager().UpdatePreloading();
            // Read before Release, which may drop the last reference and with it the operation.
            const bool done = operation->IsDone();
            operation->Release();
            // The hooks are global and stay in place only for this load, so messages sent later do
            // not reach the recorder.
            SetScriptBehaviourMessageHooks(ScriptBehaviourMessageHooks{ nullptr, nullptr });
            return done;
        }

        // Steps the preload manager until the condition holds. The bound of 20000 steps turns a
        // load that gets stuck into a failed assertion instead of a test that hangs. The condition
        // is asked once more at the end, so success in the very last step still counts.
        template<class Condition>
        static bool StepUntil(Condition condition)
        {
            for (int i = 0; i < 20000 && !condition(); i++)
                GetPreloadManager().UpdatePreloadingSingleStep(false);
            return condition();
        }

        // Also the sign that SetUp got as far as creating files; TearDown does nothing while it is
        // empty.
        std::string m_ApplicationFolder;
        std::string m_DataFolder;
        std::unique_ptr<PlayerDataBuilder> m_Data;
    };
}

// Follows one complete start. The global managers have to come from "mainData" and persist, the
// level objects must not persist, and each recorder must have been read on the loading thread but
// awoken on the main thread.
TEST_F(PlayerLoadingTest, TheFirstLevelIsReadOnThePreloadThreadAndIntegratedOnTheMainThread)
{
    const core::string currentDirectory = GetCurrentDirectoryString();
    ASSERT_TRUE(Start());
    EXPECT_EQ(currentDirectory, GetCurrentDirectoryString()) << "start-up leaves the current directory as it was";
    EXPECT_EQ(m_DataFolder, GetEngineDataFolder().c_str());
    PlayerSettings* player = GetPlayerSettingsPtr();
    ASSERT_NE(nullptr, player);
    EXPECT_EQ("Duroz Games", player->companyName);
    const int globalManagers[] = { kClassID_PlayerSettings, kClassID_InputManager, kClassID_TagManager, kClassID_TimeManager,
                                   kClassID_BuildSettings, kClassID_GraphicsSettings, kClassID_QualitySettings, kClassID_ResourceManager,
                                   kClassID_AudioManager };
    for (int classID : globalManagers)
    {
        Object* manager = nullptr;
        // Goes through the slots by class ID instead of naming slot numbers, so the check does not
        // depend on which slot a manager sits in.
        for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; slot++)
        {
            if (GetManagerContext().m_ManagerClassIDs[slot] == classID)
                manager = GetManagerFromContext(slot);
        }
        ASSERT_NE(nullptr, manager) << classID;
        EXPECT_TRUE(manager->IsPersistent()) << classID << " comes from mainData";
        // Instance IDs show where an object belongs: the stored global managers lie below 10000,
        // while the camera and the level's render settings checked further down lie above it.
        EXPECT_LT(manager->GetInstanceID(), 10000) << classID;
    }

    AudioManager* audio = GetAudioManagerPtr();
    ASSERT_NE(nullptr, audio);
    EXPECT_TRUE(AudioKitTestControl::Inspect(audio->GetSystem()).initialised) << "its after-load step opened the kit's system";
    EXPECT_NE(nullptr, audio->GetMasterGroup());
    EXPECT_EQ(&GetAudioModule(), GetIAudio()) << "the audio module took the slot";

    PlayerLoadFirstLevel();

    Object* camera = FindNamed(kClassID_GameObject, "Main Camera");
    ASSERT_NE(nullptr, camera);
    EXPECT_FALSE(camera->IsPersistent()) << "level objects belong to the scene";
    EXPECT_NE(nullptr, static_cast<Duroz::GameObject*>(camera)->QueryComponentExact<Transform>());
    EXPECT_GT(camera->GetInstanceID(), 10000);
    Object* render = GetManagerFromContext(ManagerContext::kRenderSettings);
    ASSERT_NE(nullptr, render);
    EXPECT_GT(render->GetInstanceID(), 10000) << "the level's own render settings";
    // Exactly one: the builder's copy went with Write and the level brings its own.
    EXPECT_EQ(1u, ObjectsOfClass(kClassID_RenderSettings).size());

    std::vector<Object*> recorders = ObjectsOfClass(kLoadRecorderClassID);
    ASSERT_EQ(2u, recorders.size()) << "one from the shared assets, one from the level";
    for (Object* object : recorders)
    {
        LoadRecorder* recorder = static_cast<LoadRecorder*>(object);
        // Together these four checks describe the two halves of a load. The thread name and the
        // attachment were noted while the file was read, the mode and the main-thread flag when
        // the object was integrated.
        EXPECT_EQ("DurozPreload", recorder->readOn);
        EXPECT_TRUE(recorder->attachedWhileRead) << "the loading thread is attached to the managed runtime";
        EXPECT_EQ(kAwakeFromLoadQueue, recorder->awakeMode);
        EXPECT_TRUE(recorder->awokenOnMainThread);
    }
    EXPECT_NE(nullptr, FindNamed(kClassID_Texture2D, "Logo")) << "preloaded with the shared assets";
    // Nothing may be left queued, since PlayerLoadFirstLevel promises a finished load on return.
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
}

namespace
{
    std::vector<std::string> gStartSteps;

    // Each hook notes its own name together with a look at the engine at that moment. The
    // resulting list thus proves not only the order of the hooks but also what had been loaded
    // when each one ran.
    void InstallStartHooks()
    {
        gStartSteps.clear();
        EngineLifecycleHooks& hooks = GetEngineLifecycleHooks();
        // The built-in error shader is loaded by then, directly, not through a hook.
        hooks.afterGraphicsInitialized = [] {
            bool errorShaderLoaded = false;
            for (Object* shader : ObjectsOfClass(kClassID_Shader))
                errorShaderLoaded |= std::string(shader->GetName()) == "Internal-ErrorShader";
            gStartSteps.push_back(std::string("after graphics") + (errorShaderLoaded ? " with the error shader" : ""));
        };
        // The time manager serves as the probe because it is not among the settings preloaded
        // without graphics. While its pointer is null, the global managers have not been loaded
        // yet.
        hooks.startHardwareStatsReport = [] {
            gStartSteps.push_back(std::string("statistics") + (GetTimeManagerPtr() == nullptr ? " before the global managers" : ""));
        };
        hooks.initializeDefaultFont = [] { gStartSteps.push_back(std::string("font") + (GetTimeManagerPtr() != nullptr ? " after the global managers" : "")); };
    }
}

TEST_F(PlayerLoadingTest, GraphicsStartUpRunsItsHooksInOrder)
{
    InstallStartHooks();
    const bool started = Start();
    // Put back before the assertion, because ASSERT_TRUE leaves the test at once and the hooks
    // would then stay installed during TearDown.
    GetEngineLifecycleHooks() = EngineLifecycleHooks{};
    ASSERT_TRUE(started);
    EXPECT_EQ((std::vector<std::string>{ "after graphics with the error shader", "statistics before the global managers", "font after the global managers" }), gStartSteps);
}

TEST_F(PlayerLoadingTest, TheHardwareStatisticsReportStartsOnlyWhenEnabled)
{
    // The case above gets its statistics step without setting this field, so it relies on the
    // default being on; here only the switch differs and just that one step disappears from the
    // list.
    m_Data->GetGlobalManager<PlayerSettings>().enableHWStatistics = false;
    InstallStartHooks();
    const bool started = Start();
    GetEngineLifecycleHooks() = EngineLifecycleHooks{};
    ASSERT_TRUE(started);
    EXPECT_EQ((std::vector<std::string>{ "after graphics with the error shader", "font after the global managers" }), gStartSteps);
}

TEST_F(PlayerLoadingTest, TheFirstLevelAppliesTheQualityLevelOnceMore)
{
    ASSERT_TRUE(Start());
    // Static, so that the lambda below can count without a capture. The assignment after it sets
    // the count back whenever the body runs again.
    static int applied = 0;
    applied = 0;
    // Installed after Start, so that whatever the start-up applies is not counted and the expected
    // 1 belongs to the first level alone.
    GetLODGroupManagerHooks() = LODGroupManagerHooks{ nullptr, [](int) { applied++; } };
    PlayerLoadFirstLevel();
    GetLODGroupManagerHooks() = LODGroupManagerHooks{};
    EXPECT_EQ(1, applied);
}

TEST_F(PlayerLoadingTest, TagsLayersAndSortingLayersComeFromTheStoredTagManager)
{
    ASSERT_TRUE(Start());
    // User tags are numbered from 20000 in the order of the stored list, so "Enemy" at position 0
    // gives 20000 and "Pickup" at position 1 gives 20001. Built-in tags keep their small numbers,
    // as "MainCamera" shows with 5.
    EXPECT_EQ(20000, TagManager::StringToTag("Enemy"));
    EXPECT_EQ(20001, TagManager::StringToTag("Pickup"));
    EXPECT_EQ(5, TagManager::StringToTag("MainCamera"));
    // The stored name sits in slot 8 of the user layers, and that slot is the layer number; layer
    // 4 shows that built-in names remain beside it.
    EXPECT_EQ(8, TagManager::StringToLayer("Ground"));
    EXPECT_EQ("Water", TagManager::LayerToString(4));
    TagManager& tags = GetTagManager();
    // Indices are relative to "Default", so the layer before it in the stored list is -1 and the
    // one after it is 1. The unique ID 70 leads to the same "Front" layer, whatever its position.
    EXPECT_EQ("Back", tags.GetSortingLayerName(-1));
    EXPECT_EQ("Front", tags.GetSortingLayerName(1));
    EXPECT_EQ(1, tags.GetSortingLayerIndexFromUniqueID(70));
}

TEST_F(PlayerLoadingTest, BuiltinResourcesAreFoundByNameAndClassAndResourcesByPath)
{
    // Comes before Start, because the callbacks for graphics start-up run inside it and the
    // default sprite material checked below is looked up once graphics has started.
    InstallGlobalCallbackHooks();
    ASSERT_TRUE(Start());
    BuiltinResourceTable& table = GetBuiltinResourceTable();
    // Three resources share the name "Arial.ttf", so the class is part of the key. Asking for a
    // shader under that name therefore gives null, although the name itself is known.
    Object* font = table.GetResource(kClassID_Font, "Arial.ttf");
    Object* texture = table.GetResource(kClassID_Texture2D, "Arial.ttf");
    Object* material = table.GetResource(kClassID_Material, "Arial.ttf");
    ASSERT_NE(nullptr, font);
    ASSERT_NE(nullptr, texture);
    ASSERT_NE(nullptr, material);
    EXPECT_STREQ("Arial", font->GetName());
    EXPECT_STREQ("Font Texture", texture->GetName());
    EXPECT_STREQ("Font Material", material->GetName());
    EXPECT_EQ(15, font->GetHideFlags()) << "built-in resources are hidden";
    EXPECT_EQ(nullptr, table.GetResource(kClassID_Shader, "Arial.ttf"));
    EXPECT_NE(nullptr, table.GetResource<Shader>("Internal-ErrorShader.shader"));
    // The default sprite material, looked up once graphics started.
    Duroz::Material* sprites = table.GetResource<Duroz::Material>("Sprites-Default.mat");
    ASSERT_NE(nullptr, sprites);
    EXPECT_EQ(table.GetResource<Shader>("Sprites-Default.shader"), sprites->GetShader());
    EXPECT_STREQ("Sprites/Default", sprites->GetShader()->GetShaderName().c_str());
    EXPECT_EQ(sprites, SpriteRenderer::GetDefaultSpriteMaterial().Resolve());

    // Listed in the table, not made by the builder.
    ScopedLogCapture log;
    // The table has an entry for this name, but the file holds no object for it. The lookup
    // answers null and logs the resource's name, and the lookups after it still work.
    EXPECT_EQ(nullptr, table.GetResource(kClassID_Mesh, "Sphere.fbx"));
    EXPECT_TRUE(log.Contains("The resource Sphere.fbx could not be loaded from the resource file!"));
    EXPECT_NE(nullptr, table.GetResource(kClassID_Mesh, "Cube.fbx"));
    EXPECT_NE(nullptr, table.GetResource(kClassID_Mesh, "icosphere.fbx")) << "the deferred path's light volumes";
    EXPECT_NE(nullptr, table.GetResource<Shader>("Internal-PrePassLighting.shader"));

    // The index was written as "textures/logo", so this also shows that the case of a path does
    // not matter. The class does: the same path asked for as a font gives null.
    Object* logo = LoadResource("Textures/Logo", kClassID_Texture2D);
    ASSERT_NE(nullptr, logo);
    EXPECT_STREQ("Logo", logo->GetName());
    EXPECT_EQ(nullptr, LoadResource("Textures/Logo", kClassID_Font));
}

// Checks that a sweep drops what nothing refers to, keeps the scene and the managers, and reports
// numbers that agree with the live objects.
TEST_F(PlayerLoadingTest, UnusedAssetsAreUnloadedThroughThePreloadQueueWithTheSummary)
{
    ASSERT_TRUE(Start());
    PlayerLoadFirstLevel();
    Object* unused = FindNamed(kClassID_Material, "Unused");
    ASSERT_NE(nullptr, unused) << "the whole shared asset file is read with the level";
    // The ID is kept instead of the pointer, because the object is expected to be gone when it is
    // looked up again.
    const int unusedID = unused->GetInstanceID();
    // With no array to fill, the call serves as a plain count. It has to be taken right before the
    // sweep, since the summary is compared with the difference of the two counts.
    const int before = FindObjectsOfType(kClassID_Object, nullptr, false);

    ScopedLogCapture log;
    PreloadManagerOperation* operation = QueueUnloadUnusedAssetsOperation();
    // The operation goes through the same queue as the level loads and is stepped until it reports
    // done; the second count is only meaningful after that.
    ASSERT_TRUE(StepUntil([&] { return operation->IsDone(); }));
    const int after = FindObjectsOfType(kClassID_Object, nullptr, false);
    EXPECT_EQ(1.0f, operation->GetProgress());
    operation->Release();

    // The first number in the message is the difference and the second the remainder: with 50
    // objects before and 40 after, it would say 10 unloaded and 40 loaded.
    EXPECT_TRUE(log.Contains("\nUnloading " + std::to_string(before - after) + " unused Assets to reduce memory usage. Loaded Objects now: " +
                             std::to_string(after) + ".\n"))
        << log.Text();
    EXPECT_TRUE(log.Contains("Unused Serialized files (Serialized files now loaded: "));
    EXPECT_GT(before, after);
    EXPECT_EQ(nullptr, FindObjectByInstanceIDLocked(unusedID));
    EXPECT_EQ(nullptr, FindNamed(kClassID_Texture2D, "Logo")) << "held only by the Resources index and the PreloadData";
    EXPECT_NE(nullptr, FindNamed(kClassID_GameObject, "Main Camera"));
    EXPECT_NE(nullptr, GetTagManagerPtr());
    // The Resources index still knows the path after the sweep, so an unloaded texture is read
    // again on demand.
    EXPECT_NE(nullptr, LoadResource("textures/logo", kClassID_Texture2D)) << "an unloaded asset loads again from its file";
}

TEST_F(PlayerLoadingTest, AMissingTagManagerIsCreatedFromCode)
{
    // Without a stored tag manager the start goes on with one created from code. It is not
    // persistent and knows none of the stored tags, so "Enemy" gives -1, but the built-in ones are
    // there, with "Untagged" as 0.
    m_Data->RemoveGlobalManager(kClassID_TagManager);
    ScopedLogCapture log;
    ASSERT_TRUE(Start());
    EXPECT_TRUE(log.Contains("Loading manager failed, creating from code 78\n"));
    EXPECT_FALSE(log.Contains("creating from code 129\n"));
    ASSERT_NE(nullptr, GetTagManagerPtr());
    EXPECT_FALSE(GetTagManagerPtr()->IsPersistent());
    EXPECT_EQ(-1, TagManager::StringToTag("Enemy"));
    EXPECT_EQ(0, TagManager::StringToTag("Untagged"));
}

TEST_F(PlayerLoadingTest, MissingQualitySettingsFailTheStartWithoutGraphics)
{
    m_Data->RemoveGlobalManager(kClassID_QualitySettings);
    // Uses Write and then the first phase alone, because that phase is the one expected to fail
    // and its message has to be seen.
    ASSERT_TRUE(Write());
    ScopedLogCapture log;
    EXPECT_FALSE(PlayerInitEngineNoGraphics(m_DataFolder.c_str(), m_ApplicationFolder.c_str()));
    // The text names the manager's slot, 11, and its place in the preload order. That place counts
    // from 0, so i=4 is the fifth, and the four before it are already in the context when the
    // phase gives up.
    EXPECT_TRUE(log.Contains("PlayerInitEngineNoGraphics settings: Could..... not preload global game manager #11   i=4\n")) << log.Text();
    EXPECT_NE(nullptr, GetManagerFromContext(ManagerContext::kGraphicsSettings)) << "the four before it loaded";
}

TEST_F(PlayerLoadingTest, AFolderWithoutMainDataIsRefused)
{
    // Nothing has been written, so the data folder is there but empty. The refusal comes before
    // the persistent manager is created, which the null check confirms.
    ScopedLogCapture log;
    EXPECT_FALSE(PlayerInitEngineNoGraphics(m_DataFolder.c_str(), m_ApplicationFolder.c_str()));
    EXPECT_TRUE(log.Contains("No mainData file was found, quitting player!\n"));
    EXPECT_EQ(nullptr, GetPersistentManager());
}

// Shows that a load can be read completely and still wait: progress stays at 0.9 and the old scene
// stays alive until activation is allowed, and only then are the levels exchanged.
TEST_F(PlayerLoadingTest, AHeldActivationStopsAtNinetyPercentUntilAllowed)
{
    SerializedFileBuilder& town = m_Data->AddLevel("level0");
    town.AddGameObject(1, "Town Hall");
    town.Add(kClassID_RenderSettings, 3);
    ASSERT_TRUE(Start());
    PlayerLoadFirstLevel();
    // Kept as a number, because the settings object behind it is deleted when the new level takes
    // over.
    const int firstRender = GetManagerFromContext(ManagerContext::kRenderSettings)->GetInstanceID();

    core::string levelPath, assetsPath;
    int index = -1;
    // A name with index -1 asks for a lookup by name. "Town" matches the entry
    // "Assets/Scenes/Town.duroz" without its folder and extension, and the index, the level file
    // and the shared assets all follow from that entry's position.
    ASSERT_TRUE(GetLevelPathAndIndex("Town", -1, levelPath, assetsPath, index));
    EXPECT_EQ("level0", levelPath);
    EXPECT_EQ("sharedassets1.assets", assetsPath);
    EXPECT_EQ(1, index);
    PreloadLevelOperation* operation = QueuePreloadLevelOperation(levelPath, assetsPath, index, kLoadLevel, false, GetLevelIntegration(kLoadLevel));
    // Set before the first step, so the load has no chance to activate. The "false" in the call
    // above leaves it free to take more than one frame.
    operation->SetAllowSceneActivation(false);
    ASSERT_TRUE(StepUntil([&] { return operation->GetProgress() >= 0.9f; }));
    // Fifty whole frames more show that the load is really held and was not just caught on its way
    // through 0.9.
    for (int i = 0; i < 50; i++)
        GetPreloadManager().UpdatePreloading();
    EXPECT_FLOAT_EQ(0.9f, operation->GetProgress());
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(nullptr, FindNamed(kClassID_GameObject, "Town Hall"));
    EXPECT_NE(nullptr, FindNamed(kClassID_GameObject, "Main Camera"));

    operation->SetAllowSceneActivation(true);
    ASSERT_TRUE(StepUntil([&] { return operation->IsDone(); }));
    EXPECT_EQ(1.0f, operation->GetProgress());
    operation->Release();
    EXPECT_NE(nullptr, FindNamed(kClassID_GameObject, "Town Hall"));
    EXPECT_EQ(nullptr, FindNamed(kClassID_GameObject, "Main Camera")) << "the previous level's scene is gone";
    EXPECT_EQ(1, GetLoadedLevelIndex());
    Object* render = GetManagerFromContext(ManagerContext::kRenderSettings);
    ASSERT_NE(nullptr, render);
    // The count of one and the changed ID together show that the old settings were replaced,
    // neither kept nor joined by a second object.
    EXPECT_NE(firstRender, render->GetInstanceID()) << "a replacing load reads the level's managers";
    EXPECT_EQ(1u, ObjectsOfClass(kClassID_RenderSettings).size());
}

TEST_F(PlayerLoadingTest, AnAdditiveLoadReadsOnlyTheLightmapSettingsAmongManagers)
{
    SerializedFileBuilder& town = m_Data->AddLevel("level0");
    town.AddGameObject(1, "Bridge");
    town.Add(kClassID_RenderSettings, 3);
    town.Add(kClassID_LightmapSettings, 4);
    // A tag manager does not belong in a level file. It is put there to show that an additive load
    // passes over it, and the count below must then still be one.
    town.Add(kClassID_TagManager, 5);
    ASSERT_TRUE(Start());
    PlayerLoadFirstLevel();
    Object* firstRender = GetManagerFromContext(ManagerContext::kRenderSettings);
    Object* firstLightmaps = GetManagerFromContext(ManagerContext::kLightmapSettings);
    // Counted before the load, so that the check at the end does not depend on how many the first
    // level leaves.
    const int lightmapsBefore = (int)ObjectsOfClass(kClassID_LightmapSettings).size();

    PreloadLevelOperation* operation = QueuePreloadLevelOperation("level0", "sharedassets1.assets", 1, kLoadLevelAdditive, true, GetLevelIntegration(kLoadLevelAdditive));
    GetPreloadManager().UpdatePreloading();
    ASSERT_TRUE(operation->IsDone()) << "a synchronous load completes within the frame";
    dynamic_array<int32_t> selected(kMemTempAlloc);
    // Gives the local IDs that the load picks from the level file. They match the numbers used
    // when the level was described: 1 is the game object, 3 the render settings, 4 the lightmap
    // settings and 5 the tag manager. The operation is still held here and is released right
    // after.
    operation->SelectLevelObjects(selected);
    operation->Release();
    const std::vector<int32_t> read(selected.begin(), selected.end());
    EXPECT_NE(read.end(), std::find(read.begin(), read.end(), 4)) << "the level's lightmap settings are read";
    EXPECT_EQ(read.end(), std::find(read.begin(), read.end(), 3)) << "its render settings are not";
    EXPECT_EQ(read.end(), std::find(read.begin(), read.end(), 5)) << "nor its global managers";
    EXPECT_NE(read.end(), std::find(read.begin(), read.end(), 1)) << "its game objects are";

    EXPECT_NE(nullptr, FindNamed(kClassID_GameObject, "Bridge"));
    EXPECT_NE(nullptr, FindNamed(kClassID_GameObject, "Main Camera"));
    EXPECT_EQ(firstRender, GetManagerFromContext(ManagerContext::kRenderSettings));
    // The context has to keep the very same objects as before the load; the added level's lightmap
    // settings are merged into the current ones without taking their place.
    EXPECT_EQ(firstLightmaps, GetManagerFromContext(ManagerContext::kLightmapSettings));
    EXPECT_EQ(1u, ObjectsOfClass(kClassID_RenderSettings).size()) << "not read";
    EXPECT_EQ(1u, ObjectsOfClass(kClassID_TagManager).size()) << "global managers of a level are never read";
    EXPECT_EQ(lightmapsBefore, (int)ObjectsOfClass(kClassID_LightmapSettings).size()) << "read, merged and dropped";
    EXPECT_EQ(0, GetLoadedLevelIndex());
}

TEST_F(PlayerLoadingTest, ALevelOutsideTheBuildIsRefused)
{
    ASSERT_TRUE(Start());
    core::string levelPath, assetsPath;
    // Starts at a value that is neither -1 nor a valid index, so the check below sees that a
    // failed lookup really writes -1.
    int index = 5;
    ScopedLogCapture log;
    EXPECT_FALSE(GetLevelPathAndIndex("Nowhere", -1, levelPath, assetsPath, index));
    EXPECT_TRUE(log.Contains("Level 'Nowhere' (-1) couldn't be loaded because it has not been added to the build settings."));
    EXPECT_EQ(-1, index);
    EXPECT_TRUE(levelPath.empty());
    // Index 1 is in the build list, so this refusal has another cause: no case data added
    // "level0", and a listed level without its file cannot be loaded either.
    EXPECT_FALSE(GetLevelPathAndIndex("", 1, levelPath, assetsPath, index)) << "level0 was not written";
}

// Compares two roots that are built alike, each with a child. Only one is named to
// DontDestroyOnLoad, so any difference after the load comes from that call.
TEST_F(PlayerLoadingTest, ASingleLoadKeepsWhatDontDestroyOnLoadNamesAndTellsTheLevelOnceAfterItsAwakes)
{
    SerializedFileBuilder& town = m_Data->AddLevel("level0");
    town.AddGameObject(1, "Town Hall");
    town.Add(kLoadRecorderClassID, 3);
    ASSERT_TRUE(Start());
    PlayerLoadFirstLevel();
    Duroz::GameObject* kept = MakeListener("kept");
    const int keptChild = MakeListener("kept child", kept)->GetInstanceID();
    Duroz::GameObject* dropped = MakeListener("dropped");
    const int droppedChild = MakeListener("dropped child", dropped)->GetInstanceID();
    // The IDs are taken before the load, since the pointers to the dropped objects are of no use
    // after it.
    const int keptID = kept->GetInstanceID(), droppedID = dropped->GetInstanceID();
    // Only the root is named; its child is expected to survive through the hierarchy. The null
    // call after it has to pass without effect.
    DontDestroyOnLoad(kept);
    DontDestroyOnLoad(nullptr);

    ASSERT_TRUE(LoadTown(kLoadLevel));
    EXPECT_NE(nullptr, FindObjectByInstanceIDLocked(keptID));
    EXPECT_NE(nullptr, FindObjectByInstanceIDLocked(keptChild)) << "what the kept object references stays with it";
    EXPECT_EQ(0, FindObjectByInstanceIDLocked(keptID)->GetHideFlags()) << "the mark that protected it is taken off";
    EXPECT_EQ(nullptr, FindObjectByInstanceIDLocked(droppedID));
    EXPECT_EQ(nullptr, FindObjectByInstanceIDLocked(droppedChild));
    EXPECT_EQ(nullptr, FindNamed(kClassID_GameObject, "Main Camera"));
    EXPECT_NE(nullptr, FindNamed(kClassID_GameObject, "Town Hall"));
    EXPECT_EQ(1, GetLoadedLevelIndex());
    EXPECT_EQ("Town", GetLoadedLevelName());
    // The kept root is the one listener left: one message, after the new level's awake.
    EXPECT_EQ((std::vector<std::string>{ "awake", "OnLevelWasLoaded 1" }), gLoadEvents);

    // After the first load the protecting mark is off again, yet the object survives this one
    // without a new DontDestroyOnLoad. Keeping therefore rests on something that outlasts the
    // mark.
    ASSERT_TRUE(LoadTown(kLoadLevel));
    EXPECT_NE(nullptr, FindObjectByInstanceIDLocked(keptID)) << "kept through every later single load";
    EXPECT_EQ(nullptr, FindNamed(kClassID_GameObject, "Main Camera"));
}

namespace
{
    // Filled by the device below and by the particle, renderer and camera hooks, so one list holds
    // the order across all of them.
    std::vector<std::string> gPostLoadSteps;

    // Counts the device's state invalidations among the steps after a load.
    class InvalidationRecordingDevice : public NullGfxDevice
    {
    public:
        // Overrides just this one call and inherits everything else from the null device, so the
        // load behaves as it would without a recorder.
        void InvalidateState() override { gPostLoadSteps.push_back("invalidate"); }
    };
}

// After the load the device state is invalidated, then one particle pass runs through the hooks
// the player loop uses; the temporary render textures left over go last.
TEST_F(PlayerLoadingTest, ALoadedLevelInvalidatesTheDeviceStateAndRunsOneParticlePass)
{
    SerializedFileBuilder& town = m_Data->AddLevel("level0");
    town.AddGameObject(1, "Town Hall");
    ASSERT_TRUE(Start());
    PlayerLoadFirstLevel();
    // Lives on this test's stack while the engine holds its address, so SetGfxDevice(nullptr) has
    // to run before the test can return.
    InvalidationRecordingDevice device;
    SetGfxDevice(&device);
    gPostLoadSteps.clear();
    // The hooks are given in the order of the structure's fields, which is not the order in which
    // they run: the expected list has "legacy" before "sync".
    GetParticleHooks() = ParticleHooks{ [] { gPostLoadSteps.push_back("begin"); }, [] { gPostLoadSteps.push_back("end"); },
                                        [] { gPostLoadSteps.push_back("sync"); }, [] { gPostLoadSteps.push_back("legacy"); } };
    // The renderer and camera hooks may already hold entries from start-up. They are copied whole,
    // changed in one entry each and put back, while the particle hooks are simply emptied
    // afterwards.
    const RendererHooks savedRenderers = GetRendererHooks();
    GetRendererHooks().updatePendingSceneNodes = [] { gPostLoadSteps.push_back("scene nodes"); };
    const CameraHooks savedCameras = GetCameraHooks();
    GetCameraHooks().ageUnusedRenderTextures = [](int age) { gPostLoadSteps.push_back("age textures " + std::to_string(age)); };

    // The result is kept and asserted only after hooks and device are restored, because a failing
    // ASSERT_TRUE would otherwise leave pointers to this test's device behind.
    const bool loaded = LoadTown(kLoadLevel);
    GetCameraHooks() = savedCameras;
    GetRendererHooks() = savedRenderers;
    GetParticleHooks() = ParticleHooks{};
    SetGfxDevice(nullptr);
    ASSERT_TRUE(loaded);
    EXPECT_EQ((std::vector<std::string>{ "invalidate", "begin", "end", "legacy", "sync", "scene nodes", "age textures 0" }), gPostLoadSteps);
}

TEST_F(PlayerLoadingTest, AnAdditiveLoadSendsNoLevelMessageAndKeepsTheLoadedLevel)
{
    SerializedFileBuilder& town = m_Data->AddLevel("level0");
    town.AddGameObject(1, "Bridge");
    town.Add(kLoadRecorderClassID, 3);
    ASSERT_TRUE(Start());
    PlayerLoadFirstLevel();
    // A listener has to exist, or the list would lack the level message for the simple reason that
    // nobody could hear it.
    const int listener = MakeListener("listener")->GetInstanceID();

    ASSERT_TRUE(LoadTown(kLoadLevelAdditive));
    EXPECT_EQ((std::vector<std::string>{ "awake" }), gLoadEvents);
    EXPECT_EQ(0, GetLoadedLevelIndex());
    EXPECT_NE(nullptr, FindObjectByInstanceIDLocked(listener)) << "nothing of the loaded level goes";
    EXPECT_NE(nullptr, FindNamed(kClassID_GameObject, "Main Camera"));
    EXPECT_NE(nullptr, FindNamed(kClassID_GameObject, "Bridge"));
}

TEST_F(PlayerLoadingTest, AnAdditiveLevelsLightmapsFollowTheCurrentOnesAndItsRenderersIndexPastThem)
{
    // At this point the builder's settings for the first level are the only ones alive, so the
    // loop can find just that object. It has to run before the added level gets its own.
    LightmapSettings* first = nullptr;
    for (Object* object : ObjectsOfClass(kClassID_LightmapSettings))
        first = static_cast<LightmapSettings*>(object);
    ASSERT_NE(nullptr, first);
    LightmapSettings::Lightmaps two(kMemTempAlloc);
    // Two lightmaps in the first level make the offset 2 for everything the added level brings.
    two.resize_initialized(2, LightmapData());
    first->SetLightmaps(two);

    SerializedFileBuilder& town = m_Data->AddLevel("level0");
    LightmapSettings& added = town.Add<LightmapSettings>(4);
    // Differs from the first level's mode, which is dual, so that the load has a conflict to
    // report and to settle in favour of the current mode.
    added.SetLightmapsMode(LightmapSettings::kSingleLightmaps);
    LightmapSettings::Lightmaps three(kMemTempAlloc);
    for (int i = 0; i < 3; i++)
    {
        LightmapData lightmap;
        // Numbered names let the check after the load tell that the three textures arrived in
        // their original order.
        lightmap.m_Lightmap = static_cast<Texture2D*>(town.Add(kClassID_Texture2D, 10 + i, ("Town lightmap " + std::to_string(i)).c_str()));
        three.push_back(lightmap);
    }
    added.SetLightmaps(three);
    // Stored index and the index after the load: 254 and 255 mean none; past 253 is none too.
    const struct
    {
        const char* name;
        int stored;
        // The first level has two lightmaps, so 0 becomes 2 and 2 becomes 4. For 253 the sum is
        // 255, which already means none. The special values 254 and 255 stay as they are; adding 2
        // to them would run past the range.
        int shifted;
    } cases[] = {
        { "first", 0, 2 },
        { "third", 2, 4 },
        { "last", 253, 255 },
        { "temporary", 254, 254 },
        { "unlit", 255, 255 },
    };
    // Starts clear of the lightmap settings at 4 and the textures at 10 to 12. Each round takes
    // three numbers: the first object is 20 with its renderer at 22, and the next object is 23.
    int localID = 20;
    for (const auto& c : cases)
    {
        Duroz::GameObject& gameObject = town.AddGameObject(localID, c.name);
        Renderer* renderer = static_cast<Renderer*>(town.Add(kClassID_MeshRenderer, localID + 2));
        renderer->SetLightmapIndex(c.stored);
        town.Attach(gameObject, *renderer);
        localID += 3;
    }
    ASSERT_TRUE(Start());
    PlayerLoadFirstLevel();
    // The pointer is compared again after the additive load, which must extend this object and not
    // put another in its place.
    LightmapSettings* current = GetLightmapSettingsPtr();
    ASSERT_NE(nullptr, current);
    ASSERT_EQ(2u, current->GetLightmaps().size());
    EXPECT_EQ(LightmapSettings::kDualLightmaps, current->GetLightmapsMode());

    ScopedLogCapture log;
    ASSERT_TRUE(LoadTown(kLoadLevelAdditive));
    EXPECT_TRUE(log.Contains("The loaded level has a different lightmaps mode than the current one. Current: Dual Lightmaps. Loaded: Single Lightmaps. Will use: Dual Lightmaps."))
        << log.Text();
    ASSERT_EQ(current, GetLightmapSettingsPtr());
    EXPECT_EQ(LightmapSettings::kDualLightmaps, current->GetLightmapsMode()) << "the current mode stays";
    ASSERT_EQ(5u, current->GetLightmaps().size());
    for (int i = 0; i < 3; i++)
    {
        // The first two entries belong to the first level, so the added ones are looked for at 2,
        // 3 and 4.
        Object* texture = current->GetLightmaps()[2 + i].m_Lightmap;
        ASSERT_NE(nullptr, texture) << i;
        EXPECT_EQ("Town lightmap " + std::to_string(i), texture->GetName());
    }
    EXPECT_EQ(1u, ObjectsOfClass(kClassID_LightmapSettings).size()) << "the loaded settings are dropped";
    for (const auto& c : cases)
    {
        // The renderers are found through the names of their game objects, which is why each case
        // has a name of its own.
        Duroz::GameObject* gameObject = static_cast<Duroz::GameObject*>(FindNamed(kClassID_GameObject, c.name));
        ASSERT_NE(nullptr, gameObject) << c.name;
        Renderer* renderer = gameObject->QueryComponent<Renderer>();
        ASSERT_NE(nullptr, renderer) << c.name;
        EXPECT_EQ(c.shifted, renderer->GetLightmapIndexInt()) << c.name;
    }
}

TEST_F(PlayerLoadingTest, ASingleLoadCollectsManagedObjectsNothingReferences)
{
    SerializedFileBuilder& town = m_Data->AddLevel("level0");
    town.AddGameObject(1, "Town Hall");
    ASSERT_TRUE(Start());
    PlayerLoadFirstLevel();
    // Made on a thread of its own, so that no stale copy on this thread's stack keeps it.
    uint32_t weak = 0;
    bool made = false;
    std::thread maker([&weak, &made]() {
        // A thread has to be attached to the runtime before it may allocate managed objects, and
        // is detached again before it ends.
        MonoThread* thread = mono_thread_attach(GetScriptingRootDomain());
        // A weak handle does not keep its object alive, so its target turns null once a collection
        // has taken the object. The address stays on this thread; only the handle and a flag leave
        // it.
        weak = mono_gchandle_new_weakref(mono_object_new(mono_domain_get(), mono_get_object_class()), false);
        made = mono_gchandle_get_target(weak) != nullptr;
        mono_thread_detach(thread);
    });
    maker.join();
    // Without this check, an object that was never created would look the same as one that was
    // collected.
    ASSERT_TRUE(made);

    ASSERT_TRUE(LoadTown(kLoadLevel));
    EXPECT_EQ(nullptr, mono_gchandle_get_target(weak)) << "the load ran a full collection";
    EXPECT_NE(nullptr, FindNamed(kClassID_GameObject, "Town Hall"));
    mono_gchandle_free(weak);
}

namespace
{
    // A method of the engine assembly's class by name and the type of its one parameter.
    MonoMethod* EngineMethod(const char* className, const char* name, int parameterType)
    {
        // The class is wanted only for its image: through it the engine assembly is found and the
        // requested class is looked up there by name. If either is not there, the loop below does
        // not run and the result is null.
        MonoClass* operation = GetMonoManager()->GetCommonClasses().asyncOperation;
        MonoClass* klass = operation != nullptr ? mono_class_from_name(mono_class_get_image(operation), "RivizAdudiv", className) : nullptr;
        void* iterator = nullptr;
        while (MonoMethod* method = klass != nullptr ? mono_class_get_methods(klass, &iterator) : nullptr)
        {
            MonoMethodSignature* signature = mono_method_signature(method);
            // Overloads share a name, such as LoadLevel by index and by name, so the parameter
            // count and then the type have to match too. A negative type asks for the method
            // without parameters.
            if (strcmp(mono_method_get_name(method), name) != 0 || mono_signature_get_param_count(signature) != (parameterType < 0 ? 0u : 1u))
                continue;
            // Iterator state for the signature; starting from null, the call below gives the first
            // parameter.
            void* parameters = nullptr;
            if (parameterType < 0 || mono_type_get_type(mono_signature_get_params(signature, &parameters)) == parameterType)
                return method;
        }
        return nullptr;
    }

    // A static method of "Application" by name and the type of its one parameter (-1: none).
    MonoObject* CallApplicationMethod(const char* name, int parameterType, void** arguments)
    {
        MonoMethod* method = EngineMethod("Application", name, parameterType);
        MonoObject* exception = nullptr;
        // A method that was not found is not invoked. The checks below then report it by name and
        // the caller gets null, which the answer helpers can take.
        MonoObject* result = method != nullptr ? mono_runtime_invoke(method, nullptr, arguments, &exception) : nullptr;
        EXPECT_NE(nullptr, method) << name;
        EXPECT_EQ(nullptr, exception) << name;
        return result;
    }

    MonoObject* CallApplication(const char* name, int index)
    {
        // Mono takes a value type as a pointer to the value, here to the local copy, whereas the
        // string overload below passes the managed object itself.
        void* arguments[] = { &index };
        return CallApplicationMethod(name, MONO_TYPE_I4, arguments);
    }

    MonoObject* CallApplication(const char* name, const char* levelName)
    {
        void* arguments[] = { mono_string_new(mono_domain_get(), levelName) };
        return CallApplicationMethod(name, MONO_TYPE_STRING, arguments);
    }

    bool AnswersTrue(MonoObject* boxed)
    {
        // Null counts as false, so a call that failed cannot pass for a positive answer.
        return boxed != nullptr && *static_cast<MonoBoolean*>(mono_object_unbox(boxed)) != 0;
    }

    MonoObject* CallOperation(MonoObject* operation, const char* getter)
    {
        MonoObject* exception = nullptr;
        // The operation is passed as the instance the getter runs on; -1 selects the form without
        // parameters.
        MonoObject* result = mono_runtime_invoke(EngineMethod("AsyncOperation", getter, -1), operation, nullptr, &exception);
        EXPECT_EQ(nullptr, exception) << getter;
        return result;
    }

    // Needed where copies matter: adding a level that is already loaded gives two objects of the
    // same name.
    int CountNamed(const std::string& name)
    {
        int count = 0;
        for (Object* object : ObjectsOfClass(kClassID_GameObject))
            count += name == object->GetName() ? 1 : 0;
        return count;
    }
}

TEST_F(PlayerLoadingTest, BehaviourCodeAsksWhichLevelsCanLoadAndLoadsThemByNameOrIndex)
{
    // The engine assembly is read from the data folder's "Managed".
    ASSERT_EQ(0, symlink((std::string(getenv("DUROZ_BINARY_DIR")) + "/Data/Managed").c_str(), (m_DataFolder + "/Managed").c_str()));
    ScriptingAssemblyNames assemblies;
    assemblies.push_back("RivizAdudiv.dll");
    m_Data->mainData.Add<MonoManager>(9).SetAssemblyNames(assemblies);
    SerializedFileBuilder& town = m_Data->AddLevel("level0");
    town.AddGameObject(1, "Town Hall");
    ASSERT_TRUE(Start());
    PlayerLoadFirstLevel();

    const struct
    {
        int index;
        // The build has two levels, so 0 and 1 can be loaded and 2 is the first index past the
        // end. Level 0 needs no file of its own, because it is "mainData".
        bool loadable;
    } indices[] = { { 0, true }, { 1, true }, { 2, false }, { -1, false } };
    for (const auto& c : indices)
        EXPECT_EQ(c.loadable, AnswersTrue(CallApplication("CanStreamedLevelBeLoaded", c.index))) << c.index;
    EXPECT_TRUE(AnswersTrue(CallApplication("CanStreamedLevelBeLoaded", "Town")));
    EXPECT_FALSE(AnswersTrue(CallApplication("CanStreamedLevelBeLoaded", "Nowhere")));

    ScopedLogCapture log;
    // The name and the index go through different overloads, and both have to answer null for a
    // level outside the build. The index form has no name to print, hence the empty quotes in its
    // message.
    EXPECT_EQ(nullptr, CallApplication("LoadLevelAsync", "Nowhere"));
    EXPECT_EQ(nullptr, CallApplication("LoadLevelAdditiveAsync", 3));
    EXPECT_TRUE(log.Contains("Level 'Nowhere' (-1) couldn't be loaded because it has not been added to the build settings.")) << log.Text();
    EXPECT_TRUE(log.Contains("Level '' (3) couldn't be loaded because it has not been added to the build settings.")) << log.Text();
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued()) << "nothing is queued for a level outside the build";

    MonoObject* operation = CallApplication("LoadLevelAsync", "Town");
    ASSERT_NE(nullptr, operation);
    // Keeps the managed operation alive over many frames. The handle does not pin it, so the
    // collector may move the object, and each use below asks the handle for the current address.
    const uint32_t held = mono_gchandle_new(operation, false);
    ASSERT_TRUE(StepUntil([&] { return AnswersTrue(CallOperation(mono_gchandle_get_target(held), "get_isDone")); }));
    // The loading thread hands the operation back after the main thread marked it done; the
    // step after that lets go of it.
    ASSERT_TRUE(StepUntil([] { return !GetPreloadManager().IsLoadingOrQueued(); }));
    GetPreloadManager().UpdatePreloadingSingleStep(false);
    EXPECT_EQ(1.0f, *static_cast<float*>(mono_object_unbox(CallOperation(mono_gchandle_get_target(held), "get_progress"))));

    // The managed object holds one reference, which InternalDestroy (its finalizer's) lets go.
    MonoObject* managed = mono_gchandle_get_target(held);
    AsyncOperation* native = nullptr;
    // The managed object stores the address of the engine's operation in this field, which gives
    // the test access to the reference count.
    mono_field_get_value(managed, mono_class_get_field_from_name(mono_object_get_class(managed), "m_Ptr"), &native);
    ASSERT_NE(nullptr, native);
    EXPECT_EQ(1, native->GetRetainCount()) << "the preload manager let go of it when it completed";
    // Raises the count from 1 to 2, so that after InternalDestroy has taken the managed reference
    // the operation still exists and can be inspected.
    native->Retain();
    {
        ScopedLogCapture priorityLog;
        // A negative priority has to be refused with a message and leave the stored value at 0.
        int priority = -5;
        void* arguments[] = { &priority };
        mono_runtime_invoke(EngineMethod("AsyncOperation", "set_priority", MONO_TYPE_I4), managed, arguments, nullptr);
        EXPECT_TRUE(priorityLog.Contains("Priority can't be set to negative value"));
        EXPECT_EQ(0, native->GetPriority());
    }
    CallOperation(managed, "InternalDestroy");
    EXPECT_EQ(1, native->GetRetainCount());
    // InternalDestroy has just been called by hand. Were the finalizer to run as well, it would
    // release the same reference a second time, so it is switched off for this object.
    MonoMethod* suppress = mono_class_get_method_from_name(mono_class_from_name(mono_get_corlib(), "System", "GC"), "SuppressFinalize", 1);
    void* suppressed[] = { managed };
    mono_runtime_invoke(suppress, nullptr, suppressed, nullptr);
    // Gives back the test's own reference, the last one, which must come after the final look at
    // the count.
    native->Release();
    mono_gchandle_free(held);
    EXPECT_EQ(1, GetLoadedLevelIndex());
    EXPECT_EQ(1, CountNamed("Town Hall"));
    EXPECT_EQ(0, CountNamed("Main Camera"));

    // The synchronous forms finish within the next frame.
    CallApplication("LoadLevelAdditive", 1);
    GetPreloadManager().UpdatePreloading();
    // One copy came with the asynchronous load and the second with this one, while the loaded
    // level index stays at 1. The replacing load that follows leaves a single copy again.
    EXPECT_EQ(2, CountNamed("Town Hall")) << "added to the loaded level";
    EXPECT_EQ(1, GetLoadedLevelIndex());
    CallApplication("LoadLevel", "Town");
    GetPreloadManager().UpdatePreloading();
    EXPECT_EQ(1, CountNamed("Town Hall")) << "the level replaced";
}

// Application.LoadLevel and LoadLevelAdditive drop what the call returns: an operation handed to
// behaviour code would stay, with its level's preload list, until a collection finalized it.
TEST_F(PlayerLoadingTest, TheSynchronousLoadsHandBehaviourCodeNoOperation)
{
    ASSERT_EQ(0, symlink((std::string(getenv("DUROZ_BINARY_DIR")) + "/Data/Managed").c_str(), (m_DataFolder + "/Managed").c_str()));
    ScriptingAssemblyNames assemblies;
    assemblies.push_back("RivizAdudiv.dll");
    m_Data->mainData.Add<MonoManager>(9).SetAssemblyNames(assemblies);
    m_Data->AddLevel("level0").AddGameObject(1, "Town Hall");
    ASSERT_TRUE(Start());
    PlayerLoadFirstLevel();
    MonoClass* operationClass = GetMonoManager()->GetCommonClasses().asyncOperation;
    ASSERT_NE(nullptr, operationClass);
    // Picks the overload with four parameters, the one that takes the additive and synchronous
    // flags directly, so all four combinations can be tried through one method.
    MonoMethod* load = mono_class_get_method_from_name(mono_class_from_name(mono_class_get_image(operationClass), "RivizAdudiv", "Application"), "LoadLevelAsync", 4);
    ASSERT_NE(nullptr, load);

    const struct
    {
        bool additive, synchronous;
        // Each case starts from what the one before left. The first adds a hall to the first
        // level, giving 1; the second replaces everything, again 1; the third adds to that, giving
        // 2; the last replaces once more, back to 1. Changing the order changes the numbers.
        int townHalls;
    } cases[] = { { true, true, 1 }, { false, true, 1 }, { true, false, 2 }, { false, false, 1 } };
    for (const auto& c : cases)
    {
        int index = 1;
        MonoBoolean additive = c.additive ? 1 : 0, synchronous = c.synchronous ? 1 : 0;
        // The level name stays null, so the index decides. The flags are MonoBoolean, the width
        // the runtime expects for a managed bool.
        void* arguments[] = { nullptr, &index, &additive, &synchronous };
        MonoObject* exception = nullptr;
        MonoObject* operation = mono_runtime_invoke(load, nullptr, arguments, &exception);
        EXPECT_EQ(nullptr, exception);
        // A synchronous call must return null and an asynchronous one must not, so a single
        // comparison covers both directions.
        EXPECT_EQ(c.synchronous, operation == nullptr) << "additive " << c.additive << ", synchronous " << c.synchronous;
        // An asynchronous operation is held while it is stepped; 0 stands for no handle, and only
        // a real one is freed below.
        const uint32_t held = operation != nullptr ? mono_gchandle_new(operation, false) : 0;
        GetPreloadManager().UpdatePreloading();
        // The synchronous loads are done after the frame above. This loop gives the asynchronous
        // ones the steps they still need before the halls are counted.
        ASSERT_TRUE(StepUntil([] { return !GetPreloadManager().IsLoadingOrQueued(); }));
        EXPECT_EQ(c.townHalls, CountNamed("Town Hall")) << "additive " << c.additive << ", synchronous " << c.synchronous;
        if (held != 0)
            mono_gchandle_free(held);
    }
}

namespace
{
    using WebFixture = BasicWebFixture<nlohmann::json>;

    // The engine assembly beside the data, as a built player has it.
    void UseTheEngineAssembly(PlayerDataBuilder& data, const std::string& dataFolder)
    {
        ASSERT_EQ(0, symlink((std::string(getenv("DUROZ_BINARY_DIR")) + "/Data/Managed").c_str(), (dataFolder + "/Managed").c_str()));
        ScriptingAssemblyNames assemblies;
        assemblies.push_back("RivizAdudiv.dll");
        data.mainData.Add<MonoManager>(9).SetAssemblyNames(assemblies);
    }

    MonoObject* CallApplicationWithObject(const char* name, MonoObject* object)
    {
        void* arguments[] = { object };
        return CallApplicationMethod(name, MONO_TYPE_CLASS, arguments);
    }

    int AnswerInt(MonoObject* boxed)
    {
        // The fallback differs from -1, which is a real answer here: a level loaded from a bundle
        // reports exactly that index.
        return boxed != nullptr ? *static_cast<int*>(mono_object_unbox(boxed)) : -1000;
    }

    MonoObject* CallApplicationWithoutArguments(const char* name)
    {
        return CallApplicationMethod(name, -1, nullptr);
    }

    std::string AnswerText(MonoObject* text)
    {
        // A null string gets a text of its own, so that it cannot be mistaken for an empty one in
        // a comparison.
        return text != nullptr ? std::string(ScriptingStringToUTF8((MonoString*)text).c_str()) : std::string("<null>");
    }

    // The engine operation behind a managed one.
    AsyncOperation* NativeOperation(MonoObject* managed)
    {
        AsyncOperation* native = nullptr;
        mono_field_get_value(managed, mono_class_get_field_from_name(mono_object_get_class(managed), "m_Ptr"), &native);
        return native;
    }
}

TEST_F(PlayerLoadingTest, BehaviourCodeKeepsAComponentsGameObjectAndReadsTheVersionItsDataWasBuiltWith)
{
    UseTheEngineAssembly(*m_Data, m_DataFolder);
    SerializedFileBuilder& town = m_Data->AddLevel("level0");
    town.AddGameObject(1, "Town Hall");
    ASSERT_TRUE(Start());
    PlayerLoadFirstLevel();

    const int built = AnswerInt(CallApplicationWithoutArguments("GetBuildDurozVersion"));
    EXPECT_NE(0, built);
    // Both numbers come from the engine: one is stored with the data, the other is worked out from
    // the version text, so the test does not depend on how versions are encoded.
    EXPECT_EQ(AnswerInt(CallApplication("GetNumericDurozVersion", "4.5.4p2")), built) << "the data is this engine's";

    Duroz::GameObject* kept = MakeListener("kept");
    const int keptID = kept->GetInstanceID();
    const int droppedID = MakeListener("dropped")->GetInstanceID();
    Duroz::GameObject* gone = MakeListener("gone");
    // The wrapper is taken while the Transform still exists. After the next lines behaviour code
    // would hold just such a reference, a managed object whose engine object is gone.
    MonoObject* goneWrapper = GetScriptingObject(gone->QueryComponentExact<Transform>());
    ASSERT_NE(nullptr, goneWrapper);
    DestroyObjectImmediate(gone);
    {
        ScopedLogCapture log;
        // Kept through its Transform; a null and a destroyed object are passed over.
        CallApplicationWithObject("DontDestroyOnLoad", GetScriptingObject(kept->QueryComponentExact<Transform>()));
        CallApplicationWithObject("DontDestroyOnLoad", nullptr);
        CallApplicationWithObject("DontDestroyOnLoad", goneWrapper);
        // Neither null nor the destroyed object may be an error; the calls have to pass without a
        // line in the log.
        EXPECT_EQ("", log.Text());
    }

    // Added without waiting for the next frame.
    MonoObject* additive = CallApplication("LoadLevelAdditiveAsync", 1);
    ASSERT_NE(nullptr, additive);
    const uint32_t held = mono_gchandle_new(additive, false);
    // The cast checks that the managed operation stands for a level load, and gives access to the
    // kind and to the flag for completing in the next frame.
    PreloadLevelOperation* operation = dynamic_cast<PreloadLevelOperation*>(NativeOperation(additive));
    ASSERT_NE(nullptr, operation);
    EXPECT_EQ(kLoadLevelAdditive, operation->GetKind());
    EXPECT_FALSE(operation->MustCompleteNextFrame());
    ASSERT_TRUE(StepUntil([&] { return AnswersTrue(CallOperation(mono_gchandle_get_target(held), "get_isDone")); }));
    ASSERT_TRUE(StepUntil([] { return !GetPreloadManager().IsLoadingOrQueued(); }));
    GetPreloadManager().UpdatePreloadingSingleStep(false);
    mono_gchandle_free(held);
    EXPECT_EQ(1, CountNamed("Town Hall"));
    EXPECT_EQ(0, GetLoadedLevelIndex()) << "an additive load keeps the loaded level";

    // The additive load kept everything, so only this replacing one tells the kept root from the
    // dropped one.
    CallApplication("LoadLevel", "Town");
    GetPreloadManager().UpdatePreloading();
    EXPECT_EQ(1, GetLoadedLevelIndex());
    EXPECT_NE(nullptr, FindObjectByInstanceIDLocked(keptID)) << "its game object was kept";
    EXPECT_EQ(nullptr, FindObjectByInstanceIDLocked(droppedID));
    EXPECT_EQ(1, AnswerInt(CallApplicationWithoutArguments("get_loadedLevel")));
    EXPECT_EQ("Town", AnswerText(CallApplicationWithoutArguments("get_loadedLevelName")));
}

TEST_F(PlayerLoadingTest, ALevelOfABundleLoadsByNameAndIsNoLevelOfTheBuild)
{
    UseTheEngineAssembly(*m_Data, m_DataFolder);
    ASSERT_TRUE(Start());
    PlayerLoadFirstLevel();
    // The scene in the bundle appears in no build list, so the load by name below can only find it
    // through the bundle.
    const WebFixture fixture = WebFixture::Load("bundle_without_bundle_object");
    AssetBundle* bundle = CreateAssetBundleFromMemoryImmediate(fixture.bytes.data(), fixture.bytes.size(), false);
    ASSERT_NE(nullptr, bundle);

    CallApplication("LoadLevel", "level1");
    GetPreloadManager().UpdatePreloading();
    EXPECT_NE(nullptr, FindNamed(kClassID_GameObject, "Level")) << "the bundle's scene";
    EXPECT_EQ(nullptr, FindNamed(kClassID_GameObject, "Main Camera"));
    // A level outside the build has no index to report, so behaviour code reads -1, while the name
    // is still available.
    EXPECT_EQ(-1, AnswerInt(CallApplicationWithoutArguments("get_loadedLevel")));
    EXPECT_EQ("level1", AnswerText(CallApplicationWithoutArguments("get_loadedLevelName")));
}

TEST_F(PlayerLoadingTest, ACollectionOnTheLoadingThreadStopsTheWaitingMainThread)
{
    ASSERT_TRUE(Start());
    // Turned on after Start, so the collections fall into the first level's load, where the main
    // thread sits waiting for the queue. Both recorders trigger one. The case succeeds by
    // finishing: if the waiting thread could not be stopped, the load would not return.
    LoadRecorder::CollectWhileRead() = true;
    PlayerLoadFirstLevel();
    LoadRecorder::CollectWhileRead() = false;
    EXPECT_EQ(2u, ObjectsOfClass(kLoadRecorderClassID).size());
}

namespace
{
    std::vector<std::string> gGlobalCallbackRuns;
    // Set only while the load under test runs. It points to a local capture, so it has to be null
    // again before that capture goes away.
    ConsoleCapture* gGlobalCallbackConsole = nullptr;

    // A registered callback gets no argument that says which array called it. The number is
    // therefore part of the type, and each array gets its own instance of the function.
    template<int Array>
    void RecordGlobalCallbackRun()
    {
        std::string run = "array " + std::to_string(Array);
        // Looks at what the console holds at this moment, which places the callback before or
        // after the end of the unload without any clock.
        if (gGlobalCallbackConsole != nullptr && gGlobalCallbackConsole->Contains("UnloadTime: "))
            run += " after the unload time";
        gGlobalCallbackRuns.push_back(run);
    }
}

TEST_F(PlayerLoadingTest, TheGlobalCallbacksRunAtGraphicsStartUpAndAroundASingleLoad)
{
    SerializedFileBuilder& town = m_Data->AddLevel("level0");
    town.AddGameObject(1, "Town Hall");
    InstallGlobalCallbackHooks();
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    // All eight arrays are registered, not only those expected to run, so a callback from the
    // wrong one would show up in the list.
    callbacks[0].Register(&RecordGlobalCallbackRun<0>);
    callbacks[1].Register(&RecordGlobalCallbackRun<1>);
    callbacks[2].Register(&RecordGlobalCallbackRun<2>);
    callbacks[3].Register(&RecordGlobalCallbackRun<3>);
    callbacks[4].Register(&RecordGlobalCallbackRun<4>);
    callbacks[5].Register(&RecordGlobalCallbackRun<5>);
    callbacks[6].Register(&RecordGlobalCallbackRun<6>);
    callbacks[7].Register(&RecordGlobalCallbackRun<7>);
    gGlobalCallbackRuns.clear();

    ASSERT_TRUE(Start());
    // Graphics start-up, then the assembly reload of start-up, which tells about script classes.
    EXPECT_EQ((std::vector<std::string>{ "array 5", "array 1" }), gGlobalCallbackRuns);
    PlayerLoadFirstLevel();
    // Drops the entries from the start and the first level; the list compared below belongs to the
    // single load alone.
    gGlobalCallbackRuns.clear();

    ConsoleCapture console;
    gGlobalCallbackConsole = &console;
    const bool loaded = LoadTown(kLoadLevel);
    gGlobalCallbackConsole = nullptr;
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(console.Contains("UnloadTime: "));
    // Array 2 runs while the unload time has not been printed yet, and array 0 runs after it, so
    // the two enclose the unloading of the old scene.
    EXPECT_EQ((std::vector<std::string>{ "array 2", "array 0 after the unload time" }), gGlobalCallbackRuns);
    // The arrays are global and would keep the test's functions registered through TearDown.
    for (CallbackArray& array : callbacks.arrays)
        array.Clear();
}

// One parsed runtime shader serves every shader that cannot run. The case compares that one
// pointer after creation, after a failed parse, after a reload and after a user of it is
// destroyed.
TEST_F(PlayerLoadingTest, TheErrorShaderStandsInForShadersThatCannotRun)
{
    ASSERT_TRUE(Start());
    Shader* error = GetErrorShader();
    ASSERT_NE(nullptr, error);
    EXPECT_EQ(error, GetBuiltinResourceTable().GetResource<Shader>("Internal-ErrorShader.shader"));
    EXPECT_EQ(error, GetErrorShader()) << "loaded once";
    EXPECT_EQ("Hidden/InternalErrorShader", std::string(error->GetShaderName().c_str()));
    // Whatever the error shader parsed to on this device is what every shader that cannot run shares.
    ShaderLab::RuntimeShader* shared = Shader::GetErrorRuntimeShader();
    EXPECT_EQ(shared, error->GetRuntimeShader());
    // The error shader need not be supported here for the rest to hold; what counts is that all
    // share the same pointer.
    EXPECT_FALSE(error->IsSupported());

    Shader* broken = static_cast<Shader*>(CreateObjectFromClassID(kClassID_Shader, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(shared, broken->GetRuntimeShader()) << "a new shader starts with the error shader";
    // The script has a setting that does not parse, so SetScript answers false and the shader has
    // to keep the shared one it started with.
    EXPECT_FALSE(broken->SetScript(core::string("Shader \"Broken\" { SubShader { Pass { Zwrite Sideways } } }")));
    EXPECT_EQ(shared, broken->GetRuntimeShader());

    // Reloading goes over all shaders, the error shader included. Were it parsed anew, every
    // pointer handed out earlier would be stale.
    ReloadAllShaders();
    EXPECT_EQ(shared, Shader::GetErrorRuntimeShader()) << "the error shader is not parsed again";
    EXPECT_EQ(shared, error->GetRuntimeShader());
    EXPECT_EQ(shared, broken->GetRuntimeShader());
    DestroySingleObject(broken);
    EXPECT_EQ(shared, Shader::GetErrorRuntimeShader()) << "other shaders never destroy the shared one";
}

// The player starts physics with the stored settings; each single load that leaves the main
// scene empty swaps in a fresh one, materials again in it, and an actor kept across the load keeps
// the scene.
TEST_F(PlayerLoadingTest, ThePlayerStartsPhysicsWithItsSettingsAndASingleLoadSwapsInAFreshMainScene)
{
    m_Data->GetGlobalManager<PhysicsManager>().SetGravity(Vector3f(0.0f, -3.0f, 0.0f));
    // Layers 8 and 9 are set to ignore each other while 8 with itself is left alone, so the checks
    // can tell a stored pair from a matrix that is off altogether.
    m_Data->GetGlobalManager<PhysicsManager>().IgnoreLayerCollision(8, 9, true);
    SerializedFileBuilder& town = m_Data->AddLevel("level0");
    town.AddGameObject(1, "Town Hall");
    InstallGlobalCallbackHooks();
    ASSERT_TRUE(Start());
    PlayerLoadFirstLevel();

    ASSERT_NE(nullptr, GetPhysicsSDK());
    ASSERT_NE(nullptr, GetPhysicsManagerPtr());
    EXPECT_EQ(GetPhysicsManagerPtr(), GetManagerFromContext(ManagerContext::kPhysicsManager));
    PhysicsKit::Scene* firstScene = GetDynamicsScene();
    // There are two scenes, and only the main one may be exchanged by a load; this pointer is
    // compared again afterwards.
    PhysicsKit::Scene* inactive = GetInactiveScene();
    ASSERT_NE(nullptr, firstScene);
    EXPECT_EQ(Vector3f(0.0f, -3.0f, 0.0f), PhysicsKit::GetGravity(firstScene));
    EXPECT_FALSE(PhysicsKit::GetGroupCollisionFlag(firstScene, 8, 9));
    EXPECT_TRUE(PhysicsKit::GetGroupCollisionFlag(firstScene, 8, 8));
    // A material the unused-asset sweep keeps.
    PhysicMaterial* wood = CreateObjectFromCode<PhysicMaterial>();
    wood->SetName("Wood");
    // The single load sweeps unused assets and nothing refers to this material, so without the
    // flag it would be gone before its place in the new scene could be checked.
    wood->SetHideFlags(kHideFlagDontSave);
    wood->SetBounciness(0.5f);
    const int woodID = wood->GetInstanceID();
    const PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    EXPECT_TRUE(loop.physicsFixedStep != nullptr && loop.physicsInterpolation != nullptr && loop.physicsTimeStopped != nullptr &&
                loop.physicsCloth != nullptr && loop.physicsFixedStart != nullptr);

    // A mark only the first scene carries.
    PhysicsKit::SetActorGroupPairFlags(firstScene, 20, 20, PhysicsKit::kNotifyOnTouch);
    ConsoleCapture console;
    ASSERT_TRUE(LoadTown(kLoadLevel));
    PhysicsKit::Scene* secondScene = GetDynamicsScene();
    ASSERT_NE(nullptr, secondScene);
    EXPECT_NE(firstScene, secondScene);
    EXPECT_EQ(0u, PhysicsKit::GetActorGroupPairFlags(secondScene, 20, 20)) << "a fresh scene";
    EXPECT_EQ(inactive, GetInactiveScene());
    // Gravity and the ignored pair have to be applied anew to the fresh scene, because they belong
    // to a scene and the manager only stores them.
    EXPECT_EQ(Vector3f(0.0f, -3.0f, 0.0f), PhysicsKit::GetGravity(secondScene));
    EXPECT_FALSE(PhysicsKit::GetGroupCollisionFlag(secondScene, 8, 9));
    ASSERT_EQ(wood, FindObjectByInstanceIDLocked(woodID));
    // A material index is valid within one scene, so after the exchange the material has to hold
    // the index and the pointer that the new scene gave it, with its bounciness carried along.
    PhysicsKit::Material* kitWood = PhysicsKit::GetMaterialFromIndex(secondScene, wood->GetMaterialIndex());
    ASSERT_NE(nullptr, kitWood);
    EXPECT_EQ(kitWood, wood->GetKitMaterial());
    EXPECT_NE(0, wood->GetMaterialIndex());
    EXPECT_EQ(0.5f, PhysicsKit::SaveMaterial(kitWood).restitution);
    EXPECT_FALSE(console.Contains("physics")) << console.Text();

    // An actor kept across the load keeps the scene.
    PhysicsKit::ShapeDescription shape;
    PhysicsKit::ActorDescription actor;
    actor.shapes = &shape;
    actor.shapeCount = 1;
    // The actor is made directly in the scene, without a game object, so the load cannot remove
    // it. The scene is then not empty, which is the condition for keeping it.
    ASSERT_NE(nullptr, PhysicsKit::CreateActor(secondScene, actor));
    ASSERT_TRUE(LoadTown(kLoadLevel));
    EXPECT_EQ(secondScene, GetDynamicsScene());
    // The same scene with its one actor must still be there; an exchange would have lost the
    // actor.
    EXPECT_EQ(1, PhysicsKit::GetActorCount(GetDynamicsScene()));
}
