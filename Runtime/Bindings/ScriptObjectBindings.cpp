/*
 * Creates script objects for managed code and disables, destroys or unloads objects on its behalf.
 * Creation by script name, by type or for an existing managed instance ends in one template, which
 * makes a native behaviour, binds it and only then awakes it. Disabling can run behaviour code
 * that destroys objects or changes the hierarchy, so the destroy path keeps instance IDs across
 * such calls and looks the objects up again. The managed methods reach the native functions
 * through a name table, which has to be registered before they are called.
 */
#include "Runtime/Bindings/ScriptObjectBindings.h"

#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Behaviours/MonoScript.h"
#include "Runtime/Mono/Host/MonoScriptCache.h"
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/CloneObject.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/DestroyObject.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"

namespace
{
    // A new behaviour with a run-time instance ID, bound by the caller and then reset and
    // awoken as an object made by code.
    template<class Bind>
    MonoBehaviour* MakeScriptObject(Bind bind)
    {
        Object* made = CreateObjectFromClassID(kClassID_MonoBehaviour, 0, kMemBaseObject, kCreateObjectDefault);
        // The null is passed on, and the creating functions that return an object turn it into a
        // null managed object.
        if (made == nullptr)
            return nullptr;
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(made);
        // Binding comes before the awakening, which runs on the behaviour's managed class and
        // would have none to work with in the other order.
        bind(*behaviour);
        behaviour->ResetAndAwake();
        return behaviour;
    }

    MonoObject* ScriptableObject_CreateInstance(MonoString* className)
    {
        // The converted string is a temporary that lives until the call has returned, so the
        // pointer into it must not be kept beyond that.
        return CreateScriptableObjectByName(ScriptingStringToUTF8(className).c_str());
    }

    MonoObject* ScriptableObject_CreateInstanceFromType(MonoReflectionType* type)
    {
        return CreateScriptableObjectFromType(type);
    }

    void ScriptableObject_Internal_CreateScriptableObject(MonoObject* self)
    {
        CreateScriptableObjectForInstance(self);
    }

    // Nothing is marked in the player; a destroyed object still raises.
    void ScriptableObject_INTERNAL_CALL_SetDirty(MonoObject* self)
    {
        ScriptingObjectToObjectOrRaise<MonoBehaviour>(self);
    }

    void Resources_UnloadAsset(MonoObject* object)
    {
        UnloadAssetFromScripting(ScriptingObjectToObject<Object>(object));
    }

    // Mono finds these by their full name and does not check the C++ signature, so a changed
    // parameter on either side has to be matched by hand on the other.
    const ScriptingInternalCall kScriptObjectBindings[] = {
        { "RivizAdudiv.ScriptableObject::CreateInstance", &ScriptableObject_CreateInstance },
        { "RivizAdudiv.ScriptableObject::CreateInstanceFromType", &ScriptableObject_CreateInstanceFromType },
        { "RivizAdudiv.ScriptableObject::Internal_CreateScriptableObject", &ScriptableObject_Internal_CreateScriptableObject },
        { "RivizAdudiv.ScriptableObject::INTERNAL_CALL_SetDirty", &ScriptableObject_INTERNAL_CALL_SetDirty },
        { "RivizAdudiv.Resources::UnloadAsset", &Resources_UnloadAsset },
    };
}

MonoObject* CreateScriptableObjectByName(const char* className)
{
    MonoScript* script = className != nullptr ? FindRuntimeScript(core::string(className)) : nullptr;
    if (script == nullptr)
    {
        ErrorString(Format("Instance of %s couldn't be created because there is no script with that name.", className));
        return nullptr;
    }
    // The kind of script is checked before its class, so a script that derives from something else
    // gets this message even when its class failed to load too.
    if (script->GetScriptType() != kScriptTypeScriptableObjectDerived)
    {
        ErrorString(Format("Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.", className));
        return nullptr;
    }
    if (script->GetClass() == nullptr)
    {
        ErrorString(Format("Instance of %s couldn't be created. All script needs to successfully compile first!", className));
        return nullptr;
    }
    // Binds the script object, not just its class, unlike creation by type, which has only a class
    // to go by.
    MonoBehaviour* behaviour = MakeScriptObject([script](MonoBehaviour& made) { made.SetScript(PPtr<MonoScript>(script)); });
    return behaviour != nullptr ? behaviour->GetInstance() : nullptr;
}

MonoObject* CreateScriptableObjectFromType(MonoReflectionType* type)
{
    // A null type or one without a class returns null silently, whereas creation by name logs why
    // it refused.
    MonoClass* klass = type != nullptr ? GetScriptingClassFromType(type) : nullptr;
    if (klass == nullptr)
        return nullptr;
    MonoBehaviour* behaviour = MakeScriptObject([klass](MonoBehaviour& made) { made.SetClass(klass); });
    return behaviour != nullptr ? behaviour->GetInstance() : nullptr;
}

