// The internal calls of "RivizAdudiv.GameObject", and those that a component's calls share with
// them (GameObjectCalls.h).
#include "Runtime/Bindings/GameObjectCalls.h"
#include "Runtime/Bindings/ScriptMessages.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Bindings/ScriptingArrayData.h"
#include "Runtime/Mono/Host/ScriptingComponentQueries.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/GameObjectUtility.h"
#include "Runtime/Player/Primitives.h"
#include "Runtime/Utilities/ScriptingEntryPoints.h"

// Carries calls from managed objects to native game objects and hands the results back as
// wrappers, strings or arrays. A call first resolves its managed `this`; when that fails an
// exception has been raised and the function returns a neutral value such as null or 0.
// GameObjectOfThisOrRaise also accepts a component's wrapper and goes on to the object it sits on,
// so the functions built on it serve both classes, while the file-local ones take a game object
// only. The table near the end ties managed method names to these functions, and
// RegisterGameObjectBindings must run before managed code can reach them.
Duroz::GameObject* GameObjectOfThisOrRaise(MonoObject* self)
{
    Object* object = ScriptingObjectToObjectOrRaise<Object>(self);
    if (object == nullptr)
        return nullptr;
    // The wrapper's class says whose call it is: a component's wrapper bound to a game object,
    // or a game object's bound to a component, is a wrapper of another class.
    MonoClass* component = CommonScriptingClass(&CommonScriptingClasses::component);
    // If the component class cannot be found, this is false and the wrapper is treated as a game
    // object's; a native component behind it then ends in the null exception below.
    const bool componentWrapper = component != nullptr && IsScriptingSubclassOf(GetScriptingObjectClass(self), component);
    if (!componentWrapper && object->IsDerivedFrom(kClassID_GameObject))
        return static_cast<Duroz::GameObject*>(object);
    // Reached by a game object wrapper whose native object is something else, and by a component
    // wrapper whose native object is no component. Both must stop here, because the static_cast
    // below does no check of its own.
    if (!componentWrapper || !object->IsDerivedFrom(kClassID_Component))
    {
        // The raise call returns to this function, so the explicit return is needed to keep the
        // mismatched object from being used.
        RaiseNullExceptionNoMessage();
        return nullptr;
    }
    // A component can exist with no game object, for example one made on its own. That case gets
    // its own message, so a caller can tell it from a destroyed object, and null is still
    // returned.
    Duroz::GameObject* gameObject = static_cast<Duroz::Component*>(object)->GetGameObject();
    if (gameObject == nullptr)
        RaiseDevorIdezodera("The component is not attached to any game object!");
    return gameObject;
}

// The type is not checked here: GetComponentByType receives it as it came, and a null one ends as
// an ArgumentException in managed code.
MonoObject* GameObjectCall_GetComponent(MonoObject* self, MonoReflectionType* type)
{
    Duroz::GameObject* gameObject = GameObjectOfThisOrRaise(self);
    return gameObject != nullptr ? GetComponentByType(*gameObject, type) : nullptr;
}

MonoString* GameObjectCall_get_tag(MonoObject* self)
{
    Duroz::GameObject* gameObject = GameObjectOfThisOrRaise(self);
    if (gameObject == nullptr)
        return nullptr;
    // The object stores only a number, and the name is looked up on each call. A number with no
    // name in the tag manager gives an empty string, which is how an undefined tag is recognised.
    const core::string& name = TagManager::TagToString(gameObject->GetTag());
    if (name.empty())
    {
        RaiseDevorIdezodera("GameObject has undefined tag!");
        return nullptr;
    }
    return CreateScriptingString(name);
}

// Here `this` is resolved before the tag, the reverse of CompareTag, so a destroyed object given
// an unknown tag reports the object.
void GameObjectCall_set_tag(MonoObject* self, MonoString* tag)
{
    Duroz::GameObject* gameObject = GameObjectOfThisOrRaise(self);
    if (gameObject == nullptr)
        return;
    // An undefined tag has already raised its exception when -1 comes back. Skipping SetTag leaves
    // the object with the tag it had.
    const int number = TagFromScriptingString(tag);
    if (number != -1)
        gameObject->SetTag(number);
}

