// DurozWebStream, in this order: the process-wide list of streams; creation, retain and release;
// download blocks fed by the transport; the parsing thread (header, file stream, blocks, length
// check); the main thread's update and progress.
#include "Runtime/Core/Web/DurozWebStream.h"
#include <cstring>
#include <vector>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Web/CompressedFileStream.h"
#include "Runtime/Core/Web/UncompressedFileStream.h"

namespace
{
    const char kCantParseHeader[] = "Invalid Duroz Web File (Can't parse header).";
    const double kWorkerSleep = 0.05;
    const size_t kMaxPooledBlocks = 4;

    using BlockPool = std::vector<uint8_t*, stl_allocator<uint8_t*, kMemManager>>;

    WebStreamListNode* gStreamList = nullptr;
    // Streams made and not yet destroyed, listed or not.
    std::atomic<int> gLiveStreams(0);
    Mutex* gStreamListMutex = nullptr;
    Mutex* gPoolMutex = nullptr;
    BlockPool* gPool = nullptr;

    std::atomic<DurozWebStream::ProcessBlockObserver> gProcessBlockObserver(nullptr);
}

void InitializeWebStreams()
{
    gStreamList = DUROZ_NEW(WebStreamListNode, kMemManager)();
    gStreamList->previous = gStreamList;
    gStreamList->next = gStreamList;
    gStreamListMutex = DUROZ_NEW(Mutex, kMemManager)();
    gPoolMutex = DUROZ_NEW(Mutex, kMemManager)();
    gPool = DUROZ_NEW(BlockPool, kMemManager)();
}

// The list and its mutex outlive the clean-up: a stream still referenced somewhere may be
// released later in the process's exit.
void CleanupWebStreams()
{
    if (gStreamList == nullptr)
        return;
    // Workers take the list mutex themselves, so they are joined after it is released.
    std::vector<DurozWebStream*, stl_allocator<DurozWebStream*, kMemManager>> listed;
    {
        Mutex::AutoLock lock(*gStreamListMutex);
        for (WebStreamListNode* node = gStreamList->next; node != gStreamList;)
        {
            DurozWebStream* stream = static_cast<DurozWebStream*>(node);
            node = node->next;
            stream->m_AbortRequested.store(true);
            stream->previous = nullptr;
            stream->next = nullptr;
            listed.push_back(stream);
        }
        gStreamList->previous = gStreamList;
        gStreamList->next = gStreamList;
    }
    for (DurozWebStream* stream : listed)
        stream->m_Worker.WaitForExit(true);

    Mutex::AutoLock lock(*gPoolMutex);
    for (uint8_t* block : *gPool)
        FreeWithLabel(block, kMemFile);
    gPool->clear();
}

namespace
{
    RegisterRuntimeInitializeAndCleanup gWebStreamRegistration(InitializeWebStreams, CleanupWebStreams);
}

void* DurozWebStream::operator new(size_t size)
{
    return AllocateWithLabel(size, 16, kMemFile, kAllocateOptionNone, "", __LINE__);
}

void DurozWebStream::operator delete(void* pointer)
{
    FreeWithLabel(pointer, kMemFile);
}

Mutex& DurozWebStream::GetStreamListMutex()
{
    return *gStreamListMutex;
}

void DurozWebStream::SetProcessBlockObserverForTesting(ProcessBlockObserver observer)
{
    gProcessBlockObserver.store(observer);
}

DurozWebStream::DurozWebStream(const char* cacheName, int version, uint32_t expectedCRC)
    : m_BlocksInFlight(0)
    , m_CacheName(cacheName != nullptr ? cacheName : "")
    , m_Version(version)
    , m_LevelsDone(0)
    , m_ReferenceCount(0)
    , m_BytesReceived(0)
    , m_BundleInstanceID(0)
    , m_ExpectedCRC(expectedCRC)
    , m_AllLevelsComplete(false)
    , m_HeaderParsed(false)
    , m_AbortRequested(false)
    , m_DownloadComplete(false)
    , m_BytesFed(0)
    , m_WorkerFinished(false)
    , m_Failed(false)
    , m_FileStream(nullptr)
{
    previous = nullptr;
    next = nullptr;
    gLiveStreams++;
    m_Worker.Run(ThreadEntry, this);

    Mutex::AutoLock lock(GetStreamListMutex());
    previous = gStreamList->previous;
    next = gStreamList;
    gStreamList->previous->next = this;
    gStreamList->previous = this;
}

