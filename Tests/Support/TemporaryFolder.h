// Test helper: fresh folders under /tmp, removed with everything in them.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// "/tmp/duroz-<name>-XXXXXX", made new; empty when it could not be made.
inline std::string MakeTemporaryFolder(const char* name)
{
    std::string pattern = std::string("/tmp/duroz-") + name + "-XXXXXX";
    return mkdtemp(&pattern[0]) != nullptr ? pattern : std::string();
}

// The folder and everything in it; a folder already gone is no error.
inline void RemoveTemporaryFolder(const std::string& path)
{
    if (path.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}
