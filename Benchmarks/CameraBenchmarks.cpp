// Culling the renderer scene for one camera against a plain loop of the same plane tests over
// a packed array of the same boxes.
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <vector>
#include "Benchmarks/DestroyGameObjects.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCullingResults.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/ComponentRequirement.h"
#include "Runtime/Player/Main/PlayerInitEngine.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/Renderer.h"

namespace
{
    using GameObject = Duroz::GameObject;

    enum
    {
        kGridSide = 100,
        kRenderers = kGridSide * kGridSide
    };
    const float kGridSpacing = 4.0f;

    void StartEngineOnce()
    {
        static bool started = false;
        if (started)
            return;
        started = true;
        InitializeEngine();
        CallPostInitializeClassCallbacks();
        GetMessageHandler().InitializeMessageTables();
    }

    GameObject* MakeGameObject(const Vector3f& position)
    {
        GameObject* gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
        AddComponent(*gameObject, kClassID_Transform, nullptr);
        gameObject->Activate();
        gameObject->QueryComponentExact<Transform>()->SetPosition(position);
        return gameObject;
    }

    // A unit cube.
    Mesh* MakeCubeMesh()
    {
        std::vector<Vector3f> corners;
        for (int i = 0; i < 8; i++)
            corners.push_back(Vector3f(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f));
        const uint32_t triangles[36] = { 0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                         2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5 };
        Mesh* mesh = static_cast<Mesh*>(CreateObjectFromClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        mesh->SetVertices(corners.data(), 8);
        mesh->SetTriangles(triangles, 36, 0, kPrimitiveTriangles);
        mesh->RecalculateBounds();
        return mesh;
    }

    // 10000 cubes on a 100 x 100 grid, 4 apart, with a camera in its middle looking along it:
    // about a sixth of them is in view, as for a camera standing inside a level.
    struct CubeField
    {
        std::vector<GameObject*> gameObjects;
        Mesh* mesh = nullptr;
        Camera* camera = nullptr;

        CubeField()
        {
            StartEngineOnce();
            mesh = MakeCubeMesh();
            for (int row = 0; row < kGridSide; row++)
            {
                for (int column = 0; column < kGridSide; column++)
                {
                    const float half = 0.5f * (kGridSide - 1);
                    GameObject* gameObject = MakeGameObject(Vector3f(((float)column - half) * kGridSpacing, 0.0f, ((float)row - half) * kGridSpacing));
                    MeshFilter* filter = static_cast<MeshFilter*>(AddComponent(*gameObject, kClassID_MeshFilter, nullptr));
                    AddComponent(*gameObject, kClassID_MeshRenderer, nullptr);
                    filter->SetSharedMesh(mesh);
                    gameObjects.push_back(gameObject);
                }
            }
            GameObject* holder = MakeGameObject(Vector3f(0.0f, 2.0f, 0.0f));
            camera = static_cast<Camera*>(AddComponent(*holder, kClassID_Camera, nullptr));
            gameObjects.push_back(holder);
            ProcessPendingRendererUpdates();
            GetRendererScene().UpdateDirtyBounds();
        }
        ~CubeField()
        {
            DestroyGameObjects(gameObjects);
            DestroySingleObject(mesh);
            GetRendererScene().ProcessPendingRemovals();
        }

        int SceneCount() const { return GetRendererScene().GetNodeCount(); }
    };

    // What the camera culls with: its own planes.
    struct CullingPlanes
    {
        Plane planes[SceneCullingParameters::kMaxCullingPlanes];
        int count = 0;

        explicit CullingPlanes(const Camera& camera)
        {
            SceneCullingParameters parameters;
            camera.CalculateCullingParameters(parameters);
            count = parameters.cullingPlaneCount;
            for (int i = 0; i < count; i++)
                planes[i] = parameters.cullingPlanes[i];
        }
    };

    // The hand-written test: a box is out when it lies wholly behind one plane.
    int CullBoxes(const AABB* boxes, int boxCount, const Plane* planes, int planeCount, int* visible)
    {
        int visibleCount = 0;
        for (int i = 0; i < boxCount; i++)
        {
            const Vector3f& c = boxes[i].m_Center;
            const Vector3f& e = boxes[i].m_Extent;
            bool inside = true;
            for (int p = 0; p < planeCount && inside; p++)
            {
                const Vector3f& n = planes[p].normal;
                inside = n.x * c.x + n.y * c.y + n.z * c.z + planes[p].distance + std::fabs(n.x) * e.x + std::fabs(n.y) * e.y + std::fabs(n.z) * e.z >= 0.0f;
            }
            if (inside)
                visible[visibleCount++] = i;
        }
        return visibleCount;
    }

    void CullRenderers_CameraCull(benchmark::State& state)
    {
        CubeField field;
        if (field.SceneCount() != kRenderers)
        {
            state.SkipWithError("the renderers did not all enter the scene");
            return;
        }
        size_t visible = 0;
        for (auto _ : state)
        {
            CameraCullingResults results;
            field.camera->Cull(results);
            visible = results.isValid ? results.visibleRenderers.size() : 0;
        }
        const CullingPlanes planes(*field.camera);
        std::vector<int> expected(kRenderers);
        if (visible != (size_t)CullBoxes(GetRendererScene().GetBounds(), kRenderers, planes.planes, planes.count, expected.data()))
            state.SkipWithError("the camera sees other renderers than the plane tests");
        state.counters["visible"] = (double)visible;
        state.SetItemsProcessed(state.iterations() * kRenderers);
    }

    void CullRenderers_PlaneLoop(benchmark::State& state)
    {
        CubeField field;
        const CullingPlanes planes(*field.camera);
        std::vector<AABB> boxes(GetRendererScene().GetBounds(), GetRendererScene().GetBounds() + field.SceneCount());
        std::vector<int> visible(boxes.size());
        int visibleCount = 0;
        for (auto _ : state)
        {
            visibleCount = CullBoxes(boxes.data(), (int)boxes.size(), planes.planes, planes.count, visible.data());
            benchmark::DoNotOptimize(visibleCount);
            benchmark::ClobberMemory();
        }
        state.counters["visible"] = visibleCount;
        state.SetItemsProcessed(state.iterations() * kRenderers);
    }
}

BENCHMARK(CullRenderers_CameraCull)->Unit(benchmark::kMicrosecond);
BENCHMARK(CullRenderers_PlaneLoop)->Unit(benchmark::kMicrosecond);
