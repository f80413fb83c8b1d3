#include "Runtime/Core/Files/CommandLine.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"
#include "Runtime/Core/Utility/Word.h"

namespace
{
    ArgumentValues gArguments;
    bool gBatchmode = false;
    bool gAutomated = false;

    // Leaves nothing for the static destructors to free after the memory manager's last
    // maintenance.
    void CleanupCommandLineArguments()
    {
        ArgumentValues().swap(gArguments);
    }
    RegisterRuntimeInitializeAndCleanup gCommandLineCleanup(nullptr, CleanupCommandLineArguments);

    bool MatchesFlag(const core::string& argument, const core::string& name)
    {
        return argument.size() == name.size() + 1 && argument[0] == '-' && StrICmp(argument.c_str() + 1, name.c_str()) == 0;
    }
}

void StoreCommandLineArguments(int argc, const char* const* argv)
{
    gArguments.clear();
    for (int i = 0; i < argc; ++i)
        gArguments.push_back(core::string(argv[i] != nullptr ? argv[i] : ""));
    gBatchmode = HasARGV("batchmode");
    gAutomated = HasARGV("automated");
}

bool HasARGV(const core::string& name)
{
    for (size_t i = 0; i < gArguments.size(); ++i)
    {
        if (MatchesFlag(gArguments[i], name))
            return true;
    }
    return false;
}

ArgumentValues GetValuesForARGV(const core::string& name)
{
    ArgumentValues values;
    size_t i = 0;
    while (i < gArguments.size() && !MatchesFlag(gArguments[i], name))
        ++i;
    for (++i; i < gArguments.size(); ++i)
    {
        if (!gArguments[i].empty() && gArguments[i][0] == '-')
            break;
        values.push_back(gArguments[i]);
    }
    return values;
}

core::string GetFirstValueForARGV(const core::string& name)
{
    ArgumentValues values = GetValuesForARGV(name);
    return values.empty() ? core::string() : values[0];
}

bool IsBatchmode() { return gBatchmode; }
bool IsAutomated() { return gAutomated; }
bool IsHumanControllingUs() { return !gBatchmode && !gAutomated; }
