#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Core/Math/MathUtility.h"
#include <cstdio>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/PoolAllocator.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Player/CameraHooks.h"
#include "Runtime/Player/EngineLifecycleHooks.h"
#include "Runtime/Textures/RenderTexture.h"

namespace TemporaryRenderTexturePoolDetail
{
    const uint32_t kNodeChunkBytes = 32 * 1024;
    const int kPooledHideFlags = 4;
    TemporaryRenderTexturePool* gPool = nullptr;

    RenderTexture* Resolve(int instanceID)
    {
        return PPtr<RenderTexture>::FromInstanceID(instanceID).Resolve();
    }


    // Negated in 64 bits: the lowest int has no negation among ints.
    int RelativeSize(int requested, int cameraSize)
    {
        return requested < 0 ? (int)(cameraSize / -(int64_t)requested) : cameraSize;
    }

    void AgeUnused(int maximumAge) { GetTemporaryRenderTexturePool().ExpireUnused(maximumAge); }
    void ReleasePooled()
    {
        if (gPool != nullptr)
            gPool->ReleaseAll();
    }

    void InstallHooks()
    {
        GetCameraHooks().ageUnusedRenderTextures = &AgeUnused;
        EngineLifecycleHooks& lifecycle = GetEngineLifecycleHooks();
        lifecycle.createRenderTexturePool = &CreateTemporaryRenderTexturePool;
        lifecycle.releasePooledRenderTextures = &ReleasePooled;
        lifecycle.destroyRenderTexturePool = &DestroyTemporaryRenderTexturePool;
    }

    RegisterRuntimeInitializeAndCleanup sPoolHooksRegistration(InstallHooks, DestroyTemporaryRenderTexturePool, 0);
}

using namespace TemporaryRenderTexturePoolDetail;

TemporaryRenderTexturePool::TemporaryRenderTexturePool()
    : m_NodePool(DUROZ_NEW(PoolAllocator, kMemPoolAlloc)(0, "mempoolalloc", (uint32_t)sizeof(Entry), kNodeChunkBytes, kMemPoolAlloc))
    , m_CreationCounter(0)
    , m_FrameCounter(0)
{
    m_Free.previous = m_Free.next = &m_Free;
}

TemporaryRenderTexturePool::~TemporaryRenderTexturePool()
{
    while (m_Free.next != &m_Free)
    {
        Entry* entry = m_Free.next;
        Unlink(entry);
        m_NodePool->Deallocate(entry);
    }
    m_NodePool->FreeAllChunks();
    DUROZ_DELETE(m_NodePool, kMemPoolAlloc);
}

void TemporaryRenderTexturePool::Unlink(Entry* entry)
{
    entry->previous->next = entry->next;
    entry->next->previous = entry->previous;
    entry->previous = entry->next = entry;
}

int TemporaryRenderTexturePool::GetFreeCount() const
{
    int count = 0;
    for (const Entry* entry = m_Free.next; entry != &m_Free; entry = entry->next)
        count++;
    return count;
}

