// The internal calls of "RivizAdudiv.Graphics" (meshes queued for this frame or drawn now,
// procedural draws, blits, render targets, random-write targets, vertex lights), of
// "RivizAdudiv.MaterialPropertyBlock", whose native block such a draw copies, and of
// "RivizAdudiv.GeometryUtility".
#include <cstring>
#include <vector>
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Bindings/ScriptingComputeBuffer.h"
#include "Runtime/Bindings/ScriptingDrawMeshArguments.h"
#include "Runtime/Bindings/ScriptingLastSetPass.h"
#include "Runtime/Bindings/ScriptingRenderBuffer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ActiveRenderTarget.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Properties/MaterialPropertyBlock.h"
#include "Runtime/Textures/ImmediateDrawing.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
    MaterialPropertyBlock* BlockOf(MonoObject* properties)
    {
        return static_cast<MaterialPropertyBlock*>(GetScriptingPtrField(properties));
    }

    void DrawMesh(const Matrix4x4f& matrix, int layer, int submeshIndex, bool castShadows, bool receiveShadows, MonoObject* properties, MonoObject* material, MonoObject* mesh, MonoObject* camera)
    {
        const PPtr<Duroz::Material> materialReference = PPtr<Duroz::Material>::FromInstanceID(material != nullptr ? GetInstanceIDFromScriptingWrapper(material) : 0);
        MeshIntermediateRenderer* renderer = DrawMeshIntermediate(matrix, ScriptingObjectToObject<Mesh>(mesh), materialReference, layer, castShadows, receiveShadows, submeshIndex, ScriptingObjectToObject<Camera>(camera));
        if (MaterialPropertyBlock* block = BlockOf(properties))
            renderer->SetPropertyBlock(*block);
    }

    void Graphics_Internal_DrawMeshTR(const DrawMeshTRArguments* arguments, MonoObject* properties, MonoObject* material, MonoObject* mesh, MonoObject* camera)
    {
        if (arguments == nullptr)
            return;
        Matrix4x4f matrix;
        matrix.SetTR(arguments->position, arguments->rotation);
        DrawMesh(matrix, arguments->layer, arguments->submeshIndex, arguments->castShadows != 0, arguments->receiveShadows != 0, properties, material, mesh, camera);
    }

    void Graphics_Internal_DrawMeshMatrix(const DrawMeshMatrixArguments* arguments, MonoObject* properties, MonoObject* material, MonoObject* mesh, MonoObject* camera)
    {
        if (arguments == nullptr)
            return;
        DrawMesh(arguments->matrix, arguments->layer, arguments->submeshIndex, arguments->castShadows != 0, arguments->receiveShadows != 0, properties, material, mesh, camera);
    }

    void Graphics_Blit(MonoObject* source, MonoObject* dest)
    {
        BlitTexture(ScriptingObjectToObject<Texture>(source), ScriptingObjectToObject<RenderTexture>(dest));
    }

    void Graphics_Internal_BlitMaterial(MonoObject* source, MonoObject* dest, MonoObject* mat, int pass, MonoBoolean setRT)
    {
        Duroz::Material* material = ScriptingObjectToObject<Duroz::Material>(mat);
        if (material == nullptr)
        {
            ErrorString("Graphics.Blit: material is null");
            return;
        }
        BlitMaterial(ScriptingObjectToObject<Texture>(source), ScriptingObjectToObject<RenderTexture>(dest), material, pass, setRT != 0);
    }

    void Graphics_Internal_BlitMultiTap(MonoObject* source, MonoObject* dest, MonoObject* mat, MonoArray* offsets)
    {
        Duroz::Material* material = ScriptingObjectToObject<Duroz::Material>(mat);
        if (material == nullptr)
        {
            ErrorString("Graphics.BlitMultiTap: material is null");
            return;
        }
        const int count = offsets != nullptr ? (int)GetScriptingArrayLength(offsets) : 0;
        const Vector2f* taps = count > 0 ? reinterpret_cast<const Vector2f*>(ScriptingArrayElementAddressSized(offsets, sizeof(Vector2f), 0)) : nullptr;
        BlitMultiTap(ScriptingObjectToObject<Texture>(source), ScriptingObjectToObject<RenderTexture>(dest), material, taps != nullptr ? count : 0, taps);
    }

    // The channels of the pass Material.SetPass made current; null, logged, without one.
    const VertexChannelBindings* LastPassChannelsOrLog()
    {
        const ScriptingLastSetPass& pass = GetScriptingLastSetPass();
        Shader* shader = pass.shaderInstanceID != 0 ? PPtr<Shader>::FromInstanceID(pass.shaderInstanceID).Resolve() : nullptr;
        if (shader == nullptr || pass.channels == nullptr)
        {
            ErrorString("DrawMesh requires material.SetPass before!");
            return nullptr;
        }
        return pass.channels;
    }

    // -1 is every sub-mesh; any other index outside the mesh draws nothing.
    bool IsDrawableSubMesh(const Mesh& mesh, int index)
    {
        return index >= -1 && index < (int)mesh.GetSubMeshCount();
    }

    void Graphics_INTERNAL_CALL_Internal_DrawMeshNow1(MonoObject* mesh, const Vector3f* position, const Quaternionf* rotation, int materialIndex)
    {
        const VertexChannelBindings* channels = LastPassChannelsOrLog();
        if (channels == nullptr)
            return;
        Mesh* native = ScriptingObjectToObjectOrRaise<Mesh>(mesh);
        if (native == nullptr || position == nullptr || rotation == nullptr || !IsDrawableSubMesh(*native, materialIndex))
            return;
        DrawMeshNow(*channels, *native, *position, *rotation, materialIndex);
    }

    void Graphics_INTERNAL_CALL_Internal_DrawMeshNow2(MonoObject* mesh, const Matrix4x4f* matrix, int materialIndex)
    {
        const VertexChannelBindings* channels = LastPassChannelsOrLog();
        if (channels == nullptr)
            return;
        Mesh* native = ScriptingObjectToObjectOrRaise<Mesh>(mesh);
        if (native == nullptr || matrix == nullptr || !IsDrawableSubMesh(*native, materialIndex))
            return;
        DrawMeshNowMatrix(*channels, *native, *matrix, materialIndex);
    }

    void Graphics_DrawProcedural(int topology, int vertexCount, int instanceCount)
    {
        DrawProcedural((GfxPrimitiveType)topology, vertexCount, instanceCount);
    }

    void Graphics_DrawProceduralIndirect(int topology, MonoObject* bufferWithArgs, int argsOffset)
    {
        DrawProceduralIndirect((GfxPrimitiveType)topology, ScriptingComputeBufferOf(bufferWithArgs), (uint32_t)argsOffset);
    }

    void Graphics_Internal_SetRT(MonoObject* rt, int mipLevel, int face)
    {
        RenderTexture::SetActive(ScriptingObjectToObject<RenderTexture>(rt), mipLevel, face, 0);
    }

    RenderTexture* RenderBufferTexture(const ScriptingRenderBuffer& buffer)
    {
        return buffer.renderTextureInstanceID != 0 ? PPtr<RenderTexture>::FromInstanceID(buffer.renderTextureInstanceID).Resolve() : nullptr;
    }

    // Colour and depth must both come from render textures or both from the screen.
    void SetRenderBuffers(const ScriptingRenderBuffer* colors, int count, const ScriptingRenderBuffer& depth)
    {
        RenderTexture* colorTexture = RenderBufferTexture(colors[0]);
        RenderTexture* depthTexture = RenderBufferTexture(depth);
        if (colorTexture != nullptr && depthTexture == nullptr)
        {
            ErrorString("SetRenderTarget can only mix color & depth buffers from RenderTextures. You're trying to set depth buffer from the screen.");
            return;
        }
        if (colorTexture == nullptr && depthTexture != nullptr)
        {
            ErrorString("SetRenderTarget can only mix color & depth buffers from RenderTextures. You're trying to set color buffer from the screen.");
            return;
        }
        if (colorTexture == nullptr)
        {
            RenderTexture::SetActive(nullptr, 0, -1, 0);
            return;
        }
        RenderSurfaceHandle surfaces[4];
        for (int i = 0; i < count; i++)
            surfaces[i] = RenderSurfaceHandle(colors[i].bufferPtr);
        SetRenderTargets(count, surfaces, RenderSurfaceHandle(depth.bufferPtr), colorTexture, 0, kCubeFaceUnknown, 0);
    }

    void Graphics_Internal_SetRTBuffer(const ScriptingRenderBuffer* colorBuffer, const ScriptingRenderBuffer* depthBuffer)
    {
        if (colorBuffer == nullptr || depthBuffer == nullptr)
            return;
        SetRenderBuffers(colorBuffer, 1, *depthBuffer);
    }

    void Graphics_Internal_SetRTBuffers(MonoArray* colorBuffers, const ScriptingRenderBuffer* depthBuffer)
    {
        const uintptr_t count = colorBuffers != nullptr ? GetScriptingArrayLength(colorBuffers) : 0;
        if (count < 1 || count > 4)
        {
            ErrorString("Invalid color buffer count for SetRenderTarget");
            return;
        }
        if (depthBuffer == nullptr)
            return;
        ScriptingRenderBuffer colors[4];
        for (uintptr_t i = 0; i < count; i++)
            colors[i] = *reinterpret_cast<const ScriptingRenderBuffer*>(ScriptingArrayElementAddressSized(colorBuffers, sizeof(ScriptingRenderBuffer), i));
        SetRenderBuffers(colors, (int)count, *depthBuffer);
    }

    void ActiveRenderBuffer(ScriptingRenderBuffer* out, bool color)
    {
        if (out == nullptr)
            return;
        GfxDevice& device = GetGfxDevice();
        RenderTexture* active = device.GetActiveRenderTexture();
        if (active == nullptr)
        {
            *out = ScriptingRenderBuffer{ 0, nullptr };
            return;
        }
        out->renderTextureInstanceID = active->GetInstanceID();
        out->bufferPtr = color ? device.GetActiveRenderColorSurface(0).object : device.GetActiveRenderDepthSurface().object;
    }

    void Graphics_GetActiveColorBuffer(ScriptingRenderBuffer* out)
    {
        ActiveRenderBuffer(out, true);
    }

    void Graphics_GetActiveDepthBuffer(ScriptingRenderBuffer* out)
    {
        ActiveRenderBuffer(out, false);
    }

    void Graphics_ClearRandomWriteTargets()
    {
        GetGfxDevice().ClearRandomWriteTargets();
    }

    void Graphics_Internal_SetRandomWriteTargetRT(int index, MonoObject* uav)
    {
        RenderTexture* texture = ScriptingObjectToObject<RenderTexture>(uav);
        GetGfxDevice().SetRandomWriteTargetTexture(index, texture != nullptr ? texture->GetTextureID() : 0);
    }

    void Graphics_Internal_SetRandomWriteTargetBuffer(int index, MonoObject* uav)
    {
        ComputeBuffer* buffer = ScriptingComputeBufferOf(uav);
        if (buffer == nullptr)
        {
            RaiseNullException("GetRef");
            return;
        }
        GetGfxDevice().SetRandomWriteTargetBuffer(index, buffer->GetBufferHandle());
    }

    void Graphics_SetupVertexLights(MonoArray* lights)
    {
        std::vector<Light*> natives;
        const uintptr_t count = lights != nullptr ? GetScriptingArrayLength(lights) : 0;
        for (uintptr_t i = 0; i < count; i++)
            natives.push_back(ScriptingObjectToObject<Light>(ScriptingArrayGetObject(lights, i)));
        SetupVertexLights(natives.data(), (int)natives.size());
    }

    void MaterialPropertyBlock_InitBlock(MonoObject* self)
    {
        if (self == nullptr || BlockOf(self) != nullptr)
            return;
        MaterialPropertyBlock* block = DUROZ_NEW(MaterialPropertyBlock, kMemShader)(kMemDynamicArray);
        if (!SetScriptingPtrField(self, block))
            DUROZ_DELETE(block, kMemShader);
    }

    // The finalizer's: nothing else refers to the block, drawers took copies.
    void MaterialPropertyBlock_DestroyBlock(MonoObject* self)
    {
        MaterialPropertyBlock* block = BlockOf(self);
        if (block == nullptr)
            return;
        SetScriptingPtrField(self, nullptr);
        DUROZ_DELETE(block, kMemShader);
    }

    MaterialPropertyBlock* BlockOrRaise(MonoObject* self)
    {
        MaterialPropertyBlock* block = BlockOf(self);
        if (block == nullptr)
            RaiseNullException("GetRef");
        return block;
    }

    void MaterialPropertyBlock_AddFloat(MonoObject* self, int nameID, float value)
    {
        MaterialPropertyBlock* block = BlockOrRaise(self);
        if (block == nullptr)
            return;
        ShaderLab::FastPropertyName name;
        name.index = nameID;
        block->AddFloat(name, value);
    }

    ShaderLab::FastPropertyName BlockPropertyName(int nameID)
    {
        ShaderLab::FastPropertyName name;
        name.index = nameID;
        return name;
    }

    void MaterialPropertyBlock_INTERNAL_CALL_AddVector(MonoObject* self, int nameID, const Vector4f* value)
    {
        MaterialPropertyBlock* block = BlockOrRaise(self);
        if (block == nullptr || value == nullptr)
            return;
        const float words[4] = { value->x, value->y, value->z, value->w };
        block->AddVector(BlockPropertyName(nameID), words);
    }

    void MaterialPropertyBlock_INTERNAL_CALL_AddColor(MonoObject* self, int nameID, const ColorRGBAf* value)
    {
        MaterialPropertyBlock* block = BlockOrRaise(self);
        if (block == nullptr || value == nullptr)
            return;
        block->AddColor(BlockPropertyName(nameID), *value);
    }

    void MaterialPropertyBlock_INTERNAL_CALL_AddMatrix(MonoObject* self, int nameID, const Matrix4x4f* value)
    {
        MaterialPropertyBlock* block = BlockOrRaise(self);
        if (block == nullptr || value == nullptr)
            return;
        block->AddMatrix(BlockPropertyName(nameID), *value);
    }

    void MaterialPropertyBlock_AddTexture(MonoObject* self, int nameID, MonoObject* value)
    {
        Texture* texture = ScriptingObjectToObject<Texture>(value);
        if (texture == nullptr)
        {
            ErrorString("Invalid argument for AddTexture()");
            return;
        }
        MaterialPropertyBlock* block = BlockOrRaise(self);
        if (block == nullptr)
            return;
        block->AddTexture(BlockPropertyName(nameID), texture->GetDimension(), texture->GetTextureID());
    }

    float MaterialPropertyBlock_GetFloat(MonoObject* self, int nameID)
    {
        MaterialPropertyBlock* block = BlockOrRaise(self);
        const float* value = block != nullptr ? block->GetFloat(BlockPropertyName(nameID)) : nullptr;
        return value != nullptr ? *value : 0.0f;
    }

    Vector4f MaterialPropertyBlock_GetVector(MonoObject* self, int nameID)
    {
        MaterialPropertyBlock* block = BlockOrRaise(self);
        const float* value = block != nullptr ? block->GetVector(BlockPropertyName(nameID)) : nullptr;
        return value != nullptr ? Vector4f(value[0], value[1], value[2], value[3]) : Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    }

    Matrix4x4f MaterialPropertyBlock_GetMatrix(MonoObject* self, int nameID)
    {
        MaterialPropertyBlock* block = BlockOrRaise(self);
        const float* value = block != nullptr ? block->GetMatrix(BlockPropertyName(nameID)) : nullptr;
        Matrix4x4f matrix = Matrix4x4f::identity;
        if (value != nullptr)
            memcpy(matrix.GetPtr(), value, sizeof(float) * 16);
        return matrix;
    }

    MonoObject* MaterialPropertyBlock_GetTexture(MonoObject* self, int nameID)
    {
        MaterialPropertyBlock* block = BlockOrRaise(self);
        if (block == nullptr)
            return nullptr;
        const TextureID id = block->GetTexture(BlockPropertyName(nameID));
        Texture* texture = id != 0 ? Texture::FindTextureByID(id) : nullptr;
        return texture != nullptr ? GetScriptingObject(texture) : nullptr;
    }

    void MaterialPropertyBlock_Clear(MonoObject* self)
    {
        if (MaterialPropertyBlock* block = BlockOrRaise(self))
            block->Clear();
    }

    // Left, right, bottom, top, near, far; an array too short for six is left alone.
    void GeometryUtility_INTERNAL_CALL_Internal_ExtractPlanes(MonoArray* planes, const Matrix4x4f* worldToProjectionMatrix)
    {
        if (planes == nullptr || worldToProjectionMatrix == nullptr || GetScriptingArrayLength(planes) < 6)
            return;
        ExtractProjectionPlanes(*worldToProjectionMatrix, reinterpret_cast<Plane*>(ScriptingArrayElementAddressSized(planes, sizeof(Plane), 0)));
    }

    MonoBoolean GeometryUtility_INTERNAL_CALL_TestPlanesAABB(MonoArray* planes, const AABB* bounds)
    {
        if (bounds == nullptr)
            return 0;
        const int count = planes != nullptr ? (int)GetScriptingArrayLength(planes) : 0;
        const Plane* first = count > 0 ? reinterpret_cast<const Plane*>(ScriptingArrayElementAddressSized(planes, sizeof(Plane), 0)) : nullptr;
        return TestPlanesAABB(first, count, *bounds) ? 1 : 0;
    }

    const ScriptingInternalCall kGraphicsBindings[] = {
        { "RivizAdudiv.Graphics::Internal_DrawMeshTR", &Graphics_Internal_DrawMeshTR },
        { "RivizAdudiv.Graphics::Internal_DrawMeshMatrix", &Graphics_Internal_DrawMeshMatrix },
        { "RivizAdudiv.Graphics::Blit", &Graphics_Blit },
        { "RivizAdudiv.Graphics::Internal_BlitMaterial", &Graphics_Internal_BlitMaterial },
        { "RivizAdudiv.Graphics::Internal_BlitMultiTap", &Graphics_Internal_BlitMultiTap },
        { "RivizAdudiv.MaterialPropertyBlock::InitBlock", &MaterialPropertyBlock_InitBlock },
        { "RivizAdudiv.MaterialPropertyBlock::DestroyBlock", &MaterialPropertyBlock_DestroyBlock },
        { "RivizAdudiv.Graphics::INTERNAL_CALL_Internal_DrawMeshNow1", &Graphics_INTERNAL_CALL_Internal_DrawMeshNow1 },
        { "RivizAdudiv.Graphics::INTERNAL_CALL_Internal_DrawMeshNow2", &Graphics_INTERNAL_CALL_Internal_DrawMeshNow2 },
        { "RivizAdudiv.Graphics::DrawProcedural", &Graphics_DrawProcedural },
        { "RivizAdudiv.Graphics::DrawProceduralIndirect", &Graphics_DrawProceduralIndirect },
        { "RivizAdudiv.Graphics::Internal_SetRT", &Graphics_Internal_SetRT },
        { "RivizAdudiv.Graphics::Internal_SetRTBuffer", &Graphics_Internal_SetRTBuffer },
        { "RivizAdudiv.Graphics::Internal_SetRTBuffers", &Graphics_Internal_SetRTBuffers },
        { "RivizAdudiv.Graphics::GetActiveColorBuffer", &Graphics_GetActiveColorBuffer },
        { "RivizAdudiv.Graphics::GetActiveDepthBuffer", &Graphics_GetActiveDepthBuffer },
        { "RivizAdudiv.Graphics::ClearRandomWriteTargets", &Graphics_ClearRandomWriteTargets },
        { "RivizAdudiv.Graphics::Internal_SetRandomWriteTargetRT", &Graphics_Internal_SetRandomWriteTargetRT },
        { "RivizAdudiv.Graphics::Internal_SetRandomWriteTargetBuffer", &Graphics_Internal_SetRandomWriteTargetBuffer },
        { "RivizAdudiv.Graphics::SetupVertexLights", &Graphics_SetupVertexLights },
        { "RivizAdudiv.MaterialPropertyBlock::AddFloat", &MaterialPropertyBlock_AddFloat },
        { "RivizAdudiv.MaterialPropertyBlock::INTERNAL_CALL_AddVector", &MaterialPropertyBlock_INTERNAL_CALL_AddVector },
        { "RivizAdudiv.MaterialPropertyBlock::INTERNAL_CALL_AddColor", &MaterialPropertyBlock_INTERNAL_CALL_AddColor },
        { "RivizAdudiv.MaterialPropertyBlock::INTERNAL_CALL_AddMatrix", &MaterialPropertyBlock_INTERNAL_CALL_AddMatrix },
        { "RivizAdudiv.MaterialPropertyBlock::AddTexture", &MaterialPropertyBlock_AddTexture },
        { "RivizAdudiv.MaterialPropertyBlock::GetFloat", &MaterialPropertyBlock_GetFloat },
        { "RivizAdudiv.MaterialPropertyBlock::INTERNAL_CALL_GetVector", ScriptingResultOut<&MaterialPropertyBlock_GetVector> },
        { "RivizAdudiv.MaterialPropertyBlock::GetMatrix", &MaterialPropertyBlock_GetMatrix },
        { "RivizAdudiv.MaterialPropertyBlock::GetTexture", &MaterialPropertyBlock_GetTexture },
        { "RivizAdudiv.MaterialPropertyBlock::Clear", &MaterialPropertyBlock_Clear },
        { "RivizAdudiv.GeometryUtility::INTERNAL_CALL_Internal_ExtractPlanes", &GeometryUtility_INTERNAL_CALL_Internal_ExtractPlanes },
        { "RivizAdudiv.GeometryUtility::INTERNAL_CALL_TestPlanesAABB", &GeometryUtility_INTERNAL_CALL_TestPlanesAABB },
    };
}

void RegisterGraphicsBindings()
{
    RegisterScriptingInternalCalls(kGraphicsBindings);
}
