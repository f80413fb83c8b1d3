#include "Runtime/Mono/Host/ScriptingUtility.h"

#include <cstring>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Mono/Host/MonoIncludes.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingThreadAttachment.h"

ScriptingWrapperOffsets gScriptingWrapperOffsets = { -1, -1 };

namespace
{
    int FieldOffset(MonoClass* klass, const char* name, int expectedType)
    {
        MonoClassField* field = mono_class_get_field_from_name(klass, name);
        if (field == nullptr || mono_type_get_type(mono_field_get_type(field)) != expectedType)
            return -1;
        return (int)mono_field_get_offset(field);
    }

    bool HasAttribute(MonoCustomAttrInfo* attributes, MonoClass* attributeClass)
    {
        if (attributes == nullptr)
            return false;
        bool has = attributeClass != nullptr && mono_custom_attrs_has_attr(attributes, attributeClass);
        mono_custom_attrs_free(attributes);
        return has;
    }
}

const char* GetScriptingClassName(MonoClass* klass)
{
    return mono_class_get_name(klass);
}

const char* GetScriptingClassNamespace(MonoClass* klass)
{
    return mono_class_get_namespace(klass);
}

const char* GetScriptingClassImageName(MonoClass* klass)
{
    return mono_image_get_name(mono_class_get_image(klass));
}

MonoClass* GetScriptingParentClass(MonoClass* klass)
{
    return klass != nullptr ? mono_class_get_parent(klass) : nullptr;
}

int GetScriptingClassInstanceSize(MonoClass* klass)
{
    return klass != nullptr ? mono_class_instance_size(klass) : 0;
}

bool IsScriptingSubclassOf(MonoClass* klass, MonoClass* parent)
{
    if (klass == nullptr || parent == nullptr)
        return false;
    return mono_class_is_subclass_of(klass, parent, true) != 0;
}

bool IsScriptingEnum(MonoClass* klass)
{
    return klass != nullptr && mono_class_is_enum(klass) != 0;
}

MonoClass* GetScriptingObjectClass(MonoObject* object)
{
    return object != nullptr ? mono_object_get_class(object) : nullptr;
}

MonoReflectionType* GetScriptingTypeObject(MonoClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    return mono_type_get_object(mono_domain_get(), mono_class_get_type(klass));
}

namespace
{
    // Where a runtime type object keeps its type handle; -1 when the runtime has no such field.
    int TypeHandleOffset()
    {
        static const int offset = []
        {
            MonoClass* typeClass = mono_class_from_name(mono_get_corlib(), "System", "Type");
            MonoClassField* field = typeClass != nullptr ? mono_class_get_field_from_name(typeClass, "_impl") : nullptr;
            return field != nullptr ? (int)mono_field_get_offset(field) : -1;
        }();
        return offset;
    }
}

MonoClass* GetScriptingClassFromType(MonoReflectionType* type)
{
    if (type == nullptr)
        return nullptr;
    // The handle read straight from the object spares the runtime's slow way for plain classes
    // and structs, which is most of what component lookups ask for.
    const int offset = TypeHandleOffset();
    if (offset != -1)
    {
        MonoType* handle = *reinterpret_cast<MonoType**>(reinterpret_cast<char*>(type) + offset);
        if (handle != nullptr)
        {
            const int kind = mono_type_get_type(handle);
            if (kind == MONO_TYPE_CLASS || kind == MONO_TYPE_VALUETYPE)
                if (MonoClass* klass = mono_type_get_class(handle))
                    return klass;
        }
    }
    return mono_class_from_mono_type(mono_reflection_type_get_type(type));
}

bool ScriptingClassHasAttribute(MonoClass* klass, MonoClass* attributeClass)
{
    return klass != nullptr && HasAttribute(mono_custom_attrs_from_class(klass), attributeClass);
}

bool ScriptingFieldHasAttribute(MonoClass* klass, MonoClassField* field, MonoClass* attributeClass)
{
    return klass != nullptr && field != nullptr && HasAttribute(mono_custom_attrs_from_field(klass, field), attributeClass);
}

bool ScriptingMethodHasAttribute(MonoMethod* method, MonoClass* attributeClass)
{
    return method != nullptr && HasAttribute(mono_custom_attrs_from_method(method), attributeClass);
}

