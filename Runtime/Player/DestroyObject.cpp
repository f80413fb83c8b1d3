/*
 * Destroys objects immediately and decides whether a component may be removed.
 * DestroyObjectImmediate sends components and game objects to their own checks, which log a
 * refusal or go on to the destruction. A game object goes with its hierarchy in separate passes:
 * deactivate, announce, detach, collect, end persistence, delete. DeleteObjectsByID instead
 * deletes a list of objects with no checks or destroy callbacks. Both entries are installed as
 * hooks, so the object model and unloading reach them without calling this code directly.
 */
#include "Runtime/Player/DestroyObject.h"
#include "Runtime/Objects/WillDestroyGameObjectCallback.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/ObjectDestructionHooks.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/ComponentRequirement.h"
#include "Runtime/Serialization/PersistentManager.h"

namespace
{
    // The object model and unloading destroy by these rules.
    void InstallDestructionHooks()
    {
        // Static, because only the address is handed over and the table has to outlive this call.
        static const ObjectDestructionHooks hooks = { DestroyObjectImmediate, DeleteObjectsByID };
        SetObjectDestructionHooks(&hooks);
    }

    void RemoveDestructionHooks()
    {
        SetObjectDestructionHooks(nullptr);
    }

    RegisterRuntimeInitializeAndCleanup gDestructionHooksRegistration(InstallDestructionHooks, RemoveDestructionHooks);

    const char* const kDestroyedTwice = "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
    const char* const kGameObjectActivating = "Cannot destroy GameObject while it is being activated or deactivated.";

    using GameObject = Duroz::GameObject;
    using Component = Duroz::Component;

    Transform* TransformOf(const GameObject& gameObject)
    {
        return gameObject.QueryComponentExact<Transform>();
    }

    // Tells whether an object survived a callback. The pointer is only compared and never
    // followed, so it may already be dangling; the ID must therefore have been read while the
    // object was alive.
    bool StillExists(const Object* object, int instanceID)
    {
        return FindObjectByInstanceIDLocked(instanceID) == object;
    }

    // Goes over direct children only; deeper levels are reached by visitors that call it again. An
    // object without a Transform has no children here, and a child without a game object is passed
    // over.
    template<class Visit>
    void ForEachChildGameObject(const GameObject& gameObject, Visit visit)
    {
        Transform* transform = TransformOf(gameObject);
        if (transform == nullptr)
            return;
        for (int i = 0; i < transform->GetChildCount(); i++)
        {
            Transform* child = transform->GetChild(i);
            GameObject* childObject = child != nullptr ? child->GetGameObject() : nullptr;
            if (childObject != nullptr)
                visit(*childObject);
        }
    }

    // Depth first; skipped subtrees are those whose root is being activated.
    int AnnounceHierarchy(GameObject& gameObject)
    {
        if (gameObject.IsActivating())
        {
            ErrorStringObject(kGameObjectActivating, gameObject.GetInstanceID());
            return 0;
        }
        // The parent is announced before its children. This pass deletes nothing itself, so a
        // parent's callback can still reach the objects below it.
        Duroz::InvokeWillDestroyGameObjectCallback(gameObject);
        gameObject.WillDestroyGameObject();
        // The extra one is the game object itself. With three components and one child that has
        // two, the result is 4 + 3 = 7.
        int count = gameObject.GetComponentCount() + 1;
        ForEachChildGameObject(gameObject, [&count](GameObject& child) { count += AnnounceHierarchy(child); });
        return count;
    }

    // Fills the list in the order of deletion: the children's objects first, then this object's
    // components in index order, then the object itself. For a parent P with a child C that gives
    // C's components, C, P's components, P. Components thus go before the game object that owns
    // them.
    void CollectHierarchy(GameObject& gameObject, dynamic_array<Object*>& list)
    {
        if (gameObject.IsActivating())
        {
            if (Transform* transform = TransformOf(gameObject))
                transform->RemoveFromParent();
            ErrorStringObject(kGameObjectActivating, gameObject.GetInstanceID());
            return;
        }
        ForEachChildGameObject(gameObject, [&list](GameObject& child) { CollectHierarchy(child, list); });
        for (int i = 0; i < gameObject.GetComponentCount(); i++)
            list.push_back(gameObject.GetComponentPtrAtIndex(i));
        list.push_back(&gameObject);
    }