RenderTexture* TemporaryRenderTexturePool::GetTemporary(int width, int height, int depthFormat, int format, uint32_t flags, int readWrite,
                                                        int antiAliasing)
{
    GfxDevice& device = GetGfxDevice();
    if (format == kRTFormatDefault)
        format = device.GetDefaultRTFormat();
    else if (format == kRTFormatDefaultHDR)
        format = device.GetDefaultHDRRTFormat();
    const bool srgb = (readWrite == kRTReadWriteSRGB || readWrite == kRTReadWriteDefault) && GetActiveColorSpace() == kLinearColorSpace &&
                      format != device.GetDefaultHDRRTFormat();
    const bool cube = (flags & kTempTextureCube) != 0;

    if (width < 1 || height < 1)
    {
        if (cube)
            return nullptr;
        Camera* camera = GetCameraRegistry().GetCurrentCamera();
        if (camera == nullptr)
            return nullptr;
        const RectInt pixels = RoundRectToPixels(camera->GetPixelRect());
        width = RelativeSize(width, pixels.width);
        height = RelativeSize(height, pixels.height);
    }
    if (cube && (!IsPowerOfTwo(width) || width != height))
        return nullptr;
    if (antiAliasing != 1 && antiAliasing != 2 && antiAliasing != 4 && antiAliasing != 8)
        return nullptr;
    const int dimension = cube ? kTexDimCUBE : kTexDim2D;
    const bool depthSurface = (flags & kTempTextureDepthSurface) != 0;

    for (Entry* entry = m_Free.next; entry != &m_Free; entry = entry->next)
    {
        RenderTexture* texture = Resolve(entry->textureID);
        if (texture == nullptr || texture->GetDepthFormat() != depthFormat || texture->GetColorFormat() != format ||
            (int)texture->GetDimension() != dimension || texture->GetSRGBReadWrite() != srgb || texture->GetAntiAliasing() != antiAliasing ||
            texture->GetDepthSurfaceFlag() != depthSurface || texture->GetWidth() != width || texture->GetHeight() != height)
            continue;
        m_HandedOut.insert(entry->textureID);
        Unlink(entry);
        m_NodePool->Deallocate(entry);
        GLTextureSettings& settings = texture->GetSettings();
        settings.m_FilterMode = 1;
        settings.m_Aniso = 0;
        settings.m_MipBias = 0.0f;
        settings.m_WrapMode = 1;
        texture->ApplySettings();
        if (flags & kTempTextureFromScript)
            texture->DiscardContents(true, true);
        return texture;
    }

    m_CreationCounter++;
    Object* object = ProduceObject<RenderTexture>(kMemTexture, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    AllocateNextLowestInstanceID(object);
    RenderTexture* texture = static_cast<RenderTexture*>(object);
    texture->Reset();
    texture->SetHideFlags(kPooledHideFlags);
    char name[32];
    std::snprintf(name, sizeof(name), "TempBuffer %d", m_CreationCounter);
    texture->SetName(name);
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->SetColorFormat(format);
    texture->SetDepthFormat(depthFormat);
    texture->SetDimension(dimension);
    texture->SetSRGBReadWrite(srgb);
    texture->SetAntiAliasing(antiAliasing);
    texture->SetDepthSurfaceFlag(depthSurface);
    texture->AwakeFromLoad(kAwakeCreatedByCode);
    m_HandedOut.insert(texture->GetInstanceID());
    return texture;
}

void TemporaryRenderTexturePool::ReleaseTemporary(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    IDSet::iterator found = m_HandedOut.find(texture->GetInstanceID());
    if (found == m_HandedOut.end())
    {
        ErrorStringObject("Attempting to release RenderTexture that were not gotten as a temp buffer", texture->GetInstanceID());
        return;
    }
    m_HandedOut.erase(found);
    Entry* entry = static_cast<Entry*>(m_NodePool->Allocate(sizeof(Entry)));
    entry->releaseFrame = m_FrameCounter;
    entry->textureID = texture->GetInstanceID();
    entry->next = &m_Free;
    entry->previous = m_Free.previous;
    m_Free.previous->next = entry;
    m_Free.previous = entry;
}

void TemporaryRenderTexturePool::ExpireUnused(int maxAge)
{
    m_FrameCounter++;
    for (Entry* entry = m_Free.next; entry != &m_Free;)
    {
        Entry* next = entry->next;
        const int age = m_FrameCounter - entry->releaseFrame;
        if (age > maxAge || age < 0)
        {
            const int textureID = entry->textureID;
            Unlink(entry);
            m_NodePool->Deallocate(entry);
            if (RenderTexture* texture = Resolve(textureID))
                DestroySingleObject(texture);
        }
        entry = next;
    }
}

void TemporaryRenderTexturePool::ReleaseAll()
{
    IDSet handedOut;
    handedOut.swap(m_HandedOut);
    for (int textureID : handedOut)
    {
        if (RenderTexture* texture = Resolve(textureID))
            DestroySingleObject(texture);
    }
    while (m_Free.next != &m_Free)
    {
        Entry* entry = m_Free.next;
        const int textureID = entry->textureID;
        Unlink(entry);
        m_NodePool->Deallocate(entry);
        if (RenderTexture* texture = Resolve(textureID))
            DestroySingleObject(texture);
    }
}

void CreateTemporaryRenderTexturePool()
{
    if (gPool == nullptr)
        gPool = DUROZ_NEW(TemporaryRenderTexturePool, kMemRenderer)();
}

void DestroyTemporaryRenderTexturePool()
{
    if (gPool == nullptr)
        return;
    DUROZ_DELETE(gPool, kMemRenderer);
    gPool = nullptr;
}

TemporaryRenderTexturePool& GetTemporaryRenderTexturePool()
{
    if (gPool == nullptr)
        CreateTemporaryRenderTexturePool();
    return *gPool;
}