MonoBoolean GameObjectCall_CompareTag(MonoObject* self, MonoString* tag)
{
    // The tag is looked up before `this`, and the order is visible to scripts: an unknown tag
    // compared on a destroyed object reports the tag, not the null reference.
    const int number = TagFromScriptingString(tag);
    if (number == -1)
        return 0;
    Duroz::GameObject* gameObject = GameObjectOfThisOrRaise(self);
    return gameObject != nullptr && gameObject->GetTag() == number ? 1 : 0;
}

namespace
{
    MonoObject* GameObject_CreatePrimitive(int type)
    {
        return GetScriptingObject(CreatePrimitive(type));
    }

    // Runs on behalf of the managed constructor: the wrapper already exists, so the native object
    // is made second and bound to it, instead of a new wrapper being created.
    void GameObject_Internal_CreateGameObject(MonoObject* self, MonoString* name)
    {
        // A null name and an empty one stay distinct, since null is passed on as a null pointer
        // and "" as an empty string. The local string owns the characters and must live until the
        // creation call returns.
        const core::string text = name != nullptr ? ScriptingStringToUTF8(name) : core::string();
        Duroz::GameObject& gameObject = CreateGameObjectFromScript(name != nullptr ? text.c_str() : nullptr);
        if (self != nullptr)
            BindScriptingObject(self, &gameObject);
    }

    // Adds by class name. A refused name gives null and a log entry that points at the game
    // object, not an exception.
    MonoObject* GameObject_AddComponent(MonoObject* self, MonoString* className)
    {
        Duroz::GameObject* gameObject = ScriptingObjectToObjectOrRaise<Duroz::GameObject>(self);
        if (gameObject == nullptr)
            return nullptr;
        core::string name;
        ScriptingStringToStdString(name, className);
        return AddComponentFromScript(*gameObject, name.c_str());
    }

    // Differs from AddComponent in that the class comes as a type object, so no name has to be
    // resolved.
    MonoObject* GameObject_Internal_AddComponentWithType(MonoObject* self, MonoReflectionType* type)
    {
        Duroz::GameObject* gameObject = ScriptingObjectToObjectOrRaise<Duroz::GameObject>(self);
        if (gameObject == nullptr)
            return nullptr;
        return AddComponentWithTypeFromScript(*gameObject, type);
    }

    // An unknown name gives null with no exception, unlike a null type in GetComponent.
    MonoObject* GameObject_GetComponentByName(MonoObject* self, MonoString* name)
    {
        Duroz::GameObject* gameObject = ScriptingObjectToObjectOrRaise<Duroz::GameObject>(self);
        if (gameObject == nullptr)
            return nullptr;
        core::string text;
        ScriptingStringToStdString(text, name);
        return GetComponentByName(*gameObject, text.c_str());
    }

    // One entry point serves the plain, in-children and in-parent lists: `recursive` and `upwards`
    // choose the walk, and `typedResult` decides the element class of the array, so that it can be
    // cast to an array of the requested component.
    MonoArray* GameObject_GetComponentsInternal(MonoObject* self, MonoReflectionType* type, MonoBoolean typedResult, MonoBoolean recursive,
                                                MonoBoolean includeInactive, MonoBoolean upwards)
    {
        Duroz::GameObject* gameObject = ScriptingObjectToObjectOrRaise<Duroz::GameObject>(self);
        if (gameObject == nullptr)
            return nullptr;
        return GetComponentsByType(*gameObject, type, typedResult != 0, recursive != 0, includeInactive != 0, upwards != 0);
    }

    // The 0 returned after a failed lookup is also a valid layer number; it is only a filler
    // beside the raised exception.
    int GameObject_get_layer(MonoObject* self)
    {
        Duroz::GameObject* gameObject = ScriptingObjectToObjectOrRaise<Duroz::GameObject>(self);
        return gameObject != nullptr ? (int)gameObject->GetLayer() : 0;
    }

    // Negative layers read as large unsigned ones, which the game object refuses.
    void GameObject_set_layer(MonoObject* self, int layer)
    {
        if (Duroz::GameObject* gameObject = ScriptingObjectToObjectOrRaise<Duroz::GameObject>(self))
            gameObject->SetLayer((uint32_t)layer);
    }

