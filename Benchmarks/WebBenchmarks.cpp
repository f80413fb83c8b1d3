// Decoding a compressed web-file container of 32 MiB into the stream's memory blocks, against
// liblzma decoding the same LZMA stream into one buffer: the decoder is the limit.
#include <benchmark/benchmark.h>
#include <lzma.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Core/Web/CRC32.h"
#include "Runtime/Core/Web/CompressedFileStream.h"
#include "Runtime/Core/Web/WebFileHeader.h"

namespace
{
    enum
    {
        kDataSize = 32 * 1024 * 1024,
        kFileCount = 4,
        kPieceSize = 128 * 1024,
        kSpanSize = 64 * 1024
    };

    using Bytes = std::vector<uint8_t>;

    void PutBigEndian(Bytes& out, uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(uint8_t(value >> shift));
    }

    void PutString(Bytes& out, const char* text)
    {
        out.insert(out.end(), text, text + strlen(text) + 1);
    }

    // Contents in the proportions of a typical bundle: object data (small integers and smooth
    // floats), text, and already compressed bytes (texture data) that LZMA cannot shrink.
    void FillContent(uint8_t* data, size_t size)
    {
        static const char* const kWords[] = { "m_Name", "m_GameObject", "Transform", "position", "rotation", "scale",
                                              "enabled", "layer", "material", "shader", "texture", "mesh" };
        uint32_t state = 0x2545F491u;
        for (size_t at = 0; at < size; at += kSpanSize)
        {
            const size_t end = at + kSpanSize < size ? at + kSpanSize : size;
            const int kind = (int)((at / kSpanSize) % 4);
            size_t i = at;
            if (kind == 0)
            {
                for (; i < end; i++)
                {
                    state = state * 1664525u + 1013904223u;
                    data[i] = uint8_t(state >> 24);
                }
            }
            else if (kind == 3)
            {
                while (i < end)
                {
                    state = state * 1664525u + 1013904223u;
                    const char* word = kWords[(state >> 16) % 12];
                    for (const char* c = word; *c != 0 && i < end; c++)
                        data[i++] = uint8_t(*c);
                    if (i < end)
                        data[i++] = ' ';
                }
            }
            else
            {
                for (uint32_t record = 0; i + 16 <= end; record++, i += 16)
                {
                    state = state * 1664525u + 1013904223u;
                    const float x = (float)record * 0.25f;
                    const float y = (float)(state >> 28);
                    const int32_t id = (int32_t)(record * 2 + 2);
                    const int32_t flags = (int32_t)((state >> 20) & 3);
                    memcpy(data + i, &x, 4);
                    memcpy(data + i + 4, &y, 4);
                    memcpy(data + i + 8, &id, 4);
                    memcpy(data + i + 12, &flags, 4);
                }
                for (; i < end; i++)
                    data[i] = 0;
            }
        }
    }

    // One container, built and compressed once per process.
    struct Container
    {
        Bytes bytes;
        uint32_t headerSize = 0;
        uint32_t crc = 0;
        Bytes data;

