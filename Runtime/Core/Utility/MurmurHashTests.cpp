/*
 * Runs a Python script that prints one case per line and compares both hash functions with the
 * expected values. The first field picks the function, the second is the input in hex, and the
 * seeds and the expected hash follow. A script that fails yields no lines, which the test reports
 * as a failure.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>
#include "Runtime/Core/Utility/MurmurHash.h"

namespace
{
    // Expected values come from Tests/Fixtures/murmur_hash_reference.py, a Python rendering of
    // the published algorithms, run here so that the cases stay in one place.
    std::vector<std::string> RunReference()
    {
        std::string command = std::string("/usr/bin/python3 ") + DUROZ_SOURCE_DIR + "/Tests/Fixtures/murmur_hash_reference.py";
        std::vector<std::string> lines;
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == NULL)
            return lines;
        // A case has to fit in 1023 characters with its line break, or fgets would deliver it in
        // pieces.
        char buffer[1024];
        while (fgets(buffer, sizeof(buffer), pipe) != NULL)
            lines.push_back(buffer);
        // A nonzero exit status discards the lines already read, so partial output cannot pass.
        if (pclose(pipe) != 0)
            lines.clear();
        return lines;
    }

    std::vector<unsigned char> DecodeHex(const std::string& hex)
    {
        std::vector<unsigned char> bytes;
        // A dash marks empty input, because reading with >> cannot yield an empty field.
        if (hex == "-")
            return bytes;
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            bytes.push_back((unsigned char)std::stoul(hex.substr(i, 2), NULL, 16));
        return bytes;
    }
}

TEST(MurmurHash, MatchesTheReferenceImplementation)
{
    std::vector<std::string> lines = RunReference();
    ASSERT_GT(lines.size(), 100u) << "the reference script did not run";
    int checked2A = 0;
    int checked64A = 0;
    for (const std::string& line : lines)
    {
        std::istringstream in(line);
        std::string kind, hex;
        in >> kind >> hex;
        std::vector<unsigned char> data = DecodeHex(hex);
        // Hash from an odd address so that unaligned reads are exercised.
        std::vector<unsigned char> shifted(data.size() + 1);
        std::copy(data.begin(), data.end(), shifted.begin() + 1);
        // For empty input this points one past the end, which is valid as long as nothing is read.
        const unsigned char* at = shifted.data() + 1;
        if (kind == "2A")
        {
            uint32_t seed, expected;
            in >> std::hex >> seed >> expected;
            EXPECT_EQ(expected, MurmurHash2A(at, data.size(), seed)) << line;
            checked2A++;
        }
        else if (kind == "64A")
        {
            uint32_t low, high;
            uint64_t expected;
            in >> std::hex >> low >> high >> expected;
            EXPECT_EQ(expected, MurmurHash64A(at, data.size(), low, high)) << line;
            checked64A++;
        }
    }
    // Catches a script that prints plenty of cases but too few of one kind.
    EXPECT_GT(checked2A, 50);
    EXPECT_GT(checked64A, 50);
}
