/*
 * Builds boxed value-type records for managed code, fills their fields by name and copies them
 * into arrays. Each setter finds the field on the record's own class and reports false when there
 * is none, so a mismatch between native and managed layouts shows at run time and not as a stray
 * write. A caller typically creates a record, sets its fields, and then passes on its unboxed
 * value or copies it into an array, where later changes to the record no longer show. The last
 * function calls a method by name on any object.
 */
#include "Runtime/Mono/Host/ScriptingValueRecords.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Mono/Host/MonoIncludes.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"

namespace valuerecords
{
    // A null record gives a null field, so the setters cover both a missing record and a missing
    // field with one check.
    MonoClassField* RecordField(MonoObject* record, const char* name)
    {
        return record != nullptr ? mono_class_get_field_from_name(mono_object_get_class(record), name) : nullptr;
    }
}

MonoObject* CreateScriptingValueRecord(MonoClass* klass)
{
    // mono_object_new would accept a reference class too, but the result is later unboxed, which
    // is valid only for value types.
    if (klass == nullptr || !mono_class_is_valuetype(klass))
        return nullptr;
    return mono_object_new(mono_domain_get(), klass);
}

bool SetScriptingRecordInt32(MonoObject* record, const char* field, int32_t value)
{
    MonoClassField* found = valuerecords::RecordField(record, field);
    if (found == nullptr)
        return false;
    // Value fields take the address of the data, and Mono copies as many bytes as the field is
    // wide. Only the name is checked, so the field must really be a 32-bit integer.
    mono_field_set_value(record, found, &value);
    return true;
}

bool SetScriptingRecordDouble(MonoObject* record, const char* field, double value)
{
    MonoClassField* found = valuerecords::RecordField(record, field);
    if (found == nullptr)
        return false;
    mono_field_set_value(record, found, &value);
    return true;
}

bool SetScriptingRecordObject(MonoObject* record, const char* field, MonoObject* value)
{
    MonoClassField* found = valuerecords::RecordField(record, field);
    if (found == nullptr)
        return false;
    // A reference is passed as itself, not by address as in the numeric setters. Null clears the
    // field.
    mono_field_set_value(record, found, value);
    return true;
}

bool SetScriptingRecordValue(MonoObject* record, const char* field, const void* value)
{
    MonoClassField* found = valuerecords::RecordField(record, field);
    // A null source is refused because Mono would copy the field's bytes from that address.
    if (found == nullptr || value == nullptr)
        return false;
    mono_field_set_value(record, found, const_cast<void*>(value));
    return true;
}

bool SetScriptingRecordString(MonoObject* record, const char* field, const char* utf8)
{
    // Null text is stored as a null reference, not as an empty string.
    MonoString* text = utf8 != nullptr ? CreateScriptingStringFromCString(utf8) : nullptr;
    return SetScriptingRecordObject(record, field, reinterpret_cast<MonoObject*>(text));
}

void* GetScriptingRecordValue(MonoObject* record)
{
    // The pointer leads into the boxed object and is no copy, so it is good only while the record
    // stays alive and in place.
    return record != nullptr ? mono_object_unbox(record) : nullptr;
}

MonoArray* CreateScriptingRecordArray(MonoClass* klass, size_t length)
{
    if (klass == nullptr)
        return nullptr;
    return mono_array_new(mono_domain_get(), klass, length);
}

bool SetScriptingRecordArrayElement(MonoArray* array, size_t index, MonoObject* record)
{
    // The address computation below checks no bounds, so the index is tested here: with length 3,
    // indexes 0 to 2 pass and 3 is refused.
    if (array == nullptr || record == nullptr || index >= mono_array_length(array))
        return false;
    MonoClass* klass = mono_object_get_class(record);
    const int size = mono_class_value_size(klass, nullptr);
    // The stride comes from the record's class, so the array must have that class as its element
    // type. mono_value_copy also tells the collector about references inside the value, which a
    // plain memory copy would not.
    mono_value_copy(mono_array_addr_with_size(array, size, index), mono_object_unbox(record), klass);
    return true;
}

bool InvokeScriptingInstanceMethodByName(MonoObject* target, const char* methodName, void** arguments)
{
    if (target == nullptr)
        return false;
    MonoMethod* method = nullptr;
    // The search starts at the object's own class, so the most derived method of that name wins.
    // The -1 accepts any number of parameters, which leaves it to the caller to supply fitting
    // arguments.
    for (MonoClass* klass = mono_object_get_class(target); klass != nullptr && method == nullptr; klass = mono_class_get_parent(klass))
        method = mono_class_get_method_from_name(klass, methodName, -1);
    if (method == nullptr)
    {
        ErrorString(Format("Couldn't call method %s in class %s because it wasn't found.", methodName, mono_class_get_name(mono_object_get_class(target))));
        return false;
    }
    MonoObject* raised = nullptr;
    // An exception is caught in raised and does not unwind through native code.
    mono_runtime_invoke(method, target, arguments, &raised);
    if (raised != nullptr)
    {
        LogManagedException(raised, 0, "");
        return false;
    }
    return true;
}
