// ManagedLivenessWalk, in this order: helpers (field kinds and reference offsets, closed generic
// types, reading references, reporting to the collector); the walk from statics and images,
// from one object and through a class's statics; per-class layouts; discovery, the work queue
// and visiting; the report of what was found.
#include "Runtime/Mono/Host/ManagedLivenessWalk.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include <mono/metadata/row-indexes.h>
#include <mono/metadata/tokentype.h>
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/MonoScriptCache.h"
#include "Runtime/Mono/Host/ScriptingRuntime.h"
#include "Runtime/Mono/Host/ScriptingThreadAttachment.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Serialization/UnloadUnusedAssetsImmediate.h"

namespace
{
    using MarkedClassVector = std::vector<MonoClass*, stl_allocator<MonoClass*, kMemMono>>;

    MarkedClassVector& MarkedClasses()
    {
        static MarkedClassVector classes;
        return classes;
    }

    GUIStyleReferenceTransfer gStyleReferenceTransfer = nullptr;

    // Value types nest only finitely; the bound guards against metadata the runtime let through.
    const int kMaxValueNesting = 64;
    // Static value-type fields are copied out through the runtime: up to this size onto the
    // stack, whose words the collector scans, so their references stay valid meanwhile.
    const size_t kStackValueBytes = 512;

    enum FieldKind
    {
        kFieldWithoutReferences,
        kFieldReference,
        kFieldValue
    };

    // Strings hold no references and are never reported, so they count as plain data.
    FieldKind ClassifyType(MonoType* type, MonoClass** valueClass)
    {
        switch (mono_type_get_type(type))
        {
            case MONO_TYPE_CLASS:
            case MONO_TYPE_OBJECT:
            case MONO_TYPE_SZARRAY:
            case MONO_TYPE_ARRAY:
                return kFieldReference;
            case MONO_TYPE_GENERICINST:
            case MONO_TYPE_VALUETYPE:
            {
                MonoClass* klass = mono_class_from_mono_type(type);
                if (klass == nullptr)
                    return kFieldWithoutReferences;
                if (!mono_class_is_valuetype(klass))
                    return kFieldReference;
                if (mono_class_is_enum(klass))
                    return kFieldWithoutReferences;
                *valueClass = klass;
                return kFieldValue;
            }
            default:
                return kFieldWithoutReferences;
        }
    }

    // The reference slots of the class's instance fields, at delta plus each field's offset. The
    // runtime's offsets of a value type's fields count the object header, which unboxed data lacks.
    void AppendReferenceOffsets(MonoClass* klass, int32_t delta, dynamic_array<int32_t>& out, int depth)
    {
        if (depth > kMaxValueNesting)
            return;
        const bool valueType = mono_class_is_valuetype(klass);
        for (MonoClass* current = klass; current != nullptr; current = valueType ? nullptr : mono_class_get_parent(current))
        {
            void* iterator = nullptr;
            while (MonoClassField* field = mono_class_get_fields(current, &iterator))
            {
                if ((mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC) != 0)
                    continue;
                MonoClass* valueClass = nullptr;
                const int32_t position = delta + (int32_t)mono_field_get_offset(field);
                switch (ClassifyType(mono_field_get_type(field), &valueClass))
                {
                    case kFieldReference:
                        out.push_back(position);
                        break;
                    case kFieldValue:
                        AppendReferenceOffsets(valueClass, position - (int32_t)sizeof(MonoObject), out, depth + 1);
                        break;
                    default:
                        break;
                }
            }
        }
    }

    // The offsets of references within the unboxed data of a value type.
    void ValueReferenceOffsets(MonoClass* valueClass, dynamic_array<int32_t>& out)
    {
        AppendReferenceOffsets(valueClass, -(int32_t)sizeof(MonoObject), out, 0);
    }