        Container()
        {
            data.assign(kDataSize, 0);
            Bytes directory;
            PutBigEndian(directory, kFileCount);
            const uint32_t directorySize = 4 + kFileCount * (8 + 8);
            const uint32_t filesStart = (directorySize + 15) & ~15u;
            const uint32_t fileSize = ((kDataSize - filesStart) / kFileCount) & ~15u;
            for (int i = 0; i < kFileCount; i++)
            {
                char name[16];
                snprintf(name, sizeof(name), "file%d", i);
                PutString(directory, name);
                PutBigEndian(directory, filesStart + i * fileSize);
                PutBigEndian(directory, fileSize);
            }
            memcpy(data.data(), directory.data(), directory.size());
            FillContent(data.data() + filesStart, kDataSize - filesStart);
            crc = CRC32Init();
            crc = CRC32Finish(CRC32(crc, data.data() + filesStart, kFileCount * fileSize));

            const Bytes payload = Compress(data);
            Bytes header;
            PutString(header, "DurozWeb");
            PutBigEndian(header, 3);
            PutString(header, "3.x.x");
            PutString(header, "4.5.4p2");
            PutBigEndian(header, 0);
            const size_t headerSizeAt = header.size();
            PutBigEndian(header, 0);
            PutBigEndian(header, 1);
            PutBigEndian(header, 1);
            const size_t levelAt = header.size();
            PutBigEndian(header, 0);
            PutBigEndian(header, kDataSize);
            const size_t completeAt = header.size();
            PutBigEndian(header, 0);
            PutBigEndian(header, (uint32_t)directory.size());
            while (header.size() % 4 != 0)
                header.push_back(0);
            headerSize = (uint32_t)header.size();
            const uint32_t complete = headerSize + (uint32_t)payload.size();
            Overwrite(header, headerSizeAt, headerSize);
            Overwrite(header, levelAt, complete);
            Overwrite(header, completeAt, complete);
            bytes = header;
            bytes.insert(bytes.end(), payload.begin(), payload.end());
        }

        static void Overwrite(Bytes& out, size_t at, uint32_t value)
        {
            Bytes word;
            PutBigEndian(word, value);
            memcpy(out.data() + at, word.data(), 4);
        }

        // The 13-byte header with the real size in place of the encoder's "unknown"; the end
        // marker stays, as producers of containers leave it.
        static Bytes Compress(const Bytes& data)
        {
            lzma_options_lzma options;
            lzma_lzma_preset(&options, 6);
            lzma_stream stream = LZMA_STREAM_INIT;
            Bytes out(data.size() + data.size() / 2 + 4096);
            if (lzma_alone_encoder(&stream, &options) != LZMA_OK)
                return Bytes();
            stream.next_in = data.data();
            stream.avail_in = data.size();
            stream.next_out = out.data();
            stream.avail_out = out.size();
            lzma_ret result = LZMA_OK;
            while (result == LZMA_OK)
                result = lzma_code(&stream, LZMA_FINISH);
            out.resize(result == LZMA_STREAM_END ? stream.total_out : 0);
            lzma_end(&stream);
            if (out.size() >= 13)
            {
                const uint64_t size = data.size();
                for (int i = 0; i < 8; i++)
                    out[5 + i] = uint8_t(size >> (8 * i));
            }
            return out;
        }

        const uint8_t* DataArea() const { return bytes.data() + headerSize; }
        size_t DataAreaSize() const { return bytes.size() - headerSize; }
    };

    const Container& GetContainer()
    {
        static const Container container;
        return container;
    }

    // The data area as it arrives: the header parsed, then 128 KiB pieces into the memory stream,
    // which decodes them into its 100 KiB blocks and reads the directory when finished.
    bool DecodeWithStream(const Container& container, uint32_t expectedCRC, Bytes* copy)
    {
        WebFileHeader header;
        if (ParseWebFileHeader(header, container.bytes.data(), container.bytes.data() + container.bytes.size()) != kWebFileHeaderComplete)
            return false;
        CompressedFileStreamMemory* stream = new CompressedFileStreamMemory();
        stream->SetExpectedCRC(expectedCRC);
        const uint8_t* data = container.bytes.data() + header.headerSize;
        const size_t size = container.bytes.size() - header.headerSize;
        for (size_t at = 0; at < size; at += kPieceSize)
            stream->Feed(data + at, (uint32_t)(size - at < (size_t)kPieceSize ? size - at : (size_t)kPieceSize));
        stream->Finish();
        bool ok = !stream->HasFailed() && stream->GetProcessedSize() == (uint32_t)kDataSize && stream->GetEntries().size() == kFileCount;
        if (ok && copy != nullptr)
        {
            copy->resize(kDataSize);
            for (uint32_t at = 0, block = 0; at < (uint32_t)kDataSize; at += kWebStreamMemoryBlockSize, block++)
            {
                const uint32_t length = kDataSize - at < kWebStreamMemoryBlockSize ? kDataSize - at : kWebStreamMemoryBlockSize;
                memcpy(copy->data() + at, stream->GetMemoryBlocks()[block], length);
            }
        }
        delete stream;
        return ok;
    }

