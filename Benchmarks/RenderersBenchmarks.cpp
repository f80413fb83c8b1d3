// Reading a mesh of 65000 vertices from its serialized form into a new Mesh, against copying
// the same bytes into a new buffer.
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Player/Main/PlayerInitEngine.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Serialization/TransferUtility.h"

namespace
{
    // A grid of 250 x 260 vertices.
    enum
    {
        kGridColumns = 250,
        kGridRows = 260,
        kMeshVertices = kGridColumns * kGridRows
    };

    Mesh* CreateMesh()
    {
        return static_cast<Mesh*>(CreateObjectFromClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }

    // A rolling terrain patch with positions, normals, tangents, one uv set and colours, its
    // triangles in one sub-mesh; written once per process.
    const dynamic_array<uint8_t>& GetSerializedMesh()
    {
        static dynamic_array<uint8_t> bytes(kMemSerialization);
        if (!bytes.empty())
            return bytes;
        InitializeEngine();
        std::vector<Vector3f> positions, normals;
        std::vector<Vector4f> tangents;
        std::vector<Vector2f> uvs;
        std::vector<ColorRGBA32> colors;
        for (int row = 0; row < kGridRows; row++)
        {
            for (int column = 0; column < kGridColumns; column++)
            {
                const float x = (float)column, z = (float)row;
                positions.push_back(Vector3f(x, std::sin(x * 0.1f) * std::cos(z * 0.1f), z));
                normals.push_back(Vector3f(0, 1, 0));
                tangents.push_back(Vector4f(1, 0, 0, 1));
                uvs.push_back(Vector2f(x / kGridColumns, z / kGridRows));
                colors.push_back(ColorRGBA32((uint8_t)column, (uint8_t)row, 128, 255));
            }
        }
        std::vector<uint32_t> triangles;
        for (int row = 0; row + 1 < kGridRows; row++)
        {
            for (int column = 0; column + 1 < kGridColumns; column++)
            {
                const uint32_t corner = (uint32_t)(row * kGridColumns + column);
                for (uint32_t index : { corner, corner + kGridColumns, corner + 1, corner + 1, corner + kGridColumns, corner + kGridColumns + 1 })
                    triangles.push_back(index);
            }
        }
        Mesh* mesh = CreateMesh();
        mesh->SetVertices(positions.data(), kMeshVertices);
        mesh->SetNormals(normals.data(), kMeshVertices);
        mesh->SetTangents(tangents.data(), kMeshVertices);
        mesh->SetUV(0, uvs.data(), kMeshVertices);
        mesh->SetColors32(colors.data(), kMeshVertices);
        mesh->SetTriangles(triangles.data(), (uint32_t)triangles.size(), 0, kPrimitiveTriangles);
        mesh->RecalculateBounds();
        WriteObjectToBuffer(*mesh, bytes);
        DestroySingleObject(mesh);
        return bytes;
    }

    void ReadMesh_Mesh(benchmark::State& state)
    {
        const dynamic_array<uint8_t>& bytes = GetSerializedMesh();
        bool complete = true;
        for (auto _ : state)
        {
            Mesh* mesh = CreateMesh();
            ReadObjectFromBuffer(*mesh, bytes);
            state.PauseTiming();
            complete = complete && mesh->GetVertexCount() == kMeshVertices && mesh->GetTotalIndexCount() == 6u * (kGridRows - 1) * (kGridColumns - 1);
            DestroySingleObject(mesh);
            state.ResumeTiming();
        }
        if (!complete)
            state.SkipWithError("the mesh read differs from the mesh written");
        state.SetBytesProcessed(state.iterations() * (int64_t)bytes.size());
    }

    void ReadMesh_CopyBytes(benchmark::State& state)
    {
        const dynamic_array<uint8_t>& bytes = GetSerializedMesh();
        for (auto _ : state)
        {
            uint8_t* copy = static_cast<uint8_t*>(DUROZ_MALLOC(kMemVertexData, bytes.size()));
            memcpy(copy, bytes.data(), bytes.size());
            benchmark::DoNotOptimize(copy);
            benchmark::ClobberMemory();
            state.PauseTiming();
            DUROZ_FREE(kMemVertexData, copy);
            state.ResumeTiming();
        }
        state.SetBytesProcessed(state.iterations() * (int64_t)bytes.size());
    }
}

BENCHMARK(ReadMesh_Mesh)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadMesh_CopyBytes)->Unit(benchmark::kMicrosecond);
