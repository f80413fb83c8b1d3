// The managed form of a level load's operation, made by the "RivizAdudiv.Application" calls.
#pragma once

#include "Runtime/Mono/Host/MonoTypes.h"

class AsyncOperation;

// A new "RivizAdudiv.AsyncOperation" that takes over one reference of the operation (its
// finalizer releases it); null for a null operation or without the engine's classes, and then
// the reference is released here.
MonoObject* CreateManagedAsyncOperation(AsyncOperation* operation);
// The same as an object of a subclass (the requests of bundles and resources), whose own fields
// the caller fills.
MonoObject* CreateManagedAsyncOperationOfClass(AsyncOperation* operation, MonoClass* klass);
