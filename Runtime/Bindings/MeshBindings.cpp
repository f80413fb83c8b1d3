// The internal calls of "RivizAdudiv.Mesh", "RivizAdudiv.MeshFilter", "RivizAdudiv.CombineInstance",
// "RivizAdudiv.SkinnedMeshRenderer" and "RivizAdudiv.StaticBatchingUtility". Channel arrays are
// copied element by element at the stream stride: streams may be interleaved.
#include <cstring>
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Bindings/ScriptingMeshRecords.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/TriangleStripifier.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Mono/Host/CommonScriptingClasses.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Objects/CreateObjectFromCode.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/MeshCombiner.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Renderers/TriangleStrips.h"

namespace
{
    // Takes a pointer to member so that callers name the class they want. Without a manager the
    // answer is null, and the getters that make arrays pass it on as a null result.
    MonoClass* MeshCommonClass(MonoClass* CommonScriptingClasses::*member)
    {
        MonoManager* manager = GetMonoManager();
        return manager != nullptr ? manager->GetCommonClasses().*member : nullptr;
    }

    // Finds a class by name for those not taken from the common set; here that is Transform.
    MonoClass* MeshEngineClass(const char* name)
    {
        MonoManager* manager = GetMonoManager();
        return manager != nullptr ? manager->FindEngineClass(name, false) : nullptr;
    }

    // Logs the row's text naming the mesh when scripts may not touch its data.
    bool MeshReadable(const Mesh& mesh, const char* message)
    {
        // The message is a printf-style format whose single %s takes the mesh name, so a new
        // caller's text needs exactly that one placeholder.
        if (mesh.IsReadable())
            return true;
        ErrorString(Format(message, mesh.GetName()).c_str());
        return false;
    }

    // ID 0 stands for no mesh and is not looked up. The result can be null, which callers have to
    // allow for.
    Mesh* MeshFromInstanceID(int instanceID)
    {
        return instanceID != 0 ? PPtr<Mesh>::FromInstanceID(instanceID).Resolve() : nullptr;
    }

    // Turns a null mesh into a managed null, so getters need no check of their own.
    MonoObject* MeshWrapper(Mesh* mesh)
    {
        return mesh != nullptr ? GetScriptingObject(mesh) : nullptr;
    }

    // Points straight at the managed array's elements without copying. A null array and an empty
    // one look the same to the caller: count 0 and a null pointer. T must have the size and layout
    // of the managed element, and the pointer is good only while the array lives.
    template<class T>
    const T* MeshArrayData(MonoArray* array, uint32_t& count)
    {
        count = array != nullptr ? (uint32_t)GetScriptingArrayLength(array) : 0;
        return count != 0 ? reinterpret_cast<const T*>(ScriptingArrayElementAddressSized(array, sizeof(T), 0)) : nullptr;
    }

    // Copies tightly packed elements in one block. With count 0 the copy is skipped, because there
    // is no element 0 to address and data may be null.
    template<class T>
    MonoArray* MeshCopyToArray(MonoClass* klass, const T* data, uint32_t count)
    {
        MonoArray* result = CreateScriptingArray(klass, count);
        if (count != 0)
            std::memcpy(ScriptingArrayElementAddressSized(result, sizeof(T), 0), data, count * sizeof(T));
        return result;
    }

    // The engine's combine records for a managed record array, each from the template and then
    // the fields the managed record has.
    template<class Record, class Fill>
    void ReadCombineRecords(MonoArray* array, dynamic_array<CombineInstance>& out, Fill fill)
    {
        uint32_t count = 0;
        const Record* records = MeshArrayData<Record>(array, count);
        // Default values first, since the record types carry different fields: a static batching
        // record has no sub-mesh index, for example, and keeps the template's.
        out.resize_initialized(count, CombineInstance());
        for (uint32_t i = 0; i < count; i++)
        {
            // Records name their mesh by instance ID. One that does not resolve leaves a null mesh
            // in its slot, so the list keeps its length and order.
            out[i].mesh = MeshFromInstanceID(records[i].meshInstanceID);
            std::memcpy(out[i].transform.m_Data, records[i].transform, sizeof(records[i].transform));
            // The caller's function adds the fields particular to its record type, after the
            // common ones are in place.
            fill(records[i], out[i]);
        }
    }

    // The unsigned 32-bit indices go bit for bit into a managed int[], whose elements have the
    // same size.
    MonoArray* MeshIndexArray(const MeshIndices32& indices)
    {
        return MeshCopyToArray(MeshCommonClass(&CommonScriptingClasses::int32), indices.data(), indices.size());
    }

    // One channel into a new array: present channels of float format are read at the stride;
    // another format goes through the mesh's own converting getter.
    template<class T>
    MonoArray* ReadMeshChannel(MonoObject* self, int channel, MonoClass* CommonScriptingClasses::*member, const char* message,
                           void (*convert)(const Mesh&, T*))
    {
        MonoClass* klass = MeshCommonClass(member);
        Mesh* mesh = ScriptingObjectToObjectOrRaise<Mesh>(self);
        // Null is returned when there is no mesh or no element class to build an array from. The
        // later exits return an empty array instead, so scripts can read its length.
        if (mesh == nullptr || klass == nullptr)
            return nullptr;
        if (!MeshReadable(*mesh, message))
            return CreateScriptingArray(klass, 0);
        const VertexData& data = mesh->GetVertexData();
        // Dimension 0 means that the mesh does not have this channel, which is no error: nothing
        // is logged.
        if (data.GetChannel(channel).dimension == 0)
            return CreateScriptingArray(klass, 0);
        const uint8_t* source = data.GetChannelBegin(channel);
        // A channel that is declared but has no data behind it also counts as empty, so neither
        // path below reads from null.
        const uint32_t count = source != nullptr ? mesh->GetVertexCount() : 0;
        MonoArray* result = CreateScriptingArray(klass, count);
        if (count == 0)
            return result;
        T* out = reinterpret_cast<T*>(ScriptingArrayElementAddressSized(result, sizeof(T), 0));
        // The direct copy needs floats and the same number of components as T: Vector3f has 12
        // bytes and so needs dimension 3. Packed formats, or a channel with fewer or more
        // components, are converted by the mesh, which writes the whole array.
        if (data.GetChannel(channel).format != kChannelFormatFloat || data.GetChannel(channel).dimension * 4 != (int)sizeof(T))
        {
            convert(*mesh, out);
            return result;
        }
        // With positions and normals interleaved as floats the stride is 24, so element i starts
        // 24 * i bytes in, and one block copy would mix the channels. The size_t cast keeps the
        // product from wrapping at 32 bits on large meshes.
        const int stride = data.GetChannelStride(channel);
        for (uint32_t i = 0; i < count; i++)
            std::memcpy(out + i, source + (size_t)i * stride, sizeof(T));
        return result;
    }