bool IsScriptingGenericList(MonoClass* klass)
{
    return klass != nullptr && mono_class_get_image(klass) == mono_get_corlib() && strcmp(mono_class_get_name(klass), "List`1") == 0 &&
        strcmp(mono_class_get_namespace(klass), "System.Collections.Generic") == 0;
}

MonoClassField* GetScriptingGenericListSizeField(MonoClass* klass)
{
    if (!IsScriptingGenericList(klass))
        return nullptr;
    return mono_class_get_field_from_name(klass, "_size");
}

MonoClassField* GetScriptingFirstInstanceField(MonoClass* klass)
{
    MonoClassField* first = nullptr;
    for (MonoClass* current = klass; current != nullptr; current = mono_class_get_parent(current))
    {
        void* iterator = nullptr;
        while (MonoClassField* field = mono_class_get_fields(current, &iterator))
        {
            if ((mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC) != 0)
                continue;
            if (first == nullptr || mono_field_get_offset(field) < mono_field_get_offset(first))
                first = field;
        }
    }
    return first;
}

bool IsScriptingMemberPublic(uint32_t attributeFlags)
{
    return (attributeFlags & 0xf) == 6;
}

const char* GetScriptingMethodName(MonoMethod* method)
{
    return mono_method_get_name(method);
}

MonoClass* GetScriptingMethodReturnClass(MonoMethod* method)
{
    MonoMethodSignature* signature = method != nullptr ? mono_method_signature(method) : nullptr;
    if (signature == nullptr)
        return nullptr;
    MonoType* returnType = mono_signature_get_return_type(signature);
    if (returnType == nullptr || mono_type_get_type(returnType) == MONO_TYPE_VOID)
        return nullptr;
    return mono_class_from_mono_type(returnType);
}

MonoClass* GetScriptingMethodFirstParameterClass(MonoMethod* method, ScriptingClassCache& classes)
{
    MonoMethodSignature* signature = method != nullptr ? mono_method_signature(method) : nullptr;
    if (signature == nullptr || mono_signature_get_param_count(signature) == 0)
        return nullptr;
    void* iterator = nullptr;
    MonoType* parameter = mono_signature_get_params(signature, &iterator);
    return classes.GetClass(mono_class_from_mono_type(parameter));
}

MonoClass* GetScriptingFieldClass(MonoClassField* field)
{
    return field != nullptr ? mono_class_from_mono_type(mono_field_get_type(field)) : nullptr;
}

void EnumerateScriptingMethods(MonoClass* klass, ScriptingMethodCache& methods, ScriptingMethodVector& out)
{
    if (klass == nullptr)
        return;
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
    {
        ScriptingMethod* record = methods.GetScriptingMethod(method);
        if (record != nullptr)
            out.push_back(record);
    }
}

ScriptingMethod* GetScriptingVirtualMethod(MonoObject* object, const ScriptingMethod* method, ScriptingMethodCache& methods)
{
    if (object == nullptr || method == nullptr)
        return nullptr;
    return methods.GetScriptingMethod(mono_object_get_virtual_method(object, method->method));
}

void FormatUnsupportedEnumMessage(core::string& out, MonoClassField* field)
{
    char* typeName = mono_type_get_name(mono_field_get_type(field));
    out = Format("Unsupported enum type '%s' used for field '%s' in class '%s'", typeName, mono_field_get_name(field),
                 mono_class_get_name(mono_field_get_parent(field)));
    mono_free(typeName);
}

bool IsBoxedTrue(MonoObject* object)
{
    if (object == nullptr || mono_object_get_class(object) != mono_get_boolean_class())
        return false;
    return *(MonoBoolean*)mono_object_unbox(object) != 0;
}

MonoObject* InstantiateScriptingObject(MonoClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    return mono_object_new(mono_domain_get(), klass);
}

namespace
{
    // Wrappers name it "m_Ptr"; the tracked references (a base class, which the lookup walks)
    // "nativePtr".
    MonoClassField* PtrField(MonoClass* klass)
    {
        if (klass == nullptr)
            return nullptr;
        if (MonoClassField* field = mono_class_get_field_from_name(klass, "m_Ptr"))
            return field;
        return mono_class_get_field_from_name(klass, "nativePtr");
    }
}

