// Culling the renderer scene for one camera against a plain loop of the same plane tests over
// a packed array of the same boxes; building and sorting a camera's render objects against a
// sort of their keys alone; one camera render of mesh renderers on a device that only records
// against plain code culling, sorting and drawing the same on that device; and a whole frame on
// Mesa's GL ES 2.0 against the same frame with no GL, which leaves the engine's share.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include "Platform/Graphics/GLApi.h"
#include "Platform/Graphics/GLContextEGL.h"
#include "Benchmarks/DestroyGameObjects.h"
#include "Benchmarks/StartEngineOnce.h"
#include "Benchmarks/RecordingGfxDevice.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCullingResults.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramGLES.h"
#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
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
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/Properties/GraphicsCapsChecks.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
    using GameObject = Duroz::GameObject;

    // Enumerators are constant expressions, and the renderer count follows from the side: 100 *
    // 100 = 10000. Change the side alone and the checks against kRenderers still hold.
    enum
    {
        kGridSide = 100,
        kRenderers = kGridSide * kGridSide
    };
    const float kGridSpacing = 4.0f;

    GameObject* MakeGameObject(const Vector3f& position)
    {
        GameObject* gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
        // The Transform has to be added before the lines below, which look it up and set the
        // position through the pointer without a test.
        AddComponent(*gameObject, kClassID_Transform, nullptr);
        gameObject->Activate();
        gameObject->QueryComponentExact<Transform>()->SetPosition(position);
        return gameObject;
    }

    // A unit cube.
    Mesh* MakeCubeMesh()
    {
        std::vector<Vector3f> corners;
        // Bits 0, 1 and 2 of the index choose the side on x, y and z. Corner 5, binary 101, is
        // (0.5, -0.5, 0.5).
        for (int i = 0; i < 8; i++)
            corners.push_back(Vector3f(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f));
        // Two triangles for each face, in the order z = -0.5, z = +0.5, y = -0.5, y = +0.5, x =
        // -0.5, x = +0.5. The indices rely on the bit numbering of the corners above.
        const uint32_t triangles[36] = { 0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                         2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5 };
        Mesh* mesh = static_cast<Mesh*>(CreateObjectFromClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        mesh->SetVertices(corners.data(), 8);
        mesh->SetTriangles(triangles, 36, 0, kPrimitiveTriangles);
        // Comes after the vertices are set, since the bounds are computed from them and the
        // culling tests work on the boxes that result.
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
                    // Half is 49.5, so the columns run from -198 to +198 and the middle of the
                    // field falls between cubes: the nearest ones are at 2 and -2 on each axis.
                    const float half = 0.5f * (kGridSide - 1);
                    GameObject* gameObject = MakeGameObject(Vector3f(((float)column - half) * kGridSpacing, 0.0f, ((float)row - half) * kGridSpacing));
                    MeshFilter* filter = static_cast<MeshFilter*>(AddComponent(*gameObject, kClassID_MeshFilter, nullptr));
                    AddComponent(*gameObject, kClassID_MeshRenderer, nullptr);
                    filter->SetSharedMesh(mesh);
                    gameObjects.push_back(gameObject);
                }
            }
            // The camera's object has no renderer. It goes into gameObjects to be destroyed with
            // the others but adds no node to the scene, so SceneCount can be compared with
            // kRenderers directly.
            GameObject* holder = MakeGameObject(Vector3f(0.0f, 2.0f, 0.0f));
            camera = static_cast<Camera*>(AddComponent(*holder, kClassID_Camera, nullptr));
            gameObjects.push_back(holder);
            // Both steps finish here, outside any timing: the benchmarks read the scene's bounds
            // array straight after construction and need every renderer in it with its final box.
            ProcessPendingRendererUpdates();
            GetRendererScene().UpdateDirtyBounds();
        }
        // The objects go before the mesh their filters refer to. Processing the removals at the
        // end empties the scene of these renderers, so that the next benchmark's node count and
        // visible set hold its own objects alone.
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

        // Copies the planes out of the camera's parameters, so the plain loops can run over a
        // small array and do not call the camera while they are timed.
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
            // Stops at the first plane that rejects the box, so boxes out of view mostly cost
            // fewer tests than visible ones.
            for (int p = 0; p < planeCount && inside; p++)
            {
                const Vector3f& n = planes[p].normal;
                // The signed distance of the centre plus the box's reach along the normal. With
                // normal (1, 0, 0), distance 0 and extent 0.5, a centre at x = -0.3 gives 0.2 and
                // stays, while one at -0.6 gives -0.1 and is out. A box that is outside the view
                // but not wholly behind any single plane still counts as visible.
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
        // The check after the loop reads kRenderers boxes from the scene's array, so the scene
        // must hold exactly that many before going on.
        if (field.SceneCount() != kRenderers)
        {
            state.SkipWithError("the renderers did not all enter the scene");
            return;
        }
        size_t visible = 0;
        for (auto _ : state)
        {
            // The results are made anew in each iteration, so their construction and destruction
            // are part of the measured time.
            CameraCullingResults results;
            field.camera->Cull(results);
            // An invalid result counts as zero visible renderers, which the comparison below then
            // reports as a mismatch.
            visible = results.isValid ? results.visibleRenderers.size() : 0;
        }
        const CullingPlanes planes(*field.camera);
        std::vector<int> expected(kRenderers);
        // Runs once after the timing and compares the number of visible renderers, not which ones
        // they are.
        if (visible != (size_t)CullBoxes(GetRendererScene().GetBounds(), kRenderers, planes.planes, planes.count, expected.data()))
            state.SkipWithError("the camera sees other renderers than the plane tests");
        state.counters["visible"] = (double)visible;
        state.SetItemsProcessed(state.iterations() * kRenderers);
    }

    void CullRenderers_PlaneLoop(benchmark::State& state)
    {
        CubeField field;
        const CullingPlanes planes(*field.camera);
        // Copied before the timing starts, so the loop walks its own packed array and not the
        // scene's storage.
        std::vector<AABB> boxes(GetRendererScene().GetBounds(), GetRendererScene().GetBounds() + field.SceneCount());
        std::vector<int> visible(boxes.size());
        int visibleCount = 0;
        for (auto _ : state)
        {
            // The output array was sized for all boxes beforehand, so no allocation is timed.
            visibleCount = CullBoxes(boxes.data(), (int)boxes.size(), planes.planes, planes.count, visible.data());
            benchmark::DoNotOptimize(visibleCount);
            benchmark::ClobberMemory();
        }
        state.counters["visible"] = visibleCount;
        state.SetItemsProcessed(state.iterations() * kRenderers);
    }
}

