/*
 * Turns stored kernels and constant buffers into device programs, buffer handles and flat run-time
 * tables, then feeds values to them. AwakeFromLoad interns the names first, because
 * CreateDeviceData and the later lookups compare handles, not text. SetValue writes into one CPU
 * block holding the constant buffers and marks the changed ones in a bit mask, while SetTexture
 * and SetBuffer fill per-kernel tables. Dispatch passes the block, the mask and the inputs to the
 * device. A refused asset keeps its stored fields but has zero run-time counts, which the setters
 * and Dispatch check.
 */
#include "Runtime/Shaders/ComputeShader.h"

#include <algorithm>
#include <cstring>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(ComputeShader)

template<class TransferFunction>
void ComputeShaderName::Transfer(TransferFunction& transfer)
{
    // Only the text is stored; the handle beside it stays unset until the awake interns it.
    transfer.Transfer(text, "name");
}

template<class TransferFunction>
void ComputeShaderResource::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Transfer(bindPoint, "bindPoint");
}

template<class TransferFunction>
void ComputeShaderBuiltinSampler::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(sampler, "sampler");
    transfer.Transfer(bindPoint, "bindPoint");
}

template<class TransferFunction>
void ComputeShaderKernel::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Transfer(cbs, "cbs");
    transfer.Transfer(textures, "textures");
    transfer.Transfer(builtinSamplers, "builtinSamplers");
    transfer.Transfer(inBuffers, "inBuffers");
    transfer.Transfer(outBuffers, "outBuffers");
    transfer.Transfer(code, "code", kHideInEditorMask);
    // Code is a run of single bytes of any length, so the stream is realigned before whatever
    // follows.
    transfer.Align();
}

template<class TransferFunction>
void ComputeShaderParam::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Transfer(type, "type");
    transfer.Transfer(offset, "offset");
    transfer.Transfer(arraySize, "arraySize");
    transfer.Transfer(rowCount, "rowCount");
    transfer.Transfer(colCount, "colCount");
}

template<class TransferFunction>
void ComputeShaderCB::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Transfer(byteSize, "byteSize");
    transfer.Transfer(params, "params");
}

template<class TransferFunction>
void ComputeShader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Nothing here refers to another object.
    if (transfer.IsRemapPPtrTransfer())
        return;
    // The order of these two calls is the order of the stored bytes.
    transfer.Transfer(m_Kernels, "kernels");
    transfer.Transfer(m_ConstantBuffers, "constantBuffers");
}

DUROZ_IMPLEMENT_SERIALIZE(ComputeShader)

namespace ComputeShaderDetail
{
    void InternName(ComputeShaderName& name)
    {
        name.name.Init(name.text.c_str());
    }

    void InternNames(ComputeShaderVector<ComputeShaderResource>& resources)
    {
        for (ComputeShaderResource& resource : resources)
            InternName(resource.name);
    }

    // The first entry of that name among the first kMaxKernelResources, -1 when none.
    int FindResource(const ComputeShaderVector<ComputeShaderResource>& resources, const ShaderLab::FastPropertyName& name)
    {
        // The cap keeps the returned index inside the 16-entry arrays of KernelState, even if the
        // stored list was enlarged through GetKernels after the awake.
        const size_t count = std::min<size_t>(resources.size(), ComputeShader::kMaxKernelResources);
        for (size_t i = 0; i < count; ++i)
            if (resources[i].name.name == name)
                return (int)i;
        return -1;
    }

    unsigned ResourceCount(size_t size)
    {
        // The same cap for the counts Dispatch passes, so the device is not told to read past the
        // fixed arrays.
        return (unsigned)std::min<size_t>(size, ComputeShader::kMaxKernelResources);
    }

    unsigned ThreadGroups(int count)
    {
        // A negative count becomes 0 instead of wrapping: a plain cast would turn -1 into
        // 4294967295 groups.
        return count > 0 ? (unsigned)count : 0u;
    }
}

using namespace ComputeShaderDetail;

