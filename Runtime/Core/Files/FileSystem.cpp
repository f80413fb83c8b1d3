#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    bool EqualsIgnoringCaseASCII(const char* a, const char* b, size_t length)
    {
        for (size_t i = 0; i < length; ++i)
        {
            char ca = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
            char cb = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
            if (ca != cb)
                return false;
        }
        return true;
    }

    bool IsListedName(const char* name)
    {
        size_t length = strlen(name);
        if (length == 0 || name[0] == '.')
            return false;
        if (length == 3 && EqualsIgnoringCaseASCII(name, "cvs", 3))
            return false;
        if (name[length - 1] == '~')
            return false;
        if (length >= 4 && EqualsIgnoringCaseASCII(name + length - 4, ".tmp", 4))
            return false;
        return true;
    }

    bool IsRegularFileInUse(const char* path)
    {
        int fd = open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return true;
        bool inUse = flock(fd, LOCK_EX | LOCK_NB) != 0;
        if (!inUse)
            flock(fd, LOCK_UN);
        close(fd);
        return inUse;
    }

    bool DeleteAbsolute(const core::string& path)
    {
        struct stat status;
        if (lstat(path.c_str(), &status) != 0)
            return false;
        if (!S_ISDIR(status.st_mode))
            return unlink(path.c_str()) == 0;

        DIR* directory = opendir(path.c_str());
        if (directory == nullptr)
            return false;
        bool deleted = true;
        while (struct dirent* entry = readdir(directory))
        {
            if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0)
                continue;
            if (!DeleteAbsolute(AppendPathName(path, entry->d_name)))
            {
                deleted = false;
                break;
            }
        }
        closedir(directory);
        return deleted && rmdir(path.c_str()) == 0;
    }
}

bool IsFileCreated(const core::string& path)
{
    struct stat status;
    return stat(MakeAbsolutePath(path).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool IsDirectoryCreated(const core::string& path)
{
    struct stat status;
    return stat(MakeAbsolutePath(path).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool IsFileOrDirectoryInUse(const core::string& path)
{
    core::string absolute = MakeAbsolutePath(path);
    struct stat status;
    if (stat(absolute.c_str(), &status) != 0)
        return false;
    if (S_ISREG(status.st_mode))
        return IsRegularFileInUse(absolute.c_str());
    if (!S_ISDIR(status.st_mode))
        return false;

    PathSet contents;
    if (!ListFolderContents(path, contents))
        return false;
    for (PathSet::const_iterator i = contents.begin(); i != contents.end(); ++i)
    {
        // Linked directories are not descended into: a link to a parent would never end.
        struct stat link;
        core::string entry = MakeAbsolutePath(*i);
        if (lstat(entry.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && IsDirectoryCreated(entry))
            continue;
        if (IsFileOrDirectoryInUse(*i))
            return true;
    }
    return false;
}

bool ListFolderContents(const core::string& path, PathSet& contents)
{
    DIR* directory = opendir(MakeAbsolutePath(path).c_str());
    if (directory == nullptr)
        return false;
    while (struct dirent* entry = readdir(directory))
    {
        if (IsListedName(entry->d_name))
            contents.insert(AppendPathName(path, entry->d_name));
    }
    closedir(directory);
    return true;
}

bool CreateDirectory(const core::string& path)
{
    core::string absolute = MakeAbsolutePath(path);
    struct stat status;
    if (stat(absolute.c_str(), &status) == 0)
    {
        if (S_ISREG(status.st_mode))
            return false;
        if (S_ISDIR(status.st_mode))
            return true;
    }
    return mkdir(absolute.c_str(), 0755) == 0;
}

bool CreateDirectoryWithParents(const core::string& path)
{
    if (path.empty())
        return false;
    if (IsDirectoryCreated(path))
        return true;
    const core::string parent = DeleteLastPathNameComponent(path);
    if (!parent.empty() && parent != path && !CreateDirectoryWithParents(parent))
        return false;
    return CreateDirectory(path);
}

bool DeleteFileOrDirectory(const core::string& path)
{
    return DeleteAbsolute(MakeAbsolutePath(path));
}

bool MoveFileOrDirectory(const core::string& from, const core::string& to)
{
    return rename(MakeAbsolutePath(from).c_str(), MakeAbsolutePath(to).c_str()) == 0;
}

bool ReadWholeFile(const core::string& path, core::string& bytes)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    char buffer[16384];
    size_t count;
    while ((count = fread(buffer, 1, sizeof(buffer), file)) > 0)
        bytes.append(buffer, count);
    const bool failed = ferror(file) != 0;
    const int error = errno;
    fclose(file);
    errno = error;
    return !failed;
}
