// Which managed fields of a script class the transfers store, in which order, and what kind of
// value each one is. Every transfer kind walks a class through this one rule, so the type tree
// describes exactly the bytes that the write produces and the read consumes.
#pragma once

#include <cstdint>
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Mono/Host/MonoIncludes.h"

struct CommonScriptingClasses;

// In the order the kind table tries them.
enum ScriptFieldKind
{
    kScriptFieldNone = 0,
    kScriptFieldBool,
    kScriptFieldByte,
    kScriptFieldInt,
    kScriptFieldFloat,
    kScriptFieldDouble,
    kScriptFieldString,
    kScriptFieldVector3,
    kScriptFieldVector2,
    kScriptFieldVector4,
    kScriptFieldRect,
    kScriptFieldQuaternion,
    kScriptFieldMatrix,
    kScriptFieldBounds,
    kScriptFieldColor,
    kScriptFieldColor32,
    kScriptFieldLayerMask,
    kScriptFieldAnimationCurve,
    kScriptFieldGradient,
    kScriptFieldRectOffset,
    kScriptFieldGUIStyle,
    kScriptFieldObjectReference,
    kScriptFieldNested,
    kScriptFieldKindCount
};

// Element-type codes of the runtime that the rule tests.
enum ScriptingTypeCode
{
    kScriptingTypeBoolean = 2,
    kScriptingTypeByte = 5,
    kScriptingTypeInt32 = 8,
    kScriptingTypeSingle = 12,
    kScriptingTypeDouble = 13,
    kScriptingTypeString = 14,
    kScriptingTypeValueType = 17,
    kScriptingTypeClass = 18,
    kScriptingTypeSingleArray = 29
};

enum
{
    kScriptFieldMetaFlag = 0x800,
    kScriptBoolMetaFlag = 0x100,
    // Class-typed, array and List fields are left out from this nesting depth on.
    kMaxScriptFieldDepth = 8
};

// The transfer kind's code and whether the queue keeps only fields that can hold a reference.
struct SerializationCommandKey
{
    uint8_t transferKind;
    uint8_t referencesOnly;

    bool operator==(const SerializationCommandKey& other) const
    {
        return transferKind == other.transferKind && referencesOnly == other.referencesOnly;
    }
};

const SerializationCommandKey kReadCommandKey = { 1, 0 };
const SerializationCommandKey kWriteCommandKey = { 3, 0 };
const SerializationCommandKey kTypeTreeCommandKey = { 6, 0 };
const SerializationCommandKey kRemapCommandKey = { 7, 1 };

struct ScriptFieldInfo
{
    MonoClassField* field = nullptr;
    // The class of the field's type, and the class that declares the field.
    MonoClass* klass = nullptr;
    MonoClass* declaringClass = nullptr;
    MonoType* type = nullptr;
    int typeCode = 0;
    uint32_t attributes = 0;
    const char* name = nullptr;
    SerializationCommandKey key = { 0, 0 };
    int metaFlags = 0;
    int depth = 0;
    const CommonScriptingClasses* common = nullptr;
    // Set by the kind selection.
    ScriptFieldKind kind = kScriptFieldNone;
    bool isArray = false;
    bool isList = false;
    MonoClass* elementClass = nullptr;
    int elementTypeCode = 0;
};

void FillScriptFieldInfo(ScriptFieldInfo& info, MonoClassField* field, MonoClass* declaringClass, const SerializationCommandKey& key, int depth,
                         const CommonScriptingClasses& common);
// The field filter: attributes, delegates, the class's own type, depth, names and access.
// Starts the meta flags at 0x800.
bool IsSerializableScriptField(MonoClass* declaringClass, ScriptFieldInfo& info);
// A one-dimensional array class, or the core library's List`1.
bool IsArrayOrGenericList(MonoClass* klass);
// A serializable, concrete, non-generic class or struct of a loaded script assembly.
bool IsSerializableNestedClass(MonoClass* klass);
// The kind of a field that passed the filter (for an array or List, the kind of its element;
// isArray and isList tell). An enum backed by neither int nor byte logs an error and goes on
// as a possible nested class. False when the field yields nothing.
bool SelectScriptFieldKind(ScriptFieldInfo& info);
// "PPtr<$" + class name without namespace + ">".
void FormatScriptPPtrTypeName(core::string& out, MonoClass* klass);

// The parent to walk before a class's own fields; null for the engine's and the core
// library's roots.
MonoClass* GetScriptFieldWalkParent(MonoClass* klass, const CommonScriptingClasses& common);

// A List`1's backing array and element count fields, found by name (their offsets differ
// between runtimes); its item class.
MonoClassField* GetScriptingListItemsField(MonoClass* listClass);
MonoClass* GetScriptingListElementClass(MonoClass* listClass);
int GetScriptingClassTypeCode(MonoClass* klass);

// Visits every field of the class that passes the filter and has a kind, base classes' fields
// first, each in the runtime's (declaration) order.
typedef void (*ScriptFieldVisitor)(ScriptFieldInfo& info, void* userData);
void EnumerateScriptFields(MonoClass* klass, const SerializationCommandKey& key, int depth, const CommonScriptingClasses& common,
                           ScriptFieldVisitor visit, void* userData);
