/*
 * Passes entries from posting threads to one worker through a deque guarded by m_Mutex. m_Wake
 * tells the worker of new work or shutdown, and m_Idle tells waiters that nothing is queued or
 * running.
 */
#include "Platform/Foundation/BlockOperationQueue.h"

#include <pthread.h>

BlockOperationQueue::BlockOperationQueue(const char* name)
    : m_Name(name != nullptr ? name : "")
    , m_Running(false)
    , m_Stopping(false)
    , m_Worker(&BlockOperationQueue::Run, this)
{
}

BlockOperationQueue::~BlockOperationQueue()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
    }
    m_Wake.notify_all();
    m_Worker.join();
}

void BlockOperationQueue::AddOperation(Operation operation, void* userData)
{
    if (operation == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Entries.push_back(Entry{operation, userData});
    }
    m_Wake.notify_one();
}

// Must not be called from an operation: m_Running stays true until that operation returns, so the
// wait would never end.
void BlockOperationQueue::WaitUntilAllOperationsAreFinished()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Idle.wait(lock, [this] { return m_Entries.empty() && !m_Running; });
}

void BlockOperationQueue::Run()
{
    char threadName[16] = {};
    m_Name.copy(threadName, sizeof(threadName) - 1);
    pthread_setname_np(pthread_self(), threadName);
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        m_Wake.wait(lock, [this] { return m_Stopping || !m_Entries.empty(); });
        // An empty queue after the wait means stopping was requested; entries still queued at that
        // point are run first.
        if (m_Entries.empty())
            break;
        Entry entry = m_Entries.front();
        m_Entries.pop_front();
        m_Running = true;
        // Unlocked while the operation runs, so that it and other threads can post more.
        lock.unlock();
        entry.operation(entry.userData);
        lock.lock();
        m_Running = false;
        if (m_Entries.empty())
            m_Idle.notify_all();
    }
    m_Idle.notify_all();
}
