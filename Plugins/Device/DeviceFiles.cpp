/*
 * Reads a file in blocks of 16384 bytes and tells a read error from the end with ferror, asked
 * before closing.
 */
#include "Plugins/Device/DeviceFiles.h"
#include <cstdio>

bool ReadDeviceFile(const core::string& path, core::string& bytes)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    char buffer[16384];
    size_t count;
    while ((count = fread(buffer, 1, sizeof(buffer), file)) > 0)
        bytes.append(buffer, count);
    const bool failed = ferror(file) != 0;
    fclose(file);
    return !failed;
}
