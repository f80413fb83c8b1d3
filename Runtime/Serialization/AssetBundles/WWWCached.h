// The download behind LoadFromCacheOrDownload: the bundle comes from the bundle cache when it
// holds that URL and version; otherwise it is downloaded into the cache and then loaded from
// there. Only the bundle is offered, never the raw bytes.
#pragma once

#include "Runtime/Core/Web/WWW.h"

class AssetBundle;
class AsyncCachedDurozWebStream;

class WWWCached : public WWW
{
public:
    WWWCached(const char* url, int version, uint32_t crc);
    ~WWWCached() override;

    const uint8_t* GetData() override;
    const uint8_t* GetPartialData() const override;
    size_t GetSize() override;
    size_t GetPartialSize() const override;
    double GetETA() const override;
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override;
    float GetProgress() const override;
    float GetUploadProgress() const override { return 0.0f; }
    const char* GetError() override;
    const char* GetUrl() const override { return m_URL.c_str(); }
    bool CanAccessData() const override;
    void BlockUntilDone() override;
    int GetKind() const override { return kCachedDownload; }
    void SetThreadPriority(int priority) override;
    bool IsDoneImpl() override { return UpdateState(); }

    // Polled through IsDone.
    bool UpdateState();
    void StartDownload(bool storeInCache);
    AssetBundle* GetAssetBundle();

    // Test view of the state machine.
    WWW* GetInnerDownload() const { return m_InnerDownload; }
    AsyncCachedDurozWebStream* GetCacheOperation() const { return m_CacheOperation; }
    bool IsLoadedFromCache() const { return m_LoadedFromCache; }

private:
    bool CacheOperationHasBundle() const;
    void ReleaseInnerDownload();
    void ReleaseCacheOperation();

    core::string m_URL;
    bool m_LoadedFromCache;
    bool m_Done;
    WWW* m_InnerDownload;
    AsyncCachedDurozWebStream* m_CacheOperation;
    bool m_BundleTaken;
};
