// Managed classes, methods, fields, objects, arrays and GC handles as the engine uses them.
// Field offsets and element addresses come from the runtime: objects have a 16-byte header
// and references are 8 bytes. Stores of references into managed memory go through the
// collector's write barrier.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Mono/Host/MonoTypes.h"
#include "Runtime/Mono/Host/ScriptingMethodCache.h"

// Classes.
const char* GetScriptingClassName(MonoClass* klass);
const char* GetScriptingClassNamespace(MonoClass* klass);
// The name of the assembly image that defines the class.
const char* GetScriptingClassImageName(MonoClass* klass);
MonoClass* GetScriptingParentClass(MonoClass* klass);
// Interfaces included; a class is its own subclass.
bool IsScriptingSubclassOf(MonoClass* klass, MonoClass* parent);
bool IsScriptingEnum(MonoClass* klass);
MonoClass* GetScriptingObjectClass(MonoObject* object);
// Bytes of an instance, the object header included; 0 for null.
int GetScriptingClassInstanceSize(MonoClass* klass);
// The reflection type object of the class in the current domain; null for null.
MonoReflectionType* GetScriptingTypeObject(MonoClass* klass);
MonoClass* GetScriptingClassFromType(MonoReflectionType* type);
bool ScriptingClassHasAttribute(MonoClass* klass, MonoClass* attributeClass);
bool ScriptingFieldHasAttribute(MonoClass* klass, MonoClassField* field, MonoClass* attributeClass);
bool ScriptingMethodHasAttribute(MonoMethod* method, MonoClass* attributeClass);
// The core library's List<T>.
bool IsScriptingGenericList(MonoClass* klass);
// Its element count field, found by name; null for other classes.
MonoClassField* GetScriptingGenericListSizeField(MonoClass* klass);
bool IsScriptingMemberPublic(uint32_t attributeFlags);

// Methods and fields.
const char* GetScriptingMethodName(MonoMethod* method);
// Null for a method without a return value.
MonoClass* GetScriptingMethodReturnClass(MonoMethod* method);
// Through the class cache; null for a method without parameters.
MonoClass* GetScriptingMethodFirstParameterClass(MonoMethod* method, ScriptingClassCache& classes);
MonoClass* GetScriptingFieldClass(MonoClassField* field);
// The instance field right after the object header (base classes' fields come first); null
// when the class and its bases have none.
MonoClassField* GetScriptingFirstInstanceField(MonoClass* klass);
// Every method declared by the class, each as its record.
void EnumerateScriptingMethods(MonoClass* klass, ScriptingMethodCache& methods, ScriptingMethodVector& out);
// The method of the object's class that implements or overrides the given one.
ScriptingMethod* GetScriptingVirtualMethod(MonoObject* object, const ScriptingMethod* method, ScriptingMethodCache& methods);
void FormatUnsupportedEnumMessage(core::string& out, MonoClassField* field);
bool IsBoxedTrue(MonoObject* object);

// Objects.
// A new object of the class in the current domain; no constructor runs.
MonoObject* InstantiateScriptingObject(MonoClass* klass);
// Runs the class's parameterless ".ctor" (nothing when it has none). Refused on a thread not
// attached to the runtime.
void InvokeDefaultConstructor(MonoObject* object, MonoException** exception);
// The same, logging the exception; null is ignored.
void CallDefaultConstructorAndLog(MonoObject* object);
// The native pointer a wrapper keeps in its "m_Ptr" field ("nativePtr" of a tracked reference):
// whether the class has the field, and its value (null for a null object).
bool HasScriptingPtrField(MonoClass* klass);
void* GetScriptingPtrField(MonoObject* object);
// False, changing nothing, when the object has no such field.
bool SetScriptingPtrField(MonoObject* object, void* pointer);
// An int field of the object's class by name; fallback when there is none.
int GetScriptingIntFieldByName(MonoObject* object, const char* name, int fallback);
// A reference field of the object's class by name: null when there is none; setting answers
// false, changing nothing, when there is none.
MonoObject* GetScriptingObjectFieldByName(MonoObject* object, const char* name);
bool SetScriptingObjectFieldByName(MonoObject* object, const char* name, MonoObject* value);
// A field of a plain value (number, bool, enum) by name, from size bytes; false, changing
// nothing, when there is none or its size differs.
bool SetScriptingValueFieldByName(MonoObject* object, const char* name, const void* value, int size);
// Reading one: false, leaving value alone, when there is none or its size differs.
bool GetScriptingValueFieldByName(MonoObject* object, const char* name, void* value, int size);

