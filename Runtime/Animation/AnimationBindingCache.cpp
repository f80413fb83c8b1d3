/*
 * Turns the hashed curve targets that clips store into addresses or custom bindings through which
 * a value can be written and read. A bind goes from the class ID to a component, then either to a
 * registered custom binding or to a table of animatable fields, which is built from a type tree on
 * first need and sorted by hash. The resulting bound curve stands on its own: the free set and get
 * functions go by its bind type and do not consult the cache. Script field tables last until
 * script classes change, engine class tables as long as the cache.
 */
#include "Runtime/Animation/AnimationBindingCache.h"
#include "Runtime/Animation/MonoBehaviourPropertyBinding.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Web/CRC32.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include <algorithm>
#include <cstring>

namespace
{
    AnimationBindingCache* gAnimationBindingCache = nullptr;

    // Script field tables name classes and offsets of the assemblies loaded now.
    void ReleaseScriptFieldTablesOnScriptChange()
    {
        if (gAnimationBindingCache != nullptr)
            gAnimationBindingCache->ReleaseScriptFieldTables();
    }

    void InitializeAnimationBindingCache()
    {
        // Bindings hash names from their first use on: have the CRC-32 table ready before any
        // class starts.
        CRC32(CRC32Init(), "", 0);
        GetAnimationBindingCache();
        GetGlobalCallbacks()[GlobalCallbacks::kScriptClassesWillChange].Register(&ReleaseScriptFieldTablesOnScriptChange);
        // Script behaviours have no class of this area to register their binding.
        RegisterMonoBehaviourPropertyBinding();
    }

    void CleanupAnimationBindingCache()
    {
        // Unregistered before the delete, so a script change can no longer reach the cache through
        // the callback.
        GetGlobalCallbacks()[GlobalCallbacks::kScriptClassesWillChange].Unregister(&ReleaseScriptFieldTablesOnScriptChange);
        ReleaseMonoBehaviourPropertyBinding();
        DUROZ_DELETE(gAnimationBindingCache, kMemAnimation);
        // A later GetAnimationBindingCache call tests this pointer and would otherwise return
        // freed memory.
        gAnimationBindingCache = nullptr;
    }

    RegisterRuntimeInitializeAndCleanup sAnimationBindingCacheRegistration(InitializeAnimationBindingCache, CleanupAnimationBindingCache, 0);
}

namespace AnimationBindingCacheDetail
{
    enum
    {
        kCacheGameObjectClass = 1,
        kCacheMonoBehaviourClass = 114,
        kCacheAnimatorClass = 95,
        kDoNotAnimateFlag = 0x800000,
        kByteAsFlag = 0x100
    };

    // Extends an unfinished CRC-32 by one name of a dotted path, so children go on from their
    // parent's state. For a field m_Color with a child r, finishing after m_Color, the dot and r
    // gives the same value as AnimationNameHash("m_Color.r").
    uint32_t Continue(uint32_t state, const char* name, bool separator)
    {
        if (separator)
            state = CRC32(state, ".", 1);
        return CRC32(state, name, std::strlen(name));
    }

    // Finds a field's place in one of two ways: from the tree's own byte offset when there is no
    // script instance, else from the distance between the field's data and the instance's start.
    struct FieldOffsets
    {
        const char* scriptInstance;
        int scriptInstanceSize;

        // -1 when the field has no place in the object the table describes.
        int Of(const TypeTree& node) const
        {
            if (scriptInstance == nullptr)
                return node.m_ByteOffset;
            const char* data = static_cast<const char*>(node.m_DirectPtr);
            // Data held outside the instance gets no offset. With a size of 32, data 16 bytes in
            // gives 16 and data 32 bytes in gives -1.
            if (data == nullptr || data < scriptInstance || data - scriptInstance >= scriptInstanceSize)
                return -1;
            return int(data - scriptInstance);
        }
    };

    void CollectFields(const TypeTree& node, uint32_t state, bool root, const FieldOffsets& offsets, dynamic_array<BindingField>& out)
    {
        for (const TypeTree& child : node.m_Children)
        {
            // The root's name is not hashed and its direct children get no leading dot, so paths
            // start at the field name.
            const uint32_t childState = Continue(state, child.m_Name.c_str(), !root);
            const int offset = offsets.Of(child);
            if (offset >= 0 && (child.m_MetaFlag & kDoNotAnimateFlag) == 0)
            {
                // Kind 0 means not animatable, as for structs and integers; the other kinds double
                // as the bound curve's bind type.
                int kind = 0;
                if (child.m_Type == "float")
                    kind = kGenericBindFloat;
                else if (child.m_Type == "bool" || (child.m_Type == "UInt8" && (child.m_MetaFlag & kByteAsFlag) != 0))
                    kind = kGenericBindBool;
                if (kind != 0)
                    out.push_back(BindingField{ CRC32Finish(childState), offset, kind });
            }
            // Runs even when the child itself was left out: a struct is no value to animate, but
            // floats inside it can be.
            CollectFields(child, childState, false, offsets, out);
        }
    }
}
using namespace AnimationBindingCacheDetail;