    // The same LZMA stream, the way the dependency decodes it best: its properties, the raw
    // decoder (state kept from one run to the next) and one call into one buffer.
    struct LiblzmaDecoder
    {
        lzma_stream stream = LZMA_STREAM_INIT;
        Bytes out;

        LiblzmaDecoder()
            : out(kDataSize) {}
        ~LiblzmaDecoder() { lzma_end(&stream); }

        bool Decode(const uint8_t* data, size_t size)
        {
            if (size < 13)
                return false;
            lzma_filter filters[2];
            filters[0].id = LZMA_FILTER_LZMA1;
            filters[1].id = LZMA_VLI_UNKNOWN;
            if (lzma_properties_decode(&filters[0], nullptr, data, 5) != LZMA_OK)
                return false;
            const lzma_ret ready = lzma_raw_decoder(&stream, filters);
            free(filters[0].options);
            if (ready != LZMA_OK)
                return false;
            stream.next_in = data + 13;
            stream.avail_in = size - 13;
            stream.next_out = out.data();
            stream.avail_out = out.size();
            lzma_ret result = LZMA_OK;
            while (result == LZMA_OK && stream.avail_out != 0)
                result = lzma_code(&stream, LZMA_RUN);
            return (result == LZMA_OK || result == LZMA_STREAM_END) && stream.avail_out == 0;
        }
    };

    void WebDecode(benchmark::State& state, uint32_t expectedCRC)
    {
        const Container& container = GetContainer();
        Bytes decoded;
        if (container.bytes.empty() || !DecodeWithStream(container, expectedCRC, &decoded) || decoded != container.data)
        {
            state.SkipWithError("the container does not decode to its data");
            return;
        }
        bool ok = true;
        for (auto _ : state)
            ok = DecodeWithStream(container, expectedCRC, nullptr) && ok;
        if (!ok)
            state.SkipWithError("a decode failed");
        state.SetBytesProcessed(state.iterations() * (int64_t)kDataSize);
    }

    void WebDecode_CompressedFileStream(benchmark::State& state) { WebDecode(state, 0); }
    // For information: the same with the CRC of the packed files checked.
    void WebDecodeWithCRC_CompressedFileStream(benchmark::State& state) { WebDecode(state, GetContainer().crc); }

    void WebDecode_Liblzma(benchmark::State& state)
    {
        const Container& container = GetContainer();
        LiblzmaDecoder decoder;
        if (container.bytes.empty() || !decoder.Decode(container.DataArea(), container.DataAreaSize()) || decoder.out != container.data)
        {
            state.SkipWithError("liblzma does not decode the container to its data");
            return;
        }
        bool ok = true;
        for (auto _ : state)
            ok = decoder.Decode(container.DataArea(), container.DataAreaSize()) && ok;
        if (!ok)
            state.SkipWithError("a decode failed");
        state.SetBytesProcessed(state.iterations() * (int64_t)kDataSize);
    }
}

BENCHMARK(WebDecode_CompressedFileStream)->Unit(benchmark::kMillisecond);
BENCHMARK(WebDecode_Liblzma)->Unit(benchmark::kMillisecond);
BENCHMARK(WebDecodeWithCRC_CompressedFileStream)->Unit(benchmark::kMillisecond);

// A 4 MiB file URL delivered through URLConnection's run-loop callbacks into one buffer, against
// one curl easy transfer of the same URL into a buffer: the loading session's queueing and
// delivery are the cost.
#include <curl/curl.h>
#include <unistd.h>
#include "Platform/UrlLoading/URLConnection.h"

namespace
{
    const size_t kUrlFileSize = 4 * 1024 * 1024;

