/*
 * Runs a cache-or-download request as a state machine over two slots, m_CacheOperation for a load
 * from the cache and m_InnerDownload for a transfer. The constructor tries the cache first;
 * UpdateState, reached through IsDone, then moves on: a miss starts a download, a finished cached
 * download queues a load from the cache, and a miss after that starts a plain download.
 * m_LoadedFromCache marks that second load and so keeps the cycle from repeating. Cache loads
 * advance while preloading is pumped, as BlockUntilDone and Cancel do.
 */
#include "Runtime/Serialization/AssetBundles/WWWCached.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Core/Web/DurozWebStream.h"
#include "Runtime/Serialization/AssetBundle.h"
#include "Runtime/Serialization/AssetBundles/AsyncCachedDurozWebStream.h"
#include "Runtime/Serialization/AssetBundles/CachingManager.h"
#include "Runtime/Serialization/PreloadManager.h"

namespace
{
    const char kDataOnlyThroughBundle[] = "WWWCached data can only be accessed using the assetBundle property!";
    const double kWaitInterval = 0.05;
}

WWWCached::WWWCached(const char* url, int version, uint32_t crc)
    : WWW(false, version, crc)
    , m_URL(url != nullptr ? url : "")
    , m_LoadedFromCache(false)
    , m_Done(false)
    , m_InnerDownload(nullptr)
    , m_CacheOperation(nullptr)
    , m_BundleTaken(false)
{
    if (GetCachingManager().GetEnabled())
        m_CacheOperation = QueueLoadFromCache(m_URL, version, crc);
    // Reached with caching disabled or when no load could be queued. The download is then a plain
    // one and the bundle comes from its memory.
    if (m_CacheOperation == nullptr)
        StartDownload(false);
}

WWWCached::~WWWCached()
{
    ReleaseCacheOperation();
    ReleaseInnerDownload();
}

void WWWCached::ReleaseInnerDownload()
{
    if (m_InnerDownload != nullptr)
        m_InnerDownload->Release();
    // UpdateState takes a null pointer to mean that no transfer is running, so it must be cleared
    // along with the reference.
    m_InnerDownload = nullptr;
}

void WWWCached::ReleaseCacheOperation()
{
    if (m_CacheOperation != nullptr)
        m_CacheOperation->Release();
    m_CacheOperation = nullptr;
}

// Replaces the current transfer, if there is one. Pointers obtained from the old download, such as
// its error text or stream, must not be used after this call.
void WWWCached::StartDownload(bool storeInCache)
{
    ReleaseInnerDownload();
    PrintToConsole("starting www download: %s\n", m_URL.c_str());
    m_InnerDownload = CreateWWW(m_URL.c_str(), nullptr, 0, WWW::HeaderMap(), storeInCache, GetVersion(), GetExpectedCRC());
    if (m_InnerDownload == nullptr)
    {
        // Without a transport nothing would ever finish the download.
        SetError(Format("Failed to start download: %s", m_URL.c_str()));
        m_Done = true;
        return;
    }
    // A priority set while just the cache load was running is held by the base class and reaches
    // the download here.
    m_InnerDownload->SetThreadPriority(GetThreadPriority());
}

// After a load from the cache the transfer and its buffer are gone, so the raw-data getters refuse
// in every state: each logs the message and returns null or 0.
const uint8_t* WWWCached::GetData()
{
    ErrorString(kDataOnlyThroughBundle);
    return nullptr;
}

const uint8_t* WWWCached::GetPartialData() const
{
    ErrorString(kDataOnlyThroughBundle);
    return nullptr;
}

size_t WWWCached::GetSize()
{
    ErrorString(kDataOnlyThroughBundle);
    return 0;
}

size_t WWWCached::GetPartialSize() const
{
    ErrorString(kDataOnlyThroughBundle);
    return 0;
}

bool WWWCached::CacheOperationHasBundle() const
{
    // A finished operation with instance ID 0 is a miss or a failure, not a bundle.
    return m_CacheOperation != nullptr && m_CacheOperation->IsDone() && m_CacheOperation->GetBundleInstanceID() != 0;
}

double WWWCached::GetETA() const
{
    if (m_LoadedFromCache || CacheOperationHasBundle())
        return 0.0;
    return m_InnerDownload != nullptr ? m_InnerDownload->GetETA() : 0.0;
}

float WWWCached::GetProgress() const
{
    if (m_LoadedFromCache || CacheOperationHasBundle())
        return 1.0f;
    return m_InnerDownload != nullptr ? m_InnerDownload->GetProgress() : 0.0f;
}

const char* WWWCached::GetError()
{
    // The own error comes first because UpdateState copies the transfer's error there before
    // releasing the transfer.
    const char* own = WWW::GetError();
    if (own != nullptr)
        return own;
    return m_InnerDownload != nullptr ? m_InnerDownload->GetError() : nullptr;
}

bool WWWCached::CanAccessData() const
{
    const char* error = const_cast<WWWCached*>(this)->GetError();
    if (error != nullptr)
    {
        ErrorString(Format("You are trying to load data from a www stream which had the following error when downloading.\n%s", error));
        return false;
    }
    return m_InnerDownload != nullptr ? m_InnerDownload->CanAccessData() : true;
}

