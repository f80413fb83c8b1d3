// What an engine class's .cpp needs to write its field walk: the four transfers, the reference
// transfer, and the macros that route Object's four transfer operations to the walk. The class
// body declares the walk with DUROZ_DECLARE_SERIALIZE (BaseObject.h), so that its header need
// not compile the transfers.
//
//   Foo.h:   class Foo : public NamedObject { DUROZ_DECLARE_OBJECT_CLASS(Foo, NamedObject) DUROZ_DECLARE_SERIALIZE() ... };
//   Foo.cpp: template<class TransferFunction> void Foo::Transfer(TransferFunction& transfer) { Super::Transfer(transfer); TRANSFER(m_Bar); }
//            DUROZ_IMPLEMENT_SERIALIZE(Foo)
#pragma once

#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialization/BinaryReadTransfer.h"
#include "Runtime/Serialization/BinaryWriteTransfer.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

// A reference is two int32: (file ID, path ID) in serialized-file mode, else (instance ID, 0).
template<class T>
void TransferPPtr(PPtr<T>& reference, BinaryWriteTransfer& transfer)
{
    int32_t fileID = 0;
    int32_t pathID = 0;
    SerializedIdentifierRemapper* remapper = transfer.GetIdentifierRemapper();
    if (remapper != nullptr && transfer.NeedsInstanceIDRemapping())
        remapper->InstanceIDToSerializedObjectIdentifier(reference.GetInstanceID(), fileID, pathID);
    else
        reference.GetSerializedIdentifier(transfer.GetFlags(), fileID, pathID);
    transfer.TransferBasicData(fileID);
    transfer.TransferBasicData(pathID);
}

// Read references stay unresolved (ID | 1) until first use.
template<class T>
void TransferPPtr(PPtr<T>& reference, BinaryReadTransfer& transfer)
{
    int32_t fileID = 0;
    int32_t pathID = 0;
    transfer.TransferBasicData(fileID);
    transfer.TransferBasicData(pathID);
    reference.SetFromSerializedIdentifier(transfer.GetFlags(), fileID, pathID);
}

template<class T>
void TransferPPtr(PPtr<T>& reference, PPtrRemapTransfer& transfer)
{
    const int32_t result = transfer.GenerateInstanceID(reference.GetInstanceID());
    if (transfer.NeedsWriteBack())
        reference.SetInstanceID(result);
}

template<class T>
void TransferPPtr(PPtr<T>&, TypeTreeBuildTransfer& transfer)
{
    int32_t id = 0;
    transfer.BeginTransfer("m_FileID", "int", nullptr, kHideInEditorMask);
    transfer.TransferBasicData(id);
    transfer.EndTransfer();
    transfer.BeginTransfer("m_PathID", "int", nullptr, kHideInEditorMask);
    transfer.TransferBasicData(id);
    transfer.EndTransfer();
}

template<class T>
template<class TransferFunction>
void PPtr<T>::Transfer(TransferFunction& transfer)
{
    TransferPPtr(*this, transfer);
}

template<class T>
struct SerializeTraits<PPtr<T>>
{
    static const char* GetTypeString() { return PPtr<T>::GetTypeString(); }
    template<class TransferFunction>
    static void Transfer(PPtr<T>& data, TransferFunction& transfer) { data.Transfer(transfer); }
    enum
    {
        kIsBasicType = 0
    };
    enum
    {
        kMinimumSerializedSize = 8
    };
};

// In the class's .cpp, after the definition of its Transfer template; Name is qualified as
// needed (Duroz::GameObject).
#define DUROZ_IMPLEMENT_SERIALIZE(Name)                                                       \
    void Name::VirtualRedirectTransfer(BinaryWriteTransfer& transfer) { Transfer(transfer); } \
    void Name::VirtualRedirectTransfer(BinaryReadTransfer& transfer) { Transfer(transfer); }  \
    void Name::VirtualRedirectTransfer(PPtrRemapTransfer& transfer) { Transfer(transfer); }   \
    void Name::VirtualRedirectTransfer(TypeTreeBuildTransfer& transfer) { Transfer(transfer); }

// After DUROZ_IMPLEMENT_SERIALIZE, for a base whose walk derived classes call from their own
// .cpp files: the four kinds are compiled here once.
#define DUROZ_INSTANTIATE_TRANSFER(Name)                         \
    template void Name::Transfer(BinaryWriteTransfer& transfer); \
    template void Name::Transfer(BinaryReadTransfer& transfer);  \
    template void Name::Transfer(PPtrRemapTransfer& transfer);   \
    template void Name::Transfer(TypeTreeBuildTransfer& transfer);
