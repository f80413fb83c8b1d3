#include "Runtime/Objects/FrameClockHooks.h"

FrameClockQuery gFrameClockQuery = nullptr;

void SetFrameClockQuery(FrameClockQuery query)
{
    gFrameClockQuery = query;
}
