// The shell's first call into the engine with the process arguments.
#pragma once

// Runs the engine's one-time process set-up, then stores the arguments
// (StoreCommandLineArguments), which reads the "batchmode" and "automated" flags.
void ParsePlayerCommandLine(int argc, const char* const* argv);