bool HasScriptingPtrField(MonoClass* klass)
{
    return PtrField(klass) != nullptr;
}

void* GetScriptingPtrField(MonoObject* object)
{
    void* pointer = nullptr;
    if (MonoClassField* field = object != nullptr ? PtrField(mono_object_get_class(object)) : nullptr)
        mono_field_get_value(object, field, &pointer);
    return pointer;
}

int GetScriptingIntFieldByName(MonoObject* object, const char* name, int fallback)
{
    MonoClassField* field = object != nullptr ? mono_class_get_field_from_name(mono_object_get_class(object), name) : nullptr;
    if (field == nullptr)
        return fallback;
    int32_t value = fallback;
    mono_field_get_value(object, field, &value);
    return value;
}

MonoObject* GetScriptingObjectFieldByName(MonoObject* object, const char* name)
{
    MonoClassField* field = object != nullptr ? mono_class_get_field_from_name(mono_object_get_class(object), name) : nullptr;
    if (field == nullptr || mono_type_is_reference(mono_field_get_type(field)) == 0)
        return nullptr;
    MonoObject* value = nullptr;
    mono_field_get_value(object, field, &value);
    return value;
}

bool SetScriptingObjectFieldByName(MonoObject* object, const char* name, MonoObject* value)
{
    MonoClassField* field = object != nullptr ? mono_class_get_field_from_name(mono_object_get_class(object), name) : nullptr;
    if (field == nullptr || mono_type_is_reference(mono_field_get_type(field)) == 0)
        return false;
    // Stores through the write barrier.
    mono_field_set_value(object, field, value);
    return true;
}

namespace
{
    // A field of a plain value of that size in the object's class; null when there is none.
    MonoClassField* PlainValueField(MonoObject* object, const char* name, int size)
    {
        MonoClassField* field = object != nullptr ? mono_class_get_field_from_name(mono_object_get_class(object), name) : nullptr;
        if (field == nullptr || mono_type_is_reference(mono_field_get_type(field)) != 0)
            return nullptr;
        int alignment = 0;
        return mono_type_size(mono_field_get_type(field), &alignment) == size ? field : nullptr;
    }
}

bool SetScriptingValueFieldByName(MonoObject* object, const char* name, const void* value, int size)
{
    MonoClassField* field = PlainValueField(object, name, size);
    if (field == nullptr)
        return false;
    mono_field_set_value(object, field, const_cast<void*>(value));
    return true;
}

bool GetScriptingValueFieldByName(MonoObject* object, const char* name, void* value, int size)
{
    MonoClassField* field = PlainValueField(object, name, size);
    if (field == nullptr)
        return false;
    mono_field_get_value(object, field, value);
    return true;
}

void ScriptingArraySetValue(MonoArray* array, uintptr_t index, MonoClass* elementClass, const void* value)
{
    const int size = mono_class_array_element_size(elementClass);
    mono_gc_wbarrier_value_copy(mono_array_addr_with_size(array, size, index), const_cast<void*>(value), 1, elementClass);
}

bool SetScriptingPtrField(MonoObject* object, void* pointer)
{
    MonoClassField* field = object != nullptr ? PtrField(mono_object_get_class(object)) : nullptr;
    if (field == nullptr)
        return false;
    mono_field_set_value(object, field, &pointer);
    return true;
}

void InvokeDefaultConstructor(MonoObject* object, MonoException** exception)
{
    *exception = nullptr;
    if (object == nullptr)
        return;
    // Even reading the class needs an attached thread.
    if (!IsScriptingThreadAttached())
    {
        LogScriptingThreadNotAttached();
        return;
    }
    MonoClass* klass = mono_object_get_class(object);
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
    {
        if (strcmp(mono_method_get_name(method), ".ctor") != 0)
            continue;
        MonoMethodSignature* signature = mono_method_signature(method);
        if (signature == nullptr)
        {
            ErrorString(Format("Error looking up signature for method %s.%s", mono_class_get_name(klass), mono_method_get_name(method)));
            continue;
        }
        if (mono_signature_get_param_count(signature) != 0)
            continue;
        MonoObject* raised = nullptr;
        mono_runtime_invoke(method, object, nullptr, &raised);
        *exception = (MonoException*)raised;
        return;
    }
}

