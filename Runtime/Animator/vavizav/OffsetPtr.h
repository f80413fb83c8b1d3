// A relative pointer: the distance from its own address to its target, so that a record and
// everything it points to can be copied byte for byte to another address and stay valid.
// No absolute cache word is kept: constants are shared read-only by concurrent jobs, and the
// offset alone is the whole field, as wide as a native pointer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vavizav
{
    template<class T>
    class OffsetPtr
    {
    public:
        using value_type = T;

        OffsetPtr()
            : m_Offset(0) {}
        // Copying the field alone would point somewhere else; records move only as a whole.
        OffsetPtr(const OffsetPtr&) = delete;
        OffsetPtr& operator=(const OffsetPtr&) = delete;

        OffsetPtr& operator=(T* target)
        {
            m_Offset = target != nullptr ? reinterpret_cast<intptr_t>(target) - reinterpret_cast<intptr_t>(this) : 0;
            return *this;
        }

        T* Get() const
        {
            if (m_Offset == 0)
                return nullptr;
            return reinterpret_cast<T*>(reinterpret_cast<intptr_t>(this) + m_Offset);
        }
        bool IsNull() const { return m_Offset == 0; }
        intptr_t GetOffset() const { return m_Offset; }

        T* operator->() const { return Get(); }
        T& operator*() const { return *Get(); }
        T& operator[](size_t index) const { return Get()[index]; }
        explicit operator bool() const { return m_Offset != 0; }

    private:
        intptr_t m_Offset;
    };

    template<class T>
    T* PointerTarget(T* pointer) { return pointer; }
    template<class T>
    T* PointerTarget(const OffsetPtr<T>& pointer) { return pointer.Get(); }
    template<class T>
    void SetPointerTarget(T*& pointer, T* target) { pointer = target; }
    template<class T>
    void SetPointerTarget(OffsetPtr<T>& pointer, T* target) { pointer = target; }

    template<class Pointer>
    struct PointeeOf;
    template<class T>
    struct PointeeOf<T*>
    {
        using type = T;
    };
    template<class T>
    struct PointeeOf<OffsetPtr<T>>
    {
        using type = T;
    };
}
