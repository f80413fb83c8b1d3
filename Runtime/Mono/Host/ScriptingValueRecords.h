// Managed value-type records made by engine code (kit results handed to behaviour code): a
// boxed record of a class, its fields set by name, and arrays of such records.
#pragma once

#include <cstddef>
#include <cstdint>
#include "Runtime/Mono/Host/MonoTypes.h"

// A boxed, zeroed record in the current domain; null for a class that is no value type.
MonoObject* CreateScriptingValueRecord(MonoClass* klass);
// False when the record has no such field. Reference fields go through the write barrier.
bool SetScriptingRecordInt32(MonoObject* record, const char* field, int32_t value);
bool SetScriptingRecordDouble(MonoObject* record, const char* field, double value);
bool SetScriptingRecordObject(MonoObject* record, const char* field, MonoObject* value);
bool SetScriptingRecordString(MonoObject* record, const char* field, const char* utf8);
// A field of a value type without references (a vector, a quaternion), copied in from value.
bool SetScriptingRecordValue(MonoObject* record, const char* field, const void* value);
// The record's value, as a method argument of its type takes it.
void* GetScriptingRecordValue(MonoObject* record);
// An array of records of the class; elements are copied in.
MonoArray* CreateScriptingRecordArray(MonoClass* klass, size_t length);
bool SetScriptingRecordArrayElement(MonoArray* array, size_t index, MonoObject* record);
// The instance method of that name on the object's class (or a base), called with the
// arguments; an exception is logged. False when there is no such method or it threw.
bool InvokeScriptingInstanceMethodByName(MonoObject* target, const char* methodName, void** arguments);
