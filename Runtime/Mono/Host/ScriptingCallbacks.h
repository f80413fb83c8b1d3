// Calls from engine code into behaviour code's callbacks: the log callback that behaviour code
// registers, and lists of methods invoked one after another on one target.
#pragma once

#include "Runtime/Mono/Host/MonoTypes.h"

// Installs (defined) or removes the engine's log callback, which hands every entry to
// "Application.CallLogCallback" of the domain that installs it. Threaded: entries of other
// threads are delivered on the thread that logged, which is attached to the runtime on its first
// delivery and detached when it ends; otherwise only the main thread's entries are delivered.
// The domain removes the callback before it is unloaded.
void SetScriptingLogCallbackDefined(bool defined, bool threaded);

// Each method of the array that the handle holds (reflection methods; other elements are
// skipped) is invoked in order on the target with the parameters. An exception of one is logged
// with the prefix before its message, and the next one is invoked. Nothing for a null target
// or a handle without an array.
void InvokeScriptingMethodList(MonoObject* target, uint32_t methodsHandle, MonoArray* parameters, const char* errorPrefix);
