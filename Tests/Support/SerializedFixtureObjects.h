// Test helper: the objects of one case of the serialized-file generator's manifest
// (Tests/Fixtures/serialized_file_gen.py), each with its bytes cut from the case's file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>
#include "Runtime/Core/Utility/dynamic_array.h"

struct SerializedFixtureObject
{
    std::string note;
    dynamic_array<uint8_t> bytes{ kMemTempAlloc };
    // The object's whole manifest entry, as JSON text, for the case's own expectations.
    std::string entry;
};

// False, with the reason in `error`, when the manifest, the case or its file cannot be read or an
// object's bytes lie past the end of the file.
bool ReadSerializedFixtureObjects(const std::string& caseName, std::vector<SerializedFixtureObject>& objects, std::string& error);