DurozWebStream::~DurozWebStream()
{
    gLiveStreams--;
    m_AbortRequested.store(true);
    m_Worker.WaitForExit(true);
    {
        Mutex::AutoLock lock(GetStreamListMutex());
        DestroyFileStream();
    }
    for (const QueuedBlock& queued : m_Queue)
        ReleaseDownloadBlock(queued.block);
    m_Queue.clear();
    Unlist();
}

void DurozWebStream::Retain()
{
    Mutex::AutoLock lock(GetStreamListMutex());
    m_ReferenceCount++;
}

void DurozWebStream::Release()
{
    bool last;
    {
        Mutex::AutoLock lock(GetStreamListMutex());
        last = --m_ReferenceCount <= 0;
    }
    if (last)
        delete this;
}

core::string DurozWebStream::GetCacheName() const
{
    Mutex::AutoLock lock(GetStreamListMutex());
    return m_CacheName;
}

void DurozWebStream::Unlist()
{
    Mutex::AutoLock lock(GetStreamListMutex());
    if (previous == nullptr)
        return;
    previous->next = next;
    next->previous = previous;
    previous = nullptr;
    next = nullptr;
}

void DurozWebStream::Fail(const core::string& error)
{
    m_Error = error;
    m_Failed.store(true, std::memory_order_release);
}

uint8_t* DurozWebStream::AcquireDownloadBlock()
{
    while (m_BlocksInFlight.fetch_add(1) + 1 > kWebStreamMaxBlocksInFlight)
    {
        m_BlocksInFlight.fetch_sub(1);
        if (HasFailed())
            return nullptr;
        Thread::Sleep(kWorkerSleep);
    }
    uint8_t* block = nullptr;
    {
        Mutex::AutoLock lock(*gPoolMutex);
        if (!gPool->empty())
        {
            block = gPool->back();
            gPool->pop_back();
        }
    }
    if (block == nullptr)
        block = static_cast<uint8_t*>(AllocateWithLabel(kWebStreamDownloadBlockSize, 16, kMemFile,
                                                        kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__));
    if (block == nullptr)
        m_BlocksInFlight.fetch_sub(1);
    return block;
}

void DurozWebStream::ReleaseDownloadBlock(uint8_t* block)
{
    m_BlocksInFlight.fetch_sub(1);
    Mutex::AutoLock lock(*gPoolMutex);
    if (gPool->size() >= kMaxPooledBlocks)
        FreeWithLabel(block, kMemFile);
    else
        gPool->push_back(block);
}

void DurozWebStream::FeedDownloadedData(const uint8_t* data, uint32_t length, bool downloadComplete)
{
    uint32_t placed = 0;
    while (placed < length)
    {
        QueuedBlock node = { 0, nullptr };
        {
            // A last block that is not full is taken out, refilled and queued again; the worker
            // leaves such a block alone until the download is complete.
            Mutex::AutoLock lock(m_QueueMutex);
            if (!m_Queue.empty() && m_Queue.back().used < kWebStreamDownloadBlockSize)
            {
                node = m_Queue.back();
                m_Queue.pop_back();
            }
        }
        if (node.block == nullptr)
        {
            node.block = AcquireDownloadBlock();
            if (node.block == nullptr)
                break;
        }
        uint32_t count = kWebStreamDownloadBlockSize - node.used;
        if (count > length - placed)
            count = length - placed;
        memcpy(node.block + node.used, data + placed, count);
        node.used += count;
        placed += count;
        Mutex::AutoLock lock(m_QueueMutex);
        m_Queue.push_back(node);
    }
    m_BytesFed.fetch_add(placed, std::memory_order_relaxed);
    if (downloadComplete)
        m_DownloadComplete.store(true, std::memory_order_release);
}

int DurozWebStream::ThreadEntry(void* stream)
{
    static_cast<DurozWebStream*>(stream)->Run();
    return 0;
}

