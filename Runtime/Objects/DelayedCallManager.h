// Calls on engine objects at a later game time, run by the player loop's passes: first Start
// calls, Invoke and InvokeRepeating, coroutine resumption, download polling, delayed destroys.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <new>
#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"

class PoolAllocator;

// The passes of the player loop a call may run in, and the next-frame flag.
enum DelayedCallMode
{
    kRunFixedFrameRate = 1,      // after each fixed step
    kRunDynamicFrameRate = 2,    // after Update, and again after LateUpdate
    kRunStartupFrame = 4,        // at the start of the frame
    kWaitForNextFrame = 8,       // not a pass: never before the next frame
    kAfterLoadingCompleted = 16, // once after a level load has been integrated
    kEndOfFrame = 32             // at the end of the frame, after rendering
};

typedef void DelayedCallCallback(Object* target, void* userData);
typedef void DelayedCallCleanup(void* userData);
// Non-zero when a call's user data (first) matches the one asked about (second).
typedef int DelayedCallMatch(void* callUserData, void* userData);

// Serves the call map's nodes from the manager's pool, made on first use.
template<class T>
class DelayedCallNodeAllocator
{
public:
    using value_type = T;
    template<class U>
    struct rebind
    {
        typedef DelayedCallNodeAllocator<U> other;
    };

    explicit DelayedCallNodeAllocator(PoolAllocator** pool) noexcept
        : m_Pool(pool) {}
    template<class U>
    DelayedCallNodeAllocator(const DelayedCallNodeAllocator<U>& other) noexcept
        : m_Pool(other.GetPoolSlot()) {}

    T* allocate(size_t n);
    void deallocate(T* p, size_t n) noexcept;

    PoolAllocator** GetPoolSlot() const noexcept { return m_Pool; }
    template<class U>
    bool operator==(const DelayedCallNodeAllocator<U>& other) const noexcept { return m_Pool == other.GetPoolSlot(); }
    template<class U>
    bool operator!=(const DelayedCallNodeAllocator<U>& other) const noexcept { return m_Pool != other.GetPoolSlot(); }

private:
    PoolAllocator** m_Pool;
};

void* AllocateDelayedCallNode(PoolAllocator** pool, size_t size);
void FreeDelayedCallNode(PoolAllocator** pool, void* node, size_t size);

template<class T>
T* DelayedCallNodeAllocator<T>::allocate(size_t n)
{
    void* node = AllocateDelayedCallNode(m_Pool, n * sizeof(T));
    if (node == nullptr)
        throw std::bad_alloc();
    return static_cast<T*>(node);
}

template<class T>
void DelayedCallNodeAllocator<T>::deallocate(T* p, size_t n) noexcept
{
    FreeDelayedCallNode(m_Pool, p, n * sizeof(T));
}

class DelayedCallManager : public GlobalGameManager
{
    DUROZ_DECLARE_OBJECT_CLASS(DelayedCallManager, GlobalGameManager)
public:
    // Numbers first, then pointers: 48 bytes, so that a pass walks fewer cache lines.
    struct DelayedCall
    {
        float time;
        int frame;
        float repeatRate; // not 0: the call repeats
        int object;
        int mode;
        int timeStamp;
        void* userData;
        DelayedCallCallback* callback;
        DelayedCallCleanup* cleanup;
    };
    // The calls of one time, in insertion order; a cancelled or run call leaves a dead slot (no
    // callback, which a live call always has), so that positions stay valid until the pass is over.
    struct Slot
    {
        DelayedCall call;
        bool Live() const { return call.callback != nullptr; }
    };
    using SlotVector = std::vector<Slot, stl_allocator<Slot, kMemPoolAlloc>>;
    struct Bucket
    {
        SlotVector slots;
        size_t first; // the first live slot
        size_t live;
        // While passStamp is the update counter, the slots from passEnd on were added by calls
        // made in that pass, which it skips; 0 when a repeat, which may run again, was added.
        int passStamp;
        size_t passEnd;
    };
    using Entry = std::pair<const float, Bucket>;
    // One bucket per distinct time, none empty: the calls of a frame mostly share their time,
    // so most insertions and removals touch a vector's ends instead of the tree.
    using Container = std::map<float, Bucket, std::less<float>, DelayedCallNodeAllocator<Entry>>;
    struct Position
    {
        Container::iterator bucket;
        size_t index;
        bool operator==(const Position& other) const { return bucket == other.bucket && index == other.index; }
        bool operator!=(const Position& other) const { return !(*this == other); }
    };