    // Answers for the object together with its ancestors: an object whose own flag is set reads
    // false here while its parent is inactive. get_activeSelf reads the own flag alone.
    MonoBoolean GameObject_get_activeInHierarchy(MonoObject* self)
    {
        Duroz::GameObject* gameObject = ScriptingObjectToObjectOrRaise<Duroz::GameObject>(self);
        return gameObject != nullptr && gameObject->IsActive() ? 1 : 0;
    }

    MonoBoolean GameObject_get_activeSelf(MonoObject* self)
    {
        Duroz::GameObject* gameObject = ScriptingObjectToObjectOrRaise<Duroz::GameObject>(self);
        return gameObject != nullptr && gameObject->IsSelfActive() ? 1 : 0;
    }

    void GameObject_SetActive(MonoObject* self, MonoBoolean active)
    {
        if (Duroz::GameObject* gameObject = ScriptingObjectToObjectOrRaise<Duroz::GameObject>(self))
            gameObject->SetActive(active != 0);
    }

    // Writes the own flag of the object and of its descendants, whereas SetActive writes this
    // object's flag only. Children switched off this way stay off when just the parent is
    // activated again.
    void GameObject_SetActiveRecursively(MonoObject* self, MonoBoolean active)
    {
        if (Duroz::GameObject* gameObject = ScriptingObjectToObjectOrRaise<Duroz::GameObject>(self))
            gameObject->SetActiveRecursively(active != 0);
    }

    // Static flags are not kept, so neither answer is ever true.
    MonoBoolean GameObject_get_isStatic(MonoObject* self)
    {
        Duroz::GameObject* gameObject = ScriptingObjectToObjectOrRaise<Duroz::GameObject>(self);
        return gameObject != nullptr && gameObject->GetIsStatic() ? 1 : 0;
    }

    void GameObject_set_isStatic(MonoObject* self, MonoBoolean isStatic)
    {
        if (Duroz::GameObject* gameObject = ScriptingObjectToObjectOrRaise<Duroz::GameObject>(self))
            gameObject->SetIsStatic(isStatic != 0);
    }

    MonoObject* GameObject_FindGameObjectWithTag(MonoString* tag)
    {
        // An undefined tag raises and returns here, so a null without an exception means that no
        // active object carries the tag.
        const int number = TagFromScriptingString(tag);
        if (number == -1)
            return nullptr;
        return GetScriptingObject(FindActiveGameObjectWithTag(number));
    }

    MonoArray* GameObject_FindGameObjectsWithTag(MonoString* tag)
    {
        const int number = TagFromScriptingString(tag);
        if (number == -1)
            return nullptr;
        // The list is scratch memory from the temporary allocator, so it is kept within this call
        // and its contents are copied to a managed array.
        dynamic_array<Duroz::GameObject*> found(kMemTempAlloc);
        FindActiveGameObjectsWithTag(number, found);
        // The array is sized from the finished search, so no element stays unfilled. With no match
        // it has length 0, and null is returned only beside an undefined tag's exception.
        MonoArray* array = CreateScriptingArray(ClassIDToScriptingClass(kClassID_GameObject), found.size());
        for (size_t i = 0; i < found.size(); i++)
            ScriptingArraySetObject(array, i, GetScriptingObject(found[i]));
        return array;
    }

    MonoObject* GameObject_Find(MonoString* name)
    {
        core::string path;
        ScriptingStringToStdString(path, name);
        // The search yields a transform, so the game object is one step further. A path such as
        // "/A/B" starts at a root, and inactive objects are not found.
        Transform* found = Transform::FindGameObjectByPath(path.c_str());
        return found != nullptr ? GetScriptingObject(found->GetGameObject()) : nullptr;
    }

    // Neither looks at its arguments: the calls are gone, only the advice is left.
    void GameObject_PlayAnimation(MonoObject*, MonoObject*)
    {
        ErrorString("gameObject.PlayAnimation(); is not supported anymore. Use animation.Stop();");
    }

