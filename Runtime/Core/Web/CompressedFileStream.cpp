/*
 * Decodes an LZMA stream that arrives in pieces and hands the result to memory blocks or a disk
 * cache. Feed takes the header from the first piece, then Decompress runs the decoder into a fixed
 * buffer and calls the derived class's WriteDecoded whenever bytes come out. The processed count
 * moves on only after that write, so WriteDecoded sees the offset at which its piece starts. An
 * error set at any step stops the decode. Finish does the derived class's closing work, then frees
 * decoder and buffer.
 */
#include "Runtime/Core/Web/CompressedFileStream.h"
#include <lzma.h>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"
#include "Runtime/Core/Utility/StringFormat.h"

namespace
{
    const char kDecompressionFailure[] = "Invalid Duroz Web File (Decompression Failure).";
    // Requests of exactly this size, 8 MiB, may be served from one block that is kept between
    // decoders.
    const size_t kSharedDictionarySize = 0x800000;

    // Guards both the block pointer and its in-use flag.
    Mutex gSharedBlockMutex;
    void* gSharedBlock = NULL;
    bool gSharedBlockInUse = false;

    void ReleaseSharedBlock()
    {
        Mutex::AutoLock lock(gSharedBlockMutex);
        // The block is freed whatever the flag says, so decoders must have ended before this
        // cleanup runs.
        FreeWithLabel(gSharedBlock, kMemFile);
        gSharedBlock = NULL;
        gSharedBlockInUse = false;
    }

    RegisterRuntimeInitializeAndCleanup gSharedBlockCleanup(NULL, ReleaseSharedBlock);

    void* LzmaAllocCallback(void*, size_t count, size_t size)
    {
        // Without this check the product could wrap round to a small size and the decoder would
        // write past the block.
        if (size != 0 && count > SIZE_MAX / size)
            return NULL;
        return LzmaAlloc(count * size);
    }

    void LzmaFreeCallback(void*, void* pointer)
    {
        LzmaFree(pointer);
    }

    uint32_t ReadLittleEndianUInt32(const uint8_t* bytes)
    {
        // Each byte is widened before its shift, since a plain int could overflow at 24 bits.
        // Bytes 00 00 80 00 give 0x00800000.
        return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
    }
}

void* LzmaAlloc(size_t size)
{
    if (size == kSharedDictionarySize)
    {
        Mutex::AutoLock lock(gSharedBlockMutex);
        // One decoder at a time holds the shared block. A second one, or a failed shared
        // allocation, falls through to an ordinary allocation below.
        if (!gSharedBlockInUse)
        {
            if (gSharedBlock == NULL)
                gSharedBlock = AllocateWithLabel(size, 16, kMemFile, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__);
            if (gSharedBlock != NULL)
            {
                gSharedBlockInUse = true;
                return gSharedBlock;
            }
        }
    }
    // The decoder answers a failed allocation with an error of its own.
    return AllocateWithLabel(size, 16, kMemFile, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__);
}

void LzmaFree(void* pointer)
{
    // Must come first: while no shared block exists, a null pointer would compare equal to it.
    if (pointer == NULL)
        return;
    {
        Mutex::AutoLock lock(gSharedBlockMutex);
        if (pointer == gSharedBlock)
        {
            // Only the flag is cleared; the memory stays for the next decoder.
            gSharedBlockInUse = false;
            return;
        }
    }
    FreeWithLabel(pointer, kMemFile);
}

struct CompressedFileStream::Decoder
{
    Decoder()
        : stream(LZMA_STREAM_INIT)
    {
        allocator.alloc = LzmaAllocCallback;
        allocator.free = LzmaFreeCallback;
        allocator.opaque = NULL;
        // The stream points into its own Decoder, so a Decoder must not be copied or moved.
        stream.allocator = &allocator;
    }

    lzma_allocator allocator;
    lzma_stream stream;
};

CompressedFileStream::CompressedFileStream()
    : m_DecoderReady(false)
    , m_Decoder(NULL)
    , m_TotalSize(0)
    , m_Processed(0)
    , m_DecodeBuffer(NULL)
{
}

CompressedFileStream::~CompressedFileStream()
{
    // A destructor cannot reach a derived Finish, so the CRC check or the cache commit happens
    // only if Finish is called before destruction.
    CompressedFileStream::Finish();
}