    // The lambda captures nothing, which is what lets it turn into the plain function pointer
    // ReadMeshChannel expects.
    MonoArray* Mesh_get_vertices(MonoObject* self)
    {
        return ReadMeshChannel<Vector3f>(self, kChannelVertex, &CommonScriptingClasses::vector3, "Not allowed to access vertices on mesh '%s'",
                                     [](const Mesh& m, Vector3f* out) { m.GetVertices(out); });
    }
    MonoArray* Mesh_get_normals(MonoObject* self)
    {
        return ReadMeshChannel<Vector3f>(self, kChannelNormal, &CommonScriptingClasses::vector3, "Not allowed to access normals on mesh '%s'",
                                     [](const Mesh& m, Vector3f* out) { m.GetNormals(out); });
    }
    // Tangents have four components, so the direct path applies to a channel of dimension 4.
    MonoArray* Mesh_get_tangents(MonoObject* self)
    {
        return ReadMeshChannel<Vector4f>(self, kChannelTangent, &CommonScriptingClasses::vector4, "Not allowed to access tangents on mesh '%s'",
                                     [](const Mesh& m, Vector4f* out) { m.GetTangents(out); });
    }
    // The channel constant and the set number in the lambda have to name the same texture
    // coordinates, or the two read paths would return different data.
    MonoArray* Mesh_get_uv(MonoObject* self)
    {
        return ReadMeshChannel<Vector2f>(self, kChannelTexCoord0, &CommonScriptingClasses::vector2, "Not allowed to access uv on mesh '%s'",
                                     [](const Mesh& m, Vector2f* out) { m.GetUV(0, out); });
    }
    // The second set: channel 1 for the direct path goes with set 1 in the converting getter.
    MonoArray* Mesh_get_uv2(MonoObject* self)
    {
        return ReadMeshChannel<Vector2f>(self, kChannelTexCoord1, &CommonScriptingClasses::vector2, "Not allowed to access uv2 on mesh '%s'",
                                     [](const Mesh& m, Vector2f* out) { m.GetUV(1, out); });
    }

// Makes one setter: it resolves the mesh, checks that scripts may touch it, then runs the given
// call, which can use the names mesh, data and count. A null or empty managed array arrives there
// as a null pointer with count 0. The text must hold one %s for the mesh name.
#define DUROZ_MESH_SETTER(name, type, message, call)                 \
    void Mesh_set_##name(MonoObject* self, MonoArray* values)        \
    {                                                                \
        Mesh* mesh = ScriptingObjectToObjectOrRaise<Mesh>(self);     \
        if (mesh == nullptr || !MeshReadable(*mesh, message))            \
            return;                                                  \
        uint32_t count = 0;                                          \
        const type* data = MeshArrayData<type>(values, count);           \
        call;                                                        \
    }

    // The element type of each row must match the managed array's, because the data is
    // reinterpreted and not converted. Both colour setters share one text, as they concern the
    // same channel.
    DUROZ_MESH_SETTER(vertices, Vector3f, "Not allowed to access vertices on mesh '%s'", mesh->SetVertices(data, count))
    DUROZ_MESH_SETTER(normals, Vector3f, "Not allowed to access normals on mesh '%s'", mesh->SetNormals(data, count))
    DUROZ_MESH_SETTER(tangents, Vector4f, "Not allowed to access tangents on mesh '%s'", mesh->SetTangents(data, count))
    DUROZ_MESH_SETTER(uv, Vector2f, "Not allowed to access uv on mesh '%s'", mesh->SetUV(0, data, count))
    DUROZ_MESH_SETTER(uv2, Vector2f, "Not allowed to access uv2 on mesh '%s'", mesh->SetUV(1, data, count))
    DUROZ_MESH_SETTER(colors, ColorRGBAf, "Not allowed to access colors on mesh '%s'", mesh->SetColors(data, count))
    DUROZ_MESH_SETTER(colors32, ColorRGBA32, "Not allowed to access colors on mesh '%s'", mesh->SetColors32(data, count))
#undef DUROZ_MESH_SETTER

    template<class T>
    MonoArray* ReadMeshColors(MonoObject* self, MonoClass* CommonScriptingClasses::*member, void (*read)(const Mesh&, T*))
    {
        // Colours have a reader of their own, without the stride copy: the two managed types ask
        // for different forms of one channel, so the mesh's getter does the work for both.
        MonoClass* klass = MeshCommonClass(member);
        Mesh* mesh = ScriptingObjectToObjectOrRaise<Mesh>(self);
        if (mesh == nullptr || klass == nullptr)
            return nullptr;
        // The readable check comes first, so a mesh closed to scripts logs its text even when it
        // has no colours. Both cases give an empty array.
        if (!MeshReadable(*mesh, "Not allowed to access colors on mesh '%s'") || !mesh->GetVertexData().HasChannel(kChannelColor))
            return CreateScriptingArray(klass, 0);
        MonoArray* result = CreateScriptingArray(klass, mesh->GetVertexCount());
        // The getter fills one element per vertex, which is the length the array was just given.
        // Without vertices there is no first element to point at.
        if (mesh->GetVertexCount() != 0)
            read(*mesh, reinterpret_cast<T*>(ScriptingArrayElementAddressSized(result, sizeof(T), 0)));
        return result;
    }