    void DestroyObjectList(dynamic_array<Object*>& list)
    {
        // Held over the whole loop, so that unregistering and deleting form one step for other
        // users of the object creation lock.
        AutoLockObjectCreation lock;
        for (uint32_t i = 0; i < list.size(); i++)
        {
            // Component pointers enter the list unchecked, so an entry can be null.
            if (list[i] == nullptr)
                continue;
            // The delete call that follows does not unregister, so the ID must be taken out first;
            // otherwise it would still lead to the deleted object.
            list[i]->UnregisterFromIDMap();
            DeleteObjectNoUnregister(list[i]);
        }
    }

    // With a persistent manager the change goes through it; without one only the object's own flag
    // is cleared. An object that is not persistent is left alone.
    void MakeUnpersistent(Object& object)
    {
        if (!object.IsPersistent())
            return;
        if (PersistentManager* persistent = GetPersistentManager())
            persistent->MakeObjectUnpersistent(object.GetInstanceID(), 1);
        else
            object.SetIsPersistent(false);
    }

    // Null for engine components, which tells CanRemoveComponent whether to compare script classes
    // or class IDs. The cast is valid only because the class ID is tested first.
    MonoClass* ScriptClassOf(const Component& component)
    {
        return component.GetClassID() == kClassID_MonoBehaviour ? static_cast<const MonoBehaviour&>(component).GetClass() : nullptr;
    }

    // Satisfied by a component other than the one being removed and the one asking.
    bool IsSatisfiedByAnother(const GameObject& gameObject, MonoClass* klass, const Component& removed, const Component& asking)
    {
        for (int i = 0; i < gameObject.GetComponentCount(); i++)
        {
            const Component* other = gameObject.GetComponentPtrAtIndex(i);
            // The component being removed cannot count, since it will be gone, and the asking
            // behaviour cannot meet its own requirement.
            if (other != &removed && other != &asking && IsComponentOfScriptingClass(other, klass))
                return true;
        }
        return false;
    }

    // Destroys one component. The refusals come first, and each logs an error and leaves the
    // component in place. After them, deactivation and the destroy callback can run behaviour code
    // that destroys this same component, so its existence is checked again after both.
    void DestroyComponent(Component& component, bool skipRemovalCheck)
    {
        // A behaviour carries its own destroying mark, which catches a second destruction started
        // from its own OnDisable or OnDestroy even while the game object stays.
        if (component.GetClassID() == kClassID_MonoBehaviour && static_cast<MonoBehaviour&>(component).IsDestroying())
        {
            ErrorString(kDestroyedTwice);
            return;
        }
        GameObject* gameObject = component.GetGameObject();
        // Without a game object there are no dependents to ask and no component list to leave, so
        // only the callback and the deletion remain.
        if (gameObject == nullptr)
        {
            component.WillDestroyComponent();
            DestroySingleObject(&component);
            return;
        }
        if (GetDisableImmediateDestruction())
        {
            ErrorStringObject("Destroying components immediately is not permitted during physics trigger/contact, animation event callbacks or OnValidate. You must use Destroy instead.",
                              component.GetInstanceID());
            return;
        }
        if (gameObject->IsDestroying())
        {
            ErrorString(kDestroyedTwice);
            return;
        }
        if (gameObject->IsActivating())
        {
            ErrorStringObject("Cannot destroy Component while GameObject is being activated or deactivated.", gameObject->GetInstanceID());
            return;
        }
        core::string refusal;
        // The skip flag lifts only this rule, which covers dependents and the Transform. The
        // checks above it hold in either case.
        if (!skipRemovalCheck && !CanRemoveComponent(component, &refusal))
        {
            ErrorStringObject(refusal, component.GetInstanceID());
            return;
        }
        // Read now, because after the callbacks the component may no longer exist to be asked.
        const int instanceID = component.GetInstanceID();
        if (gameObject->IsActive())
        {
            component.Deactivate(2);
            if (!StillExists(&component, instanceID))
                return;
        }
        component.WillDestroyComponent();
        if (!StillExists(&component, instanceID))
            return;
        // Looked up only after the callbacks, since they may have added or removed components and
        // shifted the index.
        int index = gameObject->GetComponentIndex(&component);
        // A missing index is reported, but the component is still deleted below.
        if (index == -1)
            ErrorString("Component Removing internal failure");
        else
            gameObject->RemoveComponentAtIndex(index);
        // Comes after the removal from the list, so that the game object does not keep a pointer
        // to a deleted component.
        DestroySingleObject(&component);
    }

