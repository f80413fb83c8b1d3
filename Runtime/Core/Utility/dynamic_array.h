// Growable array whose elements live under a memory label. It may also point at memory
// someone else provides ("not owned"); such memory is never freed or reallocated by the array,
// growing copies the elements into owned memory first.
// An allocation the array cannot make (the allocator has no memory, or more elements than the
// capacity field holds) is reported and leaves the array as it was: reserve, resize_* and assign
// answer false, and an append that cannot grow throws std::bad_alloc, as operator new does.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>
#include "Runtime/Core/Memory/MemoryManager.h"

// Logs that an array of the label could not be given room for count elements of the size.
void ReportDynamicArrayCapacityExceeded(uint64_t count, size_t elementSize, MemoryLabel label);

template<class T>
class dynamic_array
{
public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;
    using size_type = uint32_t;

    dynamic_array()
        : m_Data(nullptr)
        , m_Label(kMemDynamicArray)
        , m_Size(0)
        , m_Capacity(0) {}
    explicit dynamic_array(MemoryLabel label)
        : m_Data(nullptr)
        , m_Label(label)
        , m_Size(0)
        , m_Capacity(0) {}

    // A copy always owns its memory, under the source's label.
    dynamic_array(const dynamic_array& other)
        : m_Data(nullptr)
        , m_Label(other.m_Label)
        , m_Size(0)
        , m_Capacity(0)
    {
        assign(other.begin(), other.end());
    }

    dynamic_array(dynamic_array&& other) noexcept
        : m_Data(other.m_Data)
        , m_Label(other.m_Label)
        , m_Size(other.m_Size)
        , m_Capacity(other.m_Capacity)
    {
        other.m_Data = nullptr;
        other.m_Size = 0;
        other.m_Capacity = 0;
    }

    ~dynamic_array() { clear(); }

    dynamic_array& operator=(const dynamic_array& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }

    dynamic_array& operator=(dynamic_array&& other) noexcept
    {
        if (this != &other)
        {
            clear();
            m_Data = other.m_Data;
            m_Label = other.m_Label;
            m_Size = other.m_Size;
            m_Capacity = other.m_Capacity;
            other.m_Data = nullptr;
            other.m_Size = 0;
            other.m_Capacity = 0;
        }
        return *this;
    }

    size_type size() const { return m_Size; }
    size_type capacity() const { return m_Capacity & kCapacityMask; }
    bool empty() const { return m_Size == 0; }
    bool owns_data() const { return (m_Capacity & kNotOwnedBit) == 0; }
    MemoryLabel get_memory_label() const { return m_Label; }
    // Only while the array holds no owned memory: the label frees what it allocated.
    void set_memory_label(MemoryLabel label) { m_Label = label; }

    T* data() { return m_Data; }
    const T* data() const { return m_Data; }
    iterator begin() { return m_Data; }
    iterator end() { return m_Data + m_Size; }
    const_iterator begin() const { return m_Data; }
    const_iterator end() const { return m_Data + m_Size; }
    T& operator[](size_t i) { return m_Data[i]; }
    const T& operator[](size_t i) const { return m_Data[i]; }
    T& front() { return m_Data[0]; }
    const T& front() const { return m_Data[0]; }
    T& back() { return m_Data[m_Size - 1]; }
    const T& back() const { return m_Data[m_Size - 1]; }

    T& push_back(const T& value)
    {
        if (m_Size + 1 > capacity())
        {
            // value may be one of our own elements: copy it before the memory moves.
            T copy(value);
            grow_or_throw(m_Size + 1);
            new (m_Data + m_Size) T(std::move(copy));
        }
        else
        {
            new (m_Data + m_Size) T(value);
        }
        return m_Data[m_Size++];
    }

    template<class... Args>
    T& emplace_back(Args&&... args)
    {
        grow_or_throw(m_Size + 1);
        new (m_Data + m_Size) T(std::forward<Args>(args)...);
        return m_Data[m_Size++];
    }

    void pop_back()
    {
        m_Size--;
        m_Data[m_Size].~T();
    }