void DurozWebStream::Run()
{
    while (!m_AbortRequested.load())
    {
        const bool downloadComplete = m_DownloadComplete.load(std::memory_order_acquire);
        for (;;)
        {
            QueuedBlock queued = { 0, nullptr };
            bool ended = false;
            {
                Mutex::AutoLock lock(m_QueueMutex);
                if (m_Queue.empty())
                    ended = downloadComplete;
                else if (m_Queue.front().used == kWebStreamDownloadBlockSize || downloadComplete)
                {
                    queued = m_Queue.front();
                    m_Queue.pop_front();
                }
            }
            if (ended)
            {
                if (CheckFileLength())
                    FinishFileStream();
                return;
            }
            if (queued.block == nullptr)
                break;
            if (ProcessBlockObserver observer = gProcessBlockObserver.load())
                observer(*this, queued.used);
            const bool processed = ProcessBlock(queued.block, queued.used);
            ReleaseDownloadBlock(queued.block);
            if (!processed)
                return;
            if (m_AbortRequested.load())
                break;
        }
        Thread::Sleep(kWorkerSleep);
    }
    if (m_FileStream != nullptr)
        m_FileStream->Finish();
}

bool DurozWebStream::ParseHeader(const uint8_t* block, uint32_t used)
{
    const int result = ParseWebFileHeader(m_Header, block, block + used);
    // A stored data area's size is complete file size minus header size: without a complete
    // file size (below version 2), or with one below the header size, it has none.
    const bool sizeKnown = m_Header.compressed || (m_Header.version >= 2 && m_Header.completeFileSize >= m_Header.headerSize);
    if (result != kWebFileHeaderComplete || !sizeKnown)
    {
        Fail(kCantParseHeader);
        m_AbortRequested.store(true);
        return false;
    }
    m_HeaderParsed.store(true, std::memory_order_release);
    return true;
}

void DurozWebStream::CreateFileStream()
{
    Mutex::AutoLock lock(GetStreamListMutex());
    if (!m_Header.complete)
        return;
    FileStream* stream;
    if (m_Header.compressed)
    {
        if (m_CacheName.empty())
            stream = new CompressedFileStreamMemory();
        else
            stream = new CompressedFileStreamDiskCache(m_CacheName, m_Version);
    }
    else
    {
        UncompressedFileStream* uncompressed;
        if (m_CacheName.empty())
            uncompressed = new UncompressedFileStream();
        else
            uncompressed = new UncompressedFileStreamDiskCache(m_CacheName, m_Version);
        uncompressed->SetTotalSize(m_Header.completeFileSize - m_Header.headerSize);
        stream = uncompressed;
    }
    stream->SetExpectedCRC(m_ExpectedCRC);
    m_FileStream = stream;
}

void DurozWebStream::DestroyFileStream()
{
    Mutex::AutoLock lock(GetStreamListMutex());
    delete m_FileStream;
    m_FileStream = nullptr;
}

bool DurozWebStream::ProcessBlock(const uint8_t* block, uint32_t used)
{
    const uint8_t* data = block;
    uint32_t length = used;
    if (!m_HeaderParsed.load(std::memory_order_relaxed))
    {
        if (!ParseHeader(block, used))
            return false;
        data += m_Header.headerSize;
        length -= m_Header.headerSize;
    }

    bool created = false;
    if (m_FileStream == nullptr)
    {
        CreateFileStream();
        created = true;
        // A stored container's size is a claim: where the whole download is known it must hold
        // that much, before any memory is set aside for it.
        if (!m_Header.compressed && m_DownloadComplete.load(std::memory_order_acquire) &&
            uint64_t(m_Header.completeFileSize) > m_BytesFed.load(std::memory_order_relaxed))
        {
            CheckFileLength();
            return false;
        }
    }
    m_FileStream->Feed(data, length);

    if (m_FileStream->HasFailed())
    {
        // A disk cache that cannot take the very first data turns this into a memory download.
        if (created && !GetCacheName().empty())
        {
            m_FileStream->Finish();
            {
                Mutex::AutoLock lock(GetStreamListMutex());
                DestroyFileStream();
                m_CacheName.clear();
                CreateFileStream();
            }
            m_FileStream->Feed(data, length);
        }
        if (m_FileStream->HasFailed())
        {
            Fail(m_FileStream->GetError());
            m_FileStream->Finish();
            return false;
        }
    }
    m_BytesReceived.fetch_add(int(used), std::memory_order_release);
    return true;
}