// Counts and pointers start empty because the first awake calls ReleaseDeviceData before anything
// has been created.
ComputeShader::ComputeShader(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_KernelStates(nullptr)
    , m_KernelStateCount(0)
    , m_ConstantData(nullptr)
    , m_ConstantDataSize(0)
    , m_ChangedMask(0)
    , m_CBCount(0)
{
    std::memset(m_CBOffsets, 0, sizeof(m_CBOffsets));
    std::memset(m_CBSizes, 0, sizeof(m_CBSizes));
    std::memset(m_CBHandles, 0, sizeof(m_CBHandles));
}

ComputeShader::~ComputeShader()
{
    ReleaseDeviceData();
}

void ComputeShader::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Builtin samplers are identified by number, so they are the one kernel list with no names to
    // intern.
    for (ComputeShaderKernel& kernel : m_Kernels)
    {
        InternName(kernel.name);
        InternNames(kernel.cbs);
        InternNames(kernel.textures);
        InternNames(kernel.inBuffers);
        InternNames(kernel.outBuffers);
    }
    for (ComputeShaderCB& cb : m_ConstantBuffers)
    {
        InternName(cb.name);
        for (ComputeShaderParam& param : cb.params)
            InternName(param.name);
    }
    // Releasing first lets a repeated awake rebuild from the current fields without leaking the
    // earlier programs, buffers and tables.
    ReleaseDeviceData();
    CreateDeviceData();
}

// The run-time tables hold 16 entries each and the constant data is addressed with 32-bit
// offsets: a file that does not fit them is refused rather than trusted.
bool ComputeShader::ValidateForDevice() const
{
    const char* reason = nullptr;
    // Owns the formatted text that reason may point into, so it has to live until the error is
    // logged.
    core::string kernelReason;
    if (m_ConstantBuffers.size() > kMaxConstantBuffers)
        reason = "more than 16 constant buffers";
    // Summed in 64 bits so that passing the limit is seen and not wrapped: 0x7FFFFFF0 + 0x20 gives
    // 2147483664.
    int64_t total = 0;
    for (size_t i = 0; reason == nullptr && i < m_ConstantBuffers.size(); ++i)
    {
        const ComputeShaderCB& cb = m_ConstantBuffers[i];
        if (cb.byteSize < 0)
        {
            reason = "a constant buffer of negative size";
            break;
        }
        for (const ComputeShaderParam& param : cb.params)
        {
            // Only the lower bound is tested at load. An offset beyond the buffer's end is
            // accepted here, and SetValue drops the writes to it.
            if (param.offset < 0)
            {
                reason = "a constant at a negative offset";
                break;
            }
        }
        total += cb.byteSize;
        if (total > INT32_MAX)
            reason = "constant buffers of more than 2147483647 bytes";
    }
    for (size_t k = 0; reason == nullptr && k < m_Kernels.size(); ++k)
    {
        const ComputeShaderKernel& kernel = m_Kernels[k];
        // CreateDeviceData copies the texture, sampler and buffer lists entry by entry into arrays
        // of 16, so a 17th entry would be written past the end.
        if (kernel.cbs.size() > kMaxConstantBuffers || kernel.textures.size() > kMaxKernelResources ||
            kernel.builtinSamplers.size() > kMaxKernelResources || kernel.inBuffers.size() > kMaxKernelResources ||
            kernel.outBuffers.size() > kMaxKernelResources)
        {
            kernelReason = Format("kernel '%s' binds more than 16 resources of one kind", kernel.name.text.c_str());
            reason = kernelReason.c_str();
        }
    }
    if (reason == nullptr)
        return true;
    ErrorStringObject(Format("Compute shader '%s' is refused: %s.", GetName(), reason), GetInstanceID());
    return false;
}

