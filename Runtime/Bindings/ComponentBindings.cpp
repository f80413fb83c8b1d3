// The internal calls of "RivizAdudiv.Component" and "RivizAdudiv.Behaviour". A component's calls
// act on its game object as the game object's own calls do, through the same functions.
#include "Runtime/Bindings/GameObjectCalls.h"
#include "Runtime/Bindings/ScriptMessages.h"
#include "Runtime/Mono/Host/ScriptingComponentQueries.h"
#include "Runtime/Objects/Behaviour.h"

namespace
{
    MonoObject* Component_InternalGetGameObject(MonoObject* self)
    {
        Duroz::Component* component = ScriptingObjectToObjectOrRaise<Duroz::Component>(self);
        return component != nullptr ? GetScriptingObject(component->GetGameObject()) : nullptr;
    }

    // Entered raw: the transform's wrapper when the engine already holds one; null sends the
    // managed side to InternalGetTransform, which makes it or raises.
    MonoObject* Component_InternalGetBoundTransform(MonoObject* self)
    {
        Duroz::GameObject* gameObject = BoundGameObjectOfThis(self);
        if (gameObject == nullptr)
            return nullptr;
        // As QueryComponentExactType: the first entry of the class answers.
        for (const Duroz::GameObject::ComponentPair& entry : gameObject->GetComponentContainer())
        {
            if (entry.classID != kClassID_Transform)
                continue;
            const Object* transform = entry.component.IsResolved() ? reinterpret_cast<const Object*>(entry.component.GetWord()) : nullptr;
            return transform != nullptr ? transform->GetCachedScriptingObject() : nullptr;
        }
        return nullptr;
    }

    int Component_GetSearchClassID(MonoReflectionType* type)
    {
        return type != nullptr ? GetComponentSearchClassID(GetScriptingClassFromType(type)) : -1;
    }

    // Entered raw: GetComponent<T> of an engine class, answered from the wrappers the engine
    // already holds. False sends the managed side to GetComponent(Type), which also raises.
    MonoBoolean Component_TryGetBoundComponent(MonoObject* owner, int classID, MonoObject** found)
    {
        *found = nullptr;
        Duroz::GameObject* gameObject = BoundGameObjectOfThis(owner);
        MonoObject* wrapper = nullptr;
        if (gameObject == nullptr || !FindBoundComponentWrapper(*gameObject, classID, wrapper))
            return 0;
        *found = wrapper;
        return 1;
    }

    template<bool TypedResult>
    MonoArray* Component_GetComponents(MonoObject* self, MonoReflectionType* type)
    {
        Duroz::GameObject* gameObject = GameObjectOfThisOrRaise(self);
        if (gameObject == nullptr)
            return nullptr;
        return GetComponentsByType(*gameObject, type, TypedResult, false, true, false);
    }

    // No exception for a component without a game object: it is simply not active.
    MonoBoolean Component_get_active(MonoObject* self)
    {
        Duroz::Component* component = ScriptingObjectToObjectOrRaise<Duroz::Component>(self);
        Duroz::GameObject* gameObject = component != nullptr ? component->GetGameObject() : nullptr;
        return gameObject != nullptr && gameObject->IsActive() ? 1 : 0;
    }

    void Component_set_active(MonoObject* self, MonoBoolean active)
    {
        Duroz::GameObject* gameObject = GameObjectOfThisOrRaise(self);
        if (gameObject == nullptr)
            return;
        if (active != 0)
            gameObject->Activate();
        else
            gameObject->Deactivate(0);
    }

    MonoBoolean Behaviour_get_enabled(MonoObject* self)
    {
        Behaviour* behaviour = ScriptingObjectToObjectOrRaise<Behaviour>(self);
        return behaviour != nullptr && behaviour->GetEnabled() ? 1 : 0;
    }

    void Behaviour_set_enabled(MonoObject* self, MonoBoolean enabled)
    {
        if (Behaviour* behaviour = ScriptingObjectToObjectOrRaise<Behaviour>(self))
            behaviour->SetEnabled(enabled != 0);
    }

#define DUROZ_COMPONENT_CLASS_SHORTCUT(name, engineClass, match) DUROZ_COMPONENT_SHORTCUT_CALL("Component", name, engineClass, match)

    const ScriptingInternalCall kComponentBindings[] = {
        { "RivizAdudiv.Component::InternalGetTransform", &GetComponentShortcut<kClassID_Transform, kShortcutExact> },
        { "RivizAdudiv.Component::InternalGetBoundTransform", &Component_InternalGetBoundTransform, kScriptingCallRaw },
        { "RivizAdudiv.Component::GetSearchClassID", &Component_GetSearchClassID },
        { "RivizAdudiv.Component::TryGetBoundComponent", &Component_TryGetBoundComponent, kScriptingCallRaw },
        DUROZ_COMPONENT_SHORTCUTS(DUROZ_COMPONENT_CLASS_SHORTCUT){ "RivizAdudiv.Component::InternalGetGameObject", &Component_InternalGetGameObject },
        { "RivizAdudiv.Component::GetComponent", &GameObjectCall_GetComponent },
        { "RivizAdudiv.Component::GetComponents", &Component_GetComponents<false> },
        { "RivizAdudiv.Component::GetComponentsWithCorrectReturnType", &Component_GetComponents<true> },
        { "RivizAdudiv.Component::get_active", &Component_get_active },
        { "RivizAdudiv.Component::set_active", &Component_set_active },
        { "RivizAdudiv.Component::get_tag", &GameObjectCall_get_tag },
        { "RivizAdudiv.Component::set_tag", &GameObjectCall_set_tag },
        { "RivizAdudiv.Component::CompareTag", &GameObjectCall_CompareTag },
        { "RivizAdudiv.Component::SendMessage", &GameObjectCall_SendMessage<&SendScriptMessage> },
        { "RivizAdudiv.Component::SendMessageUpwards", &GameObjectCall_SendMessage<&SendScriptMessageUpwards> },
        { "RivizAdudiv.Component::BroadcastMessage", &GameObjectCall_SendMessage<&BroadcastScriptMessage> },
        { "RivizAdudiv.Behaviour::get_enabled", &Behaviour_get_enabled },
        { "RivizAdudiv.Behaviour::set_enabled", &Behaviour_set_enabled },
    };

#undef DUROZ_COMPONENT_CLASS_SHORTCUT
}

void RegisterComponentBindings()
{
    RegisterScriptingInternalCalls(kComponentBindings);
}
