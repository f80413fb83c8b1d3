#include "Runtime/Objects/CloneObject.h"
#include <algorithm>
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/BinaryReadTransfer.h"
#include "Runtime/Serialization/BinaryWriteTransfer.h"
#include "Runtime/Serialization/BlockMemoryCacheWriter.h"
#include "Runtime/Serialization/LoadAwakeQueue.h"
#include "Runtime/Serialization/MemoryCacherReadBlocks.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"

namespace
{
    CopyScriptToCloneFunction gCopyScriptToClone = nullptr;

    const size_t kInitialRemapCapacity = 64;
    const char* const kCloneSuffix = "(Clone)";

    bool CompareSource(const std::pair<int32_t, int32_t>& entry, int32_t sourceID)
    {
        return entry.first < sourceID;
    }

    void Record(CloneRemapTable& remap, const Object& source, const Object& clone)
    {
        const int32_t sourceID = source.GetInstanceID();
        CloneRemapTable::iterator position = std::lower_bound(remap.begin(), remap.end(), sourceID, CompareSource);
        if (position != remap.end() && position->first == sourceID)
            return;
        remap.insert(position, std::make_pair(sourceID, (int32_t)clone.GetInstanceID()));
    }

    Object* FindClone(const CloneRemapTable& remap, const Object& source)
    {
        const int32_t sourceID = source.GetInstanceID();
        CloneRemapTable::const_iterator found = std::lower_bound(remap.begin(), remap.end(), sourceID, CompareSource);
        if (found == remap.end() || found->first != sourceID)
            return nullptr;
        return FindObjectByInstanceID(found->second);
    }

    // One block stream serves every pair: written from position 0, read back over its length.
    void CopyFields(Object& source, Object& clone, BlockMemoryCacheWriter& blocks, GenerateIDFunctor& remapFunctor)
    {
        BinaryWriteTransfer write(kSerializeForInMemoryCopy, -2);
        write.SetCachedWriter(blocks);
        source.VirtualRedirectTransfer(write);
        const size_t size = write.GetCachedWriter().GetPosition();
        write.GetCachedWriter().CompleteWriting();

        MemoryCacherReadBlocks reader(blocks.GetCacheBlocks(), size, BlockMemoryCacheWriter::kBlockSize);
        BinaryReadTransfer read(kSerializeForInMemoryCopy);
        read.GetCachedReader().InitRead(reader, 0, size);
        clone.VirtualRedirectTransfer(read);
        read.GetCachedReader().End();

        PPtrRemapTransfer remap(kSerializeForInMemoryCopy, &remapFunctor, true);
        clone.VirtualRedirectTransfer(remap);
    }

    void AppendCloneSuffix(Object& result)
    {
        core::string name(result.GetName());
        name += kCloneSuffix;
        result.SetName(name.c_str());
    }

    // The object itself when it is a game object, else the game object of a component.
    Duroz::GameObject* GameObjectOf(Object& object)
    {
        Duroz::GameObject* gameObject = DynamicCastToGameObject(&object);
        if (gameObject != nullptr)
            return gameObject;
        Duroz::Component* component = DynamicCastToComponent(&object);
        return component != nullptr ? component->GetGameObject() : nullptr;
    }

    void PlaceClone(Object& clone, const Vector3f& position, const Quaternionf& rotation)
    {
        Duroz::GameObject* gameObject = GameObjectOf(clone);
        Transform* transform = gameObject != nullptr ? gameObject->QueryComponentExact<Transform>() : nullptr;
        if (transform == nullptr)
            return;
        transform->SetPosition(position);
        transform->SetRotation(rotation);
    }

    // A set whose requested member could not be produced is of no use to anyone: it goes
    // before anything awakes it.
    void DestroyClones(CloneRemapTable& remap)
    {
        for (size_t i = 0; i < remap.size(); i++)
            DestroySingleObject(FindObjectByInstanceID(remap[i].second));
        remap.clear();
    }
}

void SetCopyScriptToCloneFunction(CopyScriptToCloneFunction function)
{
    gCopyScriptToClone = function;
}

Duroz::GameObject* DynamicCastToGameObject(Object* object)
{
    if (object == nullptr || !object->IsDerivedFrom(kClassID_GameObject))
        return nullptr;
    return static_cast<Duroz::GameObject*>(object);
}

Duroz::Component* DynamicCastToComponent(Object* object)
{
    if (object == nullptr || !object->IsDerivedFrom(kClassID_Component))
        return nullptr;
    return static_cast<Duroz::Component*>(object);
}

