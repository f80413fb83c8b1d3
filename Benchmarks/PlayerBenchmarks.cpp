// Level loads as a frame of the player runs them after Application.LoadLevel: the synchronous
// load queued, then the frame's preload update, which waits for the loading thread and
// integrates the level. Levels of 1,000 and 16,000 cubes show how the cost grows with the
// objects, on the processor time of the whole process (the loading thread reads while the main
// thread waits for it); a level of two cubes shows what a load costs beyond its objects, on the
// wall clock, as a frame feels it.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Player/Main/PlayerInitEngine.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Serialization/PreloadData.h"
#include "Runtime/Serialization/PreloadManager.h"
#include "Benchmarks/ManagedBenchHost.h"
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

    // The player as it starts: the managed runtime, the engine, a data folder of the levels
    // above, the global managers and the first level. Once per process; false when any of it
    // failed.
    struct Player
    {
        bool started = false;
        std::string folder;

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
                AddLevel(*data, kSmallLevel, 2);
                AddLevel(*data, kThousandCubesLevel, 1000);
                AddLevel(*data, kSixteenThousandCubesLevel, 16000);
                if (!data->AddDefaultBuiltinResources() || !data->Write(dataFolder))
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

    void LevelLoad_SmallLevel(benchmark::State& state) { MeasureLevelLoad(state, kSmallLevel, true); }
    void LevelLoad_ThousandCubes(benchmark::State& state) { MeasureLevelLoad(state, kThousandCubesLevel, false); }
    void LevelLoad_SixteenThousandCubes(benchmark::State& state) { MeasureLevelLoad(state, kSixteenThousandCubesLevel, false); }
}

BENCHMARK(LevelLoad_SmallLevel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LevelLoad_ThousandCubes)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(LevelLoad_SixteenThousandCubes)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