// Hashes in one go what Continue reaches name by name. Null and empty text return 0 before strlen
// is called.
uint32_t AnimationNameHash(const char* text)
{
    if (text == nullptr || *text == 0)
        return 0;
    return CRC32Finish(CRC32(CRC32Init(), text, std::strlen(text)));
}

uint32_t HashPathAndRegister(std::map<uint32_t, std::string>& paths, const std::string& path)
{
    const uint32_t hash = CRC32Finish(CRC32(CRC32Init(), path.data(), path.size()));
    paths.emplace(hash, path);
    return hash;
}

void CollectBindingFields(const TypeTree& root, dynamic_array<BindingField>& out, const void* scriptInstance, int scriptInstanceSize)
{
    out.clear();
    const FieldOffsets offsets = { static_cast<const char*>(scriptInstance), scriptInstanceSize };
    CollectFields(root, CRC32Init(), true, offsets, out);
    // The binders search this table with lower_bound on the hash, so it must stay in ascending
    // hash order.
    std::sort(out.begin(), out.end(), [](const BindingField& a, const BindingField& b) { return a.hash < b.hash; });
}

MonoBehaviour* FindBehaviourForScript(Transform& target, int scriptInstanceID)
{
    Duroz::GameObject* gameObject = target.GetGameObject();
    MonoScript* script = PPtr<MonoScript>::FromInstanceID(scriptInstanceID).Resolve();
    if (gameObject == nullptr || script == nullptr)
        return nullptr;
    return static_cast<MonoBehaviour*>(GetComponentOfClassOrScript(*gameObject, kCacheMonoBehaviourClass, script));
}

AnimationBindingCache::AnimationBindingCache()
    : m_ScriptFields(kMemAnimation)
    , m_Registrations(kMemAnimation)
{
    // Raw pointer arrays start out indeterminate, while lookups and the destructor test their
    // entries for null.
    for (IAnimationBinding*& binding : m_CustomBindings)
        binding = nullptr;
    for (auto*& table : m_ClassFields)
        table = nullptr;
    m_IsActiveHash = AnimationNameHash("m_IsActive");
}

AnimationBindingCache::~AnimationBindingCache()
{
    ReleaseScriptFieldTables();
    for (auto*& table : m_ClassFields)
    {
        if (table != nullptr)
            DUROZ_DELETE(table, kMemAnimation);
        table = nullptr;
    }
}

// Builds the class's table from the sample on the first call and returns the same table
// afterwards. The offsets are applied to every object of the class, so it does not matter which
// one serves as sample.
const dynamic_array<BindingField>* AnimationBindingCache::GetClassFields(int classID, Object& sample)
{
    // Class IDs are 16-bit values from the binding and can lie beyond the 236 tables; such a class
    // has no bindable fields.
    if (classID < 0 || classID >= kClassFieldTableCount)
        return nullptr;
    if (m_ClassFields[classID] == nullptr)
    {
        TypeTree tree;
        GenerateTypeTree(sample, tree);
        m_ClassFields[classID] = DUROZ_NEW(dynamic_array<BindingField>, kMemAnimation)(kMemAnimation);
        CollectBindingFields(tree, *m_ClassFields[classID]);
    }
    return m_ClassFields[classID];
}

// References returned by GetScriptFields dangle after this call; bound curves hold addresses, not
// tables.
void AnimationBindingCache::ReleaseScriptFieldTables()
{
    for (ScriptFieldTable*& table : m_ScriptFields)
        DUROZ_DELETE(table, kMemAnimation);
    m_ScriptFields.clear();
}

// Keeps one table for each exact managed class, so a derived class gets its own. Offsets measured
// in the first instance met are reused for later instances of that class.
const dynamic_array<BindingField>& AnimationBindingCache::GetScriptFields(MonoBehaviour& behaviour, MonoObject* instance)
{
    MonoClass* klass = GetScriptingObjectClass(instance);
    for (const ScriptFieldTable* table : m_ScriptFields)
    {
        if (table->scriptClass == klass)
            return table->fields;
    }
    // Tables are allocated one by one, so growth of m_ScriptFields moves only pointers and
    // references returned earlier stay good.
    ScriptFieldTable* table = DUROZ_NEW(ScriptFieldTable, kMemAnimation){ klass, dynamic_array<BindingField>(kMemAnimation) };
    TypeTree tree;
    GenerateTypeTree(behaviour, tree);
    CollectBindingFields(tree, table->fields, instance, GetScriptingClassInstanceSize(klass));
    m_ScriptFields.push_back(table);
    return table->fields;
}