void WWWCached::SetThreadPriority(int priority)
{
    WWW::SetThreadPriority(priority);
    if (m_InnerDownload != nullptr)
        m_InnerDownload->SetThreadPriority(priority);
}

void WWWCached::Cancel()
{
    if (m_InnerDownload != nullptr)
        m_InnerDownload->Cancel();
    // A bundle already handed out by GetAssetBundle belongs to its caller and stays loaded.
    if (m_CacheOperation != nullptr && !m_BundleTaken)
    {
        while (!m_CacheOperation->IsDone())
        {
            GetPreloadManager().UpdatePreloading();
            if (!m_CacheOperation->IsDone())
                Thread::Sleep(kWaitInterval);
        }
        // A bundle nobody took would stay loaded and block the next load of its files.
        AssetBundle* bundle = ResolveAssetBundle(m_CacheOperation->GetBundleInstanceID());
        if (bundle != nullptr)
            UnloadAssetBundle(bundle, true);
    }
    // Makes later polls return at once; otherwise a cancelled load that missed would go on to
    // start a download.
    m_Done = true;
}

void WWWCached::BlockUntilDone()
{
    // IsDone runs UpdateState, which may swap one slot for the other, so both pointers are read
    // again in each round.
    while (!IsDone())
    {
        if (m_InnerDownload != nullptr)
            m_InnerDownload->BlockUntilDone();
        if (m_CacheOperation != nullptr)
            GetPreloadManager().UpdatePreloading();
        if (!IsDone())
            Thread::Sleep(kWaitInterval);
    }
}

// Returns true once finished. Steps that change state or set an error return false, and an error
// is reported as done by the next poll through m_Done.
bool WWWCached::UpdateState()
{
    if (m_Done)
        return true;

    if (m_InnerDownload == nullptr)
    {
        if (m_CacheOperation == nullptr || !m_CacheOperation->IsDone())
            return false;
        const int bundleID = m_CacheOperation->GetBundleInstanceID();
        if (bundleID != 0)
        {
            AssetBundle* bundle = ResolveAssetBundle(bundleID);
            if (bundle != nullptr)
            {
                core::string error;
                if (!bundle->CheckCompatibility(m_URL, error))
                {
                    SetError(error);
                    m_Done = true;
                    return false;
                }
            }
            // Checked once: later polls must not repeat the compatibility warnings.
            m_Done = true;
            return true;
        }
        // A failure that a download would not cure, such as files of the same name already loaded,
        // ends the request.
        if (m_CacheOperation->HasFailed())
        {
            SetError(m_CacheOperation->GetError());
            m_Done = true;
        }
        else if (m_LoadedFromCache)
        {
            // The freshly downloaded entry could not be loaded either, so this time the bundle is
            // kept in memory.
            StartDownload(false);
        }
        else
        {
            // First miss: the download goes into the cache if its scan has finished, otherwise it
            // stays in memory.
            StartDownload(GetCachingManager().GetCurrentCache().IsReady());
        }
        // Released last, since the error text above is read from it.
        ReleaseCacheOperation();
        return false;
    }

    if (!m_InnerDownload->IsDone())
        return false;

    const char* innerError = m_InnerDownload->GetError();
    // A download that asked for the cache but found no room no longer counts as cached; it then
    // ends below like a plain one.
    if (m_InnerDownload->IsCached())
    {
        if (innerError == nullptr)
        {
            m_LoadedFromCache = true;
            PrintToConsole("loading from cache: %s\n", m_URL.c_str());
            m_CacheOperation = QueueLoadFromCache(m_URL, GetVersion(), GetExpectedCRC());
            if (m_CacheOperation != nullptr)
                ReleaseInnerDownload();
            else
                StartDownload(false);
            return false;
        }
        // Tells a container or cache failure, which is retried without the cache, from a network
        // error, which is final.
        DurozWebStream* stream = m_InnerDownload->GetDurozWebStream();
        if (stream != nullptr && stream->HasFailed() && !stream->GetError().empty())
        {
            StartDownload(false);
            return false;
        }
        SetError(innerError);
        m_Done = true;
        ReleaseInnerDownload();
        return false;
    }

    // m_Done stays unset and the download is kept, because GetAssetBundle builds the bundle from
    // it.
    if (innerError == nullptr)
        return true;
    SetError(innerError);
    m_Done = true;
    ReleaseInnerDownload();
    return false;
}

AssetBundle* WWWCached::GetAssetBundle()
{
    BlockUntilDone();
    if (m_InnerDownload != nullptr && !m_InnerDownload->IsCached())
        return GetAssetBundleFromWWW(*m_InnerDownload);
    if (m_CacheOperation != nullptr)
    {
        // From here on Cancel must not unload the bundle.
        m_BundleTaken = true;
        return ResolveAssetBundle(m_CacheOperation->GetBundleInstanceID());
    }
    return nullptr;
}
