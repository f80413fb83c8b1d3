/*
 * Turns a mesh into collision geometry the physics kit can use, in two stages joined by a memory
 * stream. Extraction gathers positions and a single triangle list, checks and welds them; cooking
 * then writes them to the stream, and a kit mesh is created from that stream. The stages can run
 * back to back for an immediate result, or the cooked stream can be kept and turned into a kit
 * mesh later. Only creating and releasing kit meshes need the physics SDK. The convex flag must be
 * the same at cooking, creation and release, because the kit mesh travels as an untyped pointer.
 */
#include "Runtime/Physics/CollisionMeshData.h"

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Player/VertexWelding.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/TriangleStrips.h"

namespace
{
    // The sub-mesh's indices that the index data holds.
    uint32_t SubMeshIndexCount(const Mesh& mesh, uint32_t subMesh)
    {
        // firstByte counts bytes while indexCount counts 16-bit indices. With a 20-byte buffer, a
        // first byte of 12 and 6 indices claimed, (20 - 12) / 2 = 4 are returned. The start is
        // compared with the size first, since the unsigned subtraction would otherwise wrap to a
        // huge count.
        const SubMesh& range = mesh.GetSubMeshFast(subMesh);
        const uint32_t bytes = mesh.GetIndexBuffer().size();
        if (mesh.GetSubMeshIndices(subMesh) == nullptr || range.firstByte >= bytes)
            return 0;
        const uint32_t available = (bytes - range.firstByte) / 2;
        return range.indexCount < available ? range.indexCount : available;
    }
}

bool ExtractCollisionData(Mesh& mesh, dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& indices)
{
    // Cleared before the first early return, so a failed call never leaves the caller with old
    // geometry.
    positions.clear();
    indices.clear();
    const uint32_t vertexCount = mesh.GetVertexCount();
    if (vertexCount == 0)
        return false;
    if (!mesh.IsReadable())
    {
        ErrorStringObject("CollisionMeshData couldn't be created because the mesh has been marked as non-accessible", mesh.GetInstanceID());
        return false;
    }
    positions.resize_uninitialized(vertexCount);
    mesh.GetVertices(positions.data());
    for (uint32_t subMesh = 0; subMesh < mesh.GetSubMeshCount(); subMesh++)
    {
        const int topology = mesh.GetSubMeshFast(subMesh).topology;
        const uint16_t* source = mesh.GetSubMeshIndices(subMesh);
        const uint32_t count = SubMeshIndexCount(mesh, subMesh);
        // Rounds down to whole triangles: 7 indices give 6. When there is no index data the count
        // is 0, so the range is empty and nothing is read.
        if (topology == kPrimitiveTriangles)
            indices.insert(indices.end(), source, source + (count / 3) * 3);
        else if (topology == kPrimitiveTriangleStripDeprecated)
        {
            // Counted first so the list grows by exactly the room the conversion fills, after the
            // triangles of earlier sub-meshes.
            const int triangles = CountTrianglesInStrip(source, count);
            const size_t start = indices.size();
            indices.resize_uninitialized(start + (size_t)triangles * 3);
            if (triangles > 0)
                StripToTriangles(source, count, indices.data() + start);
        }
        else
        {
            ErrorString("Failed to extract collision data: non-triangle mesh.");
            positions.clear();
            indices.clear();
            return false;
        }
    }
    // The kit would read past the positions.
    for (uint16_t index : indices)
    {
        // Indices must be below the vertex count: with 8 vertices, 7 passes and 8 fails the whole
        // mesh. This runs before welding, while the indices still refer to the mesh's original
        // vertices.
        if (index >= vertexCount)
        {
            ErrorStringObject(("Failed to extract collision data: an index is past the vertices of mesh '" + std::string(mesh.GetName()) + "'.").c_str(),
                              mesh.GetInstanceID());
            positions.clear();
            indices.clear();
            return false;
        }
    }
    // Welding needs this table to work, but it is not passed on, so callers cannot trace welded
    // vertices back to the mesh's own.
    dynamic_array<uint16_t> remap(kMemTempAlloc);
    WeldVertices(positions, indices, remap);
    return true;
}