    // Float colours; Mesh_get_colors32 differs in the element type and in the getter it calls.
    MonoArray* Mesh_get_colors(MonoObject* self)
    {
        return ReadMeshColors<ColorRGBAf>(self, &CommonScriptingClasses::color, [](const Mesh& m, ColorRGBAf* out) { m.GetColors(out); });
    }
    MonoArray* Mesh_get_colors32(MonoObject* self)
    {
        return ReadMeshColors<ColorRGBA32>(self, &CommonScriptingClasses::color32, [](const Mesh& m, ColorRGBA32* out) { m.GetColors32(out); });
    }

    // Runs for a new managed mesh object and gives it its native side. If no native object can be
    // made, the managed object stays unbound.
    void Mesh_Internal_Create(MonoObject* self)
    {
        Object* object = ProduceObject<Mesh>(kMemBaseObject, kCreateObjectDefault);
        if (object == nullptr)
            return;
        // The order matters: the mesh gets its ID and its default state first, is then tied to the
        // managed object, and wakes last, when both are in place.
        AllocateNextLowestInstanceID(object);
        Mesh* mesh = static_cast<Mesh*>(object);
        mesh->Reset();
        if (self != nullptr)
            BindScriptingObject(self, mesh);
        mesh->AwakeFromLoad(kAwakeCreatedByCode);
    }

    // Unlike the channel setters this has no readable check, so the call goes through to the mesh
    // either way.
    void Mesh_Clear(MonoObject* self, MonoBoolean keepVertexLayout)
    {
        if (Mesh* mesh = ScriptingObjectToObjectOrRaise<Mesh>(self))
            mesh->Clear(keepVertexLayout != 0);
    }

    // Answers both isReadable and canAccess: the table below lists it under the two names.
    MonoBoolean Mesh_get_isReadable(MonoObject* self)
    {
        Mesh* mesh = ScriptingObjectToObjectOrRaise<Mesh>(self);
        return mesh != nullptr && mesh->IsReadable() ? 1 : 0;
    }

    // The box goes out through the pointer. When the mesh cannot be resolved the caller's value is
    // left as it was.
    void Mesh_INTERNAL_get_bounds(MonoObject* self, AABB* value)
    {
        if (Mesh* mesh = ScriptingObjectToObjectOrRaise<Mesh>(self))
            *value = mesh->GetLocalAABB();
    }

    // Replaces the bounds with the script's box as given; the vertices are not consulted here.
    void Mesh_INTERNAL_set_bounds(MonoObject* self, const AABB* value)
    {
        if (Mesh* mesh = ScriptingObjectToObjectOrRaise<Mesh>(self))
            mesh->SetBounds(*value);
    }

    // Works from the vertex data and is therefore refused, with a log line, on a mesh closed to
    // scripts.
    void Mesh_RecalculateBounds(MonoObject* self)
    {
        Mesh* mesh = ScriptingObjectToObjectOrRaise<Mesh>(self);
        if (mesh != nullptr && MeshReadable(*mesh, "Not allowed to call RecalculateBounds() on mesh '%s'"))
            mesh->RecalculateBounds();
    }

    void Mesh_RecalculateNormals(MonoObject* self)
    {
        Mesh* mesh = ScriptingObjectToObjectOrRaise<Mesh>(self);
        if (mesh != nullptr && MeshReadable(*mesh, "Not allowed to call RecalculateNormals() on mesh '%s'"))
            mesh->RecalculateNormals();
    }

    // Resolves the object so that a dead one raises, and leaves a live mesh as it is.
    void Mesh_Optimize(MonoObject* self)
    {
        ScriptingObjectToObjectOrRaise<Mesh>(self);
    }

    // The index calls: the readable check with the row's text, then the mesh operation.
    MonoArray* Mesh_get_triangles(MonoObject* self)
    {
        Mesh* mesh = ScriptingObjectToObjectOrRaise<Mesh>(self);
        if (mesh == nullptr)
            return nullptr;
        // Temporary memory is enough, because MeshIndexArray copies the indices into a managed
        // array before this list goes away. If the readable check fails the list stays empty, and
        // so does the returned array.
        MeshIndices32 indices(kMemTempAlloc);
        if (MeshReadable(*mesh, "Not allowed to access triangles on mesh '%s'"))
            mesh->GetTriangles(indices);
        return MeshIndexArray(indices);
    }

    void Mesh_set_triangles(MonoObject* self, MonoArray* triangles)
    {
        Mesh* mesh = ScriptingObjectToObjectOrRaise<Mesh>(self);
        if (mesh == nullptr || !MeshReadable(*mesh, "Not allowed to access triangles on mesh '%s'"))
            return;
        uint32_t count = 0;
        const uint32_t* data = MeshArrayData<uint32_t>(triangles, count);
        // Brings the mesh down to one sub-mesh first, so that the new triangles in slot 0 are all
        // it has. A null array passes through here as well and leaves that sub-mesh with a count
        // of 0.
        mesh->SetSubMeshCount(1);
        mesh->SetTriangles(data, count, 0, kPrimitiveTriangles);
    }

    // The variant for one sub-mesh. The cast turns a negative number into a huge one, -1 into
    // 4294967295, so for the mesh a single upper bound covers both ends.
    MonoArray* Mesh_GetTriangles(MonoObject* self, int subMesh)
    {
        Mesh* mesh = ScriptingObjectToObjectOrRaise<Mesh>(self);
        if (mesh == nullptr)
            return nullptr;
        MeshIndices32 indices(kMemTempAlloc);
        if (MeshReadable(*mesh, "Not allowed to call GetTriangles() on mesh '%s'"))
            mesh->GetSubMeshTriangles(indices, (uint32_t)subMesh);
        return MeshIndexArray(indices);
    }