    // False, with the array unchanged, when the room cannot be had.
    bool reserve(size_type n)
    {
        if (capacity() >= n)
            return true;
        if (n > kCapacityMask)
        {
            ReportDynamicArrayCapacityExceeded(n, sizeof(T), m_Label);
            return false;
        }
        if (!owns_data())
        {
            // Foreign memory stays as it is: its elements are copied, not moved.
            T* fresh = static_cast<T*>(AllocateWithLabel(sizeof(T) * (size_t)n, alignof(T), m_Label, 0, "", __LINE__));
            if (fresh == nullptr)
                return false;
            for (size_type i = 0; i < m_Size; i++)
                new (fresh + i) T(m_Data[i]);
            m_Data = fresh;
        }
        else if (!std::is_trivially_copyable<T>::value)
        {
            // Reallocation moves bytes, which only plain data survives.
            T* fresh = static_cast<T*>(AllocateWithLabel(sizeof(T) * (size_t)n, alignof(T), m_Label, 0, "", __LINE__));
            if (fresh == nullptr)
                return false;
            for (size_type i = 0; i < m_Size; i++)
            {
                new (fresh + i) T(std::move(m_Data[i]));
                m_Data[i].~T();
            }
            if (m_Data != nullptr)
                FreeWithLabel(m_Data, m_Label);
            m_Data = fresh;
        }
        else if (m_Data == nullptr)
        {
            // A first allocation: temporary memory then takes the stack's inline path.
            m_Data = static_cast<T*>(AllocateWithLabel(sizeof(T) * (size_t)n, alignof(T), m_Label, 0, "", __LINE__));
            if (m_Data == nullptr)
                return false;
        }
        else
        {
            // A failed reallocation keeps the old block.
            T* moved = static_cast<T*>(ReallocateWithLabel(m_Data, sizeof(T) * (size_t)n, alignof(T), m_Label, 0, "", __LINE__));
            if (moved == nullptr)
                return false;
            m_Data = moved;
        }
        m_Capacity = n;
        return true;
    }

    // Elements beyond the old size are left unconstructed: plain data only.
    bool resize_uninitialized(size_type n)
    {
        static_assert(std::is_trivially_destructible<T>::value, "resize_uninitialized needs plain data");
        if (n > capacity() && !reserve(n))
            return false;
        m_Size = n;
        return true;
    }

    bool resize_initialized(size_type n, const T& value = T())
    {
        if (n > capacity() && !reserve(n))
            return false;
        // Bytes by memset: the element loop is the debug build's cost for pixel and file buffers.
        if constexpr (sizeof(T) == 1 && std::is_trivially_copyable<T>::value)
        {
            if (n > m_Size)
                memset(static_cast<void*>(m_Data + m_Size), *reinterpret_cast<const unsigned char*>(&value), n - m_Size);
        }
        else
        {
            for (size_type i = m_Size; i < n; i++)
                new (m_Data + i) T(value);
        }
        for (size_type i = n; i < m_Size; i++)
            m_Data[i].~T();
        m_Size = n;
        return true;
    }

    template<class InputIt>
    bool assign(InputIt first, InputIt last)
    {
        if constexpr (std::is_pointer<InputIt>::value)
        {
            if (m_Data != nullptr && first >= m_Data && first < m_Data + m_Size)
            {
                dynamic_array<T> copy(m_Label);
                return copy.assign(first, last) && assign(copy.begin(), copy.end());
            }
        }
        const uint64_t count = (uint64_t)std::distance(first, last);
        if (count > kCapacityMask)
        {
            ReportDynamicArrayCapacityExceeded(count, sizeof(T), m_Label);
            return false;
        }
        size_type n = (size_type)count;
        // Room first: an array that cannot get it keeps its elements.
        if (n > capacity() && !reserve(n))
            return false;
        destroy_elements();
        if constexpr (std::is_pointer<InputIt>::value && std::is_trivially_copyable<T>::value &&
                      std::is_same<typename std::remove_cv<typename std::remove_pointer<InputIt>::type>::type, T>::value)
        {
            if (n != 0)
                memcpy(static_cast<void*>(m_Data), static_cast<const void*>(first), sizeof(T) * n);
        }
        else
        {
            for (T* p = m_Data; first != last; ++first, ++p)
                new (p) T(*first);
        }
        m_Size = n;
        return true;
    }

