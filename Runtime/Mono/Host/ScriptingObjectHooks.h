// Gives the object model what it needs of the runtime to keep managed wrappers: pinned GC
// handles and the wrapper's native pointer.
#pragma once

void InstallScriptingObjectHooks();
void RemoveScriptingObjectHooks();
