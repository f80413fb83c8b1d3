// Slash-separated UTF-8 paths. A relative path is taken relative to the process-wide
// current directory.
#pragma once

#include <cstddef>
#include <vector>
#include "Runtime/Core/Utility/CoreString.h"

using PathComponents = std::vector<core::string, stl_allocator<core::string, kMemString>>;

bool IsAbsolutePath(const core::string& path);
core::string MakeAbsolutePath(const core::string& path);

// Set once at start-up, emptied at process clean-up.
void SetCurrentDirectory(const core::string& path);
const core::string& GetCurrentDirectoryString();

// Joins with exactly one "/".
core::string AppendPathName(const core::string& directory, const core::string& name);
core::string AppendPathNameExtension(const core::string& path, const core::string& extension);
// Only an extension of the last component counts.
core::string GetPathNameExtension(const core::string& path);
core::string DeletePathNameExtension(const core::string& path);
core::string DeleteLastPathNameComponent(const core::string& path);
core::string GetLastPathNameComponent(const core::string& path);
// Points into the given range.
const char* GetLastPathNameComponent(const char* path, size_t length);
// The non-empty pieces between separators, in order.
PathComponents SplitPath(const char* text, size_t length, char separator);
// ASCII case-insensitive; true for the directory itself and anything below it.
bool IsPathInside(const core::string& path, const core::string& directory);
