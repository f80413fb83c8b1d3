/*
 * Decides whether a component may be attached to a game object and which others must come with it,
 * then attaches them in order. Three rule tables, written as class names, are turned once into
 * class ID lists that the queries read; they stay empty until classes are registered. AddComponent
 * first lets CollectComponentsToAdd plan the whole set recursively, checking conflicts,
 * duplicates, abstract classes and script requirements. Only if that succeeds does it produce the
 * planned components, requirements first and the requested one last. AddComponentByName resolves a
 * name to an engine class or a script and joins the same path.
 */
#include "Runtime/Player/ComponentRequirement.h"
#include <cstring>
#include <map>
#include <set>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Core/Utility/Word.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Objects/ComponentRulesHooks.h"
#include "Runtime/Mono/Behaviours/MonoScript.h"
#include "Runtime/Mono/Host/MonoScriptCache.h"
#include "Runtime/Mono/Host/ScriptingInvocation.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/HideFlags.h"
#include "Runtime/Objects/InstanceIDMap.h"

namespace
{
    using GameObject = Duroz::GameObject;
    using Component = Duroz::Component;

    using ClassListMap = std::map<int, dynamic_array<int>, std::less<int>, stl_allocator<std::pair<const int, dynamic_array<int>>, kMemBaseObject>>;
    using ClassSet = std::set<int, std::less<int>, stl_allocator<int, kMemBaseObject>>;

    // Both maps are keyed by class ID and already hold what a class inherits from the rules of its
    // bases, so a lookup never walks the hierarchy. The IDs in the lists may themselves be base
    // classes, so a comparison with them has to accept derived classes too.
    struct ComponentRequirementMap
    {
        ClassListMap required;
        ClassListMap conflicting;
        ClassSet multipleInclusion;
        // Set once the tables are built; until then a query gets empty lists and the next one
        // tries again.
        bool filled = false;
    };

    // CreateRequirementMap allocates it and DestroyRequirementMap frees it; the queries go through
    // GetFilledRequirements, which makes sure it exists.
    ComponentRequirementMap* gRequirements = nullptr;

    // Does nothing when the map exists, because it runs both as the registered initializer and
    // from GetFilledRequirements, in whichever order they come.
    void CreateRequirementMap()
    {
        if (gRequirements == nullptr)
            gRequirements = DUROZ_NEW(ComponentRequirementMap, kMemBaseObject)();
    }

    void DestroyRequirementMap()
    {
        DUROZ_DELETE(gRequirements, kMemBaseObject);
        // Cleared so that a later CreateRequirementMap allocates a new map rather than keeping a
        // dangling pointer.
        gRequirements = nullptr;
    }

    RegisterRuntimeInitializeAndCleanup s_RequirementMapRegistration(CreateRequirementMap, DestroyRequirementMap);

    // A game object's consistency check adds its missing Transform by these rules.
    Duroz::Component* AddComponentByRules(Duroz::GameObject& gameObject, int classID, core::string* error)
    {
        return AddComponent(gameObject, classID, error);
    }

    void InstallComponentRulesHooks()
    {
        // Static, so the address handed over stays valid after this function returns.
        static const ComponentRulesHooks hooks = { AddComponentByRules };
        SetComponentRulesHooks(&hooks);
    }

    void RemoveComponentRulesHooks()
    {
        SetComponentRulesHooks(nullptr);
    }

    RegisterRuntimeInitializeAndCleanup s_ComponentRulesHooksRegistration(InstallComponentRulesHooks, RemoveComponentRulesHooks);

