/*
 * Lays packed files out in memory as one uncompressed container and derives the names bundles are
 * stored under. The container is built from sizes first: all offsets are fixed before a byte is
 * written, then the directory and files are filled in and the header is put in front. Its integers
 * are big-endian, while the name hash reads little-endian units. Failures are thrown as standard
 * exceptions, so no partial result is returned.
 */
#include "Tools/DataBuilder/BundleWriter.h"
#include <openssl/evp.h>
#include <stdexcept>
#include "Runtime/Core/Utility/EngineVersion.h"

namespace
{
    // What the header names; the reader keeps but does not check them.
    const char kSignature[] = "DurozRaw";
    const char kPlayerVersion[] = "3.x.x";
    const uint32_t kFormatVersion = 3;
    const uint32_t kIgnoredWord = 0x5A5A5A5A;
    const size_t kFileAlignment = 16;

    void PutBigEndian(std::vector<uint8_t>& out, uint32_t value)
    {
        // The highest byte goes first: 0x01020304 is written as 01 02 03 04.
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(uint8_t(value >> shift));
    }

    void PutText(std::vector<uint8_t>& out, const std::string& text)
    {
        out.insert(out.end(), text.begin(), text.end());
        out.push_back(0);
    }

    size_t AlignUp(size_t value, size_t alignment)
    {
        // A multiple stays as it is, and others go up: 33 with alignment 16 gives 48 / 16 * 16 =
        // 48.
        return (value + alignment - 1) / alignment * alignment;
    }

    uint32_t Checked32(size_t value)
    {
        // Throws instead of letting the cast drop the high bits, which would write a wrong size or
        // offset.
        if (value > 0xFFFFFFFFu)
            throw std::length_error("an asset bundle larger than 4 GiB");
        return uint32_t(value);
    }
}

std::vector<uint8_t> WriteUncompressedContainer(const std::vector<PackedFile>& files)
{
    // Four bytes for the count, then per file its name, the ending zero and two 32-bit words. One
    // file with a 20 character name gives 4 + 20 + 1 + 8 = 33, so its bytes start at 48.
    size_t directorySize = 4;
    for (const PackedFile& file : files)
        directorySize += file.name.size() + 1 + 8;
    std::vector<size_t> offsets;
    size_t position = directorySize;
    for (const PackedFile& file : files)
    {
        position = AlignUp(position, kFileAlignment);
        offsets.push_back(position);
        position += file.bytes.size();
    }
    const size_t dataSize = position;

    std::vector<uint8_t> data;
    data.reserve(dataSize);
    PutBigEndian(data, Checked32(files.size()));
    for (size_t i = 0; i < files.size(); i++)
    {
        PutText(data, files[i].name);
        PutBigEndian(data, Checked32(offsets[i]));
        PutBigEndian(data, Checked32(files[i].bytes.size()));
    }
    for (size_t i = 0; i < files.size(); i++)
    {
        // Fills the gap up to the planned offset with zeros, so the bytes land where the directory
        // says.
        data.resize(offsets[i], 0);
        data.insert(data.end(), files[i].bytes.begin(), files[i].bytes.end());
    }

    // One level holding all the data.
    const auto header = [&](uint32_t headerSize, uint32_t completeSize) {
        std::vector<uint8_t> out;
        PutText(out, kSignature);
        PutBigEndian(out, kFormatVersion);
        PutText(out, kPlayerVersion);
        PutText(out, kEngineVersion);
        PutBigEndian(out, kIgnoredWord);
        PutBigEndian(out, headerSize);
        PutBigEndian(out, 1);
        PutBigEndian(out, 1);
        PutBigEndian(out, completeSize);
        PutBigEndian(out, Checked32(dataSize));
        PutBigEndian(out, completeSize);
        PutBigEndian(out, Checked32(directorySize));
        return out;
    };
    // The sizes take four bytes whatever their value, so a trial header with zeros has the real
    // length.
    const uint32_t headerSize = Checked32(AlignUp(header(0, 0).size(), 4));
    const uint32_t completeSize = Checked32(headerSize + dataSize);
    std::vector<uint8_t> out = header(headerSize, completeSize);
    out.resize(headerSize, 0);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::string Md5Hex(const uint8_t* bytes, size_t size)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes, size, digest, &length, EVP_md5(), nullptr) != 1 || length != 16)
        throw std::runtime_error("MD5 failed");
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; i++)
    {
        text.push_back(kHex[digest[i] >> 4]);
        text.push_back(kHex[digest[i] & 15]);
    }
    return text;
}

std::string HashedBundleName(const std::string& utf8Name)
{
    // UTF-8 to UTF-16 code units, little-endian.
    std::vector<uint8_t> units;
    const auto put = [&](uint32_t unit) {
        units.push_back(uint8_t(unit & 0xFF));
        units.push_back(uint8_t(unit >> 8));
    };
    for (size_t i = 0; i < utf8Name.size();)
    {
        const uint8_t c = uint8_t(utf8Name[i]);
        uint32_t code = c;
        size_t length = 1;
        // The largest lead byte is tested first, as 0xF0 would also pass the tests below it. C3 A9
        // gives 0x03 << 6 | 0x29 = 0xE9.
        if (c >= 0xF0)
            code = c & 0x07, length = 4;
        else if (c >= 0xE0)
            code = c & 0x0F, length = 3;
        else if (c >= 0xC0)
            code = c & 0x1F, length = 2;
        if (i + length > utf8Name.size())
            throw std::invalid_argument("a bundle name that is not UTF-8");
        for (size_t k = 1; k < length; k++)
            code = (code << 6) | (uint8_t(utf8Name[i + k]) & 0x3F);
        i += length;
        if (code >= 0x10000)
        {
            // Beyond 16 bits a surrogate pair is needed: 0x1F600 becomes D83D, DE00.
            code -= 0x10000;
            put(0xD800 + (code >> 10));
            put(0xDC00 + (code & 0x3FF));
        }
        else
            put(code);
    }
    return Md5Hex(units.data(), units.size());
}

std::string PackedFileNameOf(int set, const std::string& bundleName)
{
    // A number holds no slash, so the first one ends the set and different pairs give different
    // keys.
    const std::string key = std::to_string(set) + "/" + bundleName;
    return "CAB-" + Md5Hex(reinterpret_cast<const uint8_t*>(key.data()), key.size()).substr(0, 16);
}