void CallDefaultConstructorAndLog(MonoObject* object)
{
    if (object == nullptr)
        return;
    MonoException* exception = nullptr;
    InvokeDefaultConstructor(object, &exception);
    if (exception != nullptr)
        LogManagedException((MonoObject*)exception, 0, "");
}

MonoObject* GetOrCreateScriptingFieldValue(MonoClassField* field, const ScriptingFieldTarget& target, bool store)
{
    if (field == nullptr || target.address == nullptr)
        return nullptr;
    // Field offsets count the object header, which an unboxed value's data does not have.
    char* slotAddress = (char*)target.address + mono_field_get_offset(field);
    if (!target.isObject)
        slotAddress -= sizeof(MonoObject);
    MonoObject** slot = (MonoObject**)slotAddress;
    if (*slot != nullptr)
        return *slot;

    MonoObject* created = InstantiateScriptingObject(GetScriptingFieldClass(field));
    if (created == nullptr)
        return nullptr;
    CallDefaultConstructorAndLog(created);
    if (store)
    {
        if (target.isObject)
            mono_gc_wbarrier_set_field((MonoObject*)target.address, slot, created);
        else
            mono_gc_wbarrier_generic_store(slot, created);
    }
    return created;
}

uint32_t CreateScriptingGCHandle(MonoObject* object)
{
    return mono_gchandle_new(object, true);
}

void FreeScriptingGCHandle(uint32_t handle)
{
    if (handle != 0)
        mono_gchandle_free(handle);
}

MonoObject* GetScriptingGCHandleTarget(uint32_t handle)
{
    return handle != 0 ? mono_gchandle_get_target(handle) : nullptr;
}

bool SetupScriptingWrapperLayout(MonoClass* objectClass, const char** missing)
{
    gScriptingWrapperOffsets.instanceID = -1;
    gScriptingWrapperOffsets.cachedPtr = -1;
    const char* absent = nullptr;
    int instanceID = -1;
    int cachedPtr = -1;
    if (objectClass == nullptr)
        absent = "the class RivizAdudiv.Object";
    else if ((instanceID = FieldOffset(objectClass, "m_InstanceID", MONO_TYPE_I4)) < 0)
        absent = "the int field m_InstanceID of RivizAdudiv.Object";
    else if ((cachedPtr = FieldOffset(objectClass, "m_CachedPtr", MONO_TYPE_I)) < 0)
        absent = "the IntPtr field m_CachedPtr of RivizAdudiv.Object";
    if (missing != nullptr)
        *missing = absent;
    if (absent != nullptr)
        return false;
    gScriptingWrapperOffsets.instanceID = instanceID;
    gScriptingWrapperOffsets.cachedPtr = cachedPtr;
    return true;
}

void SetInstanceIDOnScriptingWrapper(MonoObject* wrapper, int instanceID)
{
    if (wrapper == nullptr || gScriptingWrapperOffsets.instanceID < 0)
        return;
    int32_t value = instanceID;
    memcpy((char*)wrapper + gScriptingWrapperOffsets.instanceID, &value, sizeof(value));
}

void* GetCachedPtrFromScriptingWrapperNullSafe(MonoObject* wrapper)
{
    return wrapper != nullptr ? GetCachedPtrFromScriptingWrapper(wrapper) : nullptr;
}

void SetCachedPtrOnScriptingWrapper(MonoObject* wrapper, void* nativeObject)
{
    if (wrapper == nullptr || gScriptingWrapperOffsets.cachedPtr < 0)
        return;
    memcpy((char*)wrapper + gScriptingWrapperOffsets.cachedPtr, &nativeObject, sizeof(nativeObject));
}

MonoArray* CreateScriptingArray(MonoClass* elementClass, uintptr_t length)
{
    if (elementClass == nullptr)
        return nullptr;
    return mono_array_new(mono_domain_get(), elementClass, length);
}

MonoArray* CreateScriptingArray2D(uintptr_t length0, uintptr_t length1, MonoClass* elementClass)
{
    if (elementClass == nullptr)
        return nullptr;
    uintptr_t lengths[2] = { length0, length1 };
    return mono_array_new_full(mono_domain_get(), mono_array_class_get(elementClass, 2), lengths, nullptr);
}