    // Whether a type signature names no generic parameter: only closed instantiations have
    // statics to read. Signatures this does not follow count as open.
    bool IsClosedTypeSignature(const char*& p, const char* end, int depth)
    {
        if (p >= end || depth > kMaxValueNesting)
            return false;
        const uint8_t element = (uint8_t)*p++;
        switch (element)
        {
            case MONO_TYPE_VOID:
            case MONO_TYPE_BOOLEAN:
            case MONO_TYPE_CHAR:
            case MONO_TYPE_I1:
            case MONO_TYPE_U1:
            case MONO_TYPE_I2:
            case MONO_TYPE_U2:
            case MONO_TYPE_I4:
            case MONO_TYPE_U4:
            case MONO_TYPE_I8:
            case MONO_TYPE_U8:
            case MONO_TYPE_R4:
            case MONO_TYPE_R8:
            case MONO_TYPE_STRING:
            case MONO_TYPE_TYPEDBYREF:
            case MONO_TYPE_I:
            case MONO_TYPE_U:
            case MONO_TYPE_OBJECT:
                return true;
            case MONO_TYPE_VALUETYPE:
            case MONO_TYPE_CLASS:
                mono_metadata_decode_value(p, &p);
                return p <= end;
            case MONO_TYPE_PTR:
            case MONO_TYPE_BYREF:
            case MONO_TYPE_SZARRAY:
            case MONO_TYPE_PINNED:
                return IsClosedTypeSignature(p, end, depth + 1);
            case MONO_TYPE_CMOD_REQD:
            case MONO_TYPE_CMOD_OPT:
                mono_metadata_decode_value(p, &p);
                return IsClosedTypeSignature(p, end, depth + 1);
            case MONO_TYPE_ARRAY:
            {
                if (!IsClosedTypeSignature(p, end, depth + 1))
                    return false;
                mono_metadata_decode_value(p, &p);
                for (int bounds = 0; bounds < 2 && p < end; bounds++)
                {
                    const uint32_t count = mono_metadata_decode_value(p, &p);
                    for (uint32_t i = 0; i < count && p < end; i++)
                        mono_metadata_decode_value(p, &p);
                }
                return p <= end;
            }
            case MONO_TYPE_GENERICINST:
            {
                if (!IsClosedTypeSignature(p, end, depth + 1))
                    return false;
                const uint32_t count = p < end ? mono_metadata_decode_value(p, &p) : 0;
                for (uint32_t i = 0; i < count; i++)
                {
                    if (!IsClosedTypeSignature(p, end, depth + 1))
                        return false;
                }
                return count > 0;
            }
            default:
                return false;
        }
    }

    bool IsClosedGenericInstance(MonoImage* image, const MonoTableInfo* specs, int row)
    {
        const char* p = mono_metadata_blob_heap(image, mono_metadata_decode_row_col(specs, row, MONO_TYPESPEC_SIGNATURE));
        const uint32_t size = mono_metadata_decode_blob_size(p, &p);
        const char* end = p + size;
        return size > 0 && (uint8_t)*p == MONO_TYPE_GENERICINST && IsClosedTypeSignature(p, end, 0);
    }

    MonoObject* ReadReference(const char* address)
    {
        MonoObject* value;
        memcpy(&value, address, sizeof(value));
        return value;
    }

    // The native record a managed style stands for: its first instance field holds the address.
    void* GetNativeStylePointer(MonoObject* style)
    {
        MonoClassField* first = GetScriptingFirstInstanceField(mono_object_get_class(style));
        if (first == nullptr)
            return nullptr;
        const int type = mono_type_get_type(mono_field_get_type(first));
        if (type != MONO_TYPE_I && type != MONO_TYPE_U && type != MONO_TYPE_PTR)
            return nullptr;
        void* native;
        memcpy(&native, reinterpret_cast<const char*>(style) + mono_field_get_offset(first), sizeof(native));
        return native;
    }

    // What the collector does with a batch: an engine object's wrapper marks its object; a
    // tagged style has its native style's references visited.
    void ReportToCollector(void** values, int count, void* userData)
    {
        ManagedLivenessVisitor& visitor = *static_cast<ManagedLivenessVisitor*>(userData);
        for (int i = 0; i < count; i++)
        {
            const uintptr_t value = reinterpret_cast<uintptr_t>(values[i]);
            if ((value & 1) == 0)
            {
                visitor.MarkInstanceID(GetInstanceIDFromScriptingWrapper(reinterpret_cast<MonoObject*>(value)));
                continue;
            }
            if (value < 2)
                continue;
            void* native = GetNativeStylePointer(reinterpret_cast<MonoObject*>(value & ~(uintptr_t)1));
            if (native != nullptr && gStyleReferenceTransfer != nullptr)
                gStyleReferenceTransfer(native, visitor.GetReferenceTransfer());
        }
    }