    // Each row says that the first class, and any class derived from it, needs the second on the
    // same game object. A class may have several rows: Joint2D needs both Transform and
    // Rigidbody2D.
    const char* const kRequirements[][2] = {
        { "Renderer", "Transform" },
        { "MeshFilter", "Transform" },
        { "ParticleAnimator", "Transform" },
        { "EllipsoidParticleEmitter", "Transform" },
        { "WorldParticleCollider", "Transform" },
        { "ParticleSystem", "Transform" },
        { "ParticleSystemRenderer", "Transform" },
        { "Camera", "Transform" },
        { "Light", "Transform" },
        { "SpriteRenderer", "Transform" },
        { "Rigidbody", "Transform" },
        { "Rigidbody2D", "Transform" },
        { "Collider2D", "Transform" },
        { "Joint2D", "Transform" },
        { "Joint2D", "Rigidbody2D" },
        { "GUIElement", "Transform" },
        { "AudioSource", "Transform" },
        { "AudioListener", "Transform" },
        { "AudioReverbZone", "Transform" },
        { "AudioLowPassFilter", "AudioBehaviour" },
        { "AudioEchoFilter", "AudioBehaviour" },
        { "AudioDistortionFilter", "AudioBehaviour" },
        { "AudioReverbFilter", "AudioBehaviour" },
        { "AudioHighPassFilter", "AudioBehaviour" },
        { "AudioChorusFilter", "AudioBehaviour" },
        { "TextMesh", "Transform" },
        { "TextMesh", "MeshRenderer" },
        { "Collider", "Transform" },
        { "Joint", "Rigidbody" },
        { "ConstantForce", "Rigidbody" },
        { "FlareLayer", "Camera" },
        { "GUILayer", "Camera" },
        { "Halo", "Transform" },
        { "Canvas", "RectTransform" },
        { "Cloth", "Transform" },
        { "ClothRenderer", "InteractiveCloth" },
        { "SkinnedCloth", "SkinnedMeshRenderer" },
    };

    // Rows apply in both directions and reach derived classes on either side.
    // GetFilledRequirements adds the reverse of each row itself, so the mirrored rows here only
    // repeat entries, which InsertSorted drops.
    const char* const kConflicts[][2] = {
        { "MeshFilter", "SpriteRenderer" },
        { "MeshRenderer", "SpriteRenderer" },
        { "SpriteRenderer", "MeshFilter" },
        { "SpriteRenderer", "MeshRenderer" },
        { "Rigidbody", "Rigidbody2D" },
        { "Rigidbody", "Collider2D" },
        { "Rigidbody", "Joint2D" },
        { "Collider", "Rigidbody2D" },
        { "Collider", "Collider2D" },
        { "Collider", "Joint2D" },
        { "Joint", "Rigidbody2D" },
        { "Joint", "Collider2D" },
        { "Joint", "Joint2D" },
        { "ConstantForce", "Rigidbody2D" },
        { "ConstantForce", "Collider2D" },
        { "ConstantForce", "Joint2D" },
        { "Rigidbody2D", "Rigidbody" },
        { "Rigidbody2D", "Collider" },
        { "Rigidbody2D", "Joint" },
        { "Rigidbody2D", "ConstantForce" },
        { "Collider2D", "Rigidbody" },
        { "Collider2D", "Collider" },
        { "Collider2D", "Joint" },
        { "Collider2D", "ConstantForce" },
        { "Joint2D", "Rigidbody" },
        { "Joint2D", "Collider" },
        { "Joint2D", "Joint" },
        { "Joint2D", "ConstantForce" },
    };

    // Only the exact classes named here may occur more than once on a game object. Unlike the pair
    // tables, this one is not extended to derived classes, so a new subclass needs its own entry.
    const char* const kMultipleInclusion[] = {
        "SpringJoint2D",
        "DistanceJoint2D",
        "HingeJoint2D",
        "SliderJoint2D",
        "WheelJoint2D",
        "HingeJoint",
        "FixedJoint",
        "CharacterJoint",
        "ConfigurableJoint",
        "SpringJoint",
        "AudioSource",
        "OffMeshLink",
        "Skybox",
        "MonoBehaviour",
        "NetworkView",
        "BoxCollider",
        "SphereCollider",
        "CapsuleCollider",
        "MeshCollider",
        "CircleCollider2D",
        "BoxCollider2D",
        "EdgeCollider2D",
        "PolygonCollider2D",
    };

    // Keeps the list ascending and free of duplicates: inserting 12 into {4, 20} finds 20 and
    // gives {4, 12, 20}, while inserting 20 again changes nothing. The list must already be
    // sorted, or the binary search misses entries.
    void InsertSorted(dynamic_array<int>& list, int classID)
    {
        int* at = std::lower_bound(list.begin(), list.end(), classID);
        if (at == list.end() || *at != classID)
            list.insert(at, classID);
    }

    // B goes into the list of A and of every class derived from A. Names the registry does not
    // know are skipped.
    void AddPair(ClassListMap& map, const char* a, const char* b)
    {
        const int classA = StringToClassID(a);
        const int classB = StringToClassID(b);
        if (classA == -1 || classB == -1)
            return;
        dynamic_array<int> derived(kMemTempAlloc);
        FindAllDerivedClasses(classA, derived, false);
        for (int classID : derived)
        {
            ClassListMap::iterator found = map.find(classID);
            if (found == map.end())
                found = map.insert(std::make_pair(classID, dynamic_array<int>(kMemBaseObject))).first;
            InsertSorted(found->second, classB);
        }
    }

