// Test helper: a device that runs no compute code but records what the compute code asks of
// it; programs are fake handles numbered from 1.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>
#include "Runtime/GfxDevice/NullGfxDevice.h"

// Resource and constant updates only overwrite the last* members, and a dispatch joins them with
// its own arguments into one record. Updates therefore have to come before the dispatch they
// belong to. Buffer calls are logged as text in call order, so a test can compare whole sequences.
class ComputeRecordingDevice : public NullGfxDevice
{
public:
    // One dispatch with the bindings in force when it was made; the vectors are copies, so later
    // updates leave it unchanged.
    struct Dispatched
    {
        intptr_t program;
        unsigned x, y, z;
        uint32_t changedMask;
        std::vector<TextureID> textures;
        std::vector<ComputeBufferID> inBuffers;
    };

    ComputeProgramHandle* CreateComputeProgram(const uint8_t* code, size_t length) override
    {
        programCodes.push_back(std::string(reinterpret_cast<const char*>(code), length));
        // The handle is the list's size after the push, so it is never null, and program n has its
        // code at programCodes[n - 1].
        return reinterpret_cast<ComputeProgramHandle*>((intptr_t)programCodes.size());
    }
    void DestroyComputeProgram(ComputeProgramHandle*& program) override
    {
        // The caller's handle is nulled through the reference, so destroying the same variable
        // twice counts once.
        if (program != nullptr)
            destroyedPrograms++;
        program = nullptr;
    }
    void CreateComputeConstantBuffers(unsigned count, const uint32_t* sizes, ComputeBufferID* handles) override
    {
        for (unsigned i = 0; i < count; i++)
        {
            constantBufferSizes.push_back(sizes[i]);
            // Numbering restarts with each call: two calls for two buffers both hand out 100 and
            // 101, while the sizes of both calls add up in one list.
            handles[i] = 100 + (int)i;
        }
    }
    void DestroyComputeConstantBuffers(unsigned count, ComputeBufferID*) override { destroyedConstantBuffers += (int)count; }
    // Keeps the mask alone, not the bytes. Nothing clears it, so a dispatch without a new update
    // records the previous mask again.
    void UpdateComputeConstantBuffers(unsigned, ComputeBufferID*, uint32_t changedMask, const uint8_t*) override { lastMask = changedMask; }
    void UpdateComputeResources(unsigned textureCount, const TextureID* textures, const int*, unsigned bufferCount, const ComputeBufferID* buffers,
                                const int*) override
    {
        lastTextures.assign(textures, textures + textureCount);
        lastInBuffers.assign(buffers, buffers + bufferCount);
    }
    void DispatchComputeProgram(ComputeProgramHandle* program, unsigned x, unsigned y, unsigned z) override
    {
        dispatched.push_back(Dispatched{ reinterpret_cast<intptr_t>(program), x, y, z, lastMask, lastTextures, lastInBuffers });
    }
    void CreateComputeBuffer(ComputeBufferID id, size_t count, size_t stride, uint32_t type) override
    {
        // Buffer 3 with 16 elements of 4 bytes and type 0 logs "create 3 16x4 type 0".
        calls.push_back("create " + std::to_string(id) + " " + std::to_string(count) + "x" + std::to_string(stride) + " type " + std::to_string(type));
    }
    void DestroyComputeBuffer(ComputeBufferID id) override { calls.push_back("destroy " + std::to_string(id)); }
    void FreeComputeBufferID(ComputeBufferID id) override { calls.push_back("free " + std::to_string(id)); }
    // The bytes set are kept per buffer and read back from there.
    void SetComputeBufferData(ComputeBufferID id, const void* data, size_t size) override
    {
        calls.push_back("set " + std::to_string(id) + " " + std::to_string(size));
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        // Replaces everything kept for the buffer, so a shorter set also shrinks it.
        contents[id].assign(bytes, bytes + size);
    }
    void GetComputeBufferData(ComputeBufferID id, void* data, size_t size) override
    {
        calls.push_back("get " + std::to_string(id) + " " + std::to_string(size));
        const std::vector<uint8_t>& kept = contents[id];
        // Copies no more than was kept: asking for 64 bytes after a set of 16 fills 16 and leaves
        // the rest of the caller's memory as it was.
        std::memcpy(data, kept.data(), std::min(size, kept.size()));
    }
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, uint32_t offset) override
    {
        // Only logged; no count is written into the destination's kept bytes.
        calls.push_back("copy count " + std::to_string(source) + " " + std::to_string(destination) + " " + std::to_string(offset));
    }

    std::vector<std::string> programCodes;
    int destroyedPrograms = 0;
    std::vector<uint32_t> constantBufferSizes;
    int destroyedConstantBuffers = 0;
    uint32_t lastMask = 0;
    std::vector<TextureID> lastTextures;
    std::vector<ComputeBufferID> lastInBuffers;
    std::vector<Dispatched> dispatched;
    std::vector<std::string> calls;
    std::map<ComputeBufferID, std::vector<uint8_t>> contents;
};