    // Replaces the indices of one sub-mesh and, unlike the triangles property, leaves the number
    // of sub-meshes alone.
    void Mesh_SetTriangles(MonoObject* self, MonoArray* triangles, int subMesh)
    {
        Mesh* mesh = ScriptingObjectToObjectOrRaise<Mesh>(self);
        if (mesh == nullptr || !MeshReadable(*mesh, "Not allowed to call SetTriangles() on mesh '%s'"))
            return;
        uint32_t count = 0;
        const uint32_t* data = MeshArrayData<uint32_t>(triangles, count);
        mesh->SetTriangles(data, count, (uint32_t)subMesh, kPrimitiveTriangles);
    }

    // Same steps as GetTriangles, but through the mesh's GetIndices, the counterpart of SetIndices
    // with its free choice of topology.
    MonoArray* Mesh_GetIndices(MonoObject* self, int subMesh)
    {
        Mesh* mesh = ScriptingObjectToObjectOrRaise<Mesh>(self);
        if (mesh == nullptr)
            return nullptr;
        MeshIndices32 indices(kMemTempAlloc);
        if (MeshReadable(*mesh, "Not allowed to call GetIndices() on mesh '%s'"))
            mesh->GetIndices(indices, (uint32_t)subMesh);
        return MeshIndexArray(indices);
    }

    // The managed order is topology, then sub-mesh; the mesh takes them the other way round. Both
    // are ints, so the compiler would not notice a swap.
    void Mesh_SetIndices(MonoObject* self, MonoArray* indices, int topology, int subMesh)
    {
        Mesh* mesh = ScriptingObjectToObjectOrRaise<Mesh>(self);
        if (mesh == nullptr || !MeshReadable(*mesh, "Not allowed to call SetIndices() on mesh '%s'"))
            return;
        uint32_t count = 0;
        const uint32_t* data = MeshArrayData<uint32_t>(indices, count);
        mesh->SetTriangles(data, count, (uint32_t)subMesh, topology);
    }

    int Mesh_GetTopology(MonoObject* self, int subMesh)
    {
        Mesh* mesh = ScriptingObjectToObjectOrRaise<Mesh>(self);
        if (mesh == nullptr)
            return 0;
        // The unsigned comparison rejects negative numbers together with those past the end. It
        // has to come before GetSubMeshFast, whose index is taken from the script.
        if ((uint32_t)subMesh < mesh->GetSubMeshCount())
            return mesh->GetSubMeshFast((uint32_t)subMesh).topology;
        ErrorString("Failed getting topology. Submesh index is out of bounds.");
        return 0;
    }

    // A count exposes no vertex data, so it is available even when the mesh is not readable.
    int Mesh_get_vertexCount(MonoObject* self)
    {
        Mesh* mesh = ScriptingObjectToObjectOrRaise<Mesh>(self);
        return mesh != nullptr ? (int)mesh->GetVertexCount() : 0;
    }

    int Mesh_get_subMeshCount(MonoObject* self)
    {
        Mesh* mesh = ScriptingObjectToObjectOrRaise<Mesh>(self);
        return mesh != nullptr ? (int)mesh->GetSubMeshCount() : 0;
    }

    void Mesh_set_subMeshCount(MonoObject* self, int count)
    {
        // Told before the mesh is looked at, so a dead mesh logs rather than raises.
        if (count < 0)
        {
            ErrorString("subMeshCount can't be set to negative value");
            return;
        }
        // The count is known not to be negative here, so the cast keeps its value.
        if (Mesh* mesh = ScriptingObjectToObjectOrRaise<Mesh>(self))
            mesh->SetSubMeshCount((uint32_t)count);
    }

    // The strip is unrolled into a triangle list before it reaches the mesh, which stores plain
    // triangles. A strip of 5 indices holds at most 3 triangles and so becomes up to 9 indices.
    void Mesh_SetTriangleStrip(MonoObject* self, MonoArray* strip, int subMesh)
    {
        Mesh* mesh = ScriptingObjectToObjectOrRaise<Mesh>(self);
        if (mesh == nullptr)
            return;
        uint32_t count = 0;
        const uint32_t* data = MeshArrayData<uint32_t>(strip, count);
        MeshIndices32 triangles(kMemTempAlloc);
        // An empty strip skips the conversion and clears the sub-mesh with an empty list.
        if (count != 0)
            AppendStripTriangles32(data, count, triangles);
        mesh->SetTriangles(triangles.data(), triangles.size(), (uint32_t)subMesh, kPrimitiveTriangles);
    }

    // The way back: the sub-mesh's triangles are joined into a new strip. Since the original strip
    // was not stored, the result can order its indices differently from the one that was set.
    MonoArray* Mesh_GetTriangleStrip(MonoObject* self, int subMesh)
    {
        Mesh* mesh = ScriptingObjectToObjectOrRaise<Mesh>(self);
        if (mesh == nullptr)
            return nullptr;
        MeshIndices32 triangles(kMemTempAlloc);
        mesh->GetSubMeshTriangles(triangles, (uint32_t)subMesh);
        StripIndices strip;
        // Without triangles the strip stays empty, and the script gets an array of length 0.
        if (!triangles.empty())
            TrianglesToStrip(triangles.data(), triangles.size(), strip);
        return MeshCopyToArray(MeshCommonClass(&CommonScriptingClasses::int32), strip.data(), (uint32_t)strip.size());
    }

    // Fills this mesh from a list of others. A null list counts as no instances, and the combiner
    // is still called.
    void Mesh_CombineMeshes(MonoObject* self, MonoArray* combine, MonoBoolean mergeSubMeshes, MonoBoolean useMatrices)
    {
        Mesh* mesh = ScriptingObjectToObjectOrRaise<Mesh>(self);
        if (mesh == nullptr)
            return;
        dynamic_array<CombineInstance> instances(kMemTempAlloc);
        // The sub-mesh number is the one field this record adds to mesh and transform; the other
        // fields keep their defaults.
        ReadCombineRecords<ScriptingCombineInstance>(combine, instances, [](const ScriptingCombineInstance& record, CombineInstance& instance) {
            instance.subMeshIndex = record.subMeshIndex;
        });
        CombineMeshes(instances.data(), (int)instances.size(), *mesh, mergeSubMeshes != 0, useMatrices != 0);
    }