    ComponentRequirementMap& GetFilledRequirements()
    {
        CreateRequirementMap();
        ComponentRequirementMap& map = *gRequirements;
        // Asked before the classes are registered, the tables stay empty and are filled later.
        if (map.filled || GetRegisteredClassCount() == 0)
            return map;
        // The tables are built once per map, so a class registered after this point gets no entry
        // in them.
        map.filled = true;
        for (const auto& pair : kRequirements)
            AddPair(map.required, pair[0], pair[1]);
        for (const auto& pair : kConflicts)
        {
            // Adding the pair both ways lets a query start from either class: for Collider and
            // Rigidbody2D, Collider and its derived classes list Rigidbody2D, and Rigidbody2D
            // lists Collider.
            AddPair(map.conflicting, pair[0], pair[1]);
            AddPair(map.conflicting, pair[1], pair[0]);
        }
        for (const char* name : kMultipleInclusion)
        {
            const int classID = StringToClassID(name);
            if (classID != -1)
                map.multipleInclusion.insert(classID);
        }
        return map;
    }

    // Returns a reference that callers may hold across recursive calls. std::map does not move its
    // nodes on insertion and the lists do not change after filling, so a found list stays valid
    // until the map is destroyed. An ID without an entry gets the shared empty list.
    const dynamic_array<int>& ListOf(const ClassListMap& map, int classID)
    {
        static const dynamic_array<int> empty(kMemBaseObject);
        ClassListMap::const_iterator found = map.find(classID);
        return found != map.end() ? found->second : empty;
    }

    // Callers may pass null when they do not want the reason.
    void SetError(core::string* error, const core::string& text)
    {
        if (error != nullptr)
            *error = text;
    }

    // An ID without type information counts as not abstract.
    bool IsAbstractClass(int classID)
    {
        const RTTI* rtti = ClassIDToRTTI(classID);
        return rtti != nullptr && rtti->isAbstract;
    }

    // A visited entry's class as managed code sees it.
    MonoClass* ScriptingClassOf(const AddComponentPair& pair)
    {
        return pair.scriptClass != nullptr ? pair.scriptClass : ClassIDToScriptingClass(pair.classID);
    }

    // Tests a script's requirement against the plan: a visited class that is the required type, or
    // derives from it, means no new entry is needed. IsSatisfiedByComponent asks the same of the
    // components already attached.
    bool IsSatisfiedByVisited(const AddComponentList& visited, MonoClass* klass)
    {
        for (const AddComponentPair& entry : visited)
        {
            if (IsScriptingSubclassOf(ScriptingClassOf(entry), klass))
                return true;
        }
        return false;
    }

    bool IsSatisfiedByComponent(const GameObject& gameObject, MonoClass* klass)
    {
        for (int i = 0; i < gameObject.GetComponentCount(); i++)
        {
            if (IsComponentOfScriptingClass(gameObject.GetComponentPtrAtIndex(i), klass))
                return true;
        }
        return false;
    }

    // The engine class a managed type of the engine's namespace stands for; -1 when none.
    int EngineComponentClassOf(MonoClass* klass)
    {
        // The namespace is tested before the name, so a script class that merely shares its name
        // with an engine component is not taken for it. The comparison ignores case.
        if (StrICmp(GetScriptingClassNamespace(klass), kEngineNameSpace) != 0)
            return -1;
        const int classID = StringToClassID(GetScriptingClassName(klass));
        return classID != -1 && IsDerivedFrom(classID, kClassID_Component) ? classID : -1;
    }

