// The process's command-line arguments and the flags read from them.
#pragma once

#include <vector>
#include "Runtime/Core/Utility/CoreString.h"

using ArgumentValues = std::vector<core::string, stl_allocator<core::string, kMemString>>;

// Keeps the arguments and reads the "batchmode" and "automated" flags.
void StoreCommandLineArguments(int argc, const char* const* argv);
// Some argument equals "-" + name, ignoring case.
bool HasARGV(const core::string& name);
// The arguments after "-" + name up to the next one that starts with "-".
ArgumentValues GetValuesForARGV(const core::string& name);
core::string GetFirstValueForARGV(const core::string& name);

bool IsBatchmode();
bool IsAutomated();
// Neither batch mode nor automated.
bool IsHumanControllingUs();