namespace
{
    using Material = Duroz::Material;

    // A shader of one pass without programs, which the recording device supports.
    Shader* MakeShader(const char* name)
    {
        Shader* shader = static_cast<Shader*>(CreateObjectFromClassID(kClassID_Shader, 0, kMemBaseObject, kCreateObjectDefault));
        // With the name Bench/First the text becomes Shader "Bench/First" { SubShader { Pass { } }
        // }. The single pass matters: MakeForwardRecords makes one record per object on the
        // strength of it.
        shader->SetScript(core::string("Shader \"") + name + "\" { SubShader { Pass { } } }");
        return shader;
    }

    // A unit quad facing -z, with normals and texture coordinates.
    Mesh* MakeQuadMesh()
    {
        const Vector3f corners[4] = { Vector3f(-0.5f, -0.5f, 0.0f), Vector3f(0.5f, -0.5f, 0.0f), Vector3f(0.5f, 0.5f, 0.0f), Vector3f(-0.5f, 0.5f, 0.0f) };
        const Vector3f normals[4] = { Vector3f(0, 0, -1), Vector3f(0, 0, -1), Vector3f(0, 0, -1), Vector3f(0, 0, -1) };
        const Vector2f uvs[4] = { Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1) };
        // Both triangles share the diagonal from corner 0 to corner 2 and wind the same way round,
        // so they face the same side.
        const uint32_t triangles[6] = { 0, 2, 1, 0, 3, 2 };
        Mesh* mesh = static_cast<Mesh*>(CreateObjectFromClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        mesh->SetVertices(corners, 4);
        mesh->SetNormals(normals, 4);
        mesh->SetUV(0, uvs, 4);
        mesh->SetTriangles(triangles, 6, 0, kPrimitiveTriangles);
        mesh->RecalculateBounds();
        return mesh;
    }

