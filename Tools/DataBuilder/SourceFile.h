#pragma once
// A source file's bytes in one read: fonts and images run to megabytes, and reading them a
// character at a time was most of a small build.
#include <cstdio>
#include <string>

template <class Bytes>
bool ReadSourceFile(const std::string& path, Bytes& bytes)
{
    bytes.clear();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    bool read = std::fseek(file, 0, SEEK_END) == 0;
    const long length = read ? std::ftell(file) : -1;
    read = length >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (read && length > 0)
    {
        bytes.resize(static_cast<size_t>(length));
        read = std::fread(&bytes[0], 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    if (!read)
        bytes.clear();
    return read;
}
