// The registration check: what behaviour code declares against what the engine registers. The
// runtime binds an internal call on its first call and only by name, so a fault here shows only
// when that call runs, as a MissingMethodException or as arguments read wrongly.
#pragma once

#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Mono/Host/MonoTypes.h"
#include "Runtime/Mono/Host/ScriptingInternalCalls.h"

enum ScriptingCallFaultKind
{
    kCallDeclaredWithoutRegistration,
    kCallRegisteredWithoutDeclaration,
    kCallRegisteredTwice,
    kCallNotResolvedByRuntime,
    kCallSignatureDiffers,
    // A struct result or argument that the runtime's invoke (MethodInfo.Invoke) passes otherwise
    // than its own call (ScriptingInternalCalls.h says why).
    kCallValueInvokedApart,
    kCallImportNotExported,
    kCallPendingButRegistered,
    kCallPendingButNotDeclared,
    kCallPendingListMalformed
};

struct ScriptingCallFault
{
    ScriptingCallFaultKind kind;
    // The managed name ("RivizAdudiv.Transform::get_position"); for an import the method's.
    core::string call;
    // One line that starts with the name and says what is wrong.
    core::string text;
};
using ScriptingCallFaults = std::vector<ScriptingCallFault, stl_allocator<ScriptingCallFault, kMemMono>>;

// A call that is declared before its native side exists, with what will register it.
struct ScriptingPendingCall
{
    core::string call;
    core::string owner;
};
using ScriptingPendingCalls = std::vector<ScriptingPendingCall, stl_allocator<ScriptingPendingCall, kMemMono>>;

// One call per line: the managed name, blanks, then the owner; '#' starts a comment line and
// blank lines are skipped. A line without owner, or a name listed twice, is a fault.
void ParsePendingScriptingCalls(const core::string& text, ScriptingPendingCalls& pending, ScriptingCallFaults& faults);

using ScriptingImages = std::vector<MonoImage*, stl_allocator<MonoImage*, kMemMono>>;

// Every method of the images declared as an internal call or imported from "__Internal",
// against the registrations and the pending list. Imports are looked up in the process
// (dlsym), so the check runs in a process that exports what the player exports.
void CheckScriptingInternalCalls(const ScriptingImages& images, const ScriptingInternalCall* registered, size_t registeredCount,
                                 const ScriptingPendingCalls& pending, ScriptingCallFaults& faults);

// The managed name the runtime binds a method under: namespace, '.', the class (nested classes
// after their outer class and '/'), "::", the method.
core::string GetScriptingInternalCallName(MonoMethod* method);

// The assembly files of a folder that the check covers: every "*.dll" except the copies of the
// runtime's class library (files of the same name in the runtime's own 4.5 folder), sorted.
std::vector<core::string, stl_allocator<core::string, kMemMono>> ListCheckedAssemblies(const core::string& folder);