    // Each text has exactly one %s, which CollectComponentsToAdd fills with the script's name; a
    // new text must keep to that. It is asked only about scripts whose type is not
    // kScriptTypeMonoBehaviourDerived, so the default case stands for the remaining failures.
    const char* ScriptErrorFormat(const MonoScript& script)
    {
        const int type = script.GetScriptType();
        if (type == kScriptTypeClassMissing)
            return "Can't add script behaviour %s. The scripts file name does not match the name of the class defined in the script!";
        // Tested ahead of the types below, so an editor script gets this message even if its class
        // is also abstract or generic.
        if (script.IsEditorScript())
            return "Can't add script behaviour %s because it is an editor script. To attach a script it needs to be outside the 'Editor' folder.";
        switch (type)
        {
            case kScriptTypeClassIsInterface: return "Can't add script behaviour %s. The script can't be an interface!";
            case kScriptTypeClassIsAbstract: return "Can't add script behaviour %s. The script class can't be abstract!";
            case kScriptTypeNotInitialized: return "Script %s has not finished compilation yet. Please wait until compilation of the script has finished and try again.";
            case kScriptTypeClassIsGeneric: return "Can't add script behaviour %s. Generic MonoBehaviours are not supported!";
            default: return "Can't add script behaviour %s. The script needs to derive from MonoBehaviour!";
        }
    }
}

const dynamic_array<int>& GetRequiredComponentClasses(int classID)
{
    return ListOf(GetFilledRequirements().required, classID);
}

const dynamic_array<int>& GetConflictingComponentClasses(int classID)
{
    return ListOf(GetFilledRequirements().conflicting, classID);
}

bool DoesComponentAllowMultipleInclusion(int classID)
{
    const ClassSet& set = GetFilledRequirements().multipleInclusion;
    return set.find(classID) != set.end();
}

// Compares the attached components with the conflicting classes and returns the first match in
// component order, or null. Derived classes count: a BoxCollider blocks a Rigidbody2D through the
// Collider entry.
Component* FindConflictingComponent(const GameObject& gameObject, int classID)
{
    const dynamic_array<int>& conflicts = GetConflictingComponentClasses(classID);
    if (conflicts.empty())
        return nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); i++)
    {
        for (int conflict : conflicts)
        {
            if (IsDerivedFrom(gameObject.GetComponentClassIDAtIndex(i), conflict))
                return gameObject.GetComponentPtrAtIndex(i);
        }
    }
    return nullptr;
}

bool CanAddComponent(const GameObject& gameObject, int classID)
{
    // A class listed for multiple inclusion skips the duplicate test but still has to pass the
    // conflict test.
    if (!DoesComponentAllowMultipleInclusion(classID) && gameObject.QueryComponentImplementation(classID) != nullptr)
        return false;
    return FindConflictingComponent(gameObject, classID) == nullptr;
}

// Requirements are added automatically, but an abstract one leaves a choice that only the caller
// can make. It fails in that case, and the error joins the concrete derived classes, in the form
// 'BoxCollider' or 'SphereCollider'.
bool CheckRequiredComponentCanBeProduced(const GameObject& gameObject, int classID, core::string* error)
{
    if (!IsAbstractClass(classID))
        return true;
    dynamic_array<int> concrete(kMemTempAlloc);
    FindAllDerivedClasses(classID, concrete, true);
    core::string list;
    for (size_t i = 0; i < concrete.size(); i++)
    {
        if (i != 0)
            list += " or ";
        list += Format("'%s'", ClassIDToString(concrete[i]));
    }
    SetError(error, Format("Adding component failed. Add required component of type %s to the game object '%s' first.", list.c_str(), gameObject.GetName()));
    return false;
}

// Returns true when the script may be added. It asks managed code for the type that forbids a
// second copy, and an attached behaviour of that type or derived from it blocks the addition. If
// that type is a shared base class, two different subclasses therefore exclude each other. Without
// a manager, a script class or the managed method, the answer is true.
bool CheckDisallowMultipleInclusion(const GameObject& gameObject, MonoClass* scriptClass, MonoClass** disallowing)
{
    MonoManager* manager = GetMonoManager();
    if (manager == nullptr || scriptClass == nullptr)
        return true;
    ScriptingInvocation invocation(manager->GetCommonClasses().getParentTypeDisallowingMultipleInclusion);
    if (invocation.method == nullptr)
        return true;
    invocation.arguments.AddObject((MonoObject*)GetScriptingTypeObject(scriptClass));
    MonoClass* single = GetScriptingClassFromType((MonoReflectionType*)invocation.Invoke());
    if (single == nullptr)
        return true;
    for (int i = 0; i < gameObject.GetComponentCount(); i++)
    {
        // The class ID test makes the cast below valid, since only MonoBehaviours get past it.
        if (gameObject.GetComponentClassIDAtIndex(i) != kClassID_MonoBehaviour)
            continue;
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(gameObject.GetComponentPtrAtIndex(i));
        if (behaviour != nullptr && IsScriptingSubclassOf(behaviour->GetClass(), single))
        {
            // Written only on failure, so the caller can name the class in its message.
            if (disallowing != nullptr)
                *disallowing = single;
            return false;
        }
    }
    return true;
}

