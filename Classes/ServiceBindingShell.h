// The shell's side of the service hooks of the bindings: the crash-report store.
#pragma once

// At launch, before any script runs.
void InstallServiceBindingHooks();