    MonoArray* Mesh_get_boneWeights(MonoObject* self)
    {
        MonoClass* klass = MeshCommonClass(&CommonScriptingClasses::boneWeight);
        Mesh* mesh = ScriptingObjectToObjectOrRaise<Mesh>(self);
        if (mesh == nullptr || klass == nullptr)
            return nullptr;
        const dynamic_array<BoneInfluence>& skin = mesh->GetSkin();
        // A skinned mesh has one influence per vertex, so the vertex count is the length. Without
        // a skin the count must be 0, or the copy would read from an empty list.
        return MeshCopyToArray(klass, skin.data(), skin.empty() ? 0u : mesh->GetVertexCount());
    }

    // The managed weights are read in place as BoneInfluence, so the two layouts have to stay the
    // same; a field added on one side needs its match on the other.
    void Mesh_set_boneWeights(MonoObject* self, MonoArray* weights)
    {
        Mesh* mesh = ScriptingObjectToObjectOrRaise<Mesh>(self);
        if (mesh == nullptr)
            return;
        uint32_t count = 0;
        const BoneInfluence* data = MeshArrayData<BoneInfluence>(weights, count);
        mesh->SetBoneWeights(data, count);
    }

    // Bind poses are copied as whole matrices, which relies on the managed and native matrix
    // having the same element order.
    MonoArray* Mesh_get_bindposes(MonoObject* self)
    {
        MonoClass* klass = MeshCommonClass(&CommonScriptingClasses::matrix4x4);
        Mesh* mesh = ScriptingObjectToObjectOrRaise<Mesh>(self);
        if (mesh == nullptr || klass == nullptr)
            return nullptr;
        return MeshCopyToArray(klass, mesh->GetBindposes().data(), mesh->GetBindposes().size());
    }

    // A null or empty array hands the mesh a count of 0.
    void Mesh_set_bindposes(MonoObject* self, MonoArray* poses)
    {
        Mesh* mesh = ScriptingObjectToObjectOrRaise<Mesh>(self);
        if (mesh == nullptr)
            return;
        uint32_t count = 0;
        const Matrix4x4f* data = MeshArrayData<Matrix4x4f>(poses, count);
        mesh->SetBindposes(data, count);
    }

    // On a mesh closed to scripts this does nothing and logs nothing, in contrast to the data
    // calls above.
    void Mesh_MarkDynamic(MonoObject* self)
    {
        Mesh* mesh = ScriptingObjectToObjectOrRaise<Mesh>(self);
        if (mesh != nullptr && mesh->IsReadable())
            mesh->MarkDynamic();
    }

    // Passes on whether the mesh should stop being readable. A mesh that already is unreadable is
    // skipped silently.
    void Mesh_UploadMeshData(MonoObject* self, MonoBoolean markNoLongerReadable)
    {
        Mesh* mesh = ScriptingObjectToObjectOrRaise<Mesh>(self);
        if (mesh != nullptr && mesh->IsReadable())
            mesh->FinishUpload(markNoLongerReadable != 0);
    }

    int Mesh_get_blendShapeCount(MonoObject* self)
    {
        Mesh* mesh = ScriptingObjectToObjectOrRaise<Mesh>(self);
        return mesh != nullptr ? (int)mesh->GetBlendShapeChannelCount() : 0;
    }

    MonoString* Mesh_GetBlendShapeName(MonoObject* self, int index)
    {
        Mesh* mesh = ScriptingObjectToObjectOrRaise<Mesh>(self);
        if (mesh == nullptr)
            return nullptr;
        // The sign is tested before the cast, so the comparison sees the true index. With 3 shapes
        // 0 to 2 are accepted; 3 and -1 raise an argument exception.
        if (index < 0 || (uint32_t)index >= mesh->GetBlendShapeChannelCount())
        {
            RaiseArgumentException("Blend shape data index out of range.");
            return nullptr;
        }
        return CreateScriptingStringFromCString(mesh->GetBlendShapeName(index));
    }

    // Without a mesh the answer is -1, because 0 would be a valid index. The name is converted to
    // a native string that lives until the lookup is done.
    int Mesh_GetBlendShapeIndex(MonoObject* self, MonoString* name)
    {
        Mesh* mesh = ScriptingObjectToObjectOrRaise<Mesh>(self);
        if (mesh == nullptr)
            return -1;
        core::string text;
        ScriptingStringToStdString(text, name);
        return mesh->GetBlendShapeIndex(text.c_str());
    }

    // Hands out the filter's instantiated mesh, whereas sharedMesh below hands out the mesh the
    // filter refers to.
    MonoObject* MeshFilter_get_mesh(MonoObject* self)
    {
        MeshFilter* filter = ScriptingObjectToObjectOrRaise<MeshFilter>(self);
        return filter != nullptr ? MeshWrapper(filter->GetInstantiatedMesh()) : nullptr;
    }

    // The value goes through the lookup that does not raise, so a script can assign null.
    void MeshFilter_set_mesh(MonoObject* self, MonoObject* value)
    {
        if (MeshFilter* filter = ScriptingObjectToObjectOrRaise<MeshFilter>(self))
            filter->SetInstantiatedMesh(ScriptingObjectToObject<Mesh>(value));
    }

    // The filter holds a reference, not a pointer; if it does not resolve, the script sees null.
    MonoObject* MeshFilter_get_sharedMesh(MonoObject* self)
    {
        MeshFilter* filter = ScriptingObjectToObjectOrRaise<MeshFilter>(self);
        return filter != nullptr ? MeshWrapper(filter->GetMeshPPtr().Resolve()) : nullptr;
    }

