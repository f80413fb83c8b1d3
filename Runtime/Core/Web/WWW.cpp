/*
 * Holds the transport-independent half of a download. The platform subclass reports arriving bytes
 * through FeedDurozWebStream, which parses them until they prove to be a container or not. A
 * container gets a DurozWebStream, fed from its first byte; from then on the done and cached
 * states are the stream's, and its failure becomes the download's error. CreateWWW yields a
 * download only after a create function has been registered.
 */
#include "Runtime/Core/Web/WWW.h"
#include <cstring>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utility/EngineVersion.h"
#include "Runtime/Core/Web/DurozWebStream.h"
#include "Runtime/Core/Web/WebFileHeader.h"

namespace
{
    std::atomic<WWWCreateFunction> gCreateFunction(NULL);
}

void* WWW::operator new(size_t size)
{
    return AllocateWithLabel(size, 16, kMemFile, kAllocateOptionNone, "", __LINE__);
}

void WWW::operator delete(void* pointer)
{
    FreeWithLabel(pointer, kMemFile);
}

WWW::WWW(bool cached, int version, uint32_t expectedCRC)
    : m_WebStream(NULL)
    , m_StreamDecided(false)
    , m_BytesFed(0)
    , m_Cached(cached)
    , m_Version(version)
    , m_ExpectedCRC(expectedCRC)
    , m_ThreadPriority(Thread::kNormalPriority)
    , m_ReferenceCount(1)
{
}

WWW::~WWW()
{
    if (m_WebStream != NULL)
        m_WebStream->Release();
}

const char* WWW::GetError()
{
    // The stream's message is stored in m_Error once, so later calls return the same text without
    // appending the URL again.
    if (!m_Error.empty())
        return m_Error.c_str();
    if (m_WebStream != NULL && m_WebStream->HasFailed())
    {
        m_Error = m_WebStream->GetError();
        m_Error += " URL: ";
        m_Error += GetUrl();
        return m_Error.c_str();
    }
    return NULL;
}

void WWW::SetError(const core::string& error)
{
    m_Error = error;
}

bool WWW::IsCached() const
{
    // The stream's cache name overrules the constructor's flag, because a stream may drop caching
    // and carry on in memory.
    if (m_WebStream != NULL)
        return !m_WebStream->GetCacheName().empty();
    return m_Cached;
}

void WWW::SetThreadPriority(int priority)
{
    m_ThreadPriority = priority;
    if (m_WebStream != NULL)
        m_WebStream->GetThread().SetPriority(priority);
}

bool WWW::IsDone()
{
    if (m_WebStream != NULL)
        return m_WebStream->IsDone();
    return IsDoneImpl();
}

void WWW::Retain()
{
    m_ReferenceCount.fetch_add(1);
}

void WWW::Release()
{
    // fetch_sub returns the count before the decrement, so 1 means the last reference has gone.
    if (m_ReferenceCount.fetch_sub(1) == 1)
        delete this;
}

uint32_t WWW::GetContainerFileSize() const
{
    if (m_WebStream != NULL && m_WebStream->IsHeaderParsed())
        return m_WebStream->GetHeader().completeFileSize;
    return 0;
}

void WWW::FeedDurozWebStream(bool downloadComplete)
{
    if (!m_StreamDecided)
    {
        WebFileHeader header;
        LockPartialData();
        const uint8_t* data = GetPartialData();
        const int result = ParseWebFileHeader(header, data, data + GetPartialSize());
        UnlockPartialData();
        if (result == kWebFileHeaderInvalid)
        {
            // Settled without a stream: later calls skip the parsing and the data stays a plain
            // download.
            m_StreamDecided = true;
        }
        else if (result == kWebFileHeaderComplete)
        {
            // m_BytesFed is still 0 here, so the stream also gets the bytes of earlier callbacks.
            // If 100 bytes were too few and 700 complete the header, all 700 are fed below.
            m_WebStream = new DurozWebStream(m_Cached ? GetUrl() : NULL, m_Cached ? m_Version : 0, m_ExpectedCRC);
            m_WebStream->GetThread().SetPriority(m_ThreadPriority);
            m_WebStream->Retain();
            m_StreamDecided = true;
        }
    }

    if (m_WebStream != NULL)
    {
        LockPartialData();
        const size_t size = GetPartialSize();
        // Without new bytes the call is still made, as it carries downloadComplete to the stream.
        if (size > m_BytesFed)
            m_WebStream->FeedDownloadedData(GetPartialData() + m_BytesFed, uint32_t(size - m_BytesFed), downloadComplete);
        else
            m_WebStream->FeedDownloadedData(NULL, 0, downloadComplete);
        m_BytesFed = uint32_t(size);
        UnlockPartialData();
    }
}

void SetWWWCreateFunction(WWWCreateFunction create)
{
    gCreateFunction.store(create);
}

WWW* CreateWWW(const char* url, const void* postData, int postLength, const WWW::HeaderMap& headers,
               bool cached, int version, uint32_t crc)
{
    WWW::HeaderMap requestHeaders(headers);
    if (url != NULL && strlen(url) > 3 && strncmp(url, "http", 4) == 0)
        requestHeaders["X-Duroz-Version"] = kEngineVersion;
    // Loaded once, so the null check and the call use the same pointer.
    WWWCreateFunction create = gCreateFunction.load();
    if (create == NULL)
        return NULL;
    return create(url, postData, postLength, requestHeaders, cached, version, crc);
}