// Appends to out without clearing it, and skips null entries in the managed array and types that
// yield no class.
void GetRequiredScriptingClasses(MonoClass* behaviourClass, dynamic_array<MonoClass*>& out)
{
    MonoArray* types = MonoBehaviour::GetRequiredComponents(behaviourClass);
    const uintptr_t count = GetScriptingArrayLength(types);
    for (uintptr_t i = 0; i < count; i++)
    {
        MonoObject* type = ScriptingArrayGetObject(types, i);
        MonoClass* klass = type != nullptr ? GetScriptingClassFromType((MonoReflectionType*)type) : nullptr;
        if (klass != nullptr)
            out.push_back(klass);
    }
}

bool IsComponentOfScriptingClass(const Component* component, MonoClass* klass)
{
    if (component == nullptr || klass == nullptr)
        return false;
    // Script components share the MonoBehaviour class ID, so their managed type has to come from
    // the instance; an engine component's type follows from its class ID.
    MonoClass* own = component->GetClassID() == kClassID_MonoBehaviour
        ? static_cast<const MonoBehaviour*>(component)->GetClass()
        : ClassIDToScriptingClass(component->GetClassID());
    return IsScriptingSubclassOf(own, klass);
}

// Plans the addition depth first and attaches nothing. visited holds the classes accepted so far,
// in the order met; toAdd receives a class only after its requirements, so it is the order of
// creation. For a TextMesh on an object with just a Transform, visited becomes {TextMesh,
// MeshRenderer} and toAdd {MeshRenderer, TextMesh}. On false both lists may be partly filled, so
// the caller must discard them.
bool CollectComponentsToAdd(GameObject& gameObject, int classID, MonoClass* scriptClass,
                            AddComponentList& toAdd, AddComponentList& visited, core::string* error)
{
    const char* className = ClassIDToString(classID);
    if (!IsDerivedFrom(classID, kClassID_Component))
    {
        SetError(error, Format("Can't add component because '%s' is not derived from Component.", className));
        return false;
    }
    if (Component* existing = FindConflictingComponent(gameObject, classID))
    {
        SetError(error, Format("Can't add component '%s' to %s because it conflicts with the existing '%s' derived component!", className, gameObject.GetName(), ClassIDToString(existing->GetClassID())));
        return false;
    }
    // Planned components are not on the game object yet, so FindConflictingComponent cannot see
    // them and they are compared here.
    const dynamic_array<int>& conflicts = GetConflictingComponentClasses(classID);
    for (const AddComponentPair& entry : visited)
    {
        for (int conflict : conflicts)
        {
            if (IsDerivedFrom(entry.classID, conflict))
            {
                SetError(error, Format("Can't add component '%s' to %s because it conflicts with the '%s' derived component!", className, gameObject.GetName(), ClassIDToString(conflict)));
                return false;
            }
        }
    }
    // Conflicts with attached components have been ruled out above, so a failure here can only
    // mean a duplicate, which is what the message says.
    if (!CanAddComponent(gameObject, classID))
    {
        SetError(error, Format("Can't add component '%s' to %s because such a component is already added to the game object!", className, gameObject.GetName()));
        return false;
    }
    if (gameObject.IsPersistent() && (gameObject.GetHideFlags() & kHideFlagNotEditable) != 0)
    {
        SetError(error, Format("Can't add component '%s' to %s because the game object is a generated prefab and can only be modified through an AssetPostprocessor.", className, gameObject.GetName()));
        return false;
    }
    // Reached by a directly requested class; requirements are screened by
    // CheckRequiredComponentCanBeProduced before the recursion.
    if (IsAbstractClass(classID))
    {
        SetError(error, Format("Cannot add component of type '%s' because it is abstract. Add component of type that is derived from '%s' instead.", className, className));
        return false;
    }
    // Recorded before the requirements are followed, so that two classes requiring each other end
    // the recursion instead of repeating it, and so that a requirement's own conflict check sees
    // this class.
    visited.push_back(AddComponentPair{ classID, scriptClass });

    const dynamic_array<int>& required = GetRequiredComponentClasses(classID);
    for (int requirement : required)
    {
        if (gameObject.QueryComponentImplementation(requirement) != nullptr)
            continue;
        bool satisfied = false;
        // A class planned earlier may already meet the requirement, either exactly or by deriving
        // from it.
        for (const AddComponentPair& entry : visited)
            satisfied = satisfied || IsDerivedFrom(entry.classID, requirement);
        if (satisfied)
            continue;
        if (!CheckRequiredComponentCanBeProduced(gameObject, requirement, error))
            return false;
        // A requirement from the class tables carries no script class; its own requirements are
        // planned ahead of it.
        if (!CollectComponentsToAdd(gameObject, requirement, nullptr, toAdd, visited, error))
            return false;
    }

    // Components without a script class are complete here; the remaining steps deal with script
    // rules.
    if (classID != kClassID_MonoBehaviour || scriptClass == nullptr)
    {
        toAdd.push_back(AddComponentPair{ classID, scriptClass });
        return true;
    }

    MonoScript* script = FindRuntimeScript(scriptClass);
    // A class without a script is not refused here; ProduceComponentWithScript then binds the
    // class itself.
    if (script != nullptr && script->GetScriptType() != kScriptTypeMonoBehaviourDerived)
    {
        SetError(error, Format(ScriptErrorFormat(*script), script->GetName()));
        return false;
    }
    MonoClass* disallowing = nullptr;
    if (!CheckDisallowMultipleInclusion(gameObject, scriptClass, &disallowing))
    {
        SetError(error, Format("Can't add '%s' to %s because a '%s' is already added to the game object!", GetScriptingClassName(scriptClass), gameObject.GetName(), GetScriptingClassName(disallowing)));
        return false;
    }

    dynamic_array<MonoClass*> requiredTypes(kMemTempAlloc);
    GetRequiredScriptingClasses(scriptClass, requiredTypes);
    for (MonoClass* requiredClass : requiredTypes)
    {
        if (IsSatisfiedByVisited(visited, requiredClass) || IsSatisfiedByComponent(gameObject, requiredClass))
            continue;
        int requiredID = EngineComponentClassOf(requiredClass);
        MonoClass* requiredScript = nullptr;
        if (requiredID == -1)
        {
            MonoScript* requiredAsset = FindRuntimeScript(requiredClass);
            // A required type that is neither an engine component nor backed by a script is
            // skipped without an error.
            if (requiredAsset == nullptr)
                continue;
            requiredID = kClassID_MonoBehaviour;
            requiredScript = requiredAsset->GetClass();
        }
        if (!CheckRequiredComponentCanBeProduced(gameObject, requiredID, error))
            return false;
        if (!CollectComponentsToAdd(gameObject, requiredID, requiredScript, toAdd, visited, error))
            return false;
    }
    toAdd.push_back(AddComponentPair{ kClassID_MonoBehaviour, scriptClass });
    return true;
}

