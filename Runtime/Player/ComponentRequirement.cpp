#include "Runtime/Player/ComponentRequirement.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIDMap.h"

Duroz::Component* AddComponent(Duroz::GameObject& gameObject, int classID, core::string* error)
{
    Object* object = CreateObjectFromClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
    // Only components can be attached; anything else made from the ID is thrown away.
    if (object != nullptr && !object->IsDerivedFrom(kClassID_Component))
    {
        DestroySingleObject(object);
        object = nullptr;
    }
    if (object == nullptr)
    {
        if (error != nullptr)
            *error = Format("Can't add component because the component '%s' can't be produced.", ClassIDToString(classID));
        return nullptr;
    }
    Duroz::Component* component = static_cast<Duroz::Component*>(object);
    component->Reset();
    gameObject.AddComponentInternal(*component);
    component->Reset();
    component->PostReset();
    component->AwakeFromLoad(kAwakeCreatedByCode);
    return component;
}