    class UnusedAssetManagedWalk : public ManagedReferenceWalk
    {
    public:
        UnusedAssetManagedWalk(MonoClass* filter, int capacity, ManagedLivenessVisitor& visitor)
            : m_Walk(filter, capacity, &ReportToCollector, &visitor)
        {
        }

        void WalkFromStatics() override { m_Walk.WalkFromStatics(); }

        // The instance and the enumerator of every coroutine the behaviour runs: an asset that
        // only a suspended coroutine holds stays.
        void WalkFromBehaviour(Object& behaviour) override
        {
            if (!behaviour.IsDerivedFrom(kClassID_MonoBehaviour))
                return;
            MonoBehaviour& script = static_cast<MonoBehaviour&>(behaviour);
            if (MonoObject* instance = script.GetInstance())
                m_Walk.WalkFromObject(instance);
            const CoroutineListNode& coroutines = script.GetActiveCoroutines();
            for (const CoroutineListNode* node = coroutines.next; node != &coroutines; node = node->next)
            {
                if (node->coroutine->enumerator != nullptr)
                    m_Walk.WalkFromObject(node->coroutine->enumerator);
            }
        }

    private:
        ManagedLivenessWalk m_Walk;
    };

    ManagedReferenceWalk* BeginUnusedAssetManagedWalk(ManagedLivenessVisitor& visitor, int capacity)
    {
        MonoManager* manager = GetMonoManager();
        if (!IsScriptingRuntimeInitialized() || manager == nullptr)
            return nullptr;
        if (!IsScriptingThreadAttached())
        {
            LogScriptingThreadNotAttached();
            return nullptr;
        }
        MonoClass* filter = manager->ClassIDToScriptingClass(kClassID_Object);
        if (filter == nullptr)
            return nullptr;
        return DUROZ_NEW(UnusedAssetManagedWalk, kMemGarbageCollector)(filter, capacity, visitor);
    }

    void EndUnusedAssetManagedWalk(ManagedReferenceWalk* walk)
    {
        UnusedAssetManagedWalk* ours = static_cast<UnusedAssetManagedWalk*>(walk);
        DUROZ_DELETE(ours, kMemGarbageCollector);
    }

    void CallUnloadDisableOnObject(Object& object)
    {
        if (object.IsDerivedFrom(kClassID_MonoBehaviour))
            CallUnloadDisable(static_cast<MonoBehaviour&>(object));
    }
}

ManagedLivenessWalk::ManagedLivenessWalk(MonoClass* filter, int capacity, ManagedLivenessCallback callback, void* userData)
    : m_Filter(filter)
    , m_Capacity(capacity > 0 ? (uint32_t)capacity : 1u)
    , m_Callback(callback)
    , m_UserData(userData)
    , m_Handles(kMemGarbageCollector)
    , m_Pending(kMemGarbageCollector)
    , m_Reported(kMemGarbageCollector)
{
    m_Reported.reserve(std::min<uint32_t>(m_Capacity, 4096u));
}

ManagedLivenessWalk::~ManagedLivenessWalk()
{
    Flush();
    for (uint32_t handle : m_Handles)
        FreeScriptingGCHandle(handle);
}

void ManagedLivenessWalk::WalkFromStatics()
{
    MonoManager* manager = GetMonoManager();
    if (manager == nullptr)
        return;
    dynamic_array<MonoImage*> walked(kMemGarbageCollector);
    const int count = (int)manager->GetAssemblyNames().size();
    for (int i = 0; i < count; i++)
    {
        MonoImage* image = manager->GetAssemblyImage(i);
        if (image == nullptr || std::find(walked.begin(), walked.end(), image) != walked.end())
            continue;
        walked.push_back(image);
        WalkFromImage(image);
    }
}