Object* ProduceClone(Object& source)
{
    Object* clone = CreateObjectFromClassID(source.GetClassID(), 0, kMemBaseObject, kCreateObjectDefault);
    if (clone == nullptr)
        return nullptr;
    if (clone->IsDerivedFrom(kClassID_MonoBehaviour) && gCopyScriptToClone != nullptr)
        gCopyScriptToClone(*clone, source);
    return clone;
}

Transform* CloneGameObjectHierarchy(Duroz::GameObject& gameObject, Transform* transform, CloneRemapTable& remap)
{
    Duroz::GameObject* clone = DynamicCastToGameObject(ProduceClone(gameObject));
    if (clone == nullptr)
        return nullptr;
    Record(remap, gameObject, *clone);

    Transform* cloneTransform = nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); i++)
    {
        Duroz::Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component == nullptr)
            continue;
        // Same class as a listed component, so a component too.
        Duroz::Component* componentClone = static_cast<Duroz::Component*>(ProduceClone(*component));
        if (componentClone == nullptr)
            continue;
        clone->AddComponentNoNotify(*componentClone);
        Record(remap, *component, *componentClone);
        if (componentClone->GetClassID() == kClassID_Transform && cloneTransform == nullptr)
            cloneTransform = static_cast<Transform*>(componentClone);
    }

    if (transform == nullptr || cloneTransform == nullptr)
        return cloneTransform;
    for (int i = 0; i < transform->GetChildCount(); i++)
    {
        Transform* child = transform->GetChild(i);
        Duroz::GameObject* childGameObject = child != nullptr ? child->GetGameObject() : nullptr;
        if (childGameObject == nullptr)
            continue;
        Transform* childClone = CloneGameObjectHierarchy(*childGameObject, child, remap);
        // Appended in child order; nothing hears of it before the awake.
        if (childClone != nullptr)
            childClone->SetParent(cloneTransform, kSetParentWithoutNotification);
    }
    return cloneTransform;
}

void CollectAndProduceClonedIsland(Object& object, CloneRemapTable& remap)
{
    Duroz::GameObject* root = GameObjectOf(object);
    if (root != nullptr)
    {
        CloneGameObjectHierarchy(*root, root->QueryComponentExact<Transform>(), remap);
        return;
    }
    Object* clone = ProduceClone(object);
    if (clone != nullptr)
        Record(remap, object, *clone);
}

Object* CloneObjectImpl(Object& object, CloneRemapTable& remap)
{
    CollectAndProduceClonedIsland(object, remap);

    BlockMemoryCacheWriter blocks(kMemTempAlloc);
    RemapFunctorTempRemapTable remapFunctor(remap);
    for (size_t i = 0; i < remap.size(); i++)
    {
        Object* source = FindObjectByInstanceID(remap[i].first);
        Object* clone = FindObjectByInstanceID(remap[i].second);
        if (source != nullptr && clone != nullptr)
            CopyFields(*source, *clone, blocks, remapFunctor);
    }
    return FindClone(remap, object);
}

void AwakeAndActivateClonedObjects(CloneRemapTable& remap)
{
    LoadAwakeQueue queue(kMemTempAlloc);
    for (size_t i = 0; i < remap.size(); i++)
    {
        Object* clone = FindObjectByInstanceID(remap[i].second);
        if (clone == nullptr)
            continue;
        clone->SetHideFlags(0);
        queue.Add(*clone);
    }
    queue.AwakeFromLoadInScriptOrder(kAwakeCreatedByCode);
}

namespace
{
    // The copy, named with the clone suffix; a failed copy leaves none of its clones behind.
    Object* CloneWithSuffix(Object& object, CloneRemapTable& remap)
    {
        remap.reserve(kInitialRemapCapacity);
        Object* clone = CloneObjectImpl(object, remap);
        if (clone == nullptr)
        {
            DestroyClones(remap);
            return nullptr;
        }
        AppendCloneSuffix(*clone);
        return clone;
    }
}

Object* CloneObject(Object& object)
{
    CloneRemapTable remap;
    Object* clone = CloneWithSuffix(object, remap);
    if (clone != nullptr)
        AwakeAndActivateClonedObjects(remap);
    return clone;
}

Object* InstantiateObjectNoAwake(Object& object, const Vector3f& position, const Quaternionf& rotation, CloneRemapTable& remap)
{
    Object* clone = CloneWithSuffix(object, remap);
    if (clone != nullptr)
        PlaceClone(*clone, position, rotation);
    return clone;
}

Object* InstantiateObject(Object& object, const Vector3f& position, const Quaternionf& rotation)
{
    CloneRemapTable remap;
    Object* clone = InstantiateObjectNoAwake(object, position, rotation, remap);
    AwakeAndActivateClonedObjects(remap);
    return clone;
}