void CompressedFileStream::Finish()
{
    FreeWithLabel(m_DecodeBuffer, kMemFile);
    m_DecodeBuffer = NULL;
    if (m_Decoder != NULL)
    {
        // lzma_end frees through the allocator stored in the Decoder, so it has to precede the
        // delete.
        lzma_end(&m_Decoder->stream);
        DUROZ_DELETE(m_Decoder, kMemFile);
        m_Decoder = NULL;
    }
}

const uint8_t* CompressedFileStream::ReadLzmaHeader(const uint8_t* data, uint32_t& length)
{
    // Pieces are not gathered: the first one must hold the whole header, five property bytes and
    // then the size.
    if (length < kLzmaHeaderSize)
    {
        SetError(Format("Invalid Duroz Web File (LZMA header to short, got %d, needed %d).", int(length), int(kLzmaHeaderSize)));
        return NULL;
    }

    if (m_Decoder == NULL)
        m_Decoder = DUROZ_NEW(Decoder, kMemFile)();
    lzma_filter filters[2];
    filters[0].id = LZMA_FILTER_LZMA1EXT;
    filters[0].options = NULL;
    filters[1].id = LZMA_VLI_UNKNOWN;
    filters[1].options = NULL;
    // Only the low 32 bits of the 8-byte size count.
    const uint32_t totalSize = ReadLittleEndianUInt32(data + 5);
    lzma_ret result = lzma_properties_decode(&filters[0], &m_Decoder->allocator, data, 5);
    if (result == LZMA_OK)
    {
        // The size is known; an end marker right after it is accepted, anywhere else it is an error.
        lzma_options_lzma* options = static_cast<lzma_options_lzma*>(filters[0].options);
        options->ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
        options->ext_size_low = totalSize;
        options->ext_size_high = 0;
        result = lzma_raw_decoder(&m_Decoder->stream, filters);
    }
    // The raw decoder does not need the options after its setup. On a failed decode the pointer is
    // null, which LzmaFree accepts.
    LzmaFree(filters[0].options);
    if (result != LZMA_OK)
    {
        SetError(Format("Invalid Duroz Web File (Couldn't Decode LZMA Header, Error %d, props: %02x%02x%02x%02x%02x)",
                        int(result), data[0], data[1], data[2], data[3], data[4]));
        CompressedFileStream::Finish();
        return NULL;
    }

    m_TotalSize = totalSize;
    m_DecodeBuffer = static_cast<uint8_t*>(AllocateWithLabel(kLzmaDecodeBufferSize, 16, kMemFile,
                                                             kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__));
    if (m_DecodeBuffer == NULL)
    {
        // The next data would be taken for a header again: the stream cannot go on.
        SetError(kDecompressionFailure);
        CompressedFileStream::Finish();
        return NULL;
    }

    // Set last, once decoder and buffer both exist. Length is the caller's variable, so the caller
    // goes on with just the bytes after the header.
    m_DecoderReady = true;
    length -= kLzmaHeaderSize;
    return data + kLzmaHeaderSize;
}

void CompressedFileStream::Feed(const uint8_t* data, uint32_t length)
{
    if (HasFailed())
        return;
    if (!m_DecoderReady)
    {
        data = ReadLzmaHeader(data, length);
        if (data == NULL)
            return;
    }
    Decompress(data, length);
}

