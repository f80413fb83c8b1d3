#pragma once
// A source file's bytes in one read: fonts and images run to megabytes, and reading them a
// character at a time was most of a small build.
#include <cstdio>
#include <string>
#include <sys/stat.h>

// False, with the bytes empty, when the path is no regular file (a folder, say) or cannot be
// read whole.
template <class Bytes>
bool ReadSourceFile(const std::string& path, Bytes& bytes)
{
    bytes.clear();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    struct stat status;
    bool read = fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode);
    if (read && status.st_size > 0)
    {
        bytes.resize(static_cast<size_t>(status.st_size));
        read = std::fread(&bytes[0], 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    if (!read)
        bytes.clear();
    return read;
}