void CreateScriptableObjectForInstance(MonoObject* object)
{
    // A non-zero ID means the instance already belongs to a native object; going on would make a
    // second one for it.
    if (object == nullptr || GetInstanceIDFromScriptingWrapper(object) != 0)
        return;
    MonoClass* klass = GetScriptingObjectClass(object);
    const char* nameSpace = GetScriptingClassNamespace(klass);
    const char* name = GetScriptingClassName(klass);
    // For a class Foo in namespace Game the text starts with "Game.Foo" and ends with "new Foo";
    // without a namespace the prefix and its dot are both left out.
    WarningString(Format("%s%s%s must be instantiated using the ScriptableObject.CreateInstance method instead of new %s.",
                         nameSpace, nameSpace[0] != '\0' ? "." : "", name, name));
    // The managed object exists already, so it is handed over with the class. The caller holds it,
    // which is why the result is not needed.
    MakeScriptObject([klass, object](MonoBehaviour& made) { made.SetClass(klass, object); });
}

// Null for a null object as well as for one of another class, so callers can cast and test in one
// step.
Behaviour* CastToBehaviour(Object* object)
{
    if (object == nullptr || !object->IsDerivedFrom(kClassID_Behaviour))
        return nullptr;
    return static_cast<Behaviour*>(object);
}

namespace
{
    // OnDisable runs behaviour code, which may destroy what is being disabled: each step goes
    // through the instance ID again and stops when the object is gone.
    Duroz::GameObject* LiveGameObject(int instanceID)
    {
        return DynamicCastToGameObject(FindObjectByInstanceID(instanceID));
    }

    void DisableBehavioursOfGameObjectByID(int gameObjectID)
    {
        for (int i = 0;; i++)
        {
            // Lookup and count are repeated for each index. With three components, if the call at
            // index 1 removes the last one, index 2 meets a count of 2 and the loop ends without
            // reading past the list.
            Duroz::GameObject* gameObject = LiveGameObject(gameObjectID);
            if (gameObject == nullptr || i >= gameObject->GetComponentCount())
                return;
            if (Behaviour* behaviour = CastToBehaviour(gameObject->GetComponentPtrAtIndex(i)))
                behaviour->SetEnabled(false);
        }
    }
}

void DisableBehavioursOfGameObject(Duroz::GameObject& gameObject)
{
    // The reference is used for its ID only, since it may dangle after the first behaviour has
    // been disabled.
    DisableBehavioursOfGameObjectByID(gameObject.GetInstanceID());
}

void DestroyObjectFromScripting(Object* object, float delay)
{
    if (!IsWorldPlaying())
    {
        ErrorString("Destroy may not be called from edit mode! Use DestroyImmediate instead.\n"
                    "Also think twice if you really want to destroy something in edit mode. Since this will destroy objects permanently.");
        return;
    }
    if (object == nullptr)
        return;
    // Taken while the pointer is still known to be good; behaviour code run below may destroy the
    // object.
    const int objectID = object->GetInstanceID();
    // A NaN delay disables nothing now; the delayed call still makes it due at once.
    if (delay <= 0.0f)
    {
        // Destruction itself is left to the delayed call, so disabling here is what stops the
        // behaviour at once. A delay of 2.5 skips this block and leaves it enabled until then.
        if (Behaviour* behaviour = CastToBehaviour(object))
            behaviour->SetEnabled(false);
        else if (DynamicCastToGameObject(object) != nullptr)
        {
            // The object's own behaviours go first, then those of its direct children.
            DisableBehavioursOfGameObjectByID(objectID);
            // Behaviour code run by OnDisable may change the hierarchy: read it again each time.
            for (int i = 0;; i++)
            {
                // The object may have been destroyed by its own or a child's behaviours, and the
                // child count may have changed, so neither is carried over from the previous pass.
                Duroz::GameObject* gameObject = LiveGameObject(objectID);
                Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
                if (transform == nullptr || i >= transform->GetChildCount())
                    break;
                Transform* child = transform->GetChild(i);
                Duroz::GameObject* childObject = child != nullptr ? child->GetGameObject() : nullptr;
                if (childObject != nullptr)
                    DisableBehavioursOfGameObjectByID(childObject->GetInstanceID());
            }
        }
        // The old pointer may be stale by now. If the disabled behaviours already destroyed the
        // object, nothing is left to schedule.
        object = FindObjectByInstanceID(objectID);
        if (object == nullptr)
            return;
    }
    DestroyObjectDelayed(object, delay);
}

void DestroyObjectImmediateFromScripting(Object* object, bool allowDestroyingAssets)
{
    // Assets may be destroyed either way in the player.
    (void)allowDestroyingAssets;
    DestroyObjectImmediate(object, false);
}

void UnloadAssetFromScripting(Object* object)
{
    if (object == nullptr)
        return;
    // Deleting these outright would skip the removal rules and leave dangling components. A script
    // object is a component without a game object: an asset like any other.
    const bool onGameObject = object->IsDerivedFrom(kClassID_Component) && static_cast<Duroz::Component*>(object)->GetGameObject() != nullptr;
    if (object->IsDerivedFrom(kClassID_GameObject) || onGameObject || object->IsDerivedFrom(kClassID_AssetBundle))
    {
        // A refused object is left as it was; its instance ID ties the message to it.
        ErrorStringObject("UnloadAsset may only be used on individual assets and can not be used on GameObject's / Components or AssetBundles",
                          object->GetInstanceID());
        return;
    }
    DestroyObjectByPointerLocked(object);
}

void RegisterScriptObjectBindings()
{
    // Has to run before managed code first calls one of these methods, because Mono looks the
    // native function up by name.
    RegisterScriptingInternalCalls(kScriptObjectBindings);
}
