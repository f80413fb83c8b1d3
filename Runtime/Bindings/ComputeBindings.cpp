// The internal calls of "RivizAdudiv.ComputeShader" (parameters, resources, dispatch) and of
// "RivizAdudiv.ComputeBuffer", whose managed object owns its native buffer through m_Ptr.
#include <algorithm>
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Bindings/ScriptingComputeBuffer.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingPropertyName.h"
#include "Runtime/Mono/Host/ScriptingReleaseQueue.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Textures/Texture.h"

namespace
{
    ShaderLab::FastPropertyName ComputePropertyName(MonoString* name)
    {
        ShaderLab::FastPropertyName property;
        property.index = ScriptingStringToPropertyName(&name);
        return property;
    }

    ComputeBuffer* ComputeBufferOrRaise(MonoObject* buffer)
    {
        ComputeBuffer* native = ScriptingComputeBufferOf(buffer);
        if (native == nullptr)
            RaiseNullException("GetRef");
        return native;
    }

    int ComputeShader_FindKernel(MonoObject* self, MonoString* name)
    {
        ComputeShader* shader = ScriptingObjectToObjectOrRaise<ComputeShader>(self);
        return shader != nullptr ? shader->FindKernel(ComputePropertyName(name)) : -1;
    }

    void SetComputeValue(MonoObject* self, MonoString* name, size_t byteCount, const void* data)
    {
        if (ComputeShader* shader = ScriptingObjectToObjectOrRaise<ComputeShader>(self))
            shader->SetValue(ComputePropertyName(name), byteCount, data);
    }

    void ComputeShader_SetFloat(MonoObject* self, MonoString* name, float value)
    {
        SetComputeValue(self, name, sizeof(value), &value);
    }

    void ComputeShader_SetInt(MonoObject* self, MonoString* name, int value)
    {
        SetComputeValue(self, name, sizeof(value), &value);
    }

    void ComputeShader_INTERNAL_CALL_SetVector(MonoObject* self, MonoString* name, const Vector4f* value)
    {
        if (value == nullptr)
            return;
        SetComputeValue(self, name, sizeof(Vector4f), value);
    }

    void SetComputeWords(MonoObject* self, MonoString* name, MonoArray* values)
    {
        const uintptr_t count = values != nullptr ? GetScriptingArrayLength(values) : 0;
        if (count == 0)
        {
            SetComputeValue(self, name, 0, nullptr);
            return;
        }
        SetComputeValue(self, name, (size_t)count * 4, ScriptingArrayElementAddressSized(values, 4, 0));
    }

    void ComputeShader_Internal_SetFloats(MonoObject* self, MonoString* name, MonoArray* values)
    {
        SetComputeWords(self, name, values);
    }

    void ComputeShader_Internal_SetInts(MonoObject* self, MonoString* name, MonoArray* values)
    {
        SetComputeWords(self, name, values);
    }

    void ComputeShader_SetTexture(MonoObject* self, int kernel, MonoString* name, MonoObject* texture)
    {
        ComputeShader* shader = ScriptingObjectToObjectOrRaise<ComputeShader>(self);
        if (shader == nullptr)
            return;
        Texture* native = ScriptingObjectToObjectOrRaise<Texture>(texture);
        if (native == nullptr)
            return;
        shader->SetTexture(kernel, ComputePropertyName(name), native->GetTextureID());
    }

    void ComputeShader_SetBuffer(MonoObject* self, int kernel, MonoString* name, MonoObject* buffer)
    {
        ComputeShader* shader = ScriptingObjectToObjectOrRaise<ComputeShader>(self);
        if (shader == nullptr)
            return;
        ComputeBuffer* native = ComputeBufferOrRaise(buffer);
        if (native == nullptr)
            return;
        shader->SetBuffer(kernel, ComputePropertyName(name), native->GetBufferHandle());
    }

    void ComputeShader_Dispatch(MonoObject* self, int kernel, int x, int y, int z)
    {
        if (ComputeShader* shader = ScriptingObjectToObjectOrRaise<ComputeShader>(self))
            shader->Dispatch(kernel, x, y, z);
    }

    void ComputeBuffer_InitBuffer(MonoObject* buffer, int count, int stride, int type)
    {
        if (buffer == nullptr)
            return;
        ComputeBuffer* native = DUROZ_NEW(ComputeBuffer, kMemGfxDevice)(count, stride, (uint32_t)type);
        if (!SetScriptingPtrField(buffer, native))
            DUROZ_DELETE(native, kMemGfxDevice);
    }

    void FreeComputeBuffer(void* buffer)
    {
        ComputeBuffer* native = static_cast<ComputeBuffer*>(buffer);
        DUROZ_DELETE(native, kMemGfxDevice);
    }

