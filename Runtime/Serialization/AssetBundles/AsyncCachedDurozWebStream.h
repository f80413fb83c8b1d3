// Loads a bundle from the bundle cache: the entry's packed files are checked against the
// expected CRC and registered with the persistent manager on the preload thread; the bundle
// object gets its instance ID and awake on the main thread.
#pragma once

#include <cstdint>
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Serialization/AsyncOperation.h"

class AssetBundle;

class AsyncCachedDurozWebStream : public PreloadManagerOperation
{
public:
    AsyncCachedDurozWebStream(const core::string& url, int version, uint32_t expectedCRC);

    void Perform() override;
    void IntegrateMainThread() override;
    bool NeedsMainThreadIntegration() override { return true; }

    // Valid once done: the bundle's instance ID, 0 on failure.
    int GetBundleInstanceID() const { return m_BundleInstanceID; }
    const core::string& GetError() const { return m_Error; }
    // Set when the files could not be loaded because files of the same names are (not a miss).
    bool HasFailed() const { return m_Failed; }

private:
    void LoadCachedBundle();

    int m_BundleInstanceID;
    AssetBundle* m_Bundle;
    core::string m_URL;
    core::string m_Error;
    int m_Version;
    uint32_t m_ExpectedCRC;
    bool m_Failed;
};

// Queued with the preload manager; the caller holds one reference.
AsyncCachedDurozWebStream* QueueLoadFromCache(const core::string& url, int version, uint32_t crc);