    // Builds the reference from the ID in the managed object without resolving the mesh. A null
    // value becomes ID 0, the empty reference.
    void MeshFilter_set_sharedMesh(MonoObject* self, MonoObject* value)
    {
        if (MeshFilter* filter = ScriptingObjectToObjectOrRaise<MeshFilter>(self))
            filter->SetSharedMesh(PPtr<Mesh>::FromInstanceID(value != nullptr ? GetInstanceIDFromScriptingWrapper(value) : 0));
    }

    // Static on the managed side: it gets the ID stored in the record instead of an object, and an
    // ID without a mesh gives null and no exception.
    MonoObject* CombineInstance_InternalGetMesh(int instanceID)
    {
        return MeshWrapper(MeshFromInstanceID(instanceID));
    }

    MonoArray* SkinnedMeshRenderer_get_bones(MonoObject* self)
    {
        MonoClass* klass = MeshEngineClass("Transform");
        SkinnedMeshRenderer* renderer = ScriptingObjectToObjectOrRaise<SkinnedMeshRenderer>(self);
        if (renderer == nullptr || klass == nullptr)
            return nullptr;
        // The array has one slot for each bone of the renderer. A bone that no longer resolves
        // becomes null and is not dropped, because bone weights refer to bones by position.
        const dynamic_array<PPtr<Transform>>& bones = renderer->GetBones();
        MonoArray* result = CreateScriptingArray(klass, bones.size());
        for (uint32_t i = 0; i < bones.size(); i++)
        {
            Transform* bone = bones[i].Resolve();
            // Elements are object references, so they are stored one at a time through the array
            // call; the block copies used for vertices suit value types.
            ScriptingArraySetObject(result, i, bone != nullptr ? GetScriptingObject(bone) : nullptr);
        }
        return result;
    }

    void SkinnedMeshRenderer_set_bones(MonoObject* self, MonoArray* bones)
    {
        SkinnedMeshRenderer* renderer = ScriptingObjectToObjectOrRaise<SkinnedMeshRenderer>(self);
        if (renderer == nullptr)
            return;
        // A null array is taken as an empty list of bones.
        const uint32_t count = bones != nullptr ? (uint32_t)GetScriptingArrayLength(bones) : 0;
        dynamic_array<PPtr<Transform>> list(kMemDynamicArray);
        list.resize_initialized(count, PPtr<Transform>());
        for (uint32_t i = 0; i < count; i++)
        {
            MonoObject* bone = ScriptingArrayGetObject(bones, i);
            // A null element becomes the empty reference but keeps its place, so the later bones
            // do not move to other indices.
            list[i] = PPtr<Transform>::FromInstanceID(bone != nullptr ? GetInstanceIDFromScriptingWrapper(bone) : 0);
        }
        renderer->SetBones(list);
    }

    // A root bone that is unset or does not resolve comes back as null.
    MonoObject* SkinnedMeshRenderer_get_rootBone(MonoObject* self)
    {
        SkinnedMeshRenderer* renderer = ScriptingObjectToObjectOrRaise<SkinnedMeshRenderer>(self);
        if (renderer == nullptr)
            return nullptr;
        Transform* root = renderer->GetRootBone().Resolve();
        return root != nullptr ? GetScriptingObject(root) : nullptr;
    }

    // Null is allowed and clears the reference. The value is resolved to a transform here, while
    // the bone list above works from IDs.
    void SkinnedMeshRenderer_set_rootBone(MonoObject* self, MonoObject* value)
    {
        if (SkinnedMeshRenderer* renderer = ScriptingObjectToObjectOrRaise<SkinnedMeshRenderer>(self))
            renderer->SetRootBone(PPtr<Transform>(ScriptingObjectToObject<Transform>(value)));
    }

    // The quality crosses as a plain int; 0 is returned when the renderer could not be resolved.
    int SkinnedMeshRenderer_get_quality(MonoObject* self)
    {
        SkinnedMeshRenderer* renderer = ScriptingObjectToObjectOrRaise<SkinnedMeshRenderer>(self);
        return renderer != nullptr ? renderer->GetQuality() : 0;
    }

    void SkinnedMeshRenderer_set_quality(MonoObject* self, int quality)
    {
        if (SkinnedMeshRenderer* renderer = ScriptingObjectToObjectOrRaise<SkinnedMeshRenderer>(self))
            renderer->SetQuality(quality);
    }

    MonoObject* SkinnedMeshRenderer_get_sharedMesh(MonoObject* self)
    {
        SkinnedMeshRenderer* renderer = ScriptingObjectToObjectOrRaise<SkinnedMeshRenderer>(self);
        return renderer != nullptr ? MeshWrapper(renderer->GetMesh()) : nullptr;
    }

    // The value may be null, which takes the mesh away from the renderer.
    void SkinnedMeshRenderer_set_sharedMesh(MonoObject* self, MonoObject* value)
    {
        if (SkinnedMeshRenderer* renderer = ScriptingObjectToObjectOrRaise<SkinnedMeshRenderer>(self))
            renderer->SetMesh(ScriptingObjectToObject<Mesh>(value));
    }

    MonoBoolean SkinnedMeshRenderer_get_updateWhenOffscreen(MonoObject* self)
    {
        SkinnedMeshRenderer* renderer = ScriptingObjectToObjectOrRaise<SkinnedMeshRenderer>(self);
        return renderer != nullptr && renderer->GetUpdateWhenOffscreen() ? 1 : 0;
    }

    void SkinnedMeshRenderer_set_updateWhenOffscreen(MonoObject* self, MonoBoolean value)
    {
        if (SkinnedMeshRenderer* renderer = ScriptingObjectToObjectOrRaise<SkinnedMeshRenderer>(self))
            renderer->SetUpdateWhenOffscreen(value != 0);
    }

    // Like the mesh bounds: the box is written only when the renderer was found.
    void SkinnedMeshRenderer_INTERNAL_get_localBounds(MonoObject* self, AABB* value)
    {
        if (SkinnedMeshRenderer* renderer = ScriptingObjectToObjectOrRaise<SkinnedMeshRenderer>(self))
            *value = renderer->GetLocalAABB();
    }