    void GameObject_StopAnimation(MonoObject*)
    {
        ErrorString("gameObject.StopAnimation(); is not supported anymore. Use animation.Stop();");
    }

// Fixes the class name to "GameObject" for the shared list of shortcuts, which expands to one
// table row per shortcut.
#define DUROZ_GAME_OBJECT_CLASS_SHORTCUT(name, engineClass, match) DUROZ_COMPONENT_SHORTCUT_CALL("GameObject", name, engineClass, match)

    // The strings must match the managed class and method names exactly, as the calls are bound by
    // them. Some functions stand under two names: get_active answers like get_activeInHierarchy,
    // set_active like SetActive, and get_isStaticBatchable like get_isStatic. The three message
    // calls share one template and differ in the send function it is given.
    const ScriptingInternalCall kGameObjectBindings[] = {
        { "RivizAdudiv.GameObject::get_transform", &GetComponentShortcut<kClassID_Transform, kShortcutExact> },
        DUROZ_COMPONENT_SHORTCUTS(DUROZ_GAME_OBJECT_CLASS_SHORTCUT){ "RivizAdudiv.GameObject::Internal_CreateGameObject", &GameObject_Internal_CreateGameObject },
        { "RivizAdudiv.GameObject::CreatePrimitive", &GameObject_CreatePrimitive },
        { "RivizAdudiv.GameObject::GetComponent", &GameObjectCall_GetComponent },
        { "RivizAdudiv.GameObject::GetComponentByName", &GameObject_GetComponentByName },
        { "RivizAdudiv.GameObject::GetComponentsInternal", &GameObject_GetComponentsInternal },
        { "RivizAdudiv.GameObject::AddComponent", &GameObject_AddComponent },
        { "RivizAdudiv.GameObject::Internal_AddComponentWithType", &GameObject_Internal_AddComponentWithType },
        { "RivizAdudiv.GameObject::get_layer", &GameObject_get_layer },
        { "RivizAdudiv.GameObject::set_layer", &GameObject_set_layer },
        { "RivizAdudiv.GameObject::get_active", &GameObject_get_activeInHierarchy },
        { "RivizAdudiv.GameObject::get_activeInHierarchy", &GameObject_get_activeInHierarchy },
        { "RivizAdudiv.GameObject::get_activeSelf", &GameObject_get_activeSelf },
        { "RivizAdudiv.GameObject::set_active", &GameObject_SetActive },
        { "RivizAdudiv.GameObject::SetActive", &GameObject_SetActive },
        { "RivizAdudiv.GameObject::SetActiveRecursively", &GameObject_SetActiveRecursively },
        { "RivizAdudiv.GameObject::get_isStatic", &GameObject_get_isStatic },
        { "RivizAdudiv.GameObject::get_isStaticBatchable", &GameObject_get_isStatic },
        { "RivizAdudiv.GameObject::set_isStatic", &GameObject_set_isStatic },
        { "RivizAdudiv.GameObject::get_tag", &GameObjectCall_get_tag },
        { "RivizAdudiv.GameObject::set_tag", &GameObjectCall_set_tag },
        { "RivizAdudiv.GameObject::CompareTag", &GameObjectCall_CompareTag },
        { "RivizAdudiv.GameObject::FindGameObjectWithTag", &GameObject_FindGameObjectWithTag },
        { "RivizAdudiv.GameObject::FindGameObjectsWithTag", &GameObject_FindGameObjectsWithTag },
        { "RivizAdudiv.GameObject::Find", &GameObject_Find },
        { "RivizAdudiv.GameObject::SendMessage", &GameObjectCall_SendMessage<&SendScriptMessage> },
        { "RivizAdudiv.GameObject::SendMessageUpwards", &GameObjectCall_SendMessage<&SendScriptMessageUpwards> },
        { "RivizAdudiv.GameObject::BroadcastMessage", &GameObjectCall_SendMessage<&BroadcastScriptMessage> },
        { "RivizAdudiv.GameObject::PlayAnimation", &GameObject_PlayAnimation },
        { "RivizAdudiv.GameObject::StopAnimation", &GameObject_StopAnimation },
    };

#undef DUROZ_GAME_OBJECT_CLASS_SHORTCUT
}

void RegisterGameObjectBindings()
{
    RegisterScriptingInternalCalls(kGameObjectBindings);
}
