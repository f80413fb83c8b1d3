// The internal calls of "RivizAdudiv.Graphics" that queue a mesh for this frame or blit, and of
// "RivizAdudiv.MaterialPropertyBlock", whose native block such a draw copies.
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Bindings/ScriptingDrawMeshArguments.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Properties/MaterialPropertyBlock.h"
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

    const ScriptingInternalCall kGraphicsBindings[] = {
        { "RivizAdudiv.Graphics::Internal_DrawMeshTR", &Graphics_Internal_DrawMeshTR },
        { "RivizAdudiv.Graphics::Internal_DrawMeshMatrix", &Graphics_Internal_DrawMeshMatrix },
        { "RivizAdudiv.Graphics::Blit", &Graphics_Blit },
        { "RivizAdudiv.Graphics::Internal_BlitMaterial", &Graphics_Internal_BlitMaterial },
        { "RivizAdudiv.Graphics::Internal_BlitMultiTap", &Graphics_Internal_BlitMultiTap },
        { "RivizAdudiv.MaterialPropertyBlock::InitBlock", &MaterialPropertyBlock_InitBlock },
        { "RivizAdudiv.MaterialPropertyBlock::DestroyBlock", &MaterialPropertyBlock_DestroyBlock },
        { "RivizAdudiv.MaterialPropertyBlock::AddFloat", &MaterialPropertyBlock_AddFloat },
    };
}

void RegisterGraphicsBindings()
{
    RegisterScriptingInternalCalls(kGraphicsBindings);
}