int AnimationBindingCache::BindScriptField(const GenericBinding& binding, Transform& target, GenericBoundCurve& out)
{
    MonoBehaviour* behaviour = FindBehaviourForScript(target, binding.script);
    MonoObject* instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
    if (instance == nullptr)
        return kUnboundProperty;
    const dynamic_array<BindingField>& fields = GetScriptFields(*behaviour, instance);
    // lower_bound gives the first hash not below the wanted one, so equality is tested too: in a
    // table of 10, 20 and 30, a search for 25 lands on 30 and stays unbound.
    auto at = std::lower_bound(fields.begin(), fields.end(), binding.attribute, [](const BindingField& field, uint32_t hash) { return field.hash < hash; });
    if (at == fields.end() || at->hash != binding.attribute)
        return kUnboundProperty;
    // This address is good only while the behaviour keeps the same instance, so the instance is
    // stored below for the staleness test.
    out.targetPtr = reinterpret_cast<char*>(instance) + at->offset;
    out.bindType = at->kind;
    out.targetObject = behaviour;
    out.scriptInstance = instance;
    return at->kind == kGenericBindBool ? kBoundBoolProperty : kBoundFloatProperty;
}

// Finds the component, then lets the registered binding decide on the value kind. The binding
// fills a scratch curve, so out is unchanged unless the bind succeeds.
int AnimationBindingCache::BindCustom(const GenericBinding& binding, Transform& target, GenericBoundCurve& out)
{
    Duroz::GameObject* gameObject = target.GetGameObject();
    IAnimationBinding* custom = GetCustomBinding(binding.customType);
    if (gameObject == nullptr || custom == nullptr)
        return kUnboundProperty;
    Object* component = nullptr;
    if (binding.classID == kCacheMonoBehaviourClass)
        component = FindBehaviourForScript(target, binding.script);
    else
        component = gameObject->QueryComponentImplementation(binding.classID);
    if (component == nullptr)
        return kUnboundProperty;
    GenericBoundCurve scratch;
    scratch.bindType = binding.customType;
    scratch.customBinding = custom;
    scratch.targetObject = component;
    const int kind = custom->BindValue(*component, binding, scratch);
    if (kind == kUnboundProperty)
        return kind;
    out = scratch;
    return kind;
}

// Tries Animator, GameObject, custom binding, script behaviour and engine component fields in that
// order. A custom type therefore wins over a plain field, even on a script behaviour.
int AnimationBindingCache::BindGenericBinding(const GenericBinding& binding, Transform& target, GenericBoundCurve& out)
{
    out.bindType = 0;
    out.scriptInstance = nullptr;
    // Reported as a float although no target is filled in; the bind type stays 0.
    if (binding.classID == kCacheAnimatorClass)
        return kBoundFloatProperty;
    if (binding.classID == kCacheGameObjectClass)
    {
        // A game object's activeness is its one bindable property, and path hash 0, which an empty
        // path gives, is refused.
        if (binding.attribute != m_IsActiveHash || binding.path == 0 || target.GetGameObject() == nullptr)
            return kUnboundProperty;
        out.targetPtr = nullptr;
        out.bindType = kGenericBindGameObjectActive;
        out.customBinding = nullptr;
        out.targetObject = target.GetGameObject();
        return kBoundBoolProperty;
    }
    if (binding.customType != 0)
        return BindCustom(binding, target, out);
    if (binding.classID == kCacheMonoBehaviourClass)
        return BindScriptField(binding, target, out);
    if (target.GetGameObject() == nullptr)
        return kUnboundProperty;
    Object* component = target.GetGameObject()->QueryComponentImplementation(binding.classID);
    if (component == nullptr)
        return kUnboundProperty;
    const dynamic_array<BindingField>* fields = GetClassFields(binding.classID, *component);
    if (fields == nullptr)
        return kUnboundProperty;
    auto at = std::lower_bound(fields->begin(), fields->end(), binding.attribute, [](const BindingField& field, uint32_t hash) { return field.hash < hash; });
    if (at == fields->end() || at->hash != binding.attribute)
        return kUnboundProperty;
    out.targetPtr = reinterpret_cast<char*>(component) + at->offset;
    out.bindType = at->kind;
    out.targetObject = component;
    return at->kind == kGenericBindBool ? kBoundBoolProperty : kBoundFloatProperty;
}

