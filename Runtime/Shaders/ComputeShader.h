// An asset of compiled compute kernels, the constant buffers they read and the bind points of
// their textures, samplers and buffers. Scripts set values and resources and dispatch kernels
// through the device; the GL ES devices run none, so a dispatch there only logs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Shaders/Properties/FastPropertyName.h"

struct ComputeProgramHandle;

// A property name as the file stores it, its text; the handle is looked up at awake, on the
// main thread, since the name registry is not shared with the loading thread.
struct ComputeShaderName
{
    core::string text;
    ShaderLab::FastPropertyName name;

    ComputeShaderName() = default;
    explicit ComputeShaderName(const char* t)
        : text(t) {}

    static const char* GetTypeString() { return "FastPropertyName"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct ComputeShaderResource
{
    ComputeShaderName name;
    int bindPoint = 0;

    static const char* GetTypeString() { return "ComputeShaderResource"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct ComputeShaderBuiltinSampler
{
    int sampler = 0;
    int bindPoint = 0;

    static const char* GetTypeString() { return "ComputeShaderBuiltinSampler"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

template<class T>
using ComputeShaderVector = std::vector<T, stl_allocator<T, kMemShader>>;

struct ComputeShaderKernel
{
    ComputeShaderName name;
    ComputeShaderVector<ComputeShaderResource> cbs;
    ComputeShaderVector<ComputeShaderResource> textures;
    ComputeShaderVector<ComputeShaderBuiltinSampler> builtinSamplers;
    ComputeShaderVector<ComputeShaderResource> inBuffers;
    ComputeShaderVector<ComputeShaderResource> outBuffers;
    ComputeShaderVector<uint8_t> code;

    static const char* GetTypeString() { return "ComputeShaderKernel"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct ComputeShaderParam
{
    ComputeShaderName name;
    int type = 0;
    int offset = 0;
    int arraySize = 0;
    int rowCount = 0;
    int colCount = 0;

    static const char* GetTypeString() { return "ComputeShaderParam"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct ComputeShaderCB
{
    ComputeShaderName name;
    int byteSize = 0;
    ComputeShaderVector<ComputeShaderParam> params;

    static const char* GetTypeString() { return "ComputeShaderCB"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class ComputeShader : public NamedObject
{
    DUROZ_DECLARE_OBJECT_CLASS(ComputeShader, NamedObject)
    DUROZ_DECLARE_SERIALIZE()
public:
    enum
    {
        kMaxConstantBuffers = 16,
        kMaxKernelResources = 16
    };
    // The top bit of an output bind point: a texture, not a buffer, is bound there.
    static constexpr uint32_t kOutputIsTexture = 0x80000000u;

    struct KernelState
    {
        ComputeProgramHandle* program;
        int32_t cbBindPoints[kMaxConstantBuffers];
        int32_t textureBindPoints[kMaxKernelResources];
        TextureID textures[kMaxKernelResources];
        int32_t builtinSamplers[kMaxKernelResources];
        int32_t inBufferBindPoints[kMaxKernelResources];
        ComputeBufferID inBuffers[kMaxKernelResources];
        uint32_t outBindPoints[kMaxKernelResources];
        ComputeBufferID outBuffers[kMaxKernelResources];
        TextureID outTextures[kMaxKernelResources];
    };

    ComputeShader(MemoryLabel label, CreationMode mode);
    ~ComputeShader() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    int FindKernel(const ShaderLab::FastPropertyName& name) const;
    void SetValue(const ShaderLab::FastPropertyName& name, size_t byteCount, const void* source);
    void SetTexture(int kernel, const ShaderLab::FastPropertyName& name, TextureID texture);
    void SetBuffer(int kernel, const ShaderLab::FastPropertyName& name, ComputeBufferID buffer);
    void Dispatch(int kernel, int threadGroupsX, int threadGroupsY, int threadGroupsZ);

    ComputeShaderVector<ComputeShaderKernel>& GetKernels() { return m_Kernels; }
    ComputeShaderVector<ComputeShaderCB>& GetConstantBuffers() { return m_ConstantBuffers; }

    // The run-time state; empty before the awake and for an asset refused at load.
    int GetKernelStateCount() const { return m_KernelStateCount; }
    const KernelState* GetKernelState(int kernel) const;
    const uint8_t* GetConstantData() const { return m_ConstantData; }
    int GetConstantDataSize() const { return m_ConstantDataSize; }
    uint32_t GetChangedMask() const { return m_ChangedMask; }
    int GetConstantBufferOffset(int i) const { return m_CBOffsets[i]; }
    int GetConstantBufferSize(int i) const { return m_CBSizes[i]; }

private:
    bool ValidateForDevice() const;
    void CreateDeviceData();
    void ReleaseDeviceData();

    ComputeShaderVector<ComputeShaderKernel> m_Kernels;
    ComputeShaderVector<ComputeShaderCB> m_ConstantBuffers;

    KernelState* m_KernelStates;
    int m_KernelStateCount;
    uint8_t* m_ConstantData;
    int m_ConstantDataSize;
    uint32_t m_ChangedMask;
    // Buffers the run-time tables describe: the stored count once the asset was accepted.
    int m_CBCount;
    int32_t m_CBOffsets[kMaxConstantBuffers];
    int32_t m_CBSizes[kMaxConstantBuffers];
    ComputeBufferID m_CBHandles[kMaxConstantBuffers];
};
