// The shell's first call into the engine with the process arguments.
#pragma once

// The engine's one-time process set-up, installed by the shell (the foundation layer sits below
// the engine); null runs none.
typedef void (*ProcessInitializeFunction)();
void SetProcessInitializeFunction(ProcessInitializeFunction initialize);

// Runs the installed process set-up, then stores the arguments (StoreCommandLineArguments),
// which reads the "batchmode" and "automated" flags. Returns 1.
int ParsePlayerCommandLine(int argc, const char* const* argv);
