// Pooled GL buffer objects of the GL ES 3.0 device: handed out by usage kind and size, kept out
// of reuse for two frames after their last draw, deleted when idle for long.
#pragma once

#include <cstdint>
#include <map>
#include "Platform/Graphics/GLApi.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/dynamic_array.h"

class DataBufferPoolGLES30;

// Usage kinds: the target and usage each fixes.
enum DataBufferKindGLES30
{
    kDataBufferStaticVertices = 0,
    kDataBufferDynamicVertices = 1,
    kDataBufferTransformFeedback = 2,
    kDataBufferStaticIndices = 3,
    kDataBufferDynamicIndices = 4,
    kDataBufferStaticUniforms = 5,
    kDataBufferDynamicUniforms = 6,
    kDataBufferKindCount = 7
};

class DataBufferGLES30
{
public:
    DataBufferGLES30(DataBufferPoolGLES30& pool, int size, int kind);
    DataBufferGLES30(const DataBufferGLES30&) = delete;
    DataBufferGLES30& operator=(const DataBufferGLES30&) = delete;

    void DeleteGLBuffer();
    // The context is gone: the name becomes 0 without a GL call.
    void ForgetGLBuffer();

    void SetData(int size, const void* data);
    void Reserve(int size) { SetData(size, nullptr); }
    void EnsureStorage(int size);
    void Update(int offset, int size, const void* data);
    // Null when GL cannot map.
    void* MapRange(int offset, int size, GLbitfield access);
    void FlushRange(int offset, int size);
    void Unmap();
    void MarkWritten();
    void MarkUsed();
    bool IsInFlight() const;
    // Back to the pool; the caller drops its pointer.
    void Release();

    GLuint GetBuffer() const { return m_Buffer; }
    int GetSize() const { return m_Size; }
    int GetKind() const { return m_Kind; }
    GLenum GetTarget() const { return m_Target; }
    GLenum GetUsage() const { return m_Usage; }
    bool IsStorageDefined() const { return m_StorageDefined; }
    uint32_t GetDefinitionFrame() const { return m_DefinitionFrame; }
    uint32_t GetLastWriteFrame() const { return m_LastWriteFrame; }
    uint32_t GetLastUseFrame() const { return m_LastUseFrame; }

private:
    uint32_t PoolFrame() const;

    DataBufferPoolGLES30* m_Pool;
    GLuint m_Buffer;
    int m_Size;
    int m_Kind;
    GLenum m_Target;
    GLenum m_Usage;
    bool m_StorageDefined;
    uint32_t m_DefinitionFrame;
    uint32_t m_LastWriteFrame;
    uint32_t m_LastUseFrame;
};

class DataBufferPoolGLES30
{
public:
    DataBufferPoolGLES30();
    DataBufferPoolGLES30(const DataBufferPoolGLES30&) = delete;
    DataBufferPoolGLES30& operator=(const DataBufferPoolGLES30&) = delete;

    DataBufferGLES30* Acquire(int size, int kind);
    void Release(DataBufferGLES30* buffer);
    void OnFrameEnd();
    void ForgetAll();

    uint32_t GetFrame() const { return m_Frame; }
    size_t GetReleasedCount() const { return m_Released.size(); }
    size_t GetFreeCount(int kind) const;
    // Free buffers of a kind by ascending size (equal sizes in the order they came back).
    dynamic_array<DataBufferGLES30*> GetFreeBuffers(int kind) const;

private:
    typedef std::multimap<int, DataBufferGLES30*, std::less<int>, stl_allocator<std::pair<const int, DataBufferGLES30*>, kMemGfxDevice>> FreeList;
    void InsertFree(DataBufferGLES30* buffer);
    void Trim();

    uint32_t m_Frame;
    dynamic_array<DataBufferGLES30*> m_Released;
    FreeList m_Free[kDataBufferKindCount];
};

// The process-wide pool, made on first use.
DataBufferPoolGLES30& GetDataBufferPool();
DataBufferGLES30* AcquireDataBuffer(DataBufferPoolGLES30& pool, int size, int kind);
void OnDataBufferPoolFrameEnd(DataBufferPoolGLES30& pool);
void ForgetAllDataBuffers(DataBufferPoolGLES30& pool);