    DelayedCallManager(MemoryLabel label, CreationMode mode);
    ~DelayedCallManager() override;

    // Runs every call due by now whose mode shares a bit with the mask.
    virtual void Update(int modeMask);
    // Every call's cleanup, in time order, then no calls.
    void ClearAll();

    // The insertion of CallDelayed, for a manager at hand.
    void Insert(const DelayedCall& call);
    void Cancel(int objectInstanceID, DelayedCallCallback* callback, DelayedCallMatch* match, void* userData);
    void Cancel2(int objectInstanceID, DelayedCallCallback* callbackA, DelayedCallCallback* callbackB);
    bool Has(int objectInstanceID, DelayedCallCallback* callback, DelayedCallMatch* match, void* userData) const;

    int GetUpdateCounter() const { return m_UpdateCounter; }
    size_t GetCallCount() const { return m_CallCount; }

private:
    Position Begin();
    Position End();
    Position Next(Position position);
    // The first call of the given time or later.
    Position LowerBound(float time);
    DelayedCall& CallAt(const Position& position) { return position.bucket->second.slots[position.index].call; }
    // Takes the call out; the position is no longer valid.
    void Erase(const Position& position);
    // Drops the dead slots; only while no pass holds positions.
    void Compact();
    void Remove(const Position& entry);
    // Removes, with its cleanup, every call the predicate picks.
    template<class Predicate>
    void CancelWhere(Predicate picks);

    PoolAllocator* m_Pool;
    Container m_Calls;
    Container::iterator m_LastInserted; // the bucket of the last insertion, or the end
    SlotVector m_SpareSlots; // an emptied bucket's storage, for the next new one
    size_t m_CallCount;
    size_t m_DeadSlots;
    Position m_NextInUpdate;
    int m_UpdateCounter;
    int m_UpdateDepth;
};

// Runs at the start of every pass, on the main thread: the scripting bridge releases there what
// the managed finalizers queued.
using DelayedCallPassHook = void (*)();
void SetDelayedCallPassHook(DelayedCallPassHook hook);

// The delayed-call manager of global manager slot 8; null while there is none.
DelayedCallManager* GetDelayedCallManagerPtr();
// Only once one exists.
DelayedCallManager& GetDelayedCallManager();
// Puts the manager into its slot; a manager being destroyed leaves it.
void SetDelayedCallManager(DelayedCallManager* manager);

// Due at the game time now + delay (a delay of exactly 0 counts as -1, ahead of calls due
// now); a repeat rate other than 0 repeats. Without a delayed-call or time manager the call
// cannot be kept: its cleanup runs at once and the answer is false.
bool CallDelayed(DelayedCallCallback* callback, PPtr<Object> object, float delay, void* userData, float repeatRate,
                 DelayedCallCleanup* cleanup, int mode);
void CancelCallDelayed(DelayedCallManager& manager, int objectInstanceID, DelayedCallCallback* callback,
                       DelayedCallMatch* match, void* userData);
void CancelCallDelayed2(DelayedCallManager& manager, int objectInstanceID, DelayedCallCallback* callbackA,
                        DelayedCallCallback* callbackB);
bool HasDelayedCall(DelayedCallManager& manager, int objectInstanceID, DelayedCallCallback* callback,
                    DelayedCallMatch* match, void* userData);
// Destroys the object, with the immediate destroy's rules, once the delay has passed.
void DestroyObjectDelayed(Object* object, float delay);
