/*
 * Wraps GL buffer objects and recycles them through a pool sorted by kind and size. Acquire hands
 * out a free buffer or makes a new one; its user fills it, marks it used when drawing and releases
 * it. A buffer used too recently waits in the released list until OnFrameEnd finds it idle and
 * files it as free, and Trim later destroys what stays unused. All ages are measured on the pool's
 * frame counter, so OnFrameEnd has to run once per frame.
 */
#include "Runtime/GfxDevice/GLES30/DataBufferGLES30.h"

#include <algorithm>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"

namespace
{
    struct KindInfo
    {
        GLenum target;
        GLenum usage;
    };
    // Indexed by kind, so the rows must stay in the order of the kind constants.
    const KindInfo kKinds[kDataBufferKindCount] = {
        { GL_ARRAY_BUFFER, GL_STATIC_DRAW },
        { GL_ARRAY_BUFFER, GL_DYNAMIC_DRAW },
        { GL_TRANSFORM_FEEDBACK_BUFFER, GL_STATIC_COPY },
        { GL_ELEMENT_ARRAY_BUFFER, GL_STATIC_DRAW },
        { GL_ELEMENT_ARRAY_BUFFER, GL_DYNAMIC_DRAW },
        { GL_UNIFORM_BUFFER, GL_STATIC_DRAW },
        { GL_UNIFORM_BUFFER, GL_DYNAMIC_DRAW },
    };

    bool IsValidKind(int kind) { return kind >= 0 && kind < kDataBufferKindCount; }

    // GPU memory of buffers is accounted under the name with the top bits set.
    void* AccountingKey(GLuint name) { return reinterpret_cast<void*>((uintptr_t)(name | 0xC0000000u)); }

    DataBufferPoolGLES30* g_Pool = nullptr;
}

DataBufferGLES30::DataBufferGLES30(DataBufferPoolGLES30& pool, int size, int kind)
    : m_Pool(&pool)
    , m_Buffer(0)
    , m_Size(size)
    , m_Kind(kind)
    , m_Target(GL_COPY_WRITE_BUFFER)
    , m_Usage(GL_DYNAMIC_DRAW)
    , m_StorageDefined(false)
    , m_DefinitionFrame(0)
    , m_LastWriteFrame(0)
    , m_LastUseFrame(0)
{
    // An unknown kind keeps the copy-write defaults set above and still works as a buffer, but
    // InsertFree destroys it instead of pooling it.
    if (IsValidKind(kind))
    {
        m_Target = kKinds[kind].target;
        m_Usage = kKinds[kind].usage;
    }
    else
    {
        PrintToConsole("ERROR: Invalid DataBufferGLES30 binding: %d\n", kind);
        PrintToConsole("ERROR: Invalid DataBufferGLES30 usage: %d\n", kind);
    }
    // Creates only the name. Storage is defined by the first write, reserve or map, which is why
    // m_StorageDefined starts out false.
    gGL.glGenBuffers(1, &m_Buffer);
}

uint32_t DataBufferGLES30::PoolFrame() const
{
    return m_Pool->GetFrame();
}

void DataBufferGLES30::DeleteGLBuffer()
{
    if (m_Buffer == 0)
        return;
    // The accounting key is built from the name, so the record goes first. m_Buffer is not
    // cleared; callers destroy the object straight afterwards.
    UnregisterExternalAllocation(AccountingKey(m_Buffer));
    gGL.glDeleteBuffers(1, &m_Buffer);
}

void DataBufferGLES30::ForgetGLBuffer()
{
    // Makes no GL call: only the accounting record and the name are dropped.
    if (m_Buffer != 0)
        UnregisterExternalAllocation(AccountingKey(m_Buffer));
    m_Buffer = 0;
    m_StorageDefined = false;
}