    // A regular polygon of the given corners in the plane z = 0, within the unit quad, as a fan
    // around its middle, facing -z.
    Mesh* MakePolygonMesh(int corners)
    {
        // Vertex 0 is the middle and the rim takes 1 to corners, which is why the rim indices
        // below are offset by 1.
        std::vector<Vector3f> vertices(1, Vector3f(0.0f, 0.0f, 0.0f));
        std::vector<Vector3f> normals(1, Vector3f(0, 0, -1));
        std::vector<uint32_t> triangles;
        for (int i = 0; i < corners; i++)
        {
            const float angle = 6.2831853f * (float)i / (float)corners;
            vertices.push_back(Vector3f(0.5f * std::cos(angle), 0.5f * std::sin(angle), 0.0f));
            normals.push_back(Vector3f(0, 0, -1));
            triangles.push_back(0);
            // The remainder closes the fan. With 5 corners the last triangle, i = 4, is 0, 1, 5
            // and returns to the first rim vertex.
            triangles.push_back((uint32_t)(1 + (i + 1) % corners));
            triangles.push_back((uint32_t)(1 + i));
        }
        Mesh* mesh = static_cast<Mesh*>(CreateObjectFromClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        mesh->SetVertices(vertices.data(), (int)vertices.size());
        mesh->SetNormals(normals.data(), (int)normals.size());
        mesh->SetTriangles(triangles.data(), (int)triangles.size(), 0, kPrimitiveTriangles);
        mesh->RecalculateBounds();
        return mesh;
    }

    // Quads on a grid in the plane z = 0, 2 apart, and a camera on the z axis in front of them
    // that sees them all, on the recording device. The materials go by column and the meshes
    // (the quad, then polygons of 3, 5 and 6 corners) by row.
    struct QuadGrid
    {
        // The device is declared before the member that puts it in use, so it is constructed first
        // and destroyed last. The destructor's body runs before either goes, so the meshes,
        // materials and shaders are destroyed while the device still exists.
        RecordingGfxDevice device;
        UseGfxDevice use{ device };
        std::vector<GameObject*> gameObjects;
        std::vector<Shader*> shaders;
        std::vector<Material*> materials;
        std::vector<Mesh*> meshes;
        Camera* camera = nullptr;
        Rectf savedWindow;

        // The shader, material and mesh counts must each be at least 1, because they serve as
        // divisors below. More than two shaders would share the second name.
        QuadGrid(int columns, int rows, int shaderCount, int materialCount, int meshCount = 1)
        {
            StartEngineOnce();
            savedWindow = GetCameraRegistry().GetWindowRect();
            // Gives the camera a known window whatever ran before; the destructor puts the saved
            // one back.
            GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 640.0f, 480.0f));
            for (int i = 0; i < shaderCount; i++)
                shaders.push_back(MakeShader(i == 0 ? "Bench/First" : "Bench/Second"));
            for (int i = 0; i < materialCount; i++)
                materials.push_back(Material::CreateMaterial(shaders[(size_t)i % shaders.size()], 0));
            const int polygonCorners[3] = { 3, 5, 6 };
            // The first mesh is the quad, and the later ones take 3, 5 and 6 corners in turn, so a
            // count of 4 gives four different meshes.
            for (int i = 0; i < meshCount; i++)
                meshes.push_back(i == 0 ? MakeQuadMesh() : MakePolygonMesh(polygonCorners[(i - 1) % 3]));
            const float spacing = 2.0f;
            for (int row = 0; row < rows; row++)
            {
                for (int column = 0; column < columns; column++)
                {
                    GameObject* gameObject =
                        MakeGameObject(Vector3f(((float)column - 0.5f * (columns - 1)) * spacing, ((float)row - 0.5f * (rows - 1)) * spacing, 0.0f));
                    MeshFilter* filter = static_cast<MeshFilter*>(AddComponent(*gameObject, kClassID_MeshFilter, nullptr));
                    MeshRenderer* renderer = static_cast<MeshRenderer*>(AddComponent(*gameObject, kClassID_MeshRenderer, nullptr));
                    // Meshes change from row to row and materials from column to column.
                    // Neighbours in a row therefore differ in material when there are several, and
                    // the sort has real regrouping to do.
                    filter->SetSharedMesh(meshes[(size_t)row % meshes.size()]);
                    renderer->SetMaterialCount(1);
                    const Material* material = materials[(size_t)column % materials.size()];
                    renderer->SetMaterial(PPtr<Material>::FromInstanceID(material->GetInstanceID()), 0);
                    gameObjects.push_back(gameObject);
                }
            }
            // A field of view of 90 degrees sees the whole grid from this far.
            const float half = 0.5f * spacing * (float)(columns > rows ? columns : rows) + 1.0f;
            // For 100 columns half is 101, so the camera stands 151.5 away. At 90 degrees it sees
            // as far to each side as it is distant, here 151.5, while the outermost quads end at
            // 99.5.
            GameObject* holder = MakeGameObject(Vector3f(0.0f, 0.0f, -1.5f * half));
            camera = static_cast<Camera*>(AddComponent(*holder, kClassID_Camera, nullptr));
            camera->SetFov(90.0f);
            camera->SetNear(0.3f);
            camera->SetFar(10.0f * half);
            // No clear is asked for, which matches PlainCullSortDraw: it issues draws and no clear
            // either.
            camera->SetClearFlags(Camera::kDontClear);
            gameObjects.push_back(holder);
            // Brings the new renderers and their boxes into the scene now, so the first timed cull
            // does not pay for it.
            ProcessPendingRendererUpdates();
            GetRendererScene().UpdateDirtyBounds();
            GetCameraRegistry().SetCurrentCamera(camera);
        }
        ~QuadGrid()
        {
            // The registry must let go of the camera before its object is destroyed, or it would
            // keep a pointer to freed memory.
            GetCameraRegistry().SetCurrentCamera(nullptr);
            DestroyGameObjects(gameObjects);
            for (Mesh* mesh : meshes)
                DestroySingleObject(mesh);
            // Materials go before the shaders they were created from, and after the renderers that
            // refer to them.
            for (Material* material : materials)
                DestroySingleObject(material);
            for (Shader* shader : shaders)
                DestroySingleObject(shader);
            GetRendererScene().ProcessPendingRemovals();
            GetCameraRegistry().SetWindowRect(savedWindow);
        }
        // Benchmarks ask this before timing. The null test comes first, so a shader whose script
        // gave no runtime shader counts as unsupported.
        bool Supported() const
        {
            for (const Shader* shader : shaders)
            {
                if (shader->GetRuntimeShader() == nullptr || !shader->IsSupported())
                    return false;
            }
            return true;
        }
    };

    enum
    {
        kSortColumns = 100,
        kSortRows = 100,
        // Must stay at or below 65536, as the sort keys hold an object's place in 16 bits.
        kSortObjects = kSortColumns * kSortRows
    };

    // The pass records the forward path makes for one-pass shaders: one per object.
    void MakeForwardRecords(const RenderObjectDataContainer& objects, RenderPassRecords& records)
    {
        // Drops the records of the iteration before, so they do not pile up. The caller reserved
        // room for all objects, so the pushes below need not grow the array.
        records.resize_uninitialized(0);
        for (uint32_t k = 0; k < objects.size(); k++)
            records.push_back(RenderPassRecord{ (int32_t)k, (uint32_t)ShaderLab::kLightModeAlways << kLightModeShift | kForwardFirstPassBit });
    }

    // Distances in the order an opaque list draws them: larger (nearer) first, as increasing
    // unsigned numbers.
    uint32_t NearFirst(float distance)
    {
        // Copies the bits instead of casting the pointer, which the aliasing rules of C++ do not
        // allow.
        uint32_t bits;
        std::memcpy(&bits, &distance, 4);
        // As unsigned numbers the bits of negative floats run backwards, so they are inverted; the
        // others get the top bit, which places them above all negatives. -1 has the bits BF800000
        // and -4 has C0800000: inverted, they become 407FFFFF and 3F7FFFFF, so -1 is the larger.
        // The final inversion turns the order round, and -1, the nearer one, comes first.
        const uint32_t ascending = (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
        return ~ascending;
    }

    // The keys of the same order: material (by shader, then material), distance, list position.
    std::vector<uint64_t> SortKeys(const RenderObjectDataContainer& objects)
    {
        // The sorted list without duplicates gives each pair of shader and material a rank. The
        // rank stands in for the two instance IDs, which would not fit into the key's upper 16
        // bits.
        std::vector<std::pair<int, int>> groups;
        for (const RenderObjectData& object : objects)
            groups.push_back(std::make_pair(object.shader->GetInstanceID(), object.material->GetInstanceID()));
        std::sort(groups.begin(), groups.end());
        groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
        std::vector<uint64_t> keys;
        for (uint32_t k = 0; k < objects.size(); k++)
        {
            const RenderObjectData& object = objects[k];
            // Each object's pair was put into the list above, so the search lands on that very
            // pair and its distance from the start is the rank.
            const uint64_t group =
                (uint64_t)(std::lower_bound(groups.begin(), groups.end(), std::make_pair(object.shader->GetInstanceID(), object.material->GetInstanceID())) -
                           groups.begin());
            // Bits 48 to 63 hold the group, 16 to 47 the distance and 0 to 15 the list position.
            // Comparing two keys thus compares the group first, then the distance, then the
            // position. The position makes each key unique, so std::sort, which is not stable,
            // still has one possible result.
            keys.push_back(group << 48 | (uint64_t)NearFirst(object.distance) << 16 | k);
        }
        return keys;
    }

    void BuildSortRenderObjects_RenderLoop(benchmark::State& state)
    {
        // Two shaders and four materials over 100 columns give four groups of 2500 objects each.
        QuadGrid grid(kSortColumns, kSortRows, 2, 4);
        CameraCullingResults results;
        // Culled once here; each timed iteration builds from the same results, so culling is not
        // part of the time.
        grid.camera->Cull(results);
        if (!grid.Supported() || !results.isValid || results.visibleRenderers.size() != (size_t)kSortObjects)
        {
            state.SkipWithError("the camera does not see every quad with a supported shader");
            return;
        }
        RenderLoop& loop = grid.camera->GetRenderLoop();
        // Lives across the iterations with its room reserved up front, which keeps its allocation
        // out of the timing.
        RenderPassRecords records(kMemTempAlloc);
        records.reserve(kSortObjects);
        for (auto _ : state)
        {
            // The order of these steps is fixed: the records hold indices into the opaque list, so
            // the list has to be built before them, and the sort reads both.
            loop.PrepareFrame();
            BuildRenderObjects(loop, results);
            MakeForwardRecords(loop.objectLists[kOpaqueList], records);
            SortRenderPassRecords(records, loop.objectLists[kOpaqueList], RenderPassRecordOrder::kForwardOpaque);
            benchmark::DoNotOptimize(records.data());
        }
        // The order is the keys' order.
        std::vector<uint64_t> keys = SortKeys(loop.objectLists[kOpaqueList]);
        std::sort(keys.begin(), keys.end());
        // The sizes are compared first and the loop runs only if they match, so records[i] cannot
        // be read past its end.
        bool same = records.size() == keys.size();
        for (size_t i = 0; same && i < keys.size(); i++)
            same = (uint64_t)records[i].objectIndex == (keys[i] & 0xFFFF);
        if (!same)
            state.SkipWithError("the render loop's order differs from the keys' order");
        state.SetItemsProcessed(state.iterations() * kSortObjects);
    }

    void BuildSortRenderObjects_StdSortKeys(benchmark::State& state)
    {
        QuadGrid grid(kSortColumns, kSortRows, 2, 4);
        CameraCullingResults results;
        grid.camera->Cull(results);
        RenderLoop& loop = grid.camera->GetRenderLoop();
        // The object list is built once, untimed, in the same way as in the other benchmark. What
        // is measured is a copy and a sort of finished keys, without the cost of building objects
        // or keys.
        loop.PrepareFrame();
        BuildRenderObjects(loop, results);
        const std::vector<uint64_t> keys = SortKeys(loop.objectLists[kOpaqueList]);
        std::vector<uint64_t> sorted(keys.size());
        for (auto _ : state)
        {
            // Restores the unsorted order before each sort. Without it, all iterations but the
            // first would sort keys already in order.
            std::memcpy(sorted.data(), keys.data(), keys.size() * sizeof(uint64_t));
            std::sort(sorted.begin(), sorted.end());
            benchmark::DoNotOptimize(sorted.data());
        }
        state.SetItemsProcessed(state.iterations() * kSortObjects);
    }

    enum
    {
        kRenderColumns = 40,
        kRenderRows = 25,
        kRenderObjects = kRenderColumns * kRenderRows,
        // Ten materials over 40 columns give each material 4 columns, or 100 of the 1000 objects.
        kRenderMaterials = 10,
        kRenderMeshes = 4
    };

    void RenderGrid(benchmark::State& state, int shaderCount, int materialCount, int meshCount)
    {
        QuadGrid grid(kRenderColumns, kRenderRows, shaderCount, materialCount, meshCount);
        if (!grid.Supported())
        {
            state.SkipWithError("the shader is not supported on the recording device");
            return;
        }
        for (auto _ : state)
        {
            // Empties the recording each time, so the check after the loop sees the draws of the
            // last frame alone. PlainGrid does the same inside its loop, so both sides carry this
            // cost.
            grid.device.ClearDraws();
            CameraCullingResults results;
            // Culling and rendering are timed together, as PlainCullSortDraw::Frame also starts
            // from the plane tests.
            grid.camera->Cull(results);
            grid.camera->Render(results, Camera::kRenderFlagSetRenderTarget);
        }
        // A count of exactly 1000 shows that no quad was culled and none was drawn in more than
        // one pass.
        if (grid.device.GetDraws().size() != (size_t)kRenderObjects)
            state.SkipWithError("the render did not draw every quad once");
        state.SetItemsProcessed(state.iterations() * kRenderObjects);
    }

    // The same work by plain means: the renderers' boxes, world matrices, materials and draws in
    // packed arrays in the scene's order; the plane tests; one 64-bit key per visible object (its
    // material's place in shader and material order, its distance nearest first, its place), as
    // the render orders them; std::sort; then per object its world matrix and draw, the pass set
    // whenever the key's material changes.
    class PlainCullSortDraw
    {
    public:
        // Takes a snapshot of a grid whose scene is up to date: boxes, matrices and materials are
        // copied or looked up once, and Frame does not see later changes to them. The grid is held
        // by reference and must outlive this object.
        explicit PlainCullSortDraw(QuadGrid& grid)
            : m_Grid(grid)
            , m_Planes(*grid.camera)
        {
            const RendererScene& scene = GetRendererScene();
            std::vector<std::pair<int, int>> order;
            // Pairs the shader's instance ID with the material's index in the grid, so that the
            // sorted order can be turned back into material pointers below.
            for (size_t i = 0; i < grid.materials.size(); i++)
                order.push_back(std::make_pair(grid.materials[i]->GetShader()->GetInstanceID(), (int)i));
            std::sort(order.begin(), order.end(), [&](const std::pair<int, int>& a, const std::pair<int, int>& b) {
                // Shader first, then the material's own instance ID: the same order that SortKeys
                // gives its groups. A material's index in m_Materials can therefore serve as the
                // top of its key.
                return a.first != b.first ? a.first < b.first : grid.materials[(size_t)a.second]->GetInstanceID() < grid.materials[(size_t)b.second]->GetInstanceID();
            });
            for (const std::pair<int, int>& entry : order)
                m_Materials.push_back(grid.materials[(size_t)entry.second]);
            for (Mesh* mesh : grid.meshes)
            {
                const SubMesh& subMesh = mesh->GetSubMeshFast(0);
                // The initialiser goes by position and must follow the order of MeshDraw's fields.
                // Reading submesh 0 is enough, as the grid's meshes set triangles for that one
                // alone.
                m_Meshes.push_back(MeshDraw{ mesh->GetVBO(1u << kChannelVertex), subMesh.firstByte, subMesh.indexCount, subMesh.topology, subMesh.firstVertex,
                                             subMesh.vertexCount });
            }
            for (int i = 0; i < scene.GetNodeCount(); i++)
            {
                // The cast holds because the grid adds no other kind of renderer than
                // MeshRenderer.
                MeshRenderer* renderer = static_cast<MeshRenderer*>(scene.GetNode(i).renderer);
                const BaseRenderer::TransformInfo& info = renderer->GetUpdatedTransformInfo();
                const Material* material = renderer->GetMaterial(0).Resolve();
                const Mesh* mesh = renderer->GetSharedMeshPPtr().Resolve();
                m_Boxes.push_back(scene.GetBounds(i));
                // Turns the pointer into an index by a linear search, which is affordable here
                // because it runs before the timing. Each renderer got its material from the
                // grid's list, so the search finds it.
                m_MaterialOf.push_back((uint16_t)(std::find(m_Materials.begin(), m_Materials.end(), material) - m_Materials.begin()));
                m_Draws.push_back(ObjectDraw{ info.worldMatrix, info.transformType, (uint16_t)(std::find(grid.meshes.begin(), grid.meshes.end(), mesh) - grid.meshes.begin()) });
            }
            m_CameraPosition = grid.camera->GetPosition();
            // Sized for the case that all boxes are visible, so Frame can write by index without
            // allocating.
            m_Visible.resize(m_Boxes.size());
            m_Keys.resize(m_Boxes.size());
        }

        void Frame()
        {
            // Packs the scene indices of the visible boxes at the front of m_Visible; the steps
            // below work on that prefix.
            const int visibleCount = CullBoxes(m_Boxes.data(), (int)m_Boxes.size(), m_Planes.planes, m_Planes.count, m_Visible.data());
            for (int v = 0; v < visibleCount; v++)
            {
                const int i = m_Visible[v];
                const Vector3f d = m_Boxes[(size_t)i].m_Center - m_CameraPosition;
                // The squared distance is negated so that nearer means larger, as NearFirst
                // expects; leaving out the square root does not change the order. The parts sit
                // where SortKeys puts them, with the scene index in the low 16 bits, so the scene
                // may hold at most 65536 renderers.
                m_Keys[(size_t)v] = (uint64_t)m_MaterialOf[(size_t)i] << 48 | (uint64_t)NearFirst(-(d.x * d.x + d.y * d.y + d.z * d.z)) << 16 | (uint64_t)i;
            }
            // Only the first visibleCount keys belong to this frame; the rest may be left from an
            // earlier one.
            std::sort(m_Keys.begin(), m_Keys.begin() + visibleCount);
            GfxDevice& device = m_Grid.device;
            // No key shifted down by 48 bits can equal this value, so the first object is sure to
            // apply its material's pass.
            uint64_t material = ~0ull;
            const VertexChannelBindings* channels = nullptr;
            for (int v = 0; v < visibleCount; v++)
            {
                const uint64_t key = m_Keys[(size_t)v];
                // Sorted keys keep objects of one material together, so the pass is set once per
                // material: 10 times for 1000 objects with 10 materials.
                if (key >> 48 != material)
                {
                    material = key >> 48;
                    Material& next = *m_Materials[(size_t)material];
                    channels = next.ApplyPassOfShader(0, next.GetShader(), 0);
                }
                // Without channel bindings there is nothing to draw with, so the objects of this
                // material are passed over until the next material applies its pass.
                if (channels == nullptr)
                    continue;
                // The low 16 bits give back the scene index, under which the constructor stored
                // this object's matrix and mesh.
                const ObjectDraw& object = m_Draws[(size_t)(key & 0xFFFF)];
                device.SetWorldMatrixAndType(object.world, object.transformType);
                const MeshDraw& draw = m_Meshes[object.mesh];
                draw.vbo->DrawIndexed(*channels, draw.firstIndexByte, draw.indexCount, draw.topology, draw.firstVertex, draw.vertexCount);
            }
        }

    private:
        // Filled by position in the constructor, so the order of the fields matters. The values
        // are those that DrawIndexed takes.
        struct MeshDraw
        {
            VBO* vbo;
            uint32_t firstIndexByte, indexCount;
            int topology;
            uint32_t firstVertex, vertexCount;
        };
        struct ObjectDraw
        {
            Matrix4x4f world;
            int transformType;
            // An index into m_Meshes, which follows the order of the grid's meshes.
            uint16_t mesh;
        };

        QuadGrid& m_Grid;
        // Built from the grid's camera in the constructor's initialiser list, so later camera
        // movement does not reach these planes.
        CullingPlanes m_Planes;
        // The materials in shader and material order; each mesh's draw.
        std::vector<Material*> m_Materials;
        std::vector<MeshDraw> m_Meshes;
        // Per renderer in the scene's order: what the plane tests and keys read, what its draw reads.
        std::vector<AABB> m_Boxes;
        // An index into m_Materials, and so also the top 16 bits of the renderer's key.
        std::vector<uint16_t> m_MaterialOf;
        std::vector<ObjectDraw> m_Draws;
        Vector3f m_CameraPosition;
        // Per frame: the visible renderers, then their keys.
        std::vector<int> m_Visible;
        std::vector<uint64_t> m_Keys;
    };

    // Compares position by position, so the same draws in another order count as different. The
    // matrices are compared by their bytes, which asks for exactly equal floats and would tell 0
    // from -0. Materials are not part of the comparison.
    bool SameDraws(const std::vector<RecordingGfxDevice::Draw>& a, const std::vector<RecordingGfxDevice::Draw>& b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); i++)
        {
            if (a[i].buffer != b[i].buffer || a[i].firstIndexByte != b[i].firstIndexByte || a[i].indexCount != b[i].indexCount ||
                a[i].transformType != b[i].transformType || std::memcmp(a[i].world.GetPtr(), b[i].world.GetPtr(), sizeof(float) * 16) != 0)
                return false;
        }
        return true;
    }

    void PlainGrid(benchmark::State& state, int shaderCount, int materialCount, int meshCount)
    {
        QuadGrid grid(kRenderColumns, kRenderRows, shaderCount, materialCount, meshCount);
        {
            // One real render supplies the draws that the plain loop must reproduce. The block
            // ends the life of the culling results before the timing begins.
            CameraCullingResults results;
            grid.camera->Cull(results);
            grid.camera->Render(results, Camera::kRenderFlagSetRenderTarget);
        }
        // A copy is needed, since the timed loop clears the device's own list.
        const std::vector<RecordingGfxDevice::Draw> rendered = grid.device.GetDraws();
        if (rendered.size() != (size_t)kRenderObjects)
        {
            state.SkipWithError("the render did not draw every quad once");
            return;
        }
        PlainCullSortDraw plain(grid);
        for (auto _ : state)
        {
            grid.device.ClearDraws();
            plain.Frame();
        }
        // Compares the last timed frame with the reference. This ties the two benchmarks together:
        // the plain side counts only if it issues the same draws in the same order.
        if (!SameDraws(grid.device.GetDraws(), rendered))
            state.SkipWithError("the plain loop draws other than the render");
        state.SetItemsProcessed(state.iterations() * kRenderObjects);
    }

    // With one shader, material and mesh, all objects share a group, so the order is by distance
    // alone and the plain loop sets the pass once.
    void RenderCamera_Camera(benchmark::State& state) { RenderGrid(state, 1, 1, 1); }
    void RenderCamera_PlainCullSortDraw(benchmark::State& state) { PlainGrid(state, 1, 1, 1); }
    // Two shaders, ten materials and four meshes add the cost of changing state between groups and
    // of switching vertex buffers between rows.
    void RenderCameraMaterials_Camera(benchmark::State& state) { RenderGrid(state, 2, kRenderMaterials, kRenderMeshes); }
    void RenderCameraMaterials_PlainCullSortDraw(benchmark::State& state) { PlainGrid(state, 2, kRenderMaterials, kRenderMeshes); }
}

