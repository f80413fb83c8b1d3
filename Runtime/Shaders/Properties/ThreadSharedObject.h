// Reference-counted base of objects shared between owners (property sheets, programs). The
// count starts at 1 with the creator's reference; the last Release deletes the object.
#pragma once

#include <atomic>
#include "Runtime/Core/Memory/MemoryManager.h"

class ThreadSharedObject
{
public:
    explicit ThreadSharedObject(MemoryLabel label = kMemShader)
        : m_RefCount(1)
        , m_Label(label) {}
    // A copy is a new object: it starts with its own single reference.
    ThreadSharedObject(const ThreadSharedObject& other)
        : m_RefCount(1)
        , m_Label(other.m_Label) {}
    ThreadSharedObject& operator=(const ThreadSharedObject&) = delete;

    void AddRef() const { m_RefCount.fetch_add(1, std::memory_order_acq_rel); }
    // The object must have come from DUROZ_NEW with the label it was constructed with.
    void Release() const
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            DUROZ_DELETE(const_cast<ThreadSharedObject*>(this), m_Label);
    }
    int GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }

protected:
    virtual ~ThreadSharedObject() {}

private:
    template<class T>
    friend void DeleteWithLabel(T* ptr, MemoryLabel label);

    mutable std::atomic<int> m_RefCount;
    MemoryLabel m_Label;
};