void DataBufferGLES30::SetData(int size, const void* data)
{
    gGL.glBindBuffer(m_Target, m_Buffer);
    // Replaces the whole storage; null data leaves the contents undefined. The target ends up
    // bound to 0 here and in the methods below, so a caller's own binding on it is lost.
    gGL.glBufferData(m_Target, size, data, m_Usage);
    gGL.glBindBuffer(m_Target, 0);
    m_Size = size;
    m_StorageDefined = true;
    m_DefinitionFrame = PoolFrame();
    // A redefinition reuses the key, so the old record has to end before the new size is
    // registered.
    UnregisterExternalAllocation(AccountingKey(m_Buffer));
    RegisterExternalAllocation(AccountingKey(m_Buffer), (size_t)size, nullptr, "", __LINE__);
}

void DataBufferGLES30::EnsureStorage(int size)
{
    if (!m_StorageDefined || m_Size < size)
        Reserve(size);
}

void DataBufferGLES30::Update(int offset, int size, const void* data)
{
    if (!m_StorageDefined)
    {
        // A first write covering the full size defines and fills the storage in one call. Anything
        // smaller needs storage first: with m_Size 256, writing 32 bytes at 64 reserves 256 and
        // then updates the part.
        if (offset == 0 && size == m_Size)
        {
            SetData(size, data);
            return;
        }
        Reserve(m_Size);
    }
    gGL.glBindBuffer(m_Target, m_Buffer);
    gGL.glBufferSubData(m_Target, offset, size, data);
    gGL.glBindBuffer(m_Target, 0);
    m_LastWriteFrame = PoolFrame();
}

void* DataBufferGLES30::MapRange(int offset, int size, GLbitfield access)
{
    if (!m_StorageDefined)
        Reserve(m_Size);
    gGL.glBindBuffer(m_Target, m_Buffer);
    void* mapped = gGL.glMapBufferRange(m_Target, offset, size, access);
    // The mapping outlives the binding. A failed map returns null to the caller.
    gGL.glBindBuffer(m_Target, 0);
    return mapped;
}

void DataBufferGLES30::FlushRange(int offset, int size)
{
    gGL.glBindBuffer(m_Target, m_Buffer);
    // GL counts this offset from the start of the mapped range, not of the buffer, and requires a
    // mapping made with the explicit flush flag.
    gGL.glFlushMappedBufferRange(m_Target, offset, size);
    gGL.glBindBuffer(m_Target, 0);
}

void DataBufferGLES30::Unmap()
{
    gGL.glBindBuffer(m_Target, m_Buffer);
    gGL.glUnmapBuffer(m_Target);
    gGL.glBindBuffer(m_Target, 0);
    m_LastWriteFrame = PoolFrame();
}

void DataBufferGLES30::MarkWritten()
{
    m_LastWriteFrame = PoolFrame();
}

void DataBufferGLES30::MarkUsed()
{
    m_LastUseFrame = PoolFrame();
}

bool DataBufferGLES30::IsInFlight() const
{
    // A buffer used in frame 5 is in flight during frames 5 and 6 and free from frame 7.
    return PoolFrame() - m_LastUseFrame < 2;
}

void DataBufferGLES30::Release()
{
    // Ownership returns to the pool, which may destroy the buffer at once; the caller must not
    // touch it again.
    m_Pool->Release(this);
}

DataBufferPoolGLES30::DataBufferPoolGLES30()
    : m_Frame(0)
    , m_Released(kMemGfxDevice)
{
}

DataBufferGLES30* DataBufferPoolGLES30::Acquire(int size, int kind)
{
    if (IsValidKind(kind))
    {
        FreeList& list = m_Free[kind];
        // Finds the smallest free buffer that is large enough. A request for 100 accepts sizes 100
        // to 199; the 64-bit product keeps large sizes from overflowing.
        FreeList::iterator found = list.lower_bound(size);
        // A buffer of twice the size or more would waste too much: make a fitting one.
        if (found != list.end() && (int64_t)found->first < 2 * (int64_t)size)
        {
            DataBufferGLES30* buffer = found->second;
            list.erase(found);
            return buffer;
        }
    }
    return DUROZ_NEW(DataBufferGLES30, kMemGfxDevice)(*this, size, kind);
}

