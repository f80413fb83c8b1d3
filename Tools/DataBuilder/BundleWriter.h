// Asset bundles as the player reads them: packed files laid out in an uncompressed web-file
// container ("DurozRaw", version 3), and the names and digests the bundle sets use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PackedFile
{
    std::string name;
    std::vector<uint8_t> bytes;
};

// The header, the directory (count, then name, offset and size of each file, offsets from the
// start of the data area), then the files at multiples of 16.
std::vector<uint8_t> WriteUncompressedContainer(const std::vector<PackedFile>& files);

// Lower-case hexadecimal MD5 of the bytes.
std::string Md5Hex(const uint8_t* bytes, size_t size);
// The name a bundle set's loader stores a file under: the MD5 of the name's UTF-16
// little-endian code units, as the game's TextUtil.HashName.
std::string HashedBundleName(const std::string& utf8Name);
// The packed serialized file of a bundle, the same for the same set and name.
std::string PackedFileNameOf(int set, const std::string& bundleName);
