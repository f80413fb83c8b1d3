// How vavizav constants go through the transfers. One field walk per record serves the file
// form (binary read and write, type tree) and the blob form (blob writer and its size pass):
// - a record reached through a pointer is stored inline under an "OffsetPtr" node with one
//   child "data", always present: a null one is written as a new record, and a read always
//   allocates one;
// - a counted array is one "vector" field (count, then the elements) in the file form and
//   {count, pointer} in the blob form;
// - a fixed array is a "staticvector" (count, then the elements) in the file form and its bare
//   elements in the blob form.
// Reads allocate from the allocator of the innermost ConstantTransferScope, which the owner of
// the constant opens before transferring it. Stored counts are bounded by the bytes left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include "Runtime/Animator/vavizav/Allocator.h"
#include "Runtime/Animator/vavizav/OffsetPtr.h"

class BinaryReadTransfer;
class BinaryWriteTransfer;
class TypeTreeBuildTransfer;
class PPtrRemapTransfer;
class BlobWriteTransfer;
class BlobSizeTransfer;

namespace vavizav
{
    // Points the reads of this thread at an allocator until it ends.
    class ConstantTransferScope
    {
    public:
        explicit ConstantTransferScope(memory::Allocator& allocator);
        ~ConstantTransferScope();
        ConstantTransferScope(const ConstantTransferScope&) = delete;
        ConstantTransferScope& operator=(const ConstantTransferScope&) = delete;

        // Null outside every scope: a read then allocates nothing and reports the object corrupt.
        static memory::Allocator* Current();

    private:
        memory::Allocator* m_Previous;
    };

namespace transfer
{
    template<class TransferFunction>
    constexpr bool kIsTypeTree = std::is_same<TransferFunction, TypeTreeBuildTransfer>::value;
    template<class TransferFunction>
    constexpr bool kIsRead = std::is_same<TransferFunction, BinaryReadTransfer>::value;
    template<class TransferFunction>
    constexpr bool kIsWrite = std::is_same<TransferFunction, BinaryWriteTransfer>::value;
    template<class TransferFunction>
    constexpr bool kIsRemap = std::is_same<TransferFunction, PPtrRemapTransfer>::value;
    template<class TransferFunction>
    constexpr bool kIsBlob = std::is_same<TransferFunction, BlobWriteTransfer>::value || std::is_same<TransferFunction, BlobSizeTransfer>::value;

    // Memory for a read could not be had, or the data contradicts itself: the object is
    // reported corrupt and the reader yields zeros from here on.
    template<class TransferFunction>
    void FailRead(TransferFunction& transfer)
    {
        transfer.GetCachedReader().ReportCorruption(0);
    }

    // Where an array of T is allocated: 16 for vector elements, 1 for bools, else 4 (or more
    // when the type needs it).
    template<class T>
    constexpr size_t ArrayAlignment()
    {
        return std::is_same<T, bool>::value ? 1 : (alignof(T) > 4 ? alignof(T) : 4);
    }

    template<class T>
    T* AllocateRecords(memory::Allocator& allocator, size_t count)
    {
        void* memory = allocator.Allocate(sizeof(T) * count, ArrayAlignment<T>());
        if (memory == nullptr)
            return nullptr;
        T* records = static_cast<T*>(memory);
        for (size_t i = 0; i < count; i++)
            new (records + i) T();
        return records;
    }

    // A record: a node of its type in the type tree; the other kinds walk the members only.
    template<class TransferFunction, class Members>
    void Node(TransferFunction& transfer, const char* name, const char* type, Members&& members)
    {
        if constexpr (kIsTypeTree<TransferFunction>)
        {
            transfer.BeginTransfer(name, type, nullptr, 0);
            members();
            transfer.EndTransfer();
        }
        else
            members();
    }

    // The element node of an array in the type tree, described by a new element.
    template<class T, class TypeTreeTransfer, class Element>
    void ArrayTree(TypeTreeTransfer& transfer, const char* name, const char* container, int meta, Element&& element)
    {
        transfer.BeginTransfer(name, container, nullptr, meta);
        transfer.BeginArrayTransfer("Array", "Array", nullptr, 0);
        T sample{};
        element(sample, "data");
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
    }

