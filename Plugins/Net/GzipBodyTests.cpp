/*
 * Checks the exported compressor from outside: header bytes, size, and a round trip through
 * Python's gzip module, so the result is not judged by zlib code called from here. Empty and
 * invalid input follow at the end. It needs popen and a Python 3 at the fixed path.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "Tests/Support/TemporaryTestFolder.h"

extern "C" void* VXNetConnectInfo_gzipCompress(const uint8_t* data, int length, int* compressedLength);

TEST(GzipBody, OneGzipMemberAtTheStrongestLevelThatPythonReadsBack)
{
    std::string body;
    // Only 37 different lines repeat, which is what makes the quarter-size limit below reachable.
    for (int i = 0; i < 2000; i++)
        body += "line " + std::to_string(i % 37) + "\n";
    int length = 0;
    void* block = VXNetConnectInfo_gzipCompress(reinterpret_cast<const uint8_t*>(body.data()), int(body.size()), &length);
    ASSERT_NE(nullptr, block);
    // A 10-byte header and an 8-byte trailer make 18, so a longer result holds deflate data too,
    // and the header bytes indexed below exist.
    ASSERT_GT(length, 18);
    const std::string gz(static_cast<const char*>(block), size_t(length));
    free(block);
    EXPECT_EQ('\x1f', gz[0]);
    EXPECT_EQ('\x8b', gz[1]);
    EXPECT_EQ(8, gz[2]) << "deflate";
    EXPECT_EQ(2, gz[8]) << "XFL: the strongest level";
    EXPECT_LT(size_t(length), body.size() / 4);

    TemporaryTestFolder folder;
    const std::string path = folder.Write("body.gz", std::vector<unsigned char>(gz.begin(), gz.end()));
    const std::string command = "/usr/bin/python3 -c \"import gzip,sys; d=open(sys.argv[1],'rb').read(); "
                                "sys.stdout.buffer.write(gzip.decompress(d))\" " + path;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(nullptr, pipe);
    std::string back;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        back.append(buffer, got);
    // Python exits with an error if the member is malformed or its checksum is wrong.
    EXPECT_EQ(0, pclose(pipe));
    EXPECT_EQ(body, back);

    int emptyLength = 0;
    void* empty = VXNetConnectInfo_gzipCompress(nullptr, 0, &emptyLength);
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(20, emptyLength) << "header, an empty final block and the trailer";
    free(empty);
    // The length still holds 20 from the call before, so the zero below shows that a refused call
    // resets it.
    EXPECT_EQ(nullptr, VXNetConnectInfo_gzipCompress(nullptr, 5, &emptyLength));
    EXPECT_EQ(0, emptyLength);
}