    // Holds the checks for destroying a game object directly; the work itself is in
    // DestroyGameObjectHierarchy, which does not repeat them for the root's parent or for disabled
    // immediate destruction.
    void DestroyGameObject(GameObject& gameObject)
    {
        if (GetDisableImmediateDestruction())
        {
            ErrorStringObject("Destroying GameObjects immediately is not permitted during physics trigger/contact, animation event callbacks or OnValidate. You must use Destroy instead.",
                              gameObject.GetInstanceID());
            return;
        }
        if (gameObject.IsDestroying())
        {
            ErrorString(kDestroyedTwice);
            return;
        }
        if (gameObject.IsActivating())
        {
            ErrorStringObject(kGameObjectActivating, gameObject.GetInstanceID());
            return;
        }
        Transform* transform = TransformOf(gameObject);
        Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        GameObject* parentObject = parent != nullptr ? parent->GetGameObject() : nullptr;
        // Destruction takes the object out of its parent's children, which must not change while
        // the parent is being activated or deactivated.
        if (parentObject != nullptr && parentObject->IsActivating())
        {
            ErrorStringObject(kGameObjectActivating, gameObject.GetInstanceID());
            return;
        }
        DestroyGameObjectHierarchy(gameObject);
    }
}

// Carries out the destruction of an object and what lies below it. The order matters: callbacks
// run while the hierarchy is still complete, the root then leaves its parent, and only after that
// are pointers collected, so that they reflect what the callbacks left.
void DestroyGameObjectHierarchy(GameObject& gameObject)
{
    gameObject.Deactivate(3);
    int count = AnnounceHierarchy(gameObject);
    if (Transform* transform = TransformOf(gameObject))
        transform->RemoveFromParent();
    dynamic_array<Object*> list(kMemTempAlloc);
    // The count only saves reallocations. If a callback adds a component after it was counted, the
    // list simply grows.
    list.reserve(count);
    CollectHierarchy(gameObject, list);
    // Persistence ends for the whole list before the first deletion, while all the collected
    // objects still exist.
    for (uint32_t i = 0; i < list.size(); i++)
    {
        if (list[i] != nullptr)
            MakeUnpersistent(*list[i]);
    }
    DestroyObjectList(list);
}

// Chooses the path by class; a null object is ignored. The skip flag has a meaning for components
// only. Asset bundles are refused with a message, and other objects are deleted without further
// checks.
void DestroyObjectImmediate(Object* object, bool skipRemovalCheck)
{
    if (object == nullptr)
        return;
    if (object->IsDerivedFrom(kClassID_Component))
        DestroyComponent(*static_cast<Component*>(object), skipRemovalCheck);
    else if (object->IsDerivedFrom(kClassID_GameObject))
        DestroyGameObject(*static_cast<GameObject*>(object));
    else if (object->IsDerivedFrom(kClassID_AssetBundle))
        ErrorStringObject("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy an asset bundle.", object->GetInstanceID());
    else
        DestroySingleObject(object);
}

void DeleteObjectsByID(const int* instanceIDs, int count)
{
    if (instanceIDs == nullptr || count <= 0)
        return;
    // Pointers are resolved for the whole list before the creation lock is taken and the first
    // object is deleted. The loop below fills each slot, so the uninitialized memory is not read.
    dynamic_array<Object*> objects(kMemGarbageCollector);
    objects.resize_uninitialized(count);
    for (int i = 0; i < count; i++)
        objects[i] = FindObjectByInstanceIDLocked(instanceIDs[i]);
    AutoLockObjectCreation lock;
    for (int i = 0; i < count; i++)
    {
        // The same ID twice must not delete one object twice.
        if (objects[i] == nullptr || FindObjectByInstanceID(instanceIDs[i]) != objects[i])
            continue;
        // This is also what makes the test above catch a repeated ID. With IDs 5 and 5 both slots
        // hold the same pointer, but after the first round the lookup of 5 no longer returns it,
        // so the second is skipped.
        objects[i]->UnregisterFromIDMap();
        DeleteObjectNoUnregister(objects[i]);
    }
}