    // Points the array at foreign memory [first, last) without taking ownership.
    void assign_external(T* first, T* last)
    {
        clear();
        m_Data = first;
        m_Size = (size_type)(last - first);
        m_Capacity = m_Size | kNotOwnedBit;
    }

    iterator insert(iterator pos, const T& value) { return insert(pos, &value, &value + 1); }

    iterator insert(iterator pos, const T* first, const T* last)
    {
        size_type index = (size_type)(pos - m_Data);
        size_type count = (size_type)(last - first);
        if (count == 0)
            return m_Data + index;
        // The source may lie inside this array; keep a copy before any reallocation.
        dynamic_array<T> source(m_Label);
        bool overlaps = m_Data != nullptr && first >= m_Data && first < m_Data + m_Size;
        if (overlaps)
        {
            source.assign(first, last);
            first = source.begin();
            last = source.end();
        }
        grow_or_throw(uint64_t(m_Size) + count);
        T* at = m_Data + index;
        size_type tail = m_Size - index;
        if (std::is_trivially_copyable<T>::value)
        {
            if (tail != 0)
                memmove(static_cast<void*>(at + count), static_cast<const void*>(at), sizeof(T) * tail);
        }
        else
        {
            for (size_type i = tail; i > 0; i--)
            {
                new (at + count + i - 1) T(std::move(at[i - 1]));
                at[i - 1].~T();
            }
        }
        if (std::is_trivially_copyable<T>::value)
            memcpy(static_cast<void*>(at), static_cast<const void*>(first), sizeof(T) * count);
        else
        {
            for (size_type i = 0; i < count; i++)
                new (at + i) T(first[i]);
        }
        m_Size += count;
        return at;
    }

    iterator erase(iterator pos) { return erase(pos, pos + 1); }

    iterator erase(iterator first, iterator last)
    {
        size_type count = (size_type)(last - first);
        std::move(last, end(), first);
        for (size_type i = m_Size - count; i < m_Size; i++)
            m_Data[i].~T();
        m_Size -= count;
        return first;
    }

    // Frees owned memory; foreign memory is only let go of.
    void clear()
    {
        destroy_elements();
        if (owns_data() && m_Data != nullptr)
            FreeWithLabel(m_Data, m_Label);
        m_Data = nullptr;
        m_Size = 0;
        m_Capacity = 0;
    }

    void swap(dynamic_array& other)
    {
        std::swap(m_Data, other.m_Data);
        std::swap(m_Label, other.m_Label);
        std::swap(m_Size, other.m_Size);
        std::swap(m_Capacity, other.m_Capacity);
    }

private:
    enum : uint32_t
    {
        kNotOwnedBit = 0x80000000u,
        kCapacityMask = 0x7fffffffu
    };

    // Doubles from the capacity word shifted left, so a not-owned array grows from its
    // capacity too; never past the 31 bits the capacity field holds.
    bool grow_for(uint64_t needed)
    {
        if (needed <= capacity())
            return true;
        if (needed > kCapacityMask)
        {
            ReportDynamicArrayCapacityExceeded(needed, sizeof(T), m_Label);
            return false;
        }
        uint64_t doubled = (uint64_t)(uint32_t)(m_Capacity << 1);
        uint64_t n = doubled > needed ? doubled : needed;
        if (n < 1)
            n = 1;
        if (n > kCapacityMask)
            n = kCapacityMask;
        return reserve((size_type)n);
    }

    void grow_or_throw(uint64_t needed)
    {
        if (!grow_for(needed))
            throw std::bad_alloc();
    }

    // Elements in foreign memory belong to its provider.
    void destroy_elements()
    {
        if (!std::is_trivially_destructible<T>::value && owns_data())
        {
            for (size_type i = 0; i < m_Size; i++)
                m_Data[i].~T();
        }
        m_Size = 0;
    }

    T* m_Data;
    MemoryLabel m_Label;
    uint32_t m_Size;
    uint32_t m_Capacity;
};
