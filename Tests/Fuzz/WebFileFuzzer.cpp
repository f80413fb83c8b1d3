// The web-file container decoder, memory variant, fed in pieces of random size: the header
// parser on what has arrived so far, then the file stream of the container's kind (stored or
// LZMA-compressed) with the rest. The steps are those of the download stream's worker and
// its per-frame update, run on this thread so that every run is the same; between pieces the
// completed levels' directory is read, and every packed file the directory lists is read
// through the memory blocks.
//
// Input: piece seed (4 bytes, little-endian; 0 feeds everything at once), expected CRC
// (4 bytes, little-endian; 0 checks none), then the container.
//
// Containers whose data area, or LZMA dictionary, claims more than kMaxDeclaredSize are not
// decoded: both are allocated whole up front, so a few bytes claiming gigabytes cost a second
// per run and take the same path as a modest claim.
#include <cstddef>
#include <cstdint>
#include <vector>
#include "Runtime/Core/Web/CompressedFileStream.h"
#include "Runtime/Core/Web/DurozWebStream.h"
#include "Runtime/Core/Web/UncompressedFileStream.h"
#include "Runtime/Core/Web/WebFileHeader.h"
#include "Tests/Fuzz/FuzzSupport.h"

namespace
{
    const uint32_t kMaxDeclaredSize = 16 * 1024 * 1024;

    // Piece lengths from a small generator: mostly short pieces, some up to a download block.
    class PieceSizes
    {
    public:
        explicit PieceSizes(uint32_t seed)
            : m_State(seed) {}
        size_t Next(size_t left)
        {
            if (m_State == 0)
                return left;
            m_State ^= m_State << 13;
            m_State ^= m_State >> 17;
            m_State ^= m_State << 5;
            static const uint32_t kLimits[4] = { 16, 512, 8192, kWebStreamDownloadBlockSize };
            const size_t piece = 1 + (m_State & 0x0FFFFFFF) % kLimits[m_State >> 30];
            return piece < left ? piece : left;
        }

    private:
        uint32_t m_State;
    };

    volatile uint32_t gSink;

    // Reads every byte of every listed file out of the blocks it points into.
    void ReadEntries(const FileStream& stream)
    {
        Mutex::AutoLock lock(stream.GetEntryMutex());
        uint32_t sum = 0;
        for (const WebDirectoryEntry& entry : stream.GetEntries())
        {
            if (entry.blocks == nullptr)
                continue;
            for (uint32_t position = entry.start; position < entry.end; position++)
                sum += entry.blocks[position / kWebStreamMemoryBlockSize][position % kWebStreamMemoryBlockSize];
        }
        gSink = sum;
    }

    class Decoder
    {
    public:
        Decoder(uint32_t expectedCRC)
            : m_Stream(nullptr)
            , m_ExpectedCRC(expectedCRC)
            , m_LevelsDone(0)
            , m_Failed(false) {}
        ~Decoder() { delete m_Stream; }

        bool HasFailed() const { return m_Failed; }

        void Feed(const uint8_t* data, size_t length, bool last)
        {
            if (m_Failed)
                return;
            if (m_Stream == nullptr)
            {
                m_Arrived.insert(m_Arrived.end(), data, data + length);
                if (!StartStream(last))
                    return;
            }
            else
            {
                m_Stream->Feed(data, uint32_t(length));
            }
            if (m_Stream->HasFailed())
            {
                m_Stream->Finish();
                m_Failed = true;
                return;
            }
            Update();
        }

        // The end of the download: the length must match, then the stream finishes.
        void Complete()
        {
            if (m_Failed || m_Stream == nullptr)
                return;
            const bool lengthMatches = m_Stream->GetProcessedSize() == m_Stream->GetTotalSize();
            m_Stream->Finish();
            if (!lengthMatches || m_Stream->HasFailed())
            {
                m_Failed = true;
                return;
            }
            Update();
            ReadEntries(*m_Stream);
        }

    private:
        // The header must be complete within the first download block.
        bool StartStream(bool last)
        {
            const size_t parsed = m_Arrived.size() < kWebStreamDownloadBlockSize ? m_Arrived.size() : kWebStreamDownloadBlockSize;
            const int result = ParseWebFileHeader(m_Header, m_Arrived.data(), m_Arrived.data() + parsed);
            if (result == kWebFileHeaderNeedsMoreData && parsed < kWebStreamDownloadBlockSize && !last)
                return false;
            const bool sizeKnown = m_Header.compressed || (m_Header.version >= 2 && m_Header.completeFileSize >= m_Header.headerSize);
            if (result != kWebFileHeaderComplete || !sizeKnown)
            {
                m_Failed = true;
                return false;
            }
            if (m_Header.compressed)
            {
                m_Stream = new CompressedFileStreamMemory();
            }
            else
            {
                UncompressedFileStream* stream = new UncompressedFileStream();
                stream->SetTotalSize(m_Header.completeFileSize - m_Header.headerSize);
                m_Stream = stream;
            }
            m_Stream->SetExpectedCRC(m_ExpectedCRC);
            const size_t rest = m_Arrived.size() - m_Header.headerSize;
            // Nothing of the data area yet: the first bytes come with the next piece.
            if (rest > 0 || last)
                m_Stream->Feed(m_Arrived.data() + m_Header.headerSize, uint32_t(rest));
            m_Arrived.clear();
            return true;
        }

        // The per-frame level advance of the download stream.
        void Update()
        {
            const uint32_t processed = m_Stream->GetProcessedSize();
            size_t level = m_LevelsDone;
            while (level < m_Header.levels.size() && processed >= m_Header.levels[level].uncompressedEnd)
                level++;
            if (level == m_LevelsDone)
                return;
            if (!m_Stream->ReadDirectoryFromBlocks(true))
                return;
            m_LevelsDone = level;
            ReadEntries(*m_Stream);
        }

        FileStream* m_Stream;
        uint32_t m_ExpectedCRC;
        WebFileHeader m_Header;
        std::vector<uint8_t> m_Arrived;
        size_t m_LevelsDone;
        bool m_Failed;
    };
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInitializeEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8)
        return 0;
    const uint8_t* container = data + 8;
    const size_t length = size - 8;
    if (FuzzDeclaredContainerSize(container, length, kWebStreamDownloadBlockSize) > kMaxDeclaredSize)
        return 0;
    PieceSizes pieces(FuzzLittleEndian32(data));
    Decoder decoder(FuzzLittleEndian32(data + 4));
    size_t at = 0;
    do
    {
        const size_t piece = pieces.Next(length - at);
        decoder.Feed(container + at, piece, at + piece == length);
        at += piece;
    } while (at < length && !decoder.HasFailed());
    decoder.Complete();
    return 0;
}
