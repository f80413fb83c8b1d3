// Turns a web-file container that arrives in pieces into a directory of packed files. The
// producer queues the raw bytes in 128 KiB blocks; the stream's worker thread parses the header,
// creates the right FileStream and feeds it; the main thread advances the levels once per frame.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Core/Web/WebFileHeader.h"

class FileStream;

const uint32_t kWebStreamDownloadBlockSize = 0x20000;
// The producer waits while this many blocks of one stream are queued or being processed.
const int kWebStreamMaxBlocksInFlight = 9;

struct WebStreamListNode
{
    WebStreamListNode* previous;
    WebStreamListNode* next;
};

class DurozWebStream : private WebStreamListNode
{
public:
    static void* operator new(size_t size);
    static void operator delete(void* pointer);

    // A cache name (the URL of a cached download) selects a disk-cache variant. Starts the
    // worker; the reference count starts at 0.
    DurozWebStream(const char* cacheName, int version, uint32_t expectedCRC);

    void Retain();
    // The last release aborts and joins the worker and destroys the stream; never release while
    // holding the stream-list mutex, which the worker may be waiting for.
    void Release();

    // Producer side, from any one thread. May wait while the worker catches up.
    void FeedDownloadedData(const uint8_t* data, uint32_t length, bool downloadComplete);

    // Main thread, once per frame (UpdateAllWebStreams): advances the completed levels.
    void Update();
    // Joins the worker, then Update.
    void WaitAndUpdate();

    bool IsDone() const;
    float GetProgressForLevel(int level) const;
    float GetProgress() const;

    Thread& GetThread() { return m_Worker; }

    // Main thread, after the header is parsed; null before. The stream-list mutex guards the
    // pointer, the file stream's entry mutex its directory.
    FileStream* GetFileStream() const { return m_FileStream; }
    bool IsHeaderParsed() const { return m_HeaderParsed.load(std::memory_order_acquire); }
    // Valid once IsHeaderParsed().
    const WebFileHeader& GetHeader() const { return m_Header; }
    bool HasFailed() const { return m_Failed.load(std::memory_order_acquire); }
    bool IsWorkerFinished() const { return m_WorkerFinished.load(std::memory_order_acquire); }
    bool AreAllLevelsComplete() const { return m_AllLevelsComplete.load(std::memory_order_acquire); }
    int GetLevelsDone() const { return m_LevelsDone; }
    int GetBytesReceived() const { return m_BytesReceived.load(std::memory_order_acquire); }
    // Valid once HasFailed().
    const core::string& GetError() const { return m_Error; }
    // Emptied when a disk cache could not take the download and it carries on in memory.
    core::string GetCacheName() const;
    int GetVersion() const { return m_Version; }
    uint32_t GetExpectedCRC() const { return m_ExpectedCRC; }
    int GetBundleInstanceID() const { return m_BundleInstanceID; }
    void SetBundleInstanceID(int instanceID) { m_BundleInstanceID = instanceID; }

    // Guards every stream's reference count, the stream list and file stream creation.
    static Mutex& GetStreamListMutex();

    // Test control: called on the worker before each block is processed, with its used bytes.
    using ProcessBlockObserver = void (*)(const DurozWebStream& stream, uint32_t usedBytes);
    static void SetProcessBlockObserverForTesting(ProcessBlockObserver observer);

private:
    struct QueuedBlock
    {
        uint32_t used;
        uint8_t* block;
    };
    using BlockQueue = std::list<QueuedBlock, stl_allocator<QueuedBlock, kMemFile>>;

    ~DurozWebStream();
    DurozWebStream(const DurozWebStream&) = delete;
    DurozWebStream& operator=(const DurozWebStream&) = delete;

    static int ThreadEntry(void* stream);
    void Run();
    bool ProcessBlock(const uint8_t* block, uint32_t used);
    bool ParseHeader(const uint8_t* block, uint32_t used);
    void CreateFileStream();
    void DestroyFileStream();
    bool CheckFileLength();
    void FinishFileStream();
    void Fail(const core::string& error);
    uint8_t* AcquireDownloadBlock();
    void ReleaseDownloadBlock(uint8_t* block);
    void Unlist();

    friend void UpdateAllWebStreams();
    friend void CleanupWebStreams();

    std::atomic<int> m_BlocksInFlight;
    core::string m_CacheName;
    int m_Version;
    int m_LevelsDone;
    int m_ReferenceCount;
    std::atomic<int> m_BytesReceived;
    int m_BundleInstanceID;
    uint32_t m_ExpectedCRC;
    std::atomic<bool> m_AllLevelsComplete;
    std::atomic<bool> m_HeaderParsed;
    std::atomic<bool> m_AbortRequested;
    std::atomic<bool> m_DownloadComplete;
    // Everything handed to FeedDownloadedData so far: once the download is complete, the length
    // of the whole container.
    std::atomic<uint64_t> m_BytesFed;
    std::atomic<bool> m_WorkerFinished;
    std::atomic<bool> m_Failed;
    core::string m_Error;
    WebFileHeader m_Header;
    Thread m_Worker;
    FileStream* m_FileStream;
    BlockQueue m_Queue;
    Mutex m_QueueMutex;
};

// Main thread, once per frame, from the player loop.
void UpdateAllWebStreams();
// Streams made and not yet destroyed (each keeps its memory blocks and its worker).
int CountLiveWebStreams();