int AnimationBindingCache::BindPPtrGenericBinding(const GenericBinding& binding, Transform& target, GenericBoundCurve& out)
{
    out.scriptInstance = nullptr;
    // Field tables hold floats and bools only, so an object reference needs a custom type.
    if (binding.customType == 0)
        return kUnboundProperty;
    return BindCustom(binding, target, out);
}

namespace
{
    // BindScriptField stores the instance together with a MonoBehaviour as target, which the cast
    // behind the null test relies on.
    bool IsScriptFieldStale(const GenericBoundCurve& curve)
    {
        return curve.scriptInstance != nullptr && static_cast<MonoBehaviour*>(curve.targetObject)->GetInstance() != curve.scriptInstance;
    }
}

void SetGenericBoundCurveValue(const GenericBoundCurve& curve, float value)
{
    // Values within 0.001 of zero count as off: 0.0005 is off, 0.5 and -1 are on. NaN fails both
    // comparisons and is off.
    const bool on = value > 0.001f || value < -0.001f;
    if (IsScriptFieldStale(curve))
        return;
    switch (curve.bindType)
    {
        case kGenericBindGameObjectActive:
            static_cast<Duroz::GameObject*>(curve.targetObject)->SetActive(on);
            break;
        case kGenericBindBool:
            *static_cast<uint8_t*>(curve.targetPtr) = on ? 1 : 0;
            break;
        case kGenericBindFloat:
            *static_cast<float*>(curve.targetPtr) = value;
            break;
        // Custom types and the bind type 0 of an unbound curve both end here; without a binding
        // nothing is written.
        default:
            if (curve.customBinding != nullptr)
                curve.customBinding->SetFloatValue(curve, value);
            break;
    }
}

float GetGenericBoundCurveValue(const GenericBoundCurve& curve)
{
    if (IsScriptFieldStale(curve))
        return 0.0f;
    switch (curve.bindType)
    {
        case kGenericBindGameObjectActive:
            return static_cast<Duroz::GameObject*>(curve.targetObject)->IsSelfActive() ? 1.0f : 0.0f;
        case kGenericBindBool:
            return *static_cast<uint8_t*>(curve.targetPtr) != 0 ? 1.0f : 0.0f;
        case kGenericBindFloat:
            return *static_cast<float*>(curve.targetPtr);
        default:
            return curve.customBinding != nullptr ? curve.customBinding->GetFloatValue(curve) : 0.0f;
    }
}

bool IsFieldBinding(const GenericBoundCurve& curve)
{
    return curve.bindType == kGenericBindFloat || curve.bindType == kGenericBindBool;
}

void NotifyObjectAnimated(Object& object)
{
    object.AwakeFromLoad(AwakeFromLoadMode(16));
}

void AnimationBindingCache::RegisterBinding(int classID, int customIndex, IAnimationBinding* binding)
{
    // Checked before anything is stored, so a refused index leaves no registration behind either.
    if (customIndex < 0 || customIndex >= kCustomBindingCount)
    {
        ErrorString("Custom animation binding index out of range");
        return;
    }
    CustomBindingRegistration registration = { classID, customIndex };
    m_Registrations.push_back(registration);
    m_CustomBindings[customIndex] = binding;
}

IAnimationBinding* AnimationBindingCache::GetCustomBinding(int customIndex) const
{
    // A binding's customType is a byte and can be as high as 255, well past the 25 entries.
    if (customIndex < 0 || customIndex >= kCustomBindingCount)
        return nullptr;
    return m_CustomBindings[customIndex];
}

AnimationBindingCache& GetAnimationBindingCache()
{
    // Also when asked before process set-up has run.
    if (gAnimationBindingCache == nullptr)
        gAnimationBindingCache = DUROZ_NEW(AnimationBindingCache, kMemAnimation)();
    return *gAnimationBindingCache;
}

// The order of these calls is the stream layout. The script is held as a plain instance ID but is
// otherwise transferred as an object reference.
template<class TransferFunction>
void GenericBinding::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(path, "path");
    transfer.Transfer(attribute, "attribute");
    if constexpr (std::is_same<TransferFunction, PPtrRemapTransfer>::value)
        transfer.TransferPlainInstanceID(script);
    else
    {
        PPtr<Object> reference = PPtr<Object>::FromInstanceID(script);
        transfer.TransferWithTypeString(reference, "script", "PPtr<Object>");
        // Only a read may change the script; a write leaves the member alone.
        if (transfer.IsReading())
            script = reference.GetInstanceID();
    }
    transfer.Transfer(classID, "classID");
    transfer.Transfer(customType, "customType");
    transfer.Transfer(isPPtrCurve, "isPPtrCurve");
}
DUROZ_INSTANTIATE_TRANSFER(GenericBinding)
