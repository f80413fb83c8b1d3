// The GL ES 3.0 device's constant buffers: a shadow copy per (ID, size), uploaded only when it
// changed and rebound only when its binding changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include "Platform/Graphics/GLApi.h"
#include "Runtime/Core/Utility/dynamic_array.h"

class UniformBufferSet
{
public:
    UniformBufferSet();
    ~UniformBufferSet() { ClearUniformBuffers(); }
    UniformBufferSet(const UniformBufferSet&) = delete;
    UniformBufferSet& operator=(const UniformBufferSet&) = delete;

    void RegisterUniformBuffer(int id, int size);
    // Position of the buffer, or -1; a binding of 0 or more is stored for the next flush.
    int FindUniformBuffer(int id, int size, int binding);
    void ResetUniformBufferBindings();
    // Something outside the set changed what the binding point holds: the next flush binds it.
    void ForgetBinding(int point)
    {
        if (point >= 0 && point < 64)
            m_BoundAt[point] = 0xFFFFFFFFu;
    }
    void SetUniformBufferValue(int position, int offset, const void* value, int size);
    void FlushUniformBuffers();
    void ClearUniformBuffers();
    // The names belonged to a lost context: drop them without GL calls.
    void ForgetUniformBuffers();
    // The first buffer registered under the ID, whatever its size, or -1.
    int FindUniformBufferByID(int id) const;

    size_t GetBufferCount() const { return m_Keys.size(); }
    GLuint GetGLBuffer(int position) const { return m_Buffers[position].name; }
    bool IsDirty(int position) const { return m_Buffers[position].dirty; }
    int GetSize(int position) const { return m_Buffers[position].size; }
    const uint8_t* GetShadow(int position) const { return m_Buffers[position].shadow; }

private:
    struct Buffer
    {
        uint8_t* shadow;
        int size;
        GLuint name;
        int16_t binding;
        bool dirty;
    };
    dynamic_array<uint32_t> m_Keys;
    dynamic_array<Buffer> m_Buffers;
    // The buffer last bound at each binding point.
    GLuint m_BoundAt[64];
};
