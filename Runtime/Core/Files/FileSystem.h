// Queries and operations on files and directories. Relative paths are taken relative to
// the current directory (PathNameUtility.h).
#pragma once

#include <set>
#include "Runtime/Core/Utility/CoreString.h"

// Byte-wise ordered.
using PathSet = std::set<core::string, std::less<core::string>, stl_allocator<core::string, kMemString>>;

bool IsFileCreated(const core::string& path);
bool IsDirectoryCreated(const core::string& path);
// A regular file is in use when it cannot be opened for reading or someone holds an advisory
// lock on it; a directory when anything listed in it is.
bool IsFileOrDirectoryInUse(const core::string& path);
// Adds directory/name for every entry except hidden ones, "CVS" and names ending in "~" or
// ".tmp". False when the directory cannot be opened.
bool ListFolderContents(const core::string& path, PathSet& contents);
// True when the directory exists afterwards; false when a file of that name is in the way.
bool CreateDirectory(const core::string& path);
// With every missing parent; false for an empty path.
bool CreateDirectoryWithParents(const core::string& path);
// Recursive, hidden entries included; false for a path that does not exist.
bool DeleteFileOrDirectory(const core::string& path);
bool MoveFileOrDirectory(const core::string& from, const core::string& to);
// Appends the file's bytes; false when it cannot be opened or read (errno says why).
bool ReadWholeFile(const core::string& path, core::string& bytes);
