/*
 * Joins, splits and compares slash-separated paths by plain text work; the disk is not consulted,
 * and "." or ".." pieces are not resolved. The one piece of shared state is the current directory
 * string, which MakeAbsolutePath puts in front of relative paths. It is empty until
 * SetCurrentDirectory is called, and until then relative paths come back unchanged.
 */
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"

namespace
{
    core::string gCurrentDirectory;

    void CleanupCurrentDirectory()
    {
        // Swapping with a temporary hands the old storage to that temporary, which frees it at the
        // end of the statement.
        core::string().swap(gCurrentDirectory);
    }

    RegisterRuntimeInitializeAndCleanup gCurrentDirectoryCleanup(nullptr, CleanupCurrentDirectory);

    // Bytes outside A to Z pass through, so the bytes of multi-byte UTF-8 characters are left as
    // they are.
    char ToLowerASCII(char c)
    {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }

    // The position of the extension's "." in the last component, or npos.
    size_t ExtensionDot(const core::string& path)
    {
        size_t dot = path.rfind('.');
        if (dot == core::string::npos)
            return dot;
        // In "dir.d/file" the dot is at 3 and the slash at 5, so the dot belongs to a directory
        // and does not count.
        size_t slash = path.rfind('/');
        if (slash != core::string::npos && slash > dot)
            return core::string::npos;
        return dot;
    }
}

bool IsAbsolutePath(const core::string& path)
{
    return !path.empty() && path[0] == '/';
}

core::string MakeAbsolutePath(const core::string& path)
{
    if (IsAbsolutePath(path))
        return path;
    return AppendPathName(gCurrentDirectory, path);
}

void SetCurrentDirectory(const core::string& path)
{
    gCurrentDirectory = path;
}

const core::string& GetCurrentDirectoryString()
{
    return gCurrentDirectory;
}

// An empty side returns the other one unchanged, which also makes it valid to read the last
// character of directory and the first of name below.
core::string AppendPathName(const core::string& directory, const core::string& name)
{
    if (directory.empty())
        return name;
    if (name.empty())
        return directory;

    core::string result;
    result.reserve(directory.size() + name.size() + 1);
    result = directory;
    bool directorySlash = directory[directory.size() - 1] == '/';
    bool nameSlash = name[0] == '/';
    // With a slash on both sides the name's own is skipped: "a/" and "/b" give "a/b". Further
    // slashes are kept, so "a//" and "b" give "a//b".
    if (directorySlash && nameSlash)
        result.append(name, 1, core::string::npos);
    else
    {
        if (!directorySlash && !nameSlash)
            result += '/';
        result += name;
    }
    return result;
}

core::string AppendPathNameExtension(const core::string& path, const core::string& extension)
{
    if (extension.empty())
        return path;
    core::string result;
    result.reserve(path.size() + extension.size() + 1);
    result = path;
    result += '.';
    result += extension;
    return result;
}

core::string GetPathNameExtension(const core::string& path)
{
    size_t dot = ExtensionDot(path);
    if (dot == core::string::npos)
        return core::string();
    // A trailing dot gives an empty string, the same answer as no dot; DeletePathNameExtension
    // does tell them apart, turning "file." into "file".
    return path.substr(dot + 1);
}

core::string DeletePathNameExtension(const core::string& path)
{
    size_t dot = ExtensionDot(path);
    if (dot == core::string::npos)
        return path;
    return path.substr(0, dot);
}

// The slash goes too, so "a/b/" becomes "a/b" and "/a" becomes empty.
core::string DeleteLastPathNameComponent(const core::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == core::string::npos)
        return core::string();
    return path.substr(0, slash);
}

core::string GetLastPathNameComponent(const core::string& path)
{
    const char* begin = path.c_str();
    const char* last = GetLastPathNameComponent(begin, path.size());
    return core::string(last, begin + path.size() - last);
}

// Scans backwards and returns the position just after the last slash. A trailing slash gives path
// + length, an empty component.
const char* GetLastPathNameComponent(const char* path, size_t length)
{
    for (size_t i = length; i > 0; --i)
    {
        if (path[i - 1] == '/')
            return path + i;
    }
    return path;
}

PathComponents SplitPath(const char* text, size_t length, char separator)
{
    PathComponents pieces;
    size_t start = 0;
    // The loop runs one step past the text so that the final piece is closed as well. The length
    // test comes first, so text[length] is not read.
    for (size_t i = 0; i <= length; ++i)
    {
        if (i == length || text[i] == separator)
        {
            if (i > start)
                pieces.push_back(core::string(text + start, i - start));
            start = i + 1;
        }
    }
    return pieces;
}

bool IsPathInside(const core::string& path, const core::string& directory)
{
    size_t length = directory.size();
    if (length > path.size())
        return false;
    for (size_t i = 0; i < length; ++i)
    {
        if (ToLowerASCII(path[i]) != ToLowerASCII(directory[i]))
            return false;
    }
    // A matching prefix must end at a component boundary: "Assets/TexturesX" has an X at index 15,
    // so it is not inside "Assets/Textures". The order of the tests matters, as the first keeps
    // path[length] in range and the second keeps directory[length - 1] from being read for an
    // empty directory.
    return length == path.size() || length == 0 || path[length] == '/' || directory[length - 1] == '/';
}