namespace
{
    enum
    {
        // Used for the window, the renderbuffers, the viewport and the read-back buffer, which all
        // have to agree in size.
        kFrameWidth = 320,
        kFrameHeight = 240
    };

    // The picture of the sample scene's first stage, made in code: a camera clearing to a sky
    // colour in front of one unlit quad showing a texture whose orientation can be told.
    struct SampleScene
    {
        std::vector<GameObject*> gameObjects;
        Shader* shader = nullptr;
        Material* material = nullptr;
        Texture2D* texture = nullptr;
        Mesh* mesh = nullptr;
        Camera* camera = nullptr;
        Rectf savedWindow;

        SampleScene()
        {
            StartEngineOnce();
            savedWindow = GetCameraRegistry().GetWindowRect();
            GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, (float)kFrameWidth, (float)kFrameHeight));
            shader = static_cast<Shader*>(CreateObjectFromClassID(kClassID_Shader, 0, kMemBaseObject, kCreateObjectDefault));
            // The pass has no programs of its own, just a fixed-function texture stage. Culling
            // and fog are off, so the quad shows the texture's colours unchanged, which the pixel
            // test of the Mesa benchmark counts on.
            shader->SetScript("Shader \"Sample/Unlit\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } "
                              "SubShader { Pass { Cull Off Fog { Mode Off } SetTexture [_MainTex] { combine texture } } } }");
            texture = static_cast<Texture2D*>(CreateObjectFromClassID(kClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
            texture->InitTexture(64, 64, kTexFormatRGBA32);
            uint8_t* pixels = texture->GetRawImageData();
            for (int y = 0; y < 64; y++)
                for (int x = 0; x < 64; x++, pixels += 4)
                {
                    // An L of white on dark blue: its corner shows where the rows start.
                    const bool mark = (x < 12 && y < 52) || (y < 12 && x < 40);
                    // The middle texel, (32, 32), lies outside both bars of the L and is dark
                    // blue. The Mesa benchmark tests the middle of the frame for that colour.
                    pixels[0] = mark ? 255 : 20;
                    pixels[1] = mark ? 255 : 30;
                    pixels[2] = mark ? 255 : 120;
                    pixels[3] = 255;
                }
            // Must follow the writes above, which change the image data in memory.
            texture->UpdateImageData();
            material = Material::CreateMaterial(shader, 0);
            // The name has to match the property declared in the shader's text, or the texture
            // stage would not find this texture.
            material->SetTexture(ShaderLab::FastPropertyName("_MainTex"), texture);
            mesh = MakeQuadMesh();
            GameObject* quad = MakeGameObject(Vector3f(0.0f, 0.0f, 0.0f));
            MeshFilter* filter = static_cast<MeshFilter*>(AddComponent(*quad, kClassID_MeshFilter, nullptr));
            MeshRenderer* renderer = static_cast<MeshRenderer*>(AddComponent(*quad, kClassID_MeshRenderer, nullptr));
            filter->SetSharedMesh(mesh);
            renderer->SetMaterialCount(1);
            renderer->SetMaterial(PPtr<Material>::FromInstanceID(material->GetInstanceID()), 0);
            gameObjects.push_back(quad);
            // From 2 away a view of 60 degrees reaches 2 * tan 30 = 1.15 to each side of the axis,
            // while the quad reaches 0.5. The sky therefore stays visible around it and in the
            // corners.
            GameObject* holder = MakeGameObject(Vector3f(0.0f, 0.0f, -2.0f));
            camera = static_cast<Camera*>(AddComponent(*holder, kClassID_Camera, nullptr));
            camera->SetFov(60.0f);
            camera->SetNear(0.3f);
            camera->SetFar(100.0f);
            camera->SetClearFlags(Camera::kSolidColor);
            // In bytes this is about 115, 166 and 242, which satisfies the corner test of the Mesa
            // benchmark: blue above 200 and red above 90.
            camera->SetBackgroundColor(ColorRGBAf(0.45f, 0.65f, 0.95f, 1.0f));
            gameObjects.push_back(holder);
            // Makes the quad known to the scene with its final box before the first frame is
            // drawn.
            ProcessPendingRendererUpdates();
            GetRendererScene().UpdateDirtyBounds();
        }
        ~SampleScene()
        {
            // Users go before what they use: the objects, then the mesh, then the material, then
            // the texture and shader it refers to. The scene drops its nodes last.
            DestroyGameObjects(gameObjects);
            DestroySingleObject(mesh);
            DestroySingleObject(material);
            DestroySingleObject(texture);
            DestroySingleObject(shader);
            GetRendererScene().ProcessPendingRemovals();
            GetCameraRegistry().SetWindowRect(savedWindow);
        }
        bool Supported() const { return shader->GetRuntimeShader() != nullptr && shader->IsSupported(); }
    };

