// Holds any lock with Lock() and Unlock() for the rest of a scope.
#pragma once

template<class Lockable>
class ScopedLock
{
public:
    explicit ScopedLock(Lockable& lockable)
        : m_Lockable(lockable) { m_Lockable.Lock(); }
    ~ScopedLock() { m_Lockable.Unlock(); }

private:
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;
    Lockable& m_Lockable;
};
