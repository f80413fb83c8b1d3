// Work that completes later, as script code sees it: polled for is-done and progress,
// prioritised, and waited on by a behaviour's coroutine. Reference counted; the last release
// deletes it.
#pragma once

#include <atomic>
#include <cstdint>

class Object;

class AsyncOperation
{
public:
    typedef void CoroutineCallback(Object* target, void* userData);
    typedef void CoroutineCleanup(void* userData);

    // One reference, held by the creator.
    AsyncOperation();
    virtual ~AsyncOperation();

    virtual bool IsDone() = 0;
    virtual float GetProgress() = 0;
    virtual int GetPriority() { return 0; }
    virtual void SetPriority(int) {}
    virtual bool GetAllowSceneActivation() { return true; }
    virtual void SetAllowSceneActivation(bool) {}

    // From any thread.
    void Retain();
    void Release();
    // Drops one reference unless it is the last; false, changing nothing, for the last one,
    // whose release deletes the operation and so belongs on the main thread.
    bool ReleaseUnlessLast();
    int GetRetainCount() const { return m_RefCount.load(); }

    // Both callbacks are given together; target is the waiting behaviour (null for none).
    void SetCoroutineCallback(CoroutineCallback* completion, Object* target, void* userData, CoroutineCleanup* cleanup);
    bool HasCoroutineCallback() const { return m_CoroutineCallback != nullptr; }
    // Main thread, once: completion when the target still exists, then cleanup.
    void InvokeCoroutine();
    // Cleanup only: the operation will never complete.
    void CleanCoroutine();

private:
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    std::atomic<int> m_RefCount;
    CoroutineCallback* m_CoroutineCallback;
    CoroutineCleanup* m_CoroutineCleanup;
    void* m_UserData;
    int32_t m_CoroutineTarget;
};

// The operations the preload thread runs: Perform on the loading thread, then, when asked
// for, IntegrateMainThread on the main thread.
class PreloadManagerOperation : public AsyncOperation
{
public:
    PreloadManagerOperation();

    bool IsDone() override { return m_IsDone.load(std::memory_order_acquire); }
    float GetProgress() override { return m_Progress; }
    int GetPriority() override { return m_Priority.load(); }
    void SetPriority(int priority) override { m_Priority.store(priority); }

    virtual void Perform() = 0;
    virtual void IntegrateMainThread() = 0;
    virtual bool NeedsMainThreadIntegration() = 0;
    virtual bool MustCompleteNextFrame() { return false; }

    // Written by one thread at a time: the loading thread while it reads, then the main thread.
    void SetProgress(float progress) { m_Progress = progress; }
    float* GetProgressPointer() { return &m_Progress; }
    // Progress first: a reader that sees is-done sees the final progress.
    void SetDone();

private:
    std::atomic<int> m_Priority;
    std::atomic<bool> m_IsDone;
    float m_Progress;
};