MonoArray* CreateScriptingArray3D(uintptr_t length0, uintptr_t length1, uintptr_t length2, MonoClass* elementClass)
{
    if (elementClass == nullptr)
        return nullptr;
    uintptr_t lengths[3] = { length0, length1, length2 };
    return mono_array_new_full(mono_domain_get(), mono_array_class_get(elementClass, 3), lengths, nullptr);
}

uintptr_t GetScriptingArrayLength(MonoArray* array)
{
    return array != nullptr ? mono_array_length(array) : 0;
}

char* ScriptingArrayElementAddressSized(MonoArray* array, int elementSize, uintptr_t index)
{
    return mono_array_addr_with_size(array, elementSize, index);
}

namespace
{
    MonoClass* ValueElementClass(MonoArray* array)
    {
        if (array == nullptr)
            return nullptr;
        MonoClass* element = mono_class_get_element_class(mono_object_get_class((MonoObject*)array));
        return element != nullptr && mono_class_is_valuetype(element) ? element : nullptr;
    }
}

int GetScriptingValueArrayElementSize(MonoArray* array)
{
    if (ValueElementClass(array) == nullptr)
        return -1;
    return mono_array_element_size(mono_object_get_class((MonoObject*)array));
}

int GetScriptingValueArrayFieldOffset(MonoArray* array, const char* fieldName)
{
    MonoClass* element = ValueElementClass(array);
    MonoClassField* field = element != nullptr ? mono_class_get_field_from_name(element, fieldName) : nullptr;
    if (field == nullptr)
        return -1;
    // Field offsets of a value type count the header of its boxed form.
    return (int)mono_field_get_offset(field) - (int)sizeof(MonoObject);
}

int GetScriptingValueTypeFieldOffset(MonoClass* valueType, const char* fieldName)
{
    MonoClassField* field = valueType != nullptr ? mono_class_get_field_from_name(valueType, fieldName) : nullptr;
    if (field == nullptr)
        return -1;
    return (int)mono_field_get_offset(field) - (int)sizeof(MonoObject);
}

void ReadScriptingValueTypeFieldOffsets(MonoClass* valueType, const ScriptingFieldOffsetSlot* slots, size_t count)
{
    for (size_t i = 0; i < count; i++)
    {
        const int offset = GetScriptingValueTypeFieldOffset(valueType, slots[i].fieldName);
        if (offset >= 0)
            *slots[i].offset = offset;
    }
}

MonoObject* ScriptingArrayGetObject(MonoArray* array, uintptr_t index)
{
    return mono_array_get(array, MonoObject*, index);
}

void ScriptingArraySetObject(MonoArray* array, uintptr_t index, MonoObject* value)
{
    mono_array_setref(array, index, value);
}

char* ScriptingArrayElementAddress(MonoArray* array, uintptr_t index)
{
    return mono_array_addr_with_size(array, sizeof(void*), index);
}

void ScriptingArraySetPtr(MonoArray* array, uintptr_t index, void* value)
{
    mono_gc_wbarrier_set_arrayref(array, ScriptingArrayElementAddress(array, index), static_cast<MonoObject*>(value));
}

void StoreScriptingReference(void* slot, MonoObject* value)
{
    if (slot != nullptr)
        mono_gc_wbarrier_generic_store(slot, value);
}

namespace
{
    uint32_t gBuiltinObjectHandles[kScriptingBuiltinObjectCount] = {};
}

MonoObject* GetScriptingBuiltinObject(int index)
{
    if (index < 0 || index >= kScriptingBuiltinObjectCount)
        return nullptr;
    return gBuiltinObjectHandles[index] != 0 ? GetScriptingGCHandleTarget(gBuiltinObjectHandles[index]) : nullptr;
}

void SetScriptingBuiltinObject(int index, MonoObject* object)
{
    if (index < 0 || index >= kScriptingBuiltinObjectCount)
        return;
    FreeScriptingGCHandle(gBuiltinObjectHandles[index]);
    gBuiltinObjectHandles[index] = object != nullptr ? CreateScriptingGCHandle(object) : 0;
}