    // A surfaceless GL ES 2.0 context on Mesa with the target the shell draws into, and the GL
    // ES 2.0 device on it.
    struct MesaDevice
    {
        GLContextEGL context;
        GLuint framebuffer = 0, color = 0, depthStencil = 0;
        GfxDevice* device = nullptr;
        GraphicsCapabilities savedCaps;
        // Stays false on each early return of the constructor, and the benchmark tests it before
        // it touches the device.
        bool ready = false;

        MesaDevice()
        {
            // The last argument, 0, keeps a value already set in the environment. Both variables
            // must be set before the context is created, which is when they are read.
            setenv("EGL_PLATFORM", "surfaceless", 0);
            setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 0);
            // On failure the GL names are still 0 and the device is null, which the destructor
            // takes as a sign that there is nothing of theirs to free.
            if (!context.Create(2, nullptr, false) || !context.MakeCurrent())
                return;
            gGL.glGenFramebuffers(1, &framebuffer);
            gGL.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            gGL.glGenRenderbuffers(1, &color);
            gGL.glBindRenderbuffer(GL_RENDERBUFFER, color);
            gGL.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, kFrameWidth, kFrameHeight);
            gGL.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
            gGL.glGenRenderbuffers(1, &depthStencil);
            gGL.glBindRenderbuffer(GL_RENDERBUFFER, depthStencil);
            gGL.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, kFrameWidth, kFrameHeight);
            // Depth and stencil share one packed renderbuffer, attached at both points, because ES
            // 2.0 itself has no combined attachment point.
            gGL.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
            gGL.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
            if (gGL.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
                return;
            gGL.glViewport(0, 0, kFrameWidth, kFrameHeight);
            // The capabilities are global and are saved before the device is created, so the
            // benchmarks that run later can get theirs back.
            savedCaps = GetGraphicsCaps();
            // Comes before the device is created, so that answers cached under another context are
            // not used for this one.
            ResetGLExtensionCache();
            device = CreateGfxDeviceGLES20();
            SetGfxDevice(device);
            ClearFixedFunctionPrograms(true);
            ready = device != nullptr;
        }
        // Undoes the setup from the top down. The fixed-function programs and the device go while
        // the context still exists, then the framebuffer objects, and the context last, because
        // deleting GL objects needs a current context.
        ~MesaDevice()
        {
            ClearFixedFunctionPrograms(true);
            SetGfxDevice(nullptr);
            if (device != nullptr)
                DUROZ_DELETE(device, kMemGfxDevice);
            // After an early return savedCaps was never filled, and writing it back would replace
            // the global capabilities with default values.
            if (device != nullptr)
            {
                GetGraphicsCaps() = savedCaps;
                ResetGLExtensionCache();
            }
            // A name other than 0 shows that the context was made current and GL calls are
            // possible. GL ignores the name 0 in deletions, so a renderbuffer not yet made does no
            // harm.
            if (framebuffer != 0)
            {
                gGL.glDeleteRenderbuffers(1, &color);
                gGL.glDeleteRenderbuffers(1, &depthStencil);
                gGL.glDeleteFramebuffers(1, &framebuffer);
            }
            context.Destroy();
        }
    };

    // The cameras render, and the frame is read back as the shell presents it.
    void FrameOfSampleScene_MesaGLES20(benchmark::State& state)
    {
        std::unique_ptr<MesaDevice> mesa(new MesaDevice());
        if (!mesa->ready)
        {
            state.SkipWithError("no GL ES 2.0 context on Mesa");
            return;
        }
        bool drew = false;
        {
            // The inner block destroys the scene before mesa goes out of scope, so its mesh,
            // texture and shader are released while the device and context are still there.
            SampleScene scene;
            std::vector<uint8_t> frame((size_t)kFrameWidth * kFrameHeight * 4);
            auto drawFrame = [&] {
                // Rendering may leave another framebuffer bound, so the target is bound before the
                // cameras draw and again before the pixels are read.
                gGL.glBindFramebuffer(GL_FRAMEBUFFER, mesa->framebuffer);
                GetCameraRegistry().RenderCameras();
                gGL.glBindFramebuffer(GL_FRAMEBUFFER, mesa->framebuffer);
                // Reading into client memory makes GL finish the frame first, so each iteration
                // covers the drawing itself and not just the issuing of commands.
                gGL.glReadPixels(0, 0, kFrameWidth, kFrameHeight, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
            };
            // The first frame compiles the programs; the frames after it are what a scene costs.
            drawFrame();
            for (auto _ : state)
                drawFrame();
            // The quad's middle shows the texture's dark blue, the corners the sky.
            const uint8_t* middle = &frame[((size_t)(kFrameHeight / 2) * kFrameWidth + kFrameWidth / 2) * 4];
            // Rows come back from the bottom up, so the first pixel is the lower left corner of
            // the picture.
            const uint8_t* corner = frame.data();
            // The limits leave room for rounding around the expected colours: dark blue of 20 red
            // and 120 blue in the middle, sky of about 115 red and 242 blue in the corner.
            drew = scene.Supported() && middle[2] > 100 && middle[0] < 60 && corner[2] > 200 && corner[0] > 90;
        }
        if (!drew)
            state.SkipWithError("the frame does not show the quad over the sky");
        // PairReporter compares the label with this exact text and then reports real time instead
        // of processor time, so the two strings must stay the same.
        state.SetLabel("wall clock");
    }

    void FrameOfSampleScene_NoGL(benchmark::State& state)
    {
        // Device and use are declared before the scene, so the scene is destroyed first, while its
        // device is still in place.
        RecordingGfxDevice device;
        UseGfxDevice use(device);
        SampleScene scene;
        for (auto _ : state)
        {
            // Leaves the draws of the last frame alone in the recording, which the check for
            // exactly one draw depends on.
            device.ClearDraws();
            GetCameraRegistry().RenderCameras();
        }
        if (device.GetDraws().size() != 1)
            state.SkipWithError("the frame did not draw the quad once");
    }
}

BENCHMARK(CullRenderers_CameraCull)->Unit(benchmark::kMicrosecond);
BENCHMARK(CullRenderers_PlaneLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BuildSortRenderObjects_RenderLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BuildSortRenderObjects_StdSortKeys)->Unit(benchmark::kMicrosecond);
BENCHMARK(RenderCamera_Camera)->Unit(benchmark::kMicrosecond);
BENCHMARK(RenderCamera_PlainCullSortDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(RenderCameraMaterials_Camera)->Unit(benchmark::kMicrosecond);
BENCHMARK(RenderCameraMaterials_PlainCullSortDraw)->Unit(benchmark::kMicrosecond);
// Real time is used because a GL driver may do its work on other threads, which this thread's
// processor time would miss.
BENCHMARK(FrameOfSampleScene_MesaGLES20)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(FrameOfSampleScene_NoGL)->Unit(benchmark::kMicrosecond);