void DataBufferPoolGLES30::InsertFree(DataBufferGLES30* buffer)
{
    const int kind = buffer->GetKind();
    if (!IsValidKind(kind))
    {
        // No list takes a buffer of an unknown kind: it goes now.
        buffer->DeleteGLBuffer();
        DUROZ_DELETE(buffer, kMemGfxDevice);
        return;
    }
    // The size at this moment becomes the key, so a buffer must not be resized while it is listed.
    m_Free[kind].insert(std::make_pair(buffer->GetSize(), buffer));
}

void DataBufferPoolGLES30::Release(DataBufferGLES30* buffer)
{
    if (buffer == nullptr)
        return;
    if (buffer->IsInFlight())
        m_Released.push_back(buffer);
    else
        InsertFree(buffer);
}

void DataBufferPoolGLES30::OnFrameEnd()
{
    // Advances first, so the ages below are measured against the new frame.
    ++m_Frame;
    for (size_t i = 0; i < m_Released.size();)
    {
        DataBufferGLES30* buffer = m_Released[i];
        if (buffer->IsInFlight())
        {
            ++i;
            continue;
        }
        // The last entry fills the gap, so the index stays put to examine it next.
        m_Released[i] = m_Released.back();
        m_Released.pop_back();
        InsertFree(buffer);
    }
    if (m_Frame % 10 == 0)
        Trim();
}

void DataBufferPoolGLES30::Trim()
{
    for (FreeList& list : m_Free)
    {
        for (FreeList::iterator it = list.begin(); it != list.end();)
        {
            DataBufferGLES30* buffer = it->second;
            // Idle frames weighed against size: large idle buffers go first.
            const float idle = (float)(m_Frame - buffer->GetLastUseFrame());
            // The weight reaches its cap of 50 at 300000 bytes, so such a buffer goes after 9 idle
            // frames, one of 60000 bytes (weight 10) after 49, and a tiny one after about 59. Trim
            // runs only every tenth frame, so removal can come later.
            const float sizeWeight = std::min((float)buffer->GetSize() * 0.00016666666f, 50.0f);
            if (idle + sizeWeight >= 59.0f)
            {
                it = list.erase(it);
                buffer->DeleteGLBuffer();
                DUROZ_DELETE(buffer, kMemGfxDevice);
            }
            else
                ++it;
        }
    }
}

void DataBufferPoolGLES30::ForgetAll()
{
    // Covers released and free buffers only; those still handed out are not tracked here.
    for (DataBufferGLES30* buffer : m_Released)
    {
        buffer->ForgetGLBuffer();
        DUROZ_DELETE(buffer, kMemGfxDevice);
    }
    m_Released.clear();
    for (FreeList& list : m_Free)
    {
        for (auto& entry : list)
        {
            entry.second->ForgetGLBuffer();
            DUROZ_DELETE(entry.second, kMemGfxDevice);
        }
        list.clear();
    }
}

size_t DataBufferPoolGLES30::GetFreeCount(int kind) const
{
    return IsValidKind(kind) ? m_Free[kind].size() : 0;
}

dynamic_array<DataBufferGLES30*> DataBufferPoolGLES30::GetFreeBuffers(int kind) const
{
    // A snapshot of the list; the pool still owns the buffers.
    dynamic_array<DataBufferGLES30*> buffers(kMemGfxDevice);
    if (IsValidKind(kind))
        for (const auto& entry : m_Free[kind])
            buffers.push_back(entry.second);
    return buffers;
}

DataBufferPoolGLES30& GetDataBufferPool()
{
    if (g_Pool == nullptr)
        g_Pool = DUROZ_NEW(DataBufferPoolGLES30, kMemGfxDevice)();
    return *g_Pool;
}

DataBufferGLES30* AcquireDataBuffer(DataBufferPoolGLES30& pool, int size, int kind)
{
    return pool.Acquire(size, kind);
}

void OnDataBufferPoolFrameEnd(DataBufferPoolGLES30& pool)
{
    pool.OnFrameEnd();
}

void ForgetAllDataBuffers(DataBufferPoolGLES30& pool)
{
    pool.ForgetAll();
}
