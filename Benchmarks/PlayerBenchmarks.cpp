// Level loads as a frame of the player runs them after Application.LoadLevel: the synchronous
// load queued, then the frame's preload update, which waits for the loading thread and
// integrates the level. Levels of 1,000 and 16,000 cubes show how the cost grows with the
// objects, on the processor time of the whole process (the loading thread reads while the main
// thread waits for it); a level of two cubes shows what a load costs beyond its objects, on the
// wall clock, as a frame feels it.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/DestroyObject.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Player/Main/PlayerInitEngine.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Serialization/AssetBundle.h"
#include "Runtime/Serialization/PreloadData.h"
#include "Runtime/Serialization/PreloadManager.h"
#include "Benchmarks/ManagedBenchHost.h"
#include "Tools/DataBuilder/BundleWriter.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
    enum
    {
        // Build indices; level 0 is the first level, in "mainData".
        kSmallLevel = 1,
        kThousandCubesLevel = 2,
        kSixteenThousandCubesLevel = 3,
        // The built-in cube mesh.
        kBuiltinCubeMeshID = 10202
    };

    // A cube that is drawn: a Transform, a MeshFilter with the cube mesh and a MeshRenderer;
    // active, as a scene stores it. Without a collider: the physics kit's own cost of adding
    // and removing many static colliders is not what these loads measure.
    void AddCubes(SerializedFileBuilder& level, int count)
    {
        const PPtr<Object> cubeMesh = level.External("library/duroz default resources", kBuiltinCubeMeshID);
        LocalIdentifierInFileType localID = 1;
        for (int i = 0; i < count; i++)
        {
            const std::string name = "Cube " + std::to_string(i);
            Duroz::GameObject& cube = level.AddGameObject(localID, name.c_str());
            MeshFilter& filter = level.Add<MeshFilter>(localID + 2);
            filter.SetSharedMesh(PPtr<Mesh>::FromInstanceID(cubeMesh.GetInstanceID()));
            level.Attach(cube, filter);
            level.Attach(cube, level.Add<MeshRenderer>(localID + 3));
            cube.QueryComponentExact<Transform>()->SetLocalPosition(Vector3f(float(i % 100), float(i / 100 % 100), float(i / 10000)));
            cube.SetActiveFlagRecursively(true);
            localID += 4;
        }
    }

    // The build's levels; each level of the build has its shared assets with their preload list,
    // as the data builder writes them.
    void AddLevel(PlayerDataBuilder& data, int buildIndex, int cubes)
    {
        AddCubes(data.AddLevel("level" + std::to_string(buildIndex - 1)), cubes);
        data.AddLevel("sharedassets" + std::to_string(buildIndex) + ".assets").Add<PreloadData>(1);
    }

    // A bundle of one prefab cube, its main asset, in an uncompressed container.
    bool WriteBundle(const std::string& folder, std::string& path)
    {
        const std::string packedName = "CAB-cube";
        const std::string packedPath = folder + "/" + packedName;
        {
            SerializedFileBuilder file;
            AssetBundle& bundle = file.Add<AssetBundle>(1, "cube");
            Duroz::GameObject& cube = file.AddGameObject(2, "Cube");
            file.Attach(cube, file.Add<MeshFilter>(4));
            file.Attach(cube, file.Add<MeshRenderer>(5));
            AssetBundle::AssetInfo info;
            info.preloadIndex = 0;
            info.preloadSize = 4;
            info.asset = PPtr<Object>(&cube);
            bundle.m_PreloadTable.push_back(PPtr<Object>(&cube));
            bundle.m_PreloadTable.push_back(PPtr<Object>(cube.QueryComponentExact<Transform>()));
            bundle.m_PreloadTable.push_back(PPtr<Object>(cube.GetComponentPtrAtIndex(1)));
            bundle.m_PreloadTable.push_back(PPtr<Object>(cube.GetComponentPtrAtIndex(2)));
            bundle.m_Container.insert(std::make_pair(core::string("cube"), info));
            bundle.m_MainAsset = info;
            if (!file.Write(packedPath))
                return false;
        }
        std::ifstream packed(packedPath, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(packed)), std::istreambuf_iterator<char>());
        const std::vector<uint8_t> container = WriteUncompressedContainer({ PackedFile{ packedName, bytes } });
        path = folder + "/cube.bundle";
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(container.data()), (std::streamsize)container.size());
        return out.good();
    }

    // The player as it starts: the managed runtime, the engine, a data folder of the levels
    // above, the global managers and the first level. Once per process; false when any of it
    // failed.
    struct Player
    {
        bool started = false;
        std::string folder;
        std::string bundlePath;

        Player()
        {
            char pattern[] = "/tmp/duroz-bench-levels-XXXXXX";
            if (mkdtemp(pattern) == nullptr)
                return;
            folder = pattern;
            const std::string dataFolder = folder + "/Data";
            std::filesystem::create_directory(dataFolder);
            ScriptingPathList paths;
            paths.push_back((std::string(BenchBuildFolder()) + "/Data/Managed").c_str());
            if (!PlayerInitializeScriptingRuntime(paths, paths[0]) || !InitializeEngine())
                return;
            {
                std::unique_ptr<PlayerDataBuilder> data(new PlayerDataBuilder());
                data->GetGlobalManager<BuildSettings>().levels = { "Assets/Scenes/First.duroz", "Assets/Scenes/Small.duroz",
                                                                   "Assets/Scenes/Cubes1000.duroz", "Assets/Scenes/Cubes16000.duroz" };
                data->mainData.AddGameObject(PlayerDataBuilder::kFirstLevelObjectID, "Main Camera");
                // The engine assembly beside the data, as a built player has it: behaviour code
                // drives the long runs.
                std::error_code linked;
                std::filesystem::create_directory_symlink(std::string(BenchBuildFolder()) + "/Data/Managed", dataFolder + "/Managed", linked);
                if (linked)
                    return;
                ScriptingAssemblyNames assemblies;
                assemblies.push_back("RivizAdudiv.dll");
                data->mainData.Add<MonoManager>(9).SetAssemblyNames(assemblies);
                AddLevel(*data, kSmallLevel, 2);
                AddLevel(*data, kThousandCubesLevel, 1000);
                AddLevel(*data, kSixteenThousandCubesLevel, 16000);
                if (!data->AddDefaultBuiltinResources() || !data->Write(dataFolder) || !WriteBundle(folder, bundlePath))
                    return;
            }
            if (!PlayerInitEngineNoGraphics(dataFolder.c_str(), folder.c_str()) || !PlayerInitEngineGraphics())
                return;
            PlayerLoadFirstLevel();
            started = true;
        }

        ~Player()
        {
            if (!folder.empty())
            {
                std::error_code ignored;
                std::filesystem::remove_all(folder, ignored);
            }
        }
    };

    Player& StartPlayerOnce()
    {
        static Player player;
        return player;
    }

    // Queued as Application.LoadLevel queues it; the next frame's preload update completes it.
    bool LoadLevel(int buildIndex)
    {
        AsyncOperation* operation = LoadLevelAsync(nullptr, buildIndex, false, true);
        if (operation == nullptr)
            return false;
        GetPreloadManager().UpdatePreloading();
        const bool done = operation->IsDone();
        operation->Release();
        return done;
    }

    void MeasureLevelLoad(benchmark::State& state, int buildIndex, bool wallClock)
    {
        if (wallClock)
            state.SetLabel("wall clock");
        if (!StartPlayerOnce().started)
        {
            state.SkipWithError("the player did not start on the levels' data");
            return;
        }
        // The first load of a level reads its file from the disk, later ones from the page cache.
        if (!LoadLevel(buildIndex))
        {
            state.SkipWithError("the level did not load");
            return;
        }
        for (auto _ : state)
        {
            if (!LoadLevel(buildIndex))
            {
                state.SkipWithError("the level did not load");
                return;
            }
        }
    }

    // The long runs: each cycle as behaviour code runs it, through the engine assembly, with what
    // its managed objects hold; after a warm-up, the resident memory 1,000 cycles leave (the
    // counter "resident_kB", also printed every 100 cycles). Run alone, by hand:
    // Benchmarks_Player --benchmark_filter=LongRun.
    size_t ResidentBytes()
    {
        long pages = 0, resident = 0;
        FILE* statm = fopen("/proc/self/statm", "r");
        if (statm == nullptr)
            return 0;
        if (fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        fclose(statm);
        return size_t(resident) * size_t(sysconf(_SC_PAGESIZE));
    }

    MonoClass* EngineClass(const char* name)
    {
        MonoManager* manager = GetMonoManager();
        MonoClass* operation = manager != nullptr ? manager->GetCommonClasses().asyncOperation : nullptr;
        return operation != nullptr ? mono_class_from_name(mono_class_get_image(operation), "RivizAdudiv", name) : nullptr;
    }

    // A method of the engine class by name whose first parameter (if any) has the given type.
    MonoMethod* EngineMethod(const char* className, const char* name, int parameters, int firstType)
    {
        MonoClass* klass = EngineClass(className);
        void* iterator = nullptr;
        while (MonoMethod* method = klass != nullptr ? mono_class_get_methods(klass, &iterator) : nullptr)
        {
            MonoMethodSignature* signature = mono_method_signature(method);
            if (strcmp(mono_method_get_name(method), name) != 0 || (int)mono_signature_get_param_count(signature) != parameters)
                continue;
            void* at = nullptr;
            if (parameters == 0 || (int)mono_type_get_type(mono_signature_get_params(signature, &at)) == firstType)
                return method;
        }
        return nullptr;
    }

    bool Invoke(MonoMethod* method, MonoObject* self, void** arguments, MonoObject** result = nullptr)
    {
        if (method == nullptr)
            return false;
        MonoObject* exception = nullptr;
        MonoObject* returned = mono_runtime_invoke(method, self, arguments, &exception);
        if (result != nullptr)
            *result = returned;
        return exception == nullptr;
    }

    std::vector<int> RootGameObjects()
    {
        dynamic_array<Object*> all(kMemTempAlloc);
        FindObjectsOfType(kClassID_GameObject, &all, false);
        std::vector<int> roots;
        for (Object* object : all)
        {
            Transform* transform = static_cast<Duroz::GameObject*>(object)->QueryComponentExact<Transform>();
            if (transform == nullptr || transform->GetParent() == nullptr)
                roots.push_back(object->GetInstanceID());
        }
        std::sort(roots.begin(), roots.end());
        return roots;
    }

    // Application.LoadLevel, completed by the next frame's preload update.
    bool LevelLoadCycle()
    {
        static MonoMethod* load = EngineMethod("Application", "LoadLevel", 1, MONO_TYPE_I4);
        int index = kSmallLevel;
        void* arguments[] = { &index };
        if (!Invoke(load, nullptr, arguments))
            return false;
        GetPreloadManager().UpdatePreloading();
        return GetLoadedLevelIndex() == kSmallLevel;
    }

    // Application.LoadLevelAdditive, then the level's objects destroyed.
    bool AdditiveLoadCycle()
    {
        static MonoMethod* load = EngineMethod("Application", "LoadLevelAdditive", 1, MONO_TYPE_I4);
        const std::vector<int> before = RootGameObjects();
        int index = kSmallLevel;
        void* arguments[] = { &index };
        if (!Invoke(load, nullptr, arguments))
            return false;
        GetPreloadManager().UpdatePreloading();
        int added = 0;
        for (int instanceID : RootGameObjects())
            if (!std::binary_search(before.begin(), before.end(), instanceID))
            {
                DestroyObjectImmediate(FindObjectByInstanceIDLocked(instanceID));
                added++;
            }
        return added == 2;
    }

    // AssetBundle.CreateFromFile, its main asset, Unload(true).
    bool BundleCycle()
    {
        static MonoMethod* create = EngineMethod("AssetBundle", "CreateFromFile", 1, MONO_TYPE_STRING);
        static MonoMethod* mainAsset = EngineMethod("AssetBundle", "get_mainAsset", 0, 0);
        static MonoMethod* unload = EngineMethod("AssetBundle", "Unload", 1, MONO_TYPE_BOOLEAN);
        void* path[] = { mono_string_new(mono_domain_get(), StartPlayerOnce().bundlePath.c_str()) };
        MonoObject* bundle = nullptr;
        MonoObject* asset = nullptr;
        if (!Invoke(create, nullptr, path, &bundle) || bundle == nullptr || !Invoke(mainAsset, bundle, nullptr, &asset))
            return false;
        MonoBoolean all = 1;
        void* arguments[] = { &all };
        return Invoke(unload, bundle, arguments) && asset != nullptr;
    }

    // With collectEvery, a full collection after every that many cycles: what the cycles leave
    // outside the managed heap, which otherwise fills its nursery's pages until the first
    // collection (about 4.6 MB over 22,000 bundle cycles, flat after).
    void LongRun(benchmark::State& state, bool (*cycle)(), int collectEvery = 0)
    {
        if (!StartPlayerOnce().started || EngineClass("Application") == nullptr)
        {
            state.SkipWithError("the player did not start on the levels' data with the engine assembly");
            return;
        }
        const int warmUp = 100, cycles = 1000;
        for (auto _ : state)
        {
            for (int i = 0; i < warmUp; i++)
                if (!cycle())
                {
                    state.SkipWithError("a cycle failed");
                    return;
                }
            if (collectEvery > 0)
                mono_gc_collect(mono_gc_max_generation());
            const size_t start = ResidentBytes();
            for (int i = 1; i <= cycles; i++)
            {
                if (!cycle())
                {
                    state.SkipWithError("a cycle failed");
                    return;
                }
                if (collectEvery > 0 && i % collectEvery == 0)
                    mono_gc_collect(mono_gc_max_generation());
                if (i % 100 == 0)
                    fprintf(stderr, "%d %+ld kB\n", i, ((long)ResidentBytes() - (long)start) / 1024);
            }
            state.counters["resident_kB"] = (double)((long)ResidentBytes() - (long)start) / 1024.0;
        }
    }

    void LongRun_LevelLoads(benchmark::State& state) { LongRun(state, &LevelLoadCycle); }
    void LongRun_AdditiveLoads(benchmark::State& state) { LongRun(state, &AdditiveLoadCycle); }
    void LongRun_Bundles(benchmark::State& state) { LongRun(state, &BundleCycle); }
    void LongRun_BundlesCollected(benchmark::State& state) { LongRun(state, &BundleCycle, 10); }

    void LevelLoad_SmallLevel(benchmark::State& state) { MeasureLevelLoad(state, kSmallLevel, true); }
    void LevelLoad_ThousandCubes(benchmark::State& state) { MeasureLevelLoad(state, kThousandCubesLevel, false); }
    void LevelLoad_SixteenThousandCubes(benchmark::State& state) { MeasureLevelLoad(state, kSixteenThousandCubesLevel, false); }
}

BENCHMARK(LevelLoad_SmallLevel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LevelLoad_ThousandCubes)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(LevelLoad_SixteenThousandCubes)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(LongRun_LevelLoads)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(LongRun_AdditiveLoads)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(LongRun_Bundles)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(LongRun_BundlesCollected)->Iterations(1)->Unit(benchmark::kMillisecond);
