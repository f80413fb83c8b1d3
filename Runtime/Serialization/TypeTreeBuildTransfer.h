// The type-tree build: runs a class's field walk and records every field as a node.
#pragma once

#include <cstddef>
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/TransferBase.h"
#include "Runtime/Serialization/TypeTree.h"

// Each Transfer call opens a node, lets the type's traits describe its content through this same
// object, then closes the node. Values are not recorded, only names, types, sizes and flags.
class TypeTreeBuildTransfer : public TransferBase
{
public:
    // objectBase/objectSize: the object the tree describes, for the fields' byte offsets.
    TypeTreeBuildTransfer(TypeTree& root, int flags, const void* objectBase, size_t objectSize);

    bool IsTypeTreeTransfer() const { return true; }

    template<class T>
    void Transfer(T& data, const char* name, int metaFlags = 0)
    {
        BeginTransfer(name, SerializeTraits<T>::GetTypeString(), &data, metaFlags);
        SerializeTraits<T>::Transfer(data, *this);
        EndTransfer();
    }
    // For a field whose recorded type name must differ from the one its traits give; the content
    // is still walked by the traits of T.
    template<class T>
    void TransferWithTypeString(T& data, const char* name, const char* typeName, int metaFlags = 0)
    {
        BeginTransfer(name, typeName, &data, metaFlags);
        SerializeTraits<T>::Transfer(data, *this);
        EndTransfer();
    }

    // Writes to the open node, so it has to run between the begin and end calls of a leaf field.
    template<class T>
    void TransferBasicData(T&) { m_Current->m_ByteSize = static_cast<int32_t>(sizeof(T)); }

    // One default-made element stands for all of them, so an empty container gives the same tree
    // as a full one. The element type must be default constructible.
    template<class T>
    void TransferSTLStyleArray(T& data, int metaFlags = 0)
    {
        // decltype does not evaluate its operand, so begin() is not called and nothing is
        // dereferenced.
        typedef typename std::remove_const<typename std::remove_reference<decltype(*data.begin())>::type>::type Element;
        BeginArrayTransfer("Array", "Array", nullptr, metaFlags);
        Element element = Element();
        Transfer(element, "data");
        EndArrayTransfer();
    }
    template<class T>
    void TransferSTLStyleSet(T&, int metaFlags = 0)
    {
        typename T::value_type element = typename T::value_type();
        BeginArrayTransfer("Array", "Array", nullptr, metaFlags);
        Transfer(element, "data");
        EndArrayTransfer();
    }
    // The pair is built from key_type because a map's value_type has a const key, while Transfer
    // takes a reference it may write through.
    template<class T>
    void TransferSTLStyleMap(T&, int metaFlags = 0)
    {
        std::pair<typename T::key_type, typename T::mapped_type> element = std::pair<typename T::key_type, typename T::mapped_type>();
        BeginArrayTransfer("Array", "Array", nullptr, metaFlags);
        Transfer(element, "data");
        EndArrayTransfer();
    }
    template<class T>
    void TransferResourceImageArray(T& data, int metaFlags = 0) { TransferSTLStyleArray(data, metaFlags); }

    void TransferTypeless(unsigned* byteSize, const char* name, int metaFlags = 0);
    // The bytes themselves add nothing to the tree.
    void TransferTypelessData(unsigned, const void*, int = 0) {}

    TypeTree& BeginTransfer(const char* name, const char* typeName, const void* address, int metaFlags);
    void EndTransfer();
    void BeginArrayTransfer(const char* name, const char* typeName, const void* sizeAddress, int metaFlags);
    void EndArrayTransfer();
    void SetVersion(int version);
    void Align();

private:
    TypeTree* m_Root;
    // The open node; null before the root is begun and again after it has ended.
    TypeTree* m_Current;
    const char* m_ObjectBase;
    size_t m_ObjectSize;
    // Taken when a node begins, so a father is numbered before its children.
    int32_t m_NextIndex;
};