void ManagedLivenessWalk::WalkFromImage(MonoImage* image)
{
    if (image == nullptr || image == mono_get_corlib())
        return;
    // Generic type definitions have no statics of their own (their instantiations do, and are
    // reached only through their users), and the runtime makes no vtable for them.
    const int typeCount = mono_image_get_table_rows(image, MONO_TABLE_TYPEDEF);
    dynamic_array<uint8_t> generic(kMemGarbageCollector);
    generic.resize_initialized((uint32_t)typeCount + 1, 0);
    const MonoTableInfo* parameters = mono_image_get_table_info(image, MONO_TABLE_GENERICPARAM);
    const int parameterCount = parameters != nullptr ? mono_table_info_get_rows(parameters) : 0;
    for (int row = 0; row < parameterCount; row++)
    {
        const uint32_t owner = mono_metadata_decode_row_col(parameters, row, MONO_GENERICPARAM_OWNER);
        const uint32_t index = owner >> MONO_TYPEORMETHOD_BITS;
        if ((owner & MONO_TYPEORMETHOD_MASK) == MONO_TYPEORMETHOD_TYPE && index <= (uint32_t)typeCount)
            generic[index] = 1;
    }
    for (int row = 1; row <= typeCount; row++)
    {
        if (generic[row])
            continue;
        if (MonoClass* klass = mono_class_get(image, MONO_TOKEN_TYPE_DEF | (uint32_t)row))
            WalkStaticsOfClass(klass);
    }
    // The instantiations the image names, wherever their definitions live; those of the core
    // library are left out like its own classes. One made only at run time (through reflection,
    // or inside another generic instantiation) is not named anywhere and is not found.
    const MonoTableInfo* specs = mono_image_get_table_info(image, MONO_TABLE_TYPESPEC);
    const int specCount = specs != nullptr ? mono_table_info_get_rows(specs) : 0;
    for (int row = 0; row < specCount; row++)
    {
        if (!IsClosedGenericInstance(image, specs, row))
            continue;
        MonoClass* klass = mono_class_get(image, MONO_TOKEN_TYPE_SPEC | (uint32_t)(row + 1));
        if (klass == nullptr || mono_class_get_image(klass) == mono_get_corlib() || !m_WalkedInstances.insert(klass).second)
            continue;
        WalkStaticsOfClass(klass);
    }
    Drain();
    Flush();
}

void ManagedLivenessWalk::WalkFromObject(MonoObject* root)
{
    Discover(root);
    Drain();
    Flush();
}

void ManagedLivenessWalk::WalkStaticsOfClass(MonoClass* klass)
{
    MonoVTable* vtable = nullptr;
    void* iterator = nullptr;
    while (MonoClassField* field = mono_class_get_fields(klass, &iterator))
    {
        const uint32_t flags = mono_field_get_flags(field);
        // Constants have no storage.
        if ((flags & MONO_FIELD_ATTR_STATIC) == 0 || (flags & MONO_FIELD_ATTR_LITERAL) != 0)
            continue;
        MonoClass* valueClass = nullptr;
        const FieldKind kind = ClassifyType(mono_field_get_type(field), &valueClass);
        if (kind == kFieldWithoutReferences)
            continue;
        // Reading a static runs no class constructor: a class that never ran holds nulls.
        if (vtable == nullptr)
        {
            vtable = mono_class_vtable(mono_domain_get(), klass);
            if (vtable == nullptr)
                return;
        }
        if (kind == kFieldReference)
        {
            MonoObject* value = nullptr;
            mono_field_static_get_value(vtable, field, &value);
            Discover(value);
            continue;
        }
        dynamic_array<int32_t> offsets(kMemGarbageCollector);
        ValueReferenceOffsets(valueClass, offsets);
        if (offsets.empty())
            continue;
        const size_t size = (size_t)mono_class_value_size(valueClass, nullptr);
        if (size <= kStackValueBytes)
        {
            alignas(16) char value[kStackValueBytes];
            memset(value, 0, sizeof(value));
            mono_field_static_get_value(vtable, field, value);
            DiscoverInValue(value, offsets);
        }
        else
        {
            dynamic_array<char> value(kMemGarbageCollector);
            value.resize_initialized((uint32_t)size, 0);
            mono_field_static_get_value(vtable, field, value.data());
            DiscoverInValue(value.data(), offsets);
        }
    }
}