    // The managed side clears m_Ptr right after. From the finaliser the device buffer waits for
    // the main thread, which owns the graphics context.
    void ComputeBuffer_DestroyBuffer(MonoObject* buffer)
    {
        ComputeBuffer* native = ScriptingComputeBufferOf(buffer);
        if (native == nullptr)
            return;
        if (Thread::CurrentThreadIsMainThread())
            FreeComputeBuffer(native);
        else
            QueueScriptingRelease(&FreeComputeBuffer, native);
    }

    int ComputeBuffer_get_count(MonoObject* self)
    {
        ComputeBuffer* native = ComputeBufferOrRaise(self);
        return native != nullptr ? native->GetCount() : 0;
    }

    int ComputeBuffer_get_stride(MonoObject* self)
    {
        ComputeBuffer* native = ComputeBufferOrRaise(self);
        return native != nullptr ? native->GetStride() : 0;
    }

    // The caller's element size times the array's length, but never more than the array stores:
    // marshalled sizes differ from the stored ones (a bool field), and only the stored bytes are
    // there to copy.
    size_t ComputeArrayByteCount(MonoArray* data, int callerElementSize)
    {
        if (data == nullptr || callerElementSize <= 0)
            return 0;
        const int storedElementSize = GetScriptingValueArrayElementSize(data);
        if (storedElementSize <= 0)
            return 0;
        const uint64_t length = GetScriptingArrayLength(data);
        return (size_t)std::min((uint64_t)callerElementSize * length, (uint64_t)storedElementSize * length);
    }

    void* ComputeArrayData(MonoArray* data)
    {
        return GetScriptingArrayLength(data) > 0 ? ScriptingArrayElementAddressSized(data, 1, 0) : nullptr;
    }

    void TransferComputeData(MonoObject* self, MonoArray* data, int elementSize, bool upload)
    {
        ComputeBuffer* native = ComputeBufferOrRaise(self);
        if (native == nullptr)
            return;
        const size_t bytes = ComputeArrayByteCount(data, elementSize);
        if (bytes == 0)
            return;
        if (upload)
            native->SetData(ComputeArrayData(data), bytes);
        else
            native->GetData(ComputeArrayData(data), bytes);
    }

    void ComputeBuffer_InternalSetData(MonoObject* self, MonoArray* data, int elemSize)
    {
        TransferComputeData(self, data, elemSize, true);
    }

    void ComputeBuffer_InternalGetData(MonoObject* self, MonoArray* data, int elemSize)
    {
        TransferComputeData(self, data, elemSize, false);
    }

    void ComputeBuffer_CopyCount(MonoObject* src, MonoObject* dst, int dstOffset)
    {
        ComputeBuffer::CopyCount(ScriptingComputeBufferOf(src), ScriptingComputeBufferOf(dst), (uint32_t)dstOffset);
    }

#define DUROZ_COMPUTE_SHADER_CALL(name) { "RivizAdudiv.ComputeShader::" #name, &ComputeShader_##name }
#define DUROZ_COMPUTE_BUFFER_CALL(name) { "RivizAdudiv.ComputeBuffer::" #name, &ComputeBuffer_##name }
    const ScriptingInternalCall kComputeBindings[] = {
        DUROZ_COMPUTE_SHADER_CALL(FindKernel),
        DUROZ_COMPUTE_SHADER_CALL(SetFloat),
        DUROZ_COMPUTE_SHADER_CALL(SetInt),
        DUROZ_COMPUTE_SHADER_CALL(INTERNAL_CALL_SetVector),
        DUROZ_COMPUTE_SHADER_CALL(Internal_SetFloats),
        DUROZ_COMPUTE_SHADER_CALL(Internal_SetInts),
        DUROZ_COMPUTE_SHADER_CALL(SetTexture),
        DUROZ_COMPUTE_SHADER_CALL(SetBuffer),
        DUROZ_COMPUTE_SHADER_CALL(Dispatch),
        DUROZ_COMPUTE_BUFFER_CALL(InitBuffer),
        DUROZ_COMPUTE_BUFFER_CALL(DestroyBuffer),
        DUROZ_COMPUTE_BUFFER_CALL(get_count),
        DUROZ_COMPUTE_BUFFER_CALL(get_stride),
        DUROZ_COMPUTE_BUFFER_CALL(InternalSetData),
        DUROZ_COMPUTE_BUFFER_CALL(InternalGetData),
        DUROZ_COMPUTE_BUFFER_CALL(CopyCount),
    };
#undef DUROZ_COMPUTE_SHADER_CALL
#undef DUROZ_COMPUTE_BUFFER_CALL
}

void RegisterComputeBindings()
{
    RegisterScriptingInternalCalls(kComputeBindings);
}
