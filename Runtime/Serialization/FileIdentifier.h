// One external of a serialized file: the other file its references point into.
#pragma once

#include <cstdint>
#include "Runtime/Core/Utility/CoreString.h"

struct DurozGUID
{
    DurozGUID() { data[0] = data[1] = data[2] = data[3] = 0; }
    bool operator==(const DurozGUID& other) const
    {
        return data[0] == other.data[0] && data[1] == other.data[1] && data[2] == other.data[2] && data[3] == other.data[3];
    }
    uint32_t data[4];
};

struct FileIdentifier
{
    FileIdentifier()
        : type(0) {}
    core::string pathName;
    int32_t type;
    DurozGUID guid;
};
