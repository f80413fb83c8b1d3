#include "Classes/Duroz/DisplayShell.h"

#include <cstddef>

namespace
{
    DisplayShellState gState;
    DisplayShellCalls gCalls = {};
}

DisplayShellState& GetDisplayShellState()
{
    return gState;
}

DisplayShellCalls& GetDisplayShellCalls()
{
    return gCalls;
}

void ResetDisplayShellCalls()
{
    gCalls = DisplayShellCalls{};
    gState = DisplayShellState{};
}