bool DurozWebStream::CheckFileLength()
{
    if (HasFailed())
        return true;
    // Every level must lie inside the data: one that ends past it would never complete.
    bool levelsInside = true;
    if (m_FileStream != nullptr)
    {
        for (const WebFileLevel& level : m_Header.levels)
            levelsInside = levelsInside && level.uncompressedEnd <= m_FileStream->GetProcessedSize();
    }
    if (m_FileStream != nullptr && levelsInside && m_FileStream->GetProcessedSize() == m_FileStream->GetTotalSize())
        return true;
    Fail("Bad file length.");
    m_WorkerFinished.store(true, std::memory_order_release);
    if (m_FileStream != nullptr)
        m_FileStream->Finish();
    return false;
}

void DurozWebStream::FinishFileStream()
{
    m_FileStream->Finish();
    if (m_FileStream->HasFailed())
        Fail(m_FileStream->GetError());
    m_WorkerFinished.store(true, std::memory_order_release);
}

void DurozWebStream::WaitAndUpdate()
{
    m_Worker.WaitForExit(false);
    Update();
}

void DurozWebStream::Update()
{
    Mutex::AutoLock lock(GetStreamListMutex());
    if (HasFailed() || m_FileStream == nullptr)
        return;

    const int levelEntries = int(m_Header.levels.size());
    const uint32_t processed = m_FileStream->GetProcessedSize();
    int i = m_LevelsDone;
    while (i < levelEntries && processed >= m_Header.levels[i].uncompressedEnd)
        i++;
    if (i == m_LevelsDone)
    {
        // Without level entries nothing would ever move: the content is complete once the
        // worker has finished with it.
        if (levelEntries == 0 && IsWorkerFinished())
        {
            m_AllLevelsComplete.store(true, std::memory_order_release);
            Unlist();
        }
        return;
    }

    switch (m_FileStream->GetKind())
    {
        case kCompressedFileStreamMemory:
        case kUncompressedFileStream:
            if (!m_FileStream->ReadDirectoryFromBlocks(true))
                return;
            break;
        case kCompressedFileStreamDiskCache:
        case kUncompressedFileStreamDiskCache:
            if (!IsWorkerFinished())
                return;
            break;
        default:
            return;
    }

    m_LevelsDone = i;
    m_AllLevelsComplete.store(uint32_t(m_LevelsDone) >= m_Header.levelCount, std::memory_order_release);
    if (i >= levelEntries)
        Unlist();
}

bool DurozWebStream::IsDone() const
{
    if (HasFailed())
        return true;
    if (m_ExpectedCRC != 0 && !IsWorkerFinished())
        return false;
    return AreAllLevelsComplete();
}

float DurozWebStream::GetProgressForLevel(int level) const
{
    const int levelEntries = IsHeaderParsed() ? int(m_Header.levels.size()) : 0;
    if (level < 0 || level >= levelEntries)
    {
        ErrorString("GetProgressForLevel level index is out of range");
        return 0.0f;
    }
    if (level < m_LevelsDone)
        return 1.0f;
    const uint32_t end = m_Header.levels[level].compressedEnd;
    if (end == 0)
        return 1.0f;
    float progress = float(GetBytesReceived()) / float(end);
    if (progress < 0.0f)
        progress = 0.0f;
    if (progress > 1.0f)
        progress = 1.0f;
    return progress;
}

float DurozWebStream::GetProgress() const
{
    if (!IsHeaderParsed())
        return 0.0f;
    return GetProgressForLevel(int(m_Header.levels.size()) - 1);
}

int CountLiveWebStreams()
{
    return gLiveStreams.load();
}

void UpdateAllWebStreams()
{
    Mutex::AutoLock lock(DurozWebStream::GetStreamListMutex());
    for (WebStreamListNode* node = gStreamList->next; node != gStreamList;)
    {
        WebStreamListNode* following = node->next;
        static_cast<DurozWebStream*>(node)->Update();
        node = following;
    }
}