struct ScriptingFieldTarget
{
    // False when the address is that of a value's data (an unboxed struct), which has no header.
    bool isObject;
    void* address;
};
// The object in the field; when it is null a new one of the field's class is made and
// constructed, and written into the field when store is set. Null for a null address.
MonoObject* GetOrCreateScriptingFieldValue(MonoClassField* field, const ScriptingFieldTarget& target, bool store);

// GC handles: pinned, so the object neither moves nor dies while native memory holds it.
uint32_t CreateScriptingGCHandle(MonoObject* object);
void FreeScriptingGCHandle(uint32_t handle);
MonoObject* GetScriptingGCHandleTarget(uint32_t handle);

// The two fields of an engine object's wrapper. Until the engine assembly's "Object" class
// is known, reads answer 0 and null and writes do nothing. False when a field (or the class) is
// missing; missing, when given, then names it.
bool SetupScriptingWrapperLayout(MonoClass* objectClass, const char** missing = nullptr);
// The reads are inline: every engine-object argument of an internal call takes both.
struct ScriptingWrapperOffsets
{
    // Byte offsets inside a wrapper, from the runtime; -1 until the engine's Object class is known.
    int instanceID;
    int cachedPtr;
};
extern ScriptingWrapperOffsets gScriptingWrapperOffsets;

inline int GetInstanceIDFromScriptingWrapper(MonoObject* wrapper)
{
    const int offset = gScriptingWrapperOffsets.instanceID;
    if (wrapper == nullptr || offset < 0)
        return 0;
    int32_t instanceID;
    memcpy(&instanceID, reinterpret_cast<const char*>(wrapper) + offset, sizeof(instanceID));
    return instanceID;
}

void SetInstanceIDOnScriptingWrapper(MonoObject* wrapper, int instanceID);

inline void* GetCachedPtrFromScriptingWrapper(MonoObject* wrapper)
{
    const int offset = gScriptingWrapperOffsets.cachedPtr;
    if (offset < 0)
        return nullptr;
    void* pointer;
    memcpy(&pointer, reinterpret_cast<const char*>(wrapper) + offset, sizeof(pointer));
    return pointer;
}

void* GetCachedPtrFromScriptingWrapperNullSafe(MonoObject* wrapper);
void SetCachedPtrOnScriptingWrapper(MonoObject* wrapper, void* nativeObject);

// Arrays, in the current domain. Element access has no bounds test: callers test first.
MonoArray* CreateScriptingArray(MonoClass* elementClass, uintptr_t length);
MonoArray* CreateScriptingArray2D(uintptr_t length0, uintptr_t length1, MonoClass* elementClass);
MonoArray* CreateScriptingArray3D(uintptr_t length0, uintptr_t length1, uintptr_t length2, MonoClass* elementClass);
uintptr_t GetScriptingArrayLength(MonoArray* array);
char* ScriptingArrayElementAddressSized(MonoArray* array, int elementSize, uintptr_t index);
// Arrays of a value type: the size of one element and the offset of a field inside one (no
// object header), both from the runtime; -1 for other arrays and for a field the type lacks.
int GetScriptingValueArrayElementSize(MonoArray* array);
int GetScriptingValueArrayFieldOffset(MonoArray* array, const char* fieldName);
// The offset of a field inside an unboxed value of the value type; -1 when it has none.
int GetScriptingValueTypeFieldOffset(MonoClass* valueType, const char* fieldName);
struct ScriptingFieldOffsetSlot
{
    int* offset;
    const char* fieldName;
};
// Each slot takes its field's offset; the slots of fields the value type lacks keep theirs.
void ReadScriptingValueTypeFieldOffsets(MonoClass* valueType, const ScriptingFieldOffsetSlot* slots, size_t count);
MonoObject* ScriptingArrayGetObject(MonoArray* array, uintptr_t index);
void ScriptingArraySetObject(MonoArray* array, uintptr_t index, MonoObject* value);
// Elements of pointer size (references and native pointers; 8 bytes here). A stored pointer goes
// through the write barrier, so a reference stored into an old array keeps its object alive.
char* ScriptingArrayElementAddress(MonoArray* array, uintptr_t index);
void ScriptingArraySetPtr(MonoArray* array, uintptr_t index, void* value);
// One element of an array of a value type that holds references, copied from its native mirror
// through the write barrier.
void ScriptingArraySetValue(MonoArray* array, uintptr_t index, MonoClass* elementClass, const void* value);
// A reference stored at any address that may lie in a managed object or array (an out record,
// a value-type array element), through the write barrier.
void StoreScriptingReference(void* slot, MonoObject* value);

// The managed objects the scripting bridge keeps by table slot, held by pinned handles. Null for
// an empty slot or an index outside the table; setting null empties the slot.
enum
{
    kScriptingBuiltinObjectCount = 32
};
MonoObject* GetScriptingBuiltinObject(int index);
void SetScriptingBuiltinObject(int index, MonoObject* object);
