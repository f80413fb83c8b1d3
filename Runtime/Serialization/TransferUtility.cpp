#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Serialization/BinaryReadTransfer.h"
#include "Runtime/Serialization/BinaryWriteTransfer.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/MemoryCacheWriter.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

namespace
{
    const char* const kTypesDoNotMatch = "Source and Destination Types do not match";
}

void WriteObjectToBuffer(Object& object, dynamic_array<uint8_t>& out, int transferFlags)
{
    out.clear();
    MemoryCacheWriter sink(out);
    BinaryWriteTransfer transfer(transferFlags, -2);
    transfer.SetCachedWriter(sink);
    object.VirtualRedirectTransfer(transfer);
    const size_t position = transfer.GetCachedWriter().GetPosition();
    const bool completed = transfer.GetCachedWriter().CompleteWriting();
    if (!completed || position != out.size())
        ErrorString("Error while writing serialized data.");
}

void ReadObjectFromBuffer(Object& object, const dynamic_array<uint8_t>& data, int transferFlags)
{
    MemoryCacheReader source(data);
    BinaryReadTransfer transfer(transferFlags);
    transfer.GetCachedReader().InitRead(source, 0, data.size());
    object.VirtualRedirectTransfer(transfer);
    if (transfer.GetCachedReader().End() > data.size())
        ErrorString("Error while reading serialized data.");
}

void CopySerialized(Object& source, Object& destination)
{
    if (source.GetClassID() != destination.GetClassID())
    {
        ErrorString(kTypesDoNotMatch);
        return;
    }
    if (source.HasPerInstanceLayout())
    {
        TypeTree sourceTree;
        TypeTree destinationTree;
        GenerateTypeTree(source, sourceTree, kSerializeForInMemoryCopy);
        GenerateTypeTree(destination, destinationTree, kSerializeForInMemoryCopy);
        if (!IsEqualTypeTree(sourceTree, destinationTree))
        {
            ErrorString(kTypesDoNotMatch);
            return;
        }
    }
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    WriteObjectToBuffer(source, buffer, kSerializeForInMemoryCopy);
    ReadObjectFromBuffer(destination, buffer, kSerializeForInMemoryCopy);
    destination.AwakeFromLoad(kAwakeCreatedByCode);
}

int32_t IDCollectorFunctor::GenerateInstanceID(int32_t instanceID, int metaFlags)
{
    if ((metaFlags & kStrongPPtrMask) == 0)
        return instanceID;
    Object* object = ResolveInstanceID(instanceID);
    if (object == nullptr)
        return instanceID;
    if (!m_Collected->insert(instanceID).second)
        return instanceID;
    PPtrRemapTransfer transfer(0, this, false);
    object->VirtualRedirectTransfer(transfer);
    return instanceID;
}

void CollectReferencedObjects(Object& object, InstanceIDSet& collected)
{
    IDCollectorFunctor collector(collected);
    collector.GenerateInstanceID(object.GetInstanceID(), kStrongPPtrMask);
}

void GenerateTypeTree(Object& object, TypeTree& tree, int transferFlags)
{
    tree = TypeTree();
    tree.m_Father = nullptr;
    tree.m_ByteOffset = -1;
    tree.m_DirectPtr = nullptr;
    const RTTI* rtti = ClassIDToRTTI(object.GetClassID());
    const size_t objectSize = rtti != nullptr && rtti->size > 0 ? static_cast<size_t>(rtti->size) : 0;
    TypeTreeBuildTransfer transfer(tree, transferFlags, &object, objectSize);
    transfer.BeginTransfer("Base", object.GetClassName(), &object, 0);
    object.VirtualRedirectTransfer(transfer);
    transfer.EndTransfer();
}