void CompressedFileStream::Decompress(const uint8_t* data, uint32_t length)
{
    // Finish drops the decoder but leaves m_DecoderReady set, so both are checked; data fed after
    // Finish is ignored.
    if (!m_DecoderReady || m_Decoder == NULL)
        return;
    lzma_stream& stream = m_Decoder->stream;
    uint32_t consumed = 0;
    while (!HasFailed())
    {
        const uint32_t processed = m_Processed.load(std::memory_order_relaxed);
        uint32_t outSize = kLzmaDecodeBufferSize;
        // Never asks for more than the header promised: with 90 of 100 bytes done, 10 are
        // requested. The count thus cannot pass the total, and the unsigned subtraction cannot
        // wrap.
        if (m_TotalSize - processed < outSize)
            outSize = m_TotalSize - processed;
        if (outSize == 0)
            break;

        stream.next_in = data + consumed;
        stream.avail_in = length - consumed;
        stream.next_out = m_DecodeBuffer;
        stream.avail_out = outSize;
        const lzma_ret result = lzma_code(&stream, LZMA_RUN);
        const uint32_t produced = outSize - uint32_t(stream.avail_out);
        const uint32_t taken = (length - consumed) - uint32_t(stream.avail_in);
        // A buffer error only says that no progress was possible: more input is needed.
        if (result != LZMA_OK && result != LZMA_STREAM_END && result != LZMA_BUF_ERROR)
        {
            SetError(kDecompressionFailure);
            return;
        }
        consumed += taken;
        if (produced > 0)
        {
            WriteDecoded(produced);
            if (HasFailed())
                return;
            // Stored after the write, with release order, so a thread that acquires the new count
            // also sees the bytes it covers.
            m_Processed.store(processed + produced, std::memory_order_release);
        }
        if (result == LZMA_STREAM_END)
            break;
        // After output the loop runs again even with all input used, because the decoder may hold
        // bytes that did not fit the buffer. It waits for more input only when nothing came out
        // and no input was taken or none is left.
        if (produced == 0 && (taken == 0 || consumed == length))
            break;
    }
}

CompressedFileStreamMemory::CompressedFileStreamMemory()
    : m_Blocks(NULL)
    , m_BlockCount(0)
{
}

CompressedFileStreamMemory::~CompressedFileStreamMemory()
{
    // The blocks outlast Finish, which frees only the decoder and its buffer.
    FreeMemoryBlocks(m_Blocks.load(), m_BlockCount);
}

void CompressedFileStreamMemory::AddEntry(const core::string& name, uint32_t start, uint32_t end)
{
    AddMemoryEntry(name, start, end);
}

void CompressedFileStreamMemory::Finish()
{
    if (!HasFailed() && ReadDirectoryFromBlocks(false))
        CheckCRC();
    CompressedFileStream::Finish();
}

void CompressedFileStreamMemory::WriteDecoded(uint32_t length)
{
    uint8_t** blocks = m_Blocks.load(std::memory_order_relaxed);
    if (blocks == NULL)
    {
        blocks = AllocateMemoryBlocks(GetTotalSize(), m_BlockCount);
        if (blocks == NULL)
            return;
        // Release order publishes the block table and its count together with the pointer.
        m_Blocks.store(blocks, std::memory_order_release);
    }
    // A failure sets the error text, which stops the decode.
    CopyToMemoryBlocks(blocks, GetProcessedSize(), GetDecodeBuffer(), length);
}

CompressedFileStreamDiskCache::CompressedFileStreamDiskCache(const core::string& cacheName, int version)
    : m_Disk(cacheName, version)
    , m_Finished(false)
{
}

CompressedFileStreamDiskCache::~CompressedFileStreamDiskCache()
{
}

void CompressedFileStreamDiskCache::AddEntry(const core::string& name, uint32_t start, uint32_t end)
{
    AddDiskCacheEntry(name, start, end);
}

void CompressedFileStreamDiskCache::Finish()
{
    if (!m_Finished)
    {
        // Set before the commit, so a repeated call does not commit again, even after a failure.
        m_Finished = true;
        core::string error;
        // A stream that ended early is not committed: the processed size must equal the total.
        if (!HasFailed() && GetProcessedSize() == GetTotalSize() && !m_Disk.Commit(m_Entries, error))
            SetError(error);
    }
    CompressedFileStream::Finish();
}

void CompressedFileStreamDiskCache::WriteDecoded(uint32_t length)
{
    core::string error;
    const uint32_t position = GetProcessedSize();
    // True for the first piece only, as the count grows after each successful write. Room and
    // directory must be settled before anything is written.
    if (position == 0)
    {
        if (!m_Disk.MakeRoom(GetTotalSize(), error))
        {
            SetError(error);
            return;
        }
        // The directory must be inside the first decoded piece.
        if (!ReadDirectory(GetDecodeBuffer(), length) || HasFailed())
            return;
    }
    if (!m_Disk.WritePiece(m_Entries, position, GetDecodeBuffer(), length, error))
        SetError(error);
}
