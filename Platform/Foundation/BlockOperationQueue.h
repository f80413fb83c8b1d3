// An operation queue with a worker thread of its own: posted operations run there one after the
// other, in the order they were posted.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/CoreString.h"

class BlockOperationQueue
{
public:
    using Operation = void (*)(void* userData);

    // The worker thread carries the name (at most 15 characters are kept).
    explicit BlockOperationQueue(const char* name = "OperationQueue");
    // Runs what is queued, then joins the worker.
    ~BlockOperationQueue();
    BlockOperationQueue(const BlockOperationQueue&) = delete;
    BlockOperationQueue& operator=(const BlockOperationQueue&) = delete;

    void AddOperation(Operation operation, void* userData);
    // Returns once every posted operation has run.
    void WaitUntilAllOperationsAreFinished();
    std::thread::id GetWorkerThreadId() const { return m_Worker.get_id(); }

private:
    struct Entry
    {
        Operation operation;
        void* userData;
    };
    void Run();

    core::string m_Name;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::deque<Entry, stl_allocator<Entry, kMemThread>> m_Entries;
    bool m_Running;
    bool m_Stopping;
    std::thread m_Worker;
};