// Expects the released state, since it overwrites pointers and counts without freeing them. When
// the asset is refused they stay empty.
void ComputeShader::CreateDeviceData()
{
    if (!ValidateForDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    m_KernelStateCount = (int)m_Kernels.size();
    if (m_KernelStateCount > 0)
        m_KernelStates = static_cast<KernelState*>(DUROZ_MALLOC(kMemShader, sizeof(KernelState) * (size_t)m_KernelStateCount));
    for (int k = 0; k < m_KernelStateCount; ++k)
    {
        const ComputeShaderKernel& kernel = m_Kernels[k];
        KernelState& state = m_KernelStates[k];
        std::memset(&state, 0, sizeof(state));
        // 0 is a valid bind point, so -1 marks the constant buffers this kernel does not read.
        for (int32_t& bindPoint : state.cbBindPoints)
            bindPoint = -1;
        // data() of an empty vector may return any pointer, so empty code is passed as null.
        state.program = device.CreateComputeProgram(kernel.code.empty() ? nullptr : kernel.code.data(), kernel.code.size());
        for (const ComputeShaderResource& cb : kernel.cbs)
        {
            // The table is indexed by the asset's constant buffer, not by the kernel's own list: a
            // kernel that reads only the second buffer, at bind point 3, gets -1 and then 3. A
            // name without a match is skipped, and of equal names the first buffer wins.
            for (size_t i = 0; i < m_ConstantBuffers.size(); ++i)
            {
                if (m_ConstantBuffers[i].name.name == cb.name.name)
                {
                    state.cbBindPoints[i] = cb.bindPoint;
                    break;
                }
            }
        }
        for (size_t j = 0; j < kernel.textures.size(); ++j)
            state.textureBindPoints[j] = kernel.textures[j].bindPoint;
        // Packs the sampler into the upper 16 bits and the bind point into the lower: sampler 7 at
        // bind point 6 gives 0x70006. The mask keeps a negative or large bind point from spilling
        // into the sampler half.
        for (size_t j = 0; j < kernel.builtinSamplers.size(); ++j)
            state.builtinSamplers[j] = (int32_t)(((uint32_t)kernel.builtinSamplers[j].bindPoint & 0xFFFFu) | ((uint32_t)kernel.builtinSamplers[j].sampler << 16));
        for (size_t j = 0; j < kernel.inBuffers.size(); ++j)
            state.inBufferBindPoints[j] = kernel.inBuffers[j].bindPoint;
        for (size_t j = 0; j < kernel.outBuffers.size(); ++j)
            state.outBindPoints[j] = (uint32_t)kernel.outBuffers[j].bindPoint;
    }

    m_ChangedMask = 0;
    m_CBCount = (int)m_ConstantBuffers.size();
    // Buffers lie back to back in stored order: sizes 16 and 32 give offsets 0 and 16 in a 48-byte
    // block. The 32-bit sum cannot overflow, because ValidateForDevice has bounded the total.
    int32_t size = 0;
    for (int i = 0; i < m_CBCount; ++i)
    {
        m_CBOffsets[i] = size;
        m_CBSizes[i] = m_ConstantBuffers[i].byteSize;
        size += m_ConstantBuffers[i].byteSize;
    }
    m_ConstantDataSize = size;
    if (size > 0)
    {
        m_ConstantData = static_cast<uint8_t*>(DUROZ_MALLOC(kMemShader, (size_t)size));
        std::memset(m_ConstantData, 0, (size_t)size);
    }
    if (m_CBCount > 0)
    {
        // The cast to unsigned keeps the values, as negative sizes were refused earlier.
        uint32_t sizes[kMaxConstantBuffers];
        for (int i = 0; i < m_CBCount; ++i)
            sizes[i] = (uint32_t)m_CBSizes[i];
        device.CreateComputeConstantBuffers((unsigned)m_CBCount, sizes, m_CBHandles);
    }
}

// Leaves counts at zero and pointers at null, so it may run any number of times: before each
// rebuild and again from the destructor.
void ComputeShader::ReleaseDeviceData()
{
    GfxDevice& device = GetGfxDevice();
    // Programs go before the table is freed, because their handles are kept in it.
    for (int k = 0; k < m_KernelStateCount; ++k)
        device.DestroyComputeProgram(m_KernelStates[k].program);
    if (m_KernelStates != nullptr)
        DUROZ_FREE(kMemShader, m_KernelStates);
    m_KernelStates = nullptr;
    m_KernelStateCount = 0;
    if (m_CBCount > 0)
        device.DestroyComputeConstantBuffers((unsigned)m_CBCount, m_CBHandles);
    std::memset(m_CBHandles, 0, sizeof(m_CBHandles));
    m_CBCount = 0;
    if (m_ConstantData != nullptr)
        DUROZ_FREE(kMemShader, m_ConstantData);
    m_ConstantData = nullptr;
    m_ConstantDataSize = 0;
    m_ChangedMask = 0;
}

const ComputeShader::KernelState* ComputeShader::GetKernelState(int kernel) const
{
    return kernel >= 0 && kernel < m_KernelStateCount ? &m_KernelStates[kernel] : nullptr;
}

// Searches the stored kernels and not the run-time table, so it finds names in a refused asset
// too; the setters and Dispatch then ignore the index. Of equal names the first is returned.
int ComputeShader::FindKernel(const ShaderLab::FastPropertyName& name) const
{
    for (size_t k = 0; k < m_Kernels.size(); ++k)
        if (m_Kernels[k].name.name == name)
            return (int)k;
    return -1;
}

void ComputeShader::SetValue(const ShaderLab::FastPropertyName& name, size_t byteCount, const void* source)
{
    if (source == nullptr && byteCount > 0)
        return;
    // The stored list can be resized through GetConstantBuffers after the awake, so the smaller
    // count bounds both it and the run-time arrays. For a refused asset this is 0 and nothing is
    // written.
    const int count = std::min<int>(m_CBCount, (int)m_ConstantBuffers.size());
    for (int i = 0; i < count; ++i)
    {
        for (const ComputeShaderParam& param : m_ConstantBuffers[i].params)
        {
            if (param.name.name != name)
                continue;
            // The room left is size - offset: in a 16-byte buffer, 4 bytes at offset 12 just fit,
            // while 16 bytes at offset 8 do not. Testing the offset first keeps the subtraction
            // positive.
            const int64_t offset = param.offset;
            const int64_t size = m_CBSizes[i];
            // A write past its buffer ends the whole operation, later matches too.
            if (offset < 0 || offset >= size || (uint64_t)byteCount > (uint64_t)(size - offset))
                return;
            // Bit i stands for constant buffer i; the limit of 16 buffers keeps the shift within
            // the mask.
            m_ChangedMask |= 1u << i;
            if (byteCount > 0)
                std::memcpy(m_ConstantData + m_CBOffsets[i] + offset, source, byteCount);
        }
    }
}

void ComputeShader::SetTexture(int kernel, const ShaderLab::FastPropertyName& name, TextureID texture)
{
    // The index must fit both the run-time table and the stored list, whose lengths differ if the
    // list was changed after the awake.
    if (kernel < 0 || kernel >= m_KernelStateCount || (size_t)kernel >= m_Kernels.size())
        return;
    KernelState& state = m_KernelStates[kernel];
    const ComputeShaderKernel& source = m_Kernels[kernel];
    // Inputs and outputs are searched separately, since one name may stand in both lists and then
    // both entries take the texture.
    const int input = FindResource(source.textures, name);
    if (input >= 0)
        state.textures[input] = texture;
    const int output = FindResource(source.outBuffers, name);
    if (output >= 0)
    {
        state.outTextures[output] = texture;
        // The OR leaves the bind point itself in place: 5 becomes 0x80000005.
        state.outBindPoints[output] |= kOutputIsTexture;
    }
}

void ComputeShader::SetBuffer(int kernel, const ShaderLab::FastPropertyName& name, ComputeBufferID buffer)
{
    if (kernel < 0 || kernel >= m_KernelStateCount || (size_t)kernel >= m_Kernels.size())
        return;
    KernelState& state = m_KernelStates[kernel];
    const ComputeShaderKernel& source = m_Kernels[kernel];
    const int input = FindResource(source.inBuffers, name);
    if (input >= 0)
        state.inBuffers[input] = buffer;
    const int output = FindResource(source.outBuffers, name);
    if (output >= 0)
    {
        state.outBuffers[output] = buffer;
        // The buffer takes the output over from a texture set earlier. That texture stays in
        // outTextures but is no longer flagged as bound.
        state.outBindPoints[output] &= ~kOutputIsTexture;
    }
}

void ComputeShader::Dispatch(int kernel, int threadGroupsX, int threadGroupsY, int threadGroupsZ)
{
    // Tested before the kernel index, so without support a call with a wrong index logs as well.
    if (!GetGraphicsCaps().hasComputeShader)
    {
        ErrorString("Platform does not support compute shaders");
        return;
    }
    if (kernel < 0 || kernel >= m_KernelStateCount || (size_t)kernel >= m_Kernels.size())
        return;
    KernelState& state = m_KernelStates[kernel];
    const ComputeShaderKernel& source = m_Kernels[kernel];
    GfxDevice& device = GetGfxDevice();
    // The mask is handed over before its bits are cleared below; cleared earlier, the device would
    // not learn which buffers changed.
    device.UpdateComputeConstantBuffers((unsigned)m_CBCount, m_CBHandles, m_ChangedMask, m_ConstantData);
    device.UpdateComputeResources(ResourceCount(source.textures.size()), state.textures, state.textureBindPoints,
                                  ResourceCount(source.inBuffers.size()), state.inBuffers, state.inBufferBindPoints);
    device.DispatchComputeProgram(state.program, ThreadGroups(threadGroupsX), ThreadGroups(threadGroupsY), ThreadGroups(threadGroupsZ));
    // Buffers this kernel does not read stay marked for the next kernel that does.
    for (int i = 0; i < m_CBCount; ++i)
        if (state.cbBindPoints[i] >= 0)
            m_ChangedMask &= ~(1u << i);
}
