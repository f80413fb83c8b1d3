// The process-wide pool of render textures borrowed for part of a frame: a returned texture
// goes back only to a request with the same key, and is destroyed once it has stayed unused for
// more frames than ExpireUnused allows. Main thread only.
#pragma once

#include <cstdint>
#include <set>
#include "Runtime/Core/Memory/STLAllocator.h"

class PoolAllocator;
class RenderTexture;

enum TemporaryRenderTextureFlags
{
    kTempTextureCube = 1,
    // Behaviour code asked: a reused texture's contents are discarded.
    kTempTextureFromScript = 2,
    kTempTextureDepthSurface = 4
};

enum RenderTextureReadWrite
{
    kRTReadWriteDefault = 0,
    kRTReadWriteLinear = 1,
    kRTReadWriteSRGB = 2
};

class TemporaryRenderTexturePool
{
public:
    TemporaryRenderTexturePool();
    ~TemporaryRenderTexturePool();
    TemporaryRenderTexturePool(const TemporaryRenderTexturePool&) = delete;
    TemporaryRenderTexturePool& operator=(const TemporaryRenderTexturePool&) = delete;

    // A width or height below 1 is relative to the current camera (-n: its size / n). Null,
    // without a message, for bad cube sizes, bad anti-aliasing and relative sizes without a
    // camera. The texture's surfaces are made on its first activation.
    RenderTexture* GetTemporary(int width, int height, int depthFormat, int format, uint32_t flags, int readWrite, int antiAliasing);
    // Null is ignored; a texture not handed out is refused with an error.
    void ReleaseTemporary(RenderTexture* texture);
    // One pass per frame: returned textures older than maxAge passes are destroyed.
    void ExpireUnused(int maxAge);
    // Destroys every texture of the pool, handed out or returned.
    void ReleaseAll();

    int GetFreeCount() const;
    int GetHandedOutCount() const { return (int)m_HandedOut.size(); }

private:
    struct Entry
    {
        Entry* previous;
        Entry* next;
        int releaseFrame;
        int textureID;
    };
    using IDSet = std::set<int, std::less<int>, stl_allocator<int, kMemRenderer>>;

    void Unlink(Entry* entry);

    Entry m_Free;
    IDSet m_HandedOut;
    PoolAllocator* m_NodePool;
    int m_CreationCounter;
    int m_FrameCounter;
};

// From engine start to clean-up; made on first use before.
void CreateTemporaryRenderTexturePool();
void DestroyTemporaryRenderTexturePool();
TemporaryRenderTexturePool& GetTemporaryRenderTexturePool();
