// The application package: its folder (which holds "Data") and its information dictionary,
// read once from "Info.json" beside "Data". An absent file is an empty dictionary; a file that
// is not a JSON object is reported and read as empty.
#pragma once

#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/CoreString.h"

class Bundle
{
public:
    using Strings = std::vector<core::string, stl_allocator<core::string, kMemSTL>>;

    static Bundle& Main();

    core::string GetBundlePath() const;

    bool HasInfoKey(const char* key) const;
    // False, with the output unchanged, when the key is absent or holds another kind.
    bool GetInfoString(const char* key, core::string& value) const;
    bool GetInfoBool(const char* key, bool& value) const;
    bool GetInfoStrings(const char* key, Strings& values) const;
    // A number, or a text read as its leading integer (0 when it has none).
    bool GetInfoInt(const char* key, int& value) const;

    // The package's file "name.type", empty when there is none.
    core::string PathForResource(const char* name, const char* type) const;

    // Test control: the dictionary from a JSON text (null reads the file again).
    static void SetInfoForTesting(const char* json);

private:
    Bundle() = default;
};
