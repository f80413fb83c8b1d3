/*
 * Keeps a CPU shadow and a GL buffer for each registered pair of ID and size. m_Keys and m_Buffers
 * are parallel arrays, so a position found in one indexes the other. Values go into the shadow by
 * position, and a later flush uploads the dirty buffers and binds those that have a binding.
 * m_BoundAt mirrors the GL binding points and has to stay in step with them, or binds are skipped
 * wrongly.
 */
#include "Runtime/GfxDevice/GLES/UniformBufferSetGLES.h"

#include <cstring>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"

#ifndef GL_UNIFORM_BUFFER
#define GL_UNIFORM_BUFFER 0x8A11
#endif

namespace
{
    const int kBindingPoints = 64;
    typedef void(GL_APIENTRY* BindBufferBaseFunc)(GLenum, GLuint, GLuint);
}

UniformBufferSet::UniformBufferSet()
    : m_Keys(kMemGfxDevice)
    , m_Buffers(kMemGfxDevice)
{
    std::memset(m_BoundAt, 0, sizeof(m_BoundAt));
}

void UniformBufferSet::RegisterUniformBuffer(int id, int size)
{
    // An ID below 65536 stays in the low half and the size goes above it: ID 7 with size 32 gives
    // 0x00200007.
    const uint32_t key = (uint32_t)id | ((uint32_t)size << 16);
    for (uint32_t k : m_Keys)
        if (k == key)
            return;
    Buffer buffer;
    buffer.size = size < 0 ? 0 : size;
    buffer.shadow = (uint8_t*)DUROZ_MALLOC(kMemGfxDevice, buffer.size > 0 ? buffer.size : 1);
    std::memset(buffer.shadow, 0, buffer.size > 0 ? buffer.size : 1);
    buffer.name = 0;
    gGL.glGenBuffers(1, &buffer.name);
    gGL.glBindBuffer(GL_UNIFORM_BUFFER, buffer.name);
    gGL.glBufferData(GL_UNIFORM_BUFFER, buffer.size, nullptr, GL_DYNAMIC_DRAW);
    buffer.binding = -1;
    // glBufferData with a null pointer leaves the contents undefined, so the first flush has to
    // send the zeroed shadow.
    buffer.dirty = true;
    m_Buffers.push_back(buffer);
    m_Keys.push_back(key);
}

int UniformBufferSet::FindUniformBuffer(int id, int size, int binding)
{
    const uint32_t key = (uint32_t)id | ((uint32_t)size << 16);
    for (size_t i = 0; i < m_Keys.size(); ++i)
    {
        if (m_Keys[i] != key)
            continue;
        // A negative binding makes this a pure lookup that keeps the binding stored earlier.
        if (binding >= 0)
            m_Buffers[i].binding = (int16_t)binding;
        return (int)i;
    }
    return -1;
}

void UniformBufferSet::ResetUniformBufferBindings()
{
    for (Buffer& b : m_Buffers)
        b.binding = -1;
}

void UniformBufferSet::SetUniformBufferValue(int position, int offset, const void* value, int size)
{
    if (position < 0 || position >= (int)m_Buffers.size() || value == nullptr || size <= 0)
        return;
    Buffer& b = m_Buffers[position];
    // A value past the end of the buffer would write outside the shadow copy.
    if (offset < 0 || offset + size > b.size)
        return;
    uint8_t* target = b.shadow + offset;
    if (std::memcmp(target, value, (size_t)size) == 0)
        return;
    std::memcpy(target, value, (size_t)size);
    b.dirty = true;
}

void UniformBufferSet::FlushUniformBuffers()
{
    const BindBufferBaseFunc bindBase = reinterpret_cast<BindBufferBaseFunc>(GetGLESEntryPoints() != nullptr ? GetGLESEntryPoints()->glBindBufferBase : nullptr);
    for (Buffer& b : m_Buffers)
    {
        if (b.dirty)
        {
            gGL.glBindBuffer(GL_UNIFORM_BUFFER, b.name);
            gGL.glBufferData(GL_UNIFORM_BUFFER, b.size, b.shadow, GL_DYNAMIC_DRAW);
            b.dirty = false;
        }
        // When two buffers store the same point, the later one in the array ends up bound. Without
        // the entry point nothing is recorded, so a later flush tries again.
        if (b.binding >= 0 && b.binding < kBindingPoints && m_BoundAt[b.binding] != b.name && bindBase != nullptr)
        {
            bindBase(GL_UNIFORM_BUFFER, (GLuint)b.binding, b.name);
            m_BoundAt[b.binding] = b.name;
        }
    }
}

void UniformBufferSet::ClearUniformBuffers()
{
    for (Buffer& b : m_Buffers)
    {
        DUROZ_FREE(kMemGfxDevice, b.shadow);
        if (b.name != 0)
            gGL.glDeleteBuffers(1, &b.name);
    }
    m_Buffers.clear();
    m_Keys.clear();
    // GL may hand out deleted names again, and a stale record would then make the flush skip a
    // needed bind.
    std::memset(m_BoundAt, 0, sizeof(m_BoundAt));
}

void UniformBufferSet::ForgetUniformBuffers()
{
    for (Buffer& b : m_Buffers)
        DUROZ_FREE(kMemGfxDevice, b.shadow);
    m_Buffers.clear();
    m_Keys.clear();
    std::memset(m_BoundAt, 0, sizeof(m_BoundAt));
}

int UniformBufferSet::FindUniformBufferByID(int id) const
{
    for (size_t i = 0; i < m_Keys.size(); ++i)
        if ((m_Keys[i] & 0xFFFFu) == ((uint32_t)id & 0xFFFFu))
            return (int)i;
    return -1;
}
