// Managed wrappers of engine objects: the managed object that stands for an engine object in
// behaviour code, made on demand and tied to its native object, and the equality behaviour code
// uses for engine objects (a destroyed object equals null).
#pragma once

#include <cstdint>
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Mono/Host/MonoTypes.h"

class Object;
namespace Duroz
{
    class Component;
}

// The object's wrapper, made when it has none. Null for null, for a script behaviour (whose
// wrapper is its script instance) and for a class without a managed class.
MonoObject* GetScriptingObject(Object* object);
MonoObject* GetScriptingObjectForComponent(Duroz::Component* component);
// Ties a new managed object to the engine object; the first binder wins, so the answer is the
// wrapper the object holds afterwards.
MonoObject* BindScriptingObject(MonoObject* wrapper, Object* object);

// The wrapper's engine object exists or can be loaded again; a script behaviour that went away
// does not come back.
bool IsNativeObjectAlive(MonoObject* wrapper);
// Equality of two engine objects: a destroyed object equals null and any other destroyed one.
bool CompareBaseObjects(MonoObject* a, MonoObject* b);
MonoObject* InstanceIDToScriptingObject(int instanceID);

// For a native record that is not an engine object: the record's first four bytes hold a GC
// handle of its wrapper, whose first field holds the record's address.
MonoObject* GetOrCreateRecordWrapper(void* record, MonoClass* klass);

void ScriptingStringToStdString(core::string& out, MonoString* string);
// UTF-16 units; 0 for null.
int GetScriptingStringLength(MonoString* string);

// The engine class a managed class stands for, walking up its bases; a behaviour class maps
// to the script behaviour even when it is named like an engine class. -1 for none.
int GetClassIDFromScriptingClass(MonoClass* klass);
MonoClass* ClassIDToScriptingClass(int classID);