    // The default element walk: the element's own transfer.
    template<class TransferFunction>
    auto PlainElement(TransferFunction& transfer)
    {
        return [&transfer](auto& value, const char* name) { transfer.Transfer(value, name); };
    }

    // The blob form of a pointer field: count records at the target (none when null or 0).
    template<class T>
    struct BlobPointerField
    {
        T* target;
        uint32_t count;
    };

    template<class TransferFunction, class T>
    void BlobPointer(TransferFunction& transfer, T* target, uint32_t count)
    {
        BlobPointerField<T> field = { target, target != nullptr ? count : 0u };
        transfer.Transfer(field);
    }

    // A fixed-capacity array kept inline. The file form stores its capacity as the count; a read
    // keeps the first capacity elements, leaves the rest of a short one at its new values and
    // reads surplus elements into a scratch element, so the stream stays in step.
    template<class TransferFunction, class T, size_t N, class Element>
    void StaticVector(TransferFunction& transfer, T (&data)[N], const char* name, size_t minimumSize, Element&& element)
    {
        if constexpr (kIsTypeTree<TransferFunction>)
            ArrayTree<T>(transfer, name, "staticvector", 0, element);
        else if constexpr (kIsBlob<TransferFunction>)
        {
            for (T& value : data)
                transfer.Transfer(value);
        }
        else if constexpr (kIsWrite<TransferFunction>)
        {
            transfer.WriteArraySize(static_cast<int32_t>(N));
            for (T& value : data)
                element(value, nullptr);
        }
        else if constexpr (kIsRead<TransferFunction>)
        {
            int32_t count = 0;
            transfer.ReadArraySize(count);
            if (!transfer.ValidateArraySize(count, minimumSize))
                return;
            for (int32_t i = 0; i < count; i++)
            {
                if (static_cast<size_t>(i) < N)
                    element(data[i], nullptr);
                else
                {
                    T spare{};
                    element(spare, nullptr);
                }
            }
        }
    }

    template<class TransferFunction, class T, size_t N>
    void StaticVector(TransferFunction& transfer, T (&data)[N], const char* name)
    {
        StaticVector(transfer, data, name, sizeof(T), PlainElement(transfer));
    }

    // A counted array: {count, pointer to count elements}, stored as one "vector" field. A bool
    // array is followed by alignment to 4.
    template<class TransferFunction, class Pointer, class Element>
    void BlobVector(TransferFunction& transfer, uint32_t& count, Pointer& data, const char* name, size_t minimumSize, Element&& element)
    {
        using T = typename PointeeOf<Pointer>::type;
        constexpr bool kBools = std::is_same<T, bool>::value;
        if constexpr (kIsTypeTree<TransferFunction>)
        {
            ArrayTree<T>(transfer, name, "vector", 0, element);
            if (kBools)
                transfer.Align();
        }
        else if constexpr (kIsBlob<TransferFunction>)
        {
            transfer.Transfer(count);
            BlobPointer(transfer, PointerTarget(data), count);
        }
        else if constexpr (kIsWrite<TransferFunction>)
        {
            T* elements = PointerTarget(data);
            transfer.WriteArraySize(elements != nullptr ? static_cast<int32_t>(count) : 0);
            for (uint32_t i = 0; elements != nullptr && i < count; i++)
                element(elements[i], nullptr);
            if (kBools)
                transfer.Align();
        }
        else if constexpr (kIsRead<TransferFunction>)
        {
            int32_t stored = 0;
            transfer.ReadArraySize(stored);
            count = 0;
            SetPointerTarget(data, static_cast<T*>(nullptr));
            if (transfer.ValidateArraySize(stored, minimumSize) && stored != 0)
            {
                memory::Allocator* allocator = ConstantTransferScope::Current();
                T* elements = allocator != nullptr ? AllocateRecords<T>(*allocator, static_cast<size_t>(stored)) : nullptr;
                if (elements == nullptr)
                {
                    FailRead(transfer);
                    return;
                }
                SetPointerTarget(data, elements);
                count = static_cast<uint32_t>(stored);
                for (uint32_t i = 0; i < count; i++)
                    element(elements[i], nullptr);
            }
            if (kBools)
                transfer.Align();
        }
    }