bool CookToStream(Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformType, MemoryStream& stream)
{
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    dynamic_array<uint16_t> indices(kMemTempAlloc);
    if (!ExtractCollisionData(mesh, positions, indices))
        return false;
    // For type 0 the matrix is not read at all and the positions stay in the mesh's own space.
    if (transformType != 0)
    {
        for (Vector3f& position : positions)
            position = matrix.MultiplyPoint3(position);
    }
    if (indices.size() == 3)
    {
        // Copied to a local array first, because growing indices may move its storage and leave a
        // source range inside it dangling. The list ends with 6 indices, cooked as 2 triangles.
        const uint16_t triangle[3] = { indices[0], indices[1], indices[2] };
        indices.insert(indices.end(), triangle, triangle + 3);
    }
    // A hull is computed from the points alone, so the triangles are not passed on. They still
    // matter earlier, since a bad index or topology makes extraction fail for convex meshes too.
    if (convex)
    {
        PhysicsKit::ConvexMeshDescription description;
        description.vertexCount = (int)positions.size();
        description.pointStrideBytes = sizeof(Vector3f);
        // The description only points into the temporary arrays, so cooking has to finish before
        // this function returns.
        description.points = positions.data();
        description.flags = PhysicsKit::kConvexComputeHull;
        return PhysicsKit::CookConvexMesh(description, stream);
    }
    PhysicsKit::TriangleMeshDescription description;
    description.vertexCount = (int)positions.size();
    description.triangleCount = (int)(indices.size() / 3);
    description.pointStrideBytes = sizeof(Vector3f);
    description.triangleStrideBytes = 3 * sizeof(uint16_t);
    description.points = positions.data();
    description.triangles = indices.data();
    // An odd number of negative scale axes mirrors the mesh and reverses its triangles' winding,
    // so the kit is told to flip the normals back.
    description.flags = PhysicsKit::kMesh16BitIndices | ((transformType & kOddNegativeScale) != 0 ? (uint32_t)PhysicsKit::kMeshFlipNormals : 0u);
    description.heightFieldVerticalAxis = PhysicsKit::kMeshNotHeightField;
    description.heightFieldVerticalExtent = 0.0f;
    description.materialIndices = nullptr;
    description.convexEdgeThreshold = 0.001f;
    return PhysicsKit::CookTriangleMesh(description, stream);
}

// The result must go to ReleaseCollisionMesh with the same convex value, since the pointer itself
// does not tell which kind it is.
void* CreateCollisionMeshFromStream(bool convex, MemoryStream& stream)
{
    PhysicsKit::SDK* sdk = GetPhysicsSDK();
    if (sdk == nullptr)
        return nullptr;
    return convex ? static_cast<void*>(PhysicsKit::CreateConvexMesh(sdk, stream)) : static_cast<void*>(PhysicsKit::CreateTriangleMesh(sdk, stream));
}

void* CookCollisionMesh(Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformType)
{
    // Lives only for this call: it carries the cooked data from the cooking step to the creation
    // step.
    MemoryStream stream(nullptr, 0);
    if (!CookToStream(mesh, convex, matrix, transformType, stream))
        return nullptr;
    return CreateCollisionMeshFromStream(convex, stream);
}

MemoryStream* CookToNewStream(Mesh& mesh, bool convex)
{
    MemoryStream* stream = DUROZ_NEW(MemoryStream, kMemPhysics)(nullptr, 0);
    // Identity and type 0 keep the data unscaled, so the result depends on the mesh and the convex
    // flag alone.
    if (CookToStream(mesh, convex, Matrix4x4f::identity, 0, *stream))
        return stream;
    DUROZ_DELETE(stream, kMemPhysics);
    return nullptr;
}

// Does nothing for a null mesh or once the SDK is gone. Otherwise convex picks the cast, so a
// wrong flag would treat the mesh as the other type.
void ReleaseCollisionMesh(bool convex, void* kitMesh)
{
    PhysicsKit::SDK* sdk = GetPhysicsSDK();
    if (sdk == nullptr || kitMesh == nullptr)
        return;
    if (convex)
        PhysicsKit::ReleaseConvexMesh(sdk, static_cast<PhysicsKit::ConvexMesh*>(kitMesh));
    else
        PhysicsKit::ReleaseTriangleMesh(sdk, static_cast<PhysicsKit::TriangleMesh*>(kitMesh));
}

// Counterpart of CookToNewStream: it deletes with the same memory label the stream was allocated
// under, and accepts the null a failed cook returns.
void DestroyCookedStream(MemoryStream* stream)
{
    if (stream != nullptr)
        DUROZ_DELETE(stream, kMemPhysics);
}