    // The file, written once and removed when the program ends.
    struct UrlFile
    {
        UrlFile()
        {
            char pattern[] = "/tmp/duroz-bench-urlload-XXXXXX";
            const int fd = mkstemp(pattern);
            if (fd < 0)
                return;
            std::vector<uint8_t> data(kUrlFileSize);
            for (size_t i = 0; i < data.size(); i++)
                data[i] = uint8_t(i % 251);
            const bool written = write(fd, data.data(), data.size()) == ssize_t(data.size());
            close(fd);
            if (written)
                path = pattern;
            else
                unlink(pattern);
        }
        ~UrlFile()
        {
            if (!path.empty())
                unlink(path.c_str());
        }
        std::string Url() const { return "file://" + path; }
        std::string path;
    };

    const UrlFile& GetUrlFile()
    {
        static UrlFile file;
        return file;
    }

    // Both sides append to one buffer of the file's size, kept across runs: what is measured is
    // the transfer, not the allocator.
    class BufferDelegate : public URLConnectionDelegate
    {
    public:
        explicit BufferDelegate(std::vector<uint8_t>& into)
            : buffer(into) {}
        void ConnectionDidReceiveData(URLConnection&, const uint8_t* bytes, size_t length) override
        {
            buffer.insert(buffer.end(), bytes, bytes + length);
        }
        void ConnectionDidFailWithError(URLConnection&, const URLError&) override { ended = true; }
        void ConnectionDidFinishLoading(URLConnection&) override { ended = true; }
        std::vector<uint8_t>& buffer;
        bool ended = false;
    };

    void UrlLoad_URLConnection(benchmark::State& state)
    {
        URLRequest request;
        if (GetUrlFile().path.empty() || !URL::Parse(GetUrlFile().Url().c_str(), request.url))
        {
            state.SkipWithError("no file to load");
            return;
        }
        std::vector<uint8_t> buffer;
        buffer.reserve(kUrlFileSize);
        bool ok = true;
        for (auto _ : state)
        {
            buffer.clear();
            BufferDelegate delegate(buffer);
            URLConnection* connection = URLConnection::Start(request, &delegate);
            URLConnection::RunMainLoopUntilIdle(30.0);
            connection->Release();
            ok = ok && delegate.ended && delegate.buffer.size() == kUrlFileSize;
        }
        if (!ok)
            state.SkipWithError("a load did not deliver the whole file");
        state.SetBytesProcessed(state.iterations() * (int64_t)kUrlFileSize);
    }

    size_t AppendToBuffer(char* data, size_t size, size_t count, void* buffer)
    {
        static_cast<std::vector<uint8_t>*>(buffer)->insert(static_cast<std::vector<uint8_t>*>(buffer)->end(), data, data + size * count);
        return size * count;
    }

    void UrlLoad_CurlEasy(benchmark::State& state)
    {
        if (GetUrlFile().path.empty())
        {
            state.SkipWithError("no file to load");
            return;
        }
        const std::string url = GetUrlFile().Url();
        std::vector<uint8_t> buffer;
        buffer.reserve(kUrlFileSize);
        bool ok = true;
        for (auto _ : state)
        {
            buffer.clear();
            CURL* easy = curl_easy_init();
            curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, AppendToBuffer);
            curl_easy_setopt(easy, CURLOPT_WRITEDATA, &buffer);
            ok = curl_easy_perform(easy) == CURLE_OK && buffer.size() == kUrlFileSize && ok;
            curl_easy_cleanup(easy);
        }
        if (!ok)
            state.SkipWithError("a transfer did not deliver the whole file");
        state.SetBytesProcessed(state.iterations() * (int64_t)kUrlFileSize);
    }
}

BENCHMARK(UrlLoad_URLConnection)->Unit(benchmark::kMillisecond);
BENCHMARK(UrlLoad_CurlEasy)->Unit(benchmark::kMillisecond);