// The script asset's class name is preferred, and the behaviour's class is the fallback when the
// asset does not resolve. With neither, only the suffix is left. Engine components get their class
// name without a suffix.
core::string GetComponentDisplayName(const Component& component)
{
    if (component.GetClassID() != kClassID_MonoBehaviour)
        return ClassIDToString(component.GetClassID());
    const MonoBehaviour& behaviour = static_cast<const MonoBehaviour&>(component);
    core::string name;
    if (MonoScript* script = behaviour.GetScript().Resolve())
        name = script->GetScriptClassName();
    else if (MonoClass* klass = behaviour.GetClass())
        name = GetScriptingClassName(klass);
    return name + " (Script)";
}

// Collects the components that would lose a requirement and refuses if there are any, unless
// another component of the same kind remains. It only answers and changes nothing but error, so it
// can be asked without destroying.
bool CanRemoveComponent(const Component& component, core::string* error)
{
    GameObject* gameObject = component.GetGameObject();
    if (gameObject == nullptr || gameObject->GetComponentIndex(&component) == -1)
        return false;
    // Refused whether or not another component depends on it: the Transform goes only together
    // with its game object.
    if (component.GetClassID() == kClassID_Transform)
    {
        if (error != nullptr)
            *error = Format("Can't destroy Transform component of '%s'. If you want to destroy the game object, please call 'Destroy' on the game object instead. Destroying the transform component is not allowed.",
                            gameObject->GetName());
        return false;
    }
    const int classID = component.GetClassID();
    MonoClass* scriptClass = ScriptClassOf(component);
    core::string dependents;
    int sameKind = 0;
    // Joins the names with commas in component order, as in "GUILayer, RequiresCamera (Script)".
    const auto addDependent = [&dependents](const core::string& name) {
        if (!dependents.empty())
            dependents += ", ";
        dependents += name;
    };
    for (int i = 0; i < gameObject->GetComponentCount(); i++)
    {
        const Component* other = gameObject->GetComponentPtrAtIndex(i);
        if (other == nullptr)
            continue;
        // The engine's rules apply to behaviours too, through their engine class; the attributes
        // of the script class are looked at separately below.
        const dynamic_array<int>& required = GetRequiredComponentClasses(other->GetClassID());
        if (std::find(required.begin(), required.end(), classID) != required.end())
            addDependent(ClassIDToString(other->GetClassID()));
        if (MonoClass* otherClass = ScriptClassOf(*other))
        {
            dynamic_array<MonoClass*> requiredTypes(kMemTempAlloc);
            GetRequiredScriptingClasses(otherClass, requiredTypes);
            for (MonoClass* requiredClass : requiredTypes)
            {
                // A behaviour counts as a dependent only if this component meets its requirement
                // and no other would. UnrelatedBehaviour is held by RequiresUnrelated, for
                // example, until a DerivedUnrelated is on the object as well.
                if (IsComponentOfScriptingClass(&component, requiredClass) && !IsSatisfiedByAnother(*gameObject, requiredClass, component, *other))
                    addDependent(core::string(GetScriptingClassName(otherClass)) + " (Script)");
            }
        }
        // Behaviours share one class ID, so they are compared by script class. The component
        // itself is counted too, which means that a count of 2 stands for one other of its kind.
        if (scriptClass != nullptr ? ScriptClassOf(*other) == scriptClass : other->GetClassID() == classID)
            sameKind++;
    }
    // With two of a kind either may go, even when dependents were found, because the other one
    // stays.
    if (sameKind < 2 && !dependents.empty())
    {
        if (error != nullptr)
            *error = Format("Can't remove %s because %s depends on it", GetComponentDisplayName(component).c_str(), dependents.c_str());
        return false;
    }
    // Clears a text left from an earlier refusal, so that a reused string does not look like a new
    // one.
    if (error != nullptr)
        error->clear();
    return true;
}