    template<class TransferFunction, class Pointer>
    void BlobVector(TransferFunction& transfer, uint32_t& count, Pointer& data, const char* name, size_t minimumSize)
    {
        BlobVector(transfer, count, data, name, minimumSize, PlainElement(transfer));
    }

    // A record reached through a pointer, stored inline under one child "data".
    template<class TransferFunction, class Pointer, class Members>
    void OffsetPtrField(TransferFunction& transfer, Pointer& target, const char* name, const char* type, Members&& members)
    {
        using T = typename PointeeOf<Pointer>::type;
        if constexpr (kIsRemap<TransferFunction>)
            return;
        else if constexpr (kIsBlob<TransferFunction>)
            BlobPointer(transfer, PointerTarget(target), 1);
        else
        {
            T* record = PointerTarget(target);
            if constexpr (kIsRead<TransferFunction>)
            {
                if (record == nullptr)
                {
                    memory::Allocator* allocator = ConstantTransferScope::Current();
                    record = allocator != nullptr ? AllocateRecords<T>(*allocator, 1) : nullptr;
                    if (record == nullptr)
                    {
                        FailRead(transfer);
                        return;
                    }
                    SetPointerTarget(target, record);
                }
                Node(transfer, name, "OffsetPtr", [&] { Node(transfer, "data", type, [&] { members(*record); }); });
            }
            else
            {
                // Writing never changes the constant: a missing record is described by a new one.
                if (record == nullptr || kIsTypeTree<TransferFunction>)
                {
                    T standIn{};
                    Node(transfer, name, "OffsetPtr", [&] { Node(transfer, "data", type, [&] { members(standIn); }); });
                }
                else
                    Node(transfer, name, "OffsetPtr", [&] { Node(transfer, "data", type, [&] { members(*record); }); });
            }
        }
    }

    // The same for a record type with a field walk of its own.
    template<class TransferFunction, class Pointer>
    void OffsetPtrField(TransferFunction& transfer, Pointer& target, const char* name)
    {
        using T = typename PointeeOf<Pointer>::type;
        OffsetPtrField(transfer, target, name, T::GetTypeString(), [&](T& record) { record.Transfer(transfer); });
    }

    // A counted array of pointers to records allocated one by one: a "vector" of "OffsetPtr"
    // elements, each holding its record inline.
    template<class TransferFunction, class T>
    void PointerVector(TransferFunction& transfer, uint32_t& count, OffsetPtr<OffsetPtr<T>>& data, const char* name)
    {
        BlobVector(transfer, count, data, name, 4, [&transfer](OffsetPtr<T>& element, const char* elementName) {
            OffsetPtrField(transfer, element, elementName != nullptr ? elementName : "data");
        });
    }
}
}

template<class T>
struct BlobAlignment;
template<class T>
struct SerializeTraits;

// A pointer field of the blob form is as wide as a native pointer and aligned like one.
template<class T>
struct BlobAlignment<vavizav::transfer::BlobPointerField<T>>
{
    enum
    {
        value = alignof(vavizav::OffsetPtr<T>)
    };
};

// An element of a pointer array in the blob form: a pointer to one record.
template<class T>
struct BlobAlignment<vavizav::OffsetPtr<T>>
{
    enum
    {
        value = alignof(vavizav::OffsetPtr<T>)
    };
};

template<class T>
struct SerializeTraits<vavizav::OffsetPtr<T>>
{
    static const char* GetTypeString() { return "OffsetPtr"; }
    template<class TransferFunction>
    static void Transfer(vavizav::OffsetPtr<T>& data, TransferFunction& transfer)
    {
        transfer.TransferRelativePointer(data.Get(), data.IsNull() ? 0u : 1u);
    }
    enum
    {
        kIsBasicType = 0
    };
    enum
    {
        kMinimumSerializedSize = 4
    };
};

template<class T>
struct SerializeTraits<vavizav::transfer::BlobPointerField<T>>
{
    static const char* GetTypeString() { return "OffsetPtr"; }
    template<class TransferFunction>
    static void Transfer(vavizav::transfer::BlobPointerField<T>& data, TransferFunction& transfer)
    {
        transfer.TransferRelativePointer(data.target, data.count);
    }
    enum
    {
        kIsBasicType = 0
    };
    enum
    {
        kMinimumSerializedSize = 4
    };
};