const ManagedLivenessWalk::ClassLayout& ManagedLivenessWalk::LayoutOf(MonoClass* klass)
{
    LayoutMap::iterator found = m_Layouts.find(klass);
    if (found != m_Layouts.end())
        return found->second;
    ClassLayout& layout = m_Layouts[klass];
    layout.tagged = IsManagedClassMarkedForLiveness(klass);
    layout.reported = !layout.tagged && m_Filter != nullptr && mono_class_is_subclass_of(klass, m_Filter, false);
    if (mono_class_get_rank(klass) > 0)
    {
        layout.isArray = true;
        MonoClass* element = mono_class_get_element_class(klass);
        MonoClass* valueClass = nullptr;
        switch (ClassifyType(mono_class_get_type(element), &valueClass))
        {
            case kFieldReference:
                layout.elementSize = (int32_t)sizeof(MonoObject*);
                layout.elementOffsets.push_back(0);
                break;
            case kFieldValue:
                layout.elementSize = mono_array_element_size(klass);
                ValueReferenceOffsets(valueClass, layout.elementOffsets);
                break;
            default:
                break;
        }
    }
    else if (mono_class_is_valuetype(klass))
    {
        // A boxed value: its data follows the header.
        ValueReferenceOffsets(klass, layout.offsets);
        for (int32_t& offset : layout.offsets)
            offset += (int32_t)sizeof(MonoObject);
    }
    else if (klass != mono_get_string_class())
    {
        AppendReferenceOffsets(klass, 0, layout.offsets, 0);
    }
    return layout;
}

void ManagedLivenessWalk::Discover(MonoObject* object)
{
    if (object == nullptr || !m_Visited.insert(object).second)
        return;
    // Until here only this thread's stack held the reference, which the collector scans and
    // pins; from now on the handle keeps the object where the visited set says it is.
    m_Handles.push_back(CreateScriptingGCHandle(object));
    const ClassLayout& layout = LayoutOf(mono_object_get_class(object));
    if (layout.tagged)
        Report(reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(object) | 1));
    else if (layout.reported)
        Report(object);
    if (!layout.offsets.empty() || !layout.elementOffsets.empty())
        m_Pending.push_back(object);
}

void ManagedLivenessWalk::DiscoverInValue(const char* data, const dynamic_array<int32_t>& offsets)
{
    for (int32_t offset : offsets)
        Discover(ReadReference(data + offset));
}

void ManagedLivenessWalk::Drain()
{
    while (!m_Pending.empty())
    {
        MonoObject* object = m_Pending.back();
        m_Pending.pop_back();
        Visit(object);
    }
}

void ManagedLivenessWalk::Visit(MonoObject* object)
{
    const ClassLayout& layout = LayoutOf(mono_object_get_class(object));
    if (!layout.isArray)
    {
        DiscoverInValue(reinterpret_cast<const char*>(object), layout.offsets);
        return;
    }
    MonoArray* array = reinterpret_cast<MonoArray*>(object);
    const uintptr_t length = mono_array_length(array);
    for (uintptr_t i = 0; i < length; i++)
        DiscoverInValue(mono_array_addr_with_size(array, layout.elementSize, i), layout.elementOffsets);
}

void ManagedLivenessWalk::Report(void* value)
{
    m_Reported.push_back(value);
    if (m_Reported.size() >= m_Capacity)
        Flush();
}

void ManagedLivenessWalk::Flush()
{
    if (m_Reported.empty())
        return;
    if (m_Callback != nullptr)
        m_Callback(m_Reported.data(), (int)m_Reported.size(), m_UserData);
    m_Reported.clear();
}

void MarkManagedClassForLiveness(MonoObject* object)
{
    if (object == nullptr)
        return;
    MonoClass* klass = mono_object_get_class(object);
    MarkedClassVector& classes = MarkedClasses();
    if (std::find(classes.begin(), classes.end(), klass) == classes.end())
        classes.push_back(klass);
}

bool IsManagedClassMarkedForLiveness(MonoClass* klass)
{
    const MarkedClassVector& classes = MarkedClasses();
    return std::find(classes.begin(), classes.end(), klass) != classes.end();
}

void SetGUIStyleReferenceTransfer(GUIStyleReferenceTransfer transfer)
{
    gStyleReferenceTransfer = transfer;
}

bool CallUnloadDisable(MonoBehaviour& behaviour)
{
    return behaviour.WillUnloadScriptObject();
}

void InstallUnusedAssetScriptingHooks()
{
    UnusedAssetScriptingHooks hooks = { &BeginUnusedAssetManagedWalk, &EndUnusedAssetManagedWalk, &CallUnloadDisableOnObject };
    SetUnusedAssetScriptingHooks(hooks);
}
