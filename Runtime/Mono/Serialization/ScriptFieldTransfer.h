// The script fields of a managed instance through the engine's transfers: the class's queue for
// the transfer's kind, replayed against the instance.
#pragma once

#include "Runtime/Mono/Host/MonoTypes.h"

class MonoScriptCache;

// Without an entry the queue is built for this call and released after it.
template<class TransferFunction>
void TransferScriptingObject(TransferFunction& transfer, MonoObject* instance, MonoClass* klass, MonoScriptCache* entry);

// The managed object of an instance ID, null for 0 and for objects that cannot be found. On the
// loading thread only the instance-ID map (under the object-creation lock) and the persistent
// manager's loading-thread read are used.
MonoObject* InstanceIDToScriptingObject(int instanceID, bool threaded);