// Creates one component, attaches it, binds its script and wakes it. It does not check the rules,
// so the caller must have planned the addition first. A given script takes precedence over
// scriptClass. The result is null with an error when the object cannot be made, and null without
// one when the behaviour was destroyed while its script was being bound.
Component* ProduceComponentWithScript(GameObject& gameObject, int classID, MonoClass* scriptClass, MonoScript* script, core::string* error)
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
        SetError(error, Format("Can't add component because the component '%s' can't be produced.", ClassIDToString(classID)));
        return nullptr;
    }
    Component* component = static_cast<Component*>(object);
    // Read now because the component may be gone after its script is bound, and then only the ID
    // and the pointer's value can be used to find out.
    const int instanceID = component->GetInstanceID();
    // Defaults are in place before the game object gets to see the component.
    component->Reset();
    gameObject.AddComponentInternal(*component);
    if (classID == kClassID_MonoBehaviour)
    {
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(component);
        if (script != nullptr)
            behaviour->SetScript(PPtr<MonoScript>(script));
        else if (scriptClass != nullptr)
            behaviour->SetClass(scriptClass);
        // The behaviour's own code may have destroyed it.
        if (FindObjectByInstanceID(instanceID) != component)
            return nullptr;
    }
    // Reset again now that the component is attached and any script is bound; the first call ran
    // without either.
    component->Reset();
    component->PostReset();
    component->AwakeFromLoad(kAwakeCreatedByCode);
    return component;
}

// Finds the script that belongs to the class, if there is one; an engine component has no script
// class and passes null for both.
Component* ProduceComponent(GameObject& gameObject, int classID, MonoClass* scriptClass, core::string* error)
{
    MonoScript* script = scriptClass != nullptr ? FindRuntimeScript(scriptClass) : nullptr;
    return ProduceComponentWithScript(gameObject, classID, scriptClass, script, error);
}