    void SkinnedMeshRenderer_INTERNAL_set_localBounds(MonoObject* self, const AABB* value)
    {
        if (SkinnedMeshRenderer* renderer = ScriptingObjectToObjectOrRaise<SkinnedMeshRenderer>(self))
            renderer->SetLocalAABB(*value);
    }

    // Both objects go through the raising lookup, the renderer first. A target that fails it
    // raises, and the renderer is not asked to bake.
    void SkinnedMeshRenderer_BakeMesh(MonoObject* self, MonoObject* target)
    {
        SkinnedMeshRenderer* renderer = ScriptingObjectToObjectOrRaise<SkinnedMeshRenderer>(self);
        if (renderer == nullptr)
            return;
        if (Mesh* mesh = ScriptingObjectToObjectOrRaise<Mesh>(target))
            renderer->BakeMesh(*mesh);
    }

    // The index is handed on as it came; without a renderer the weight reads as 0.
    float SkinnedMeshRenderer_GetBlendShapeWeight(MonoObject* self, int index)
    {
        SkinnedMeshRenderer* renderer = ScriptingObjectToObjectOrRaise<SkinnedMeshRenderer>(self);
        return renderer != nullptr ? renderer->GetBlendShapeWeight(index) : 0.0f;
    }

    void SkinnedMeshRenderer_SetBlendShapeWeight(MonoObject* self, int index, float value)
    {
        if (SkinnedMeshRenderer* renderer = ScriptingObjectToObjectOrRaise<SkinnedMeshRenderer>(self))
            renderer->SetBlendShapeWeight(index, value);
    }

    // First of the two static batching steps: it puts the vertices of all the given meshes into
    // one new mesh. The managed side passes that mesh on to InternalCombineIndices with the
    // sub-mesh list.
    MonoObject* StaticBatchingUtility_InternalCombineVertices(MonoArray* meshes, MonoString* meshName)
    {
        dynamic_array<CombineInstance> instances(kMemTempAlloc);
        ReadCombineRecords<ScriptingMeshInstance>(meshes, instances, [](const ScriptingMeshInstance& record, CombineInstance& instance) {
            // The record keeps tiling and offset as raw floats, so they are copied as bytes into
            // the instance's vector.
            std::memcpy(&instance.lightmapTilingOffset, record.lightmapTilingOffset, sizeof(record.lightmapTilingOffset));
        });
        Mesh* combined = CreateObjectFromCode<Mesh>();
        if (combined == nullptr)
            return nullptr;
        // The native copy of the name has to outlive the combine call, which receives a pointer to
        // its characters.
        core::string name;
        ScriptingStringToStdString(name, meshName);
        CombineMeshVertices(instances.data(), (int)instances.size(), name.c_str(), *combined, true);
        return GetScriptingObject(combined);
    }

