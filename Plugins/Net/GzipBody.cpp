/*
 * Compresses a byte buffer into a single gzip member in one zlib pass and hands it over a C
 * interface. GzipCompress does the work in a vector; the exported function checks its arguments,
 * calls it and copies the result into a block the caller can free. A failure leaves the vector
 * empty, or gives null with a zero length.
 */
#include "Plugins/Net/GzipBody.h"
#include <zlib.h>
#include <climits>
#include <cstdlib>
#include <cstring>
#include "Runtime/Core/Utility/LogAssert.h"

namespace
{
    // deflateInit2's window bits for a gzip wrapper around the largest window.
    const int kGzipWindowBits = 15 + 16;
    const int kDefaultMemoryLevel = 8;
}

bool GzipCompress(const uint8_t* data, size_t length, std::vector<uint8_t>& out)
{
    out.clear();
    z_stream stream;
    // Zeroed allocator fields make zlib use its default allocation functions.
    memset(&stream, 0, sizeof(stream));
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, kGzipWindowBits, kDefaultMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    // The bound is asked for after initialisation so that it counts the gzip wrapper; with that
    // much room a single Z_FINISH call can complete the stream.
    out.resize(deflateBound(&stream, uLong(length)));
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = uInt(length);
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
    {
        out.clear();
        return false;
    }
    return true;
}

// A malloc'd block the caller frees, its length in *compressedLength; null (length 0) on failure.
extern "C" void* VXNetConnectInfo_gzipCompress(const uint8_t* data, int length, int* compressedLength)
{
    if (compressedLength == nullptr)
        return nullptr;
    *compressedLength = 0;
    // Null with a zero length is accepted: an empty body still yields a valid member.
    if (length < 0 || (data == nullptr && length > 0))
        return nullptr;
    std::vector<uint8_t> compressed;
    if (!GzipCompress(data, size_t(length), compressed) || compressed.size() > size_t(INT_MAX))
    {
        ErrorString("The request body could not be compressed");
        return nullptr;
    }
    void* block = malloc(compressed.size());
    if (block == nullptr)
        return nullptr;
    memcpy(block, compressed.data(), compressed.size());
    *compressedLength = int(compressed.size());
    return block;
}