// Plans first and produces afterwards, so a refused plan attaches nothing. On success toAdd is not
// empty and ends with the requested component, because CollectComponentsToAdd appends a class
// after its requirements; the call to back() relies on this.
Component* AddComponent(GameObject& gameObject, int classID, MonoClass* scriptClass, core::string* error)
{
    AddComponentList toAdd(kMemTempAlloc);
    AddComponentList visited(kMemTempAlloc);
    if (!CollectComponentsToAdd(gameObject, classID, scriptClass, toAdd, visited, error))
        return nullptr;
    // Stops before the last entry, the requested component, whose error goes to the caller instead
    // of the log.
    for (size_t i = 0; i + 1 < toAdd.size(); i++)
    {
        core::string requirementError;
        // A requirement that fails is logged against the game object and does not stop the rest.
        // The text is tested as well because a behaviour destroyed during binding returns null
        // without an error.
        if (ProduceComponent(gameObject, toAdd[i].classID, toAdd[i].scriptClass, &requirementError) == nullptr && !requirementError.empty())
            ErrorStringObject(requirementError, gameObject.GetInstanceID());
    }
    return ProduceComponent(gameObject, toAdd.back().classID, toAdd.back().scriptClass, error);
}

Component* AddComponent(GameObject& gameObject, int classID, core::string* error)
{
    return AddComponent(gameObject, classID, nullptr, error);
}

namespace
{
    // A behaviour class of the player's assemblies ("Class" or "Name.Space.Class") with its
    // script, made when no loaded data named it yet: a build lists every script of its
    // assemblies, so any of them can be added by name.
    MonoScript* ScriptOfBehaviourNamed(const char* name)
    {
        MonoManager* manager = GetMonoManager();
        MonoClass* behaviour = manager != nullptr ? manager->GetCommonClasses().monoBehaviour : nullptr;
        // The name must not be null; AddComponentByName has replaced null with an empty string by
        // now.
        if (behaviour == nullptr || name[0] == '\0')
            return nullptr;
        // The last dot splits the name: "Game.UI.Panel" gives the namespace "Game.UI" and the
        // class "Panel", while a name without a dot gets an empty namespace.
        const char* dot = strrchr(name, '.');
        const core::string nameSpace = dot != nullptr ? core::string(name, size_t(dot - name)) : core::string();
        MonoClass* klass = manager->FindClassByName(nameSpace.c_str(), dot != nullptr ? dot + 1 : name);
        if (klass == nullptr || !IsScriptingSubclassOf(klass, behaviour))
            return nullptr;
        MonoScript* script = FindRuntimeScript(klass);
        // An existing script is reused, and a new one is made only when none is found for the
        // class.
        return script != nullptr ? script : CreateMonoScriptForClass(klass);
    }
}

// Tries an engine component class first, then a script already known by that name, then a
// behaviour class from the assemblies, so an engine component wins over a script of the same name.
// Whatever matches goes through AddComponent and is subject to the same rules.
Component* AddComponentByName(GameObject& gameObject, const char* name, core::string* error)
{
    const char* const kPrefix = "RivizAdudiv.";
    const size_t prefixLength = strlen(kPrefix);
    if (name == nullptr)
        name = "";
    // The prefix is dropped by moving the pointer, so the lookups and error texts below use the
    // shortened name.
    if (strncmp(name, kPrefix, prefixLength) == 0)
        name += prefixLength;
    const int classID = StringToClassID(name);
    // A known class that is not a component does not end the search, since a script may bear the
    // same name; the errors at the end tell the two cases apart.
    if (classID != -1 && IsDerivedFrom(classID, kClassID_Component))
        return AddComponent(gameObject, classID, nullptr, error);
    if (MonoScript* script = FindRuntimeScript(core::string(name)))
        return AddComponent(gameObject, kClassID_MonoBehaviour, script->GetClass(), error);
    if (MonoScript* script = ScriptOfBehaviourNamed(name))
        return AddComponent(gameObject, kClassID_MonoBehaviour, script->GetClass(), error);
    if (classID == -1)
        SetError(error, Format("Can't add component because class '%s' doesn't exist!", name));
    else
        SetError(error, Format("Can't add component because '%s' is not derived from Component.", name));
    return nullptr;
}