    // Second step: writes the indices into the mesh that already holds the combined vertices. In
    // each record the vertex offset says where that mesh's vertices begin, so with an offset of
    // 100 its index 3 refers to vertex 103.
    void StaticBatchingUtility_InternalCombineIndices(MonoArray* subMeshes, MonoObject* combinedMesh)
    {
        // Only the mesh InternalCombineVertices made comes here; anything else is left alone.
        Mesh* mesh = ScriptingObjectToObject<Mesh>(combinedMesh);
        if (mesh == nullptr)
            return;
        // The game object's ID rides along unread.
        dynamic_array<CombineInstance> instances(kMemTempAlloc);
        ReadCombineRecords<ScriptingSubMeshInstance>(subMeshes, instances, [](const ScriptingSubMeshInstance& record, CombineInstance& instance) {
            instance.vertexOffset = record.vertexOffset;
            instance.subMeshIndex = record.subMeshIndex;
        });
        CombineMeshIndices(instances.data(), (int)instances.size(), *mesh, false, true);
        // Set after the indices are written: from here on the script calls that check for
        // readability refuse this mesh. Both flags are in place before the mesh wakes, so that
        // AwakeFromLoad finds them in their final state.
        mesh->SetIsReadable(false);
        mesh->SetKeepIndices(true);
        mesh->AwakeFromLoad(kAwakeCreatedByEngine);
    }

// Joins the class prefix and the method name into one string literal. The rows give no call kind,
// so that field keeps its default, unlike the raw rows of the math tables.
#define DUROZ_MESH_CALL(name, function) { "RivizAdudiv.Mesh::" name, &function }
    // Names must match the managed declarations to the letter. The setters made by
    // DUROZ_MESH_SETTER appear here under their generated names, so a new setter needs a row in
    // both places.
    const ScriptingInternalCall kMeshBindings[] = {
        DUROZ_MESH_CALL("Internal_Create", Mesh_Internal_Create),
        DUROZ_MESH_CALL("Clear", Mesh_Clear),
        DUROZ_MESH_CALL("get_isReadable", Mesh_get_isReadable),
        DUROZ_MESH_CALL("get_canAccess", Mesh_get_isReadable),
        DUROZ_MESH_CALL("get_vertices", Mesh_get_vertices),
        DUROZ_MESH_CALL("set_vertices", Mesh_set_vertices),
        DUROZ_MESH_CALL("get_normals", Mesh_get_normals),
        DUROZ_MESH_CALL("set_normals", Mesh_set_normals),
        DUROZ_MESH_CALL("get_tangents", Mesh_get_tangents),
        DUROZ_MESH_CALL("set_tangents", Mesh_set_tangents),
        DUROZ_MESH_CALL("get_uv", Mesh_get_uv),
        DUROZ_MESH_CALL("set_uv", Mesh_set_uv),
        DUROZ_MESH_CALL("get_uv2", Mesh_get_uv2),
        DUROZ_MESH_CALL("set_uv2", Mesh_set_uv2),
        DUROZ_MESH_CALL("get_colors", Mesh_get_colors),
        DUROZ_MESH_CALL("set_colors", Mesh_set_colors),
        DUROZ_MESH_CALL("get_colors32", Mesh_get_colors32),
        DUROZ_MESH_CALL("set_colors32", Mesh_set_colors32),
        DUROZ_MESH_CALL("INTERNAL_get_bounds", Mesh_INTERNAL_get_bounds),
        DUROZ_MESH_CALL("INTERNAL_set_bounds", Mesh_INTERNAL_set_bounds),
        DUROZ_MESH_CALL("RecalculateBounds", Mesh_RecalculateBounds),
        DUROZ_MESH_CALL("RecalculateNormals", Mesh_RecalculateNormals),
        DUROZ_MESH_CALL("Optimize", Mesh_Optimize),
        DUROZ_MESH_CALL("get_triangles", Mesh_get_triangles),
        DUROZ_MESH_CALL("set_triangles", Mesh_set_triangles),
        DUROZ_MESH_CALL("GetTriangles", Mesh_GetTriangles),
        DUROZ_MESH_CALL("SetTriangles", Mesh_SetTriangles),
        DUROZ_MESH_CALL("GetIndices", Mesh_GetIndices),
        DUROZ_MESH_CALL("SetIndices", Mesh_SetIndices),
        DUROZ_MESH_CALL("GetTopology", Mesh_GetTopology),
        DUROZ_MESH_CALL("get_vertexCount", Mesh_get_vertexCount),
        DUROZ_MESH_CALL("get_subMeshCount", Mesh_get_subMeshCount),
        DUROZ_MESH_CALL("set_subMeshCount", Mesh_set_subMeshCount),
        DUROZ_MESH_CALL("SetTriangleStrip", Mesh_SetTriangleStrip),
        DUROZ_MESH_CALL("GetTriangleStrip", Mesh_GetTriangleStrip),
        DUROZ_MESH_CALL("CombineMeshes", Mesh_CombineMeshes),
        DUROZ_MESH_CALL("get_boneWeights", Mesh_get_boneWeights),
        DUROZ_MESH_CALL("set_boneWeights", Mesh_set_boneWeights),
        DUROZ_MESH_CALL("get_bindposes", Mesh_get_bindposes),
        DUROZ_MESH_CALL("set_bindposes", Mesh_set_bindposes),
        DUROZ_MESH_CALL("MarkDynamic", Mesh_MarkDynamic),
        DUROZ_MESH_CALL("UploadMeshData", Mesh_UploadMeshData),
        DUROZ_MESH_CALL("get_blendShapeCount", Mesh_get_blendShapeCount),
        DUROZ_MESH_CALL("GetBlendShapeName", Mesh_GetBlendShapeName),
        DUROZ_MESH_CALL("GetBlendShapeIndex", Mesh_GetBlendShapeIndex),
        { "RivizAdudiv.MeshFilter::get_mesh", &MeshFilter_get_mesh },
        { "RivizAdudiv.MeshFilter::set_mesh", &MeshFilter_set_mesh },
        { "RivizAdudiv.MeshFilter::get_sharedMesh", &MeshFilter_get_sharedMesh },
        { "RivizAdudiv.MeshFilter::set_sharedMesh", &MeshFilter_set_sharedMesh },
        { "RivizAdudiv.CombineInstance::InternalGetMesh", &CombineInstance_InternalGetMesh },
        { "RivizAdudiv.SkinnedMeshRenderer::get_bones", &SkinnedMeshRenderer_get_bones },
        { "RivizAdudiv.SkinnedMeshRenderer::set_bones", &SkinnedMeshRenderer_set_bones },
        { "RivizAdudiv.SkinnedMeshRenderer::get_rootBone", &SkinnedMeshRenderer_get_rootBone },
        { "RivizAdudiv.SkinnedMeshRenderer::set_rootBone", &SkinnedMeshRenderer_set_rootBone },
        { "RivizAdudiv.SkinnedMeshRenderer::get_quality", &SkinnedMeshRenderer_get_quality },
        { "RivizAdudiv.SkinnedMeshRenderer::set_quality", &SkinnedMeshRenderer_set_quality },
        { "RivizAdudiv.SkinnedMeshRenderer::get_sharedMesh", &SkinnedMeshRenderer_get_sharedMesh },
        { "RivizAdudiv.SkinnedMeshRenderer::set_sharedMesh", &SkinnedMeshRenderer_set_sharedMesh },
        { "RivizAdudiv.SkinnedMeshRenderer::get_updateWhenOffscreen", &SkinnedMeshRenderer_get_updateWhenOffscreen },
        { "RivizAdudiv.SkinnedMeshRenderer::set_updateWhenOffscreen", &SkinnedMeshRenderer_set_updateWhenOffscreen },
        { "RivizAdudiv.SkinnedMeshRenderer::INTERNAL_get_localBounds", &SkinnedMeshRenderer_INTERNAL_get_localBounds },
        { "RivizAdudiv.SkinnedMeshRenderer::INTERNAL_set_localBounds", &SkinnedMeshRenderer_INTERNAL_set_localBounds },
        { "RivizAdudiv.SkinnedMeshRenderer::BakeMesh", &SkinnedMeshRenderer_BakeMesh },
        { "RivizAdudiv.SkinnedMeshRenderer::GetBlendShapeWeight", &SkinnedMeshRenderer_GetBlendShapeWeight },
        { "RivizAdudiv.SkinnedMeshRenderer::SetBlendShapeWeight", &SkinnedMeshRenderer_SetBlendShapeWeight },
        { "RivizAdudiv.StaticBatchingUtility::InternalCombineVertices", &StaticBatchingUtility_InternalCombineVertices },
        { "RivizAdudiv.StaticBatchingUtility::InternalCombineIndices", &StaticBatchingUtility_InternalCombineIndices },
    };
#undef DUROZ_MESH_CALL
}

// Must have run before a script touches a mesh, as even constructing one goes through
// Internal_Create.
void RegisterMeshBindings()
{
    RegisterScriptingInternalCalls(kMeshBindings);
}
