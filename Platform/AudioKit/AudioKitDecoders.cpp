/*
 * Turns raw or encoded audio into interleaved PCM frames behind one Decoder interface, with a
 * ByteSource underneath that hides whether the bytes come from memory, a range of a file or the
 * caller's callbacks. A caller builds a source, can let DetectSoundType pick the type from its
 * first bytes, and passes both to CreateDecoder, which rewinds the source, reads the headers and
 * returns a decoder standing at frame 0. CreateDecoder takes the source over on success and on
 * failure, so the caller must not touch it afterwards. PCM and MPEG reads let kErrNotReady through
 * together with the frames already obtained, so that a caller can try again. Samples are turned
 * into floats in a separate step by the functions at the end.
 */
#include "Platform/AudioKit/AudioKitDecoders.h"

#include <mpg123.h>
#include <vorbis/vorbisfile.h>
#include <xmp.h>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>

namespace AudioKit
{
    namespace
    {
        // --- Byte sources ----------------------------------------------------------------------

        // A source of a known size: seeks within it, reads at most what is left.
        class SizedSource : public ByteSource
        {
        public:
            explicit SizedSource(uint64_t size) : m_Size(size), m_Position(0) {}

            int Seek(uint64_t position) override
            {
                // A position equal to the size is accepted: it is the end, where reads give zero
                // bytes.
                if (position > m_Size)
                    return kErrFileCouldNotSeek;
                m_Position = position;
                return kOk;
            }
            uint64_t Tell() const override { return m_Position; }
            uint64_t Size() const override { return m_Size; }

        protected:
            uint32_t Readable(uint32_t size) const
            {
                // The comparison keeps the unsigned subtraction from wrapping to a huge count.
                const uint64_t left = m_Position < m_Size ? m_Size - m_Position : 0;
                // With size 100 and position 90, a request for 16 bytes gives 10. The result never
                // exceeds the 32-bit request, so the cast loses nothing.
                return (uint32_t)(left < size ? left : size);
            }

            uint64_t m_Size;
            uint64_t m_Position;
        };

        // Reads from a block that is either borrowed from the caller or owned by this object;
        // m_Owned tells which.
        class MemorySource : public SizedSource
        {
        public:
            MemorySource(const uint8_t* data, uint64_t size, uint8_t* owned)
                : SizedSource(size), m_Data(data), m_Owned(owned) {}
            ~MemorySource() override { KitFree(m_Owned, kMemoryTypeSampleData); }

            int Read(void* buffer, uint32_t size, uint32_t* got) override
            {
                // A request past the end is no error here: it gives the bytes left and kOk, and
                // the caller sees the end from the smaller count.
                const uint32_t count = Readable(size);
                // An empty source may have a null data pointer, which must not reach memcpy.
                if (count > 0)
                    memcpy(buffer, m_Data + m_Position, count);
                m_Position += count;
                *got = count;
                return kOk;
            }

        private:
            // The block that is read, borrowed or owned.
            const uint8_t* m_Data;
            // The same block when this object must free it, null when it is borrowed.
            uint8_t* m_Owned;
        };

        // A range of a file: length bytes from offset.
        class FileSource : public SizedSource
        {
        public:
            // Takes over the open file, which the destructor closes.
            FileSource(FILE* file, uint64_t offset, uint64_t length)
                : SizedSource(length), m_File(file), m_Offset(offset) {}
            ~FileSource() override { fclose(m_File); }

            int Read(void* buffer, uint32_t size, uint32_t* got) override
            {
                // Clipping to the range keeps a sound stored inside a larger file from reading
                // into what follows it.
                const size_t wanted = Readable(size);
                *got = 0;
                if (wanted == 0)
                    return kOk;
                // Seek only stores a number, so the file is moved here before it is read. With
                // offset 1000 and position 24 the read starts at byte 1024 of the file.
                if (fseeko(m_File, (off_t)(m_Offset + m_Position), SEEK_SET) != 0)
                    return kErrFileCouldNotSeek;
                const size_t count = fread(buffer, 1, wanted, m_File);
                m_Position += count;
                *got = (uint32_t)count;
                // The request was already cut to the range, so fewer bytes mean that the file
                // failed or shrank, not that the range ended. The bytes that did arrive are still
                // counted in got.
                return count == wanted ? kOk : kErrFileBad;
            }

        private:
            FILE* m_File;
            // Where the range starts in the file; positions seen by callers are relative to it.
            uint64_t m_Offset;
        };

        // Result 22 of a read is a short read whose bytes count: the end when the position has reached
        // the size the open gave, else bytes still on their way ("not ready", as 54 is).
        class UserFileSource : public ByteSource
        {
        public:
            // Takes over the handle that the open callback returned; the destructor passes it to
            // the close callback if there is one.
            UserFileSource(const CreateSoundInfo& info, void* handle, uint32_t size)
                : m_Info(info), m_Handle(handle), m_Size(size), m_Position(0) {}
            ~UserFileSource() override
            {
                if (m_Info.fileClose != nullptr)
                    m_Info.fileClose(m_Handle, m_Info.fileUserData);
            }

            int Read(void* buffer, uint32_t size, uint32_t* got) override
            {
                *got = 0;
                if (size == 0)
                    return kOk;
                uint32_t count = 0;
                const int result = m_Info.fileRead(m_Handle, buffer, size, &count, m_Info.fileUserData);
                // Keeps a callback that reports more than was asked for from pushing the position
                // and the count past the buffer.
                if (count > size)
                    count = size;
                // The position moves before the result is looked at, because the test for the end
                // below compares it with the size.
                m_Position += count;
                *got = count;
                if (result == kOk)
                    return kOk;
                // With a size of 1000, an end reported at position 600 is kErrNotReady, and one at
                // 1000 is kOk with a short count. A size of 0 makes it kOk at any position.
                if (result == kErrFileEnd)
                    return m_Position < m_Size ? kErrNotReady : kOk;
                // Other errors go to the caller unchanged, with the bytes that came along already
                // counted.
                return result;
            }
            int Seek(uint64_t position) override
            {
                // The seek callback takes a 32-bit position, so a larger one would be cut to a
                // wrong place.
                if (position > 0xFFFFFFFFu)
                    return kErrFileCouldNotSeek;
                // Without a seek callback a seek fails. The target is not compared with m_Size:
                // the callback decides whether it can be reached.
                const int result = m_Info.fileSeek != nullptr ? m_Info.fileSeek(m_Handle, (uint32_t)position, m_Info.fileUserData) : kErrFileCouldNotSeek;
                // After a failed seek the old position stands.
                if (result == kOk)
                    m_Position = position;
                return result;
            }
            uint64_t Tell() const override { return m_Position; }
            uint64_t Size() const override { return m_Size; }

        private:
            // Held by value, because the callbacks and their user data are needed until the
            // destructor has run.
            CreateSoundInfo m_Info;
            void* m_Handle;
            // The size that the open callback gave; 0 is treated as unknown by ChunkFits,
            // VorbisSeek and CreateTrackerDecoder.
            uint64_t m_Size;
            uint64_t m_Position;
        };

        // Turns a short read that a source reports as kOk into kErrFileEnd, so header parsers need
        // no count of their own. Other errors, kErrNotReady among them, come back unchanged.
        int ReadExactly(ByteSource& source, void* buffer, uint32_t size)
        {
            uint32_t got = 0;
            const int result = source.Read(buffer, size, &got);
            if (result != kOk)
                return result;
            return got == size ? kOk : kErrFileEnd;
        }

        // The bytes are widened to unsigned before the shift, since a top byte of 0x80 or more
        // shifted by 24 would not fit a signed int.
        uint32_t LittleEndian32(const uint8_t* p) { return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24); }
        uint16_t LittleEndian16(const uint8_t* p) { return (uint16_t)(p[0] | (p[1] << 8)); }
        // The bytes 00 00 01 00 give 256 here and 65536 in LittleEndian32.
        uint32_t BigEndian32(const uint8_t* p) { return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | (uint32_t)p[3]; }
        uint16_t BigEndian16(const uint8_t* p) { return (uint16_t)((p[0] << 8) | p[1]); }

        // The 80-bit extended float of an AIFF sample rate.
        double ExtendedToDouble(const uint8_t* p)
        {
            // The top bit of the first byte is the sign; the other 15 bits are the exponent,
            // biased by 16383.
            const int exponent = ((p[0] & 0x7F) << 8) | p[1];
            uint64_t mantissa = 0;
            // The mantissa is eight big-endian bytes whose top bit is the integer part, unlike the
            // hidden bit of a double.
            for (int i = 0; i < 8; i++)
                mantissa = (mantissa << 8) | p[2 + i];
            if (exponent == 0 && mantissa == 0)
                return 0.0;
            // The 63 accounts for reading the mantissa as a whole number. For 40 0E AC 44 followed
            // by zeros the exponent is 16398, so the power is 16398 - 16383 - 63 = -48, and 0xAC44
            // shifted up by 48 bits comes back down to 44100.
            const double value = std::ldexp((double)mantissa, exponent - 16383 - 63);
            return (p[0] & 0x80) != 0 ? -value : value;
        }

        // --- PCM (WAV, AIFF, raw) ------------------------------------------------------------------

        struct PCMLayout
        {
            // Counted from the start of the source, not from the chunk that holds the samples.
            uint64_t dataOffset = 0;
            // Bytes of sample data; a rest smaller than one frame is ignored by PCMDecoder.
            uint64_t dataBytes = 0;
            int format = kFormatNone;
            int channels = 0;
            int frequency = 0;
            // Set by ParseAIFF and cleared again for byte-swapped AIFC; the WAV and raw paths
            // leave it false.
            bool bigEndian = false;
            // Set for 8-bit WAV, whose samples are centred on 128 instead of 0.
            bool unsigned8 = false;
        };

        // Copies frames from the source and fixes byte order and sign in place. It needs the
        // source to stand at dataOffset when it is built, because the first Read does not seek.
        class PCMDecoder : public Decoder
        {
        public:
            // The layout must have passed ValidLayout: the frame size is a divisor here and in
            // Read, and zero channels would make it zero.
            PCMDecoder(ByteSource* source, const PCMLayout& layout, int type)
                : m_Source(source), m_Layout(layout), m_FrameBytes((uint32_t)(FormatBytes(layout.format) * layout.channels)), m_Frame(0)
            {
                m_Format.type = type;
                m_Format.format = layout.format;
                m_Format.channels = layout.channels;
                m_Format.frequency = layout.frequency;
                m_Format.bits = FormatBytes(layout.format) * 8;
                // The division drops an incomplete last frame: 1003 bytes of 4-byte frames give
                // 250 frames.
                m_Format.frames = layout.dataBytes / m_FrameBytes;
            }
            ~PCMDecoder() override { KitDelete(m_Source); }

            int Read(void* destination, uint32_t frames, uint32_t* framesRead) override
            {
                *framesRead = 0;
                // Reading at or past the end gives zero frames and kOk, which is how the end is
                // reported.
                const uint64_t left = m_Frame < m_Format.frames ? m_Format.frames - m_Frame : 0;
                const uint32_t count = (uint32_t)(left < frames ? left : frames);
                if (count == 0)
                    return kOk;
                uint32_t got = 0;
                const int result = m_Source->Read(destination, count * m_FrameBytes, &got);
                // If 10 bytes arrive for 4-byte frames, 2 frames are whole, and the source goes
                // back to byte 8 of the data so that the next read starts on a frame boundary.
                const uint32_t whole = got / m_FrameBytes;
                // A partial frame is read again next time.
                if (got % m_FrameBytes != 0)
                    m_Source->Seek(m_Layout.dataOffset + (m_Frame + whole) * m_FrameBytes);
                // Just the whole frames are converted; the odd bytes behind them will be fetched
                // again in their raw form.
                Normalise(static_cast<uint8_t*>(destination), whole);
                // Counted before the result is returned, so frames that arrive together with
                // kErrNotReady are delivered once and not repeated.
                m_Frame += whole;
                *framesRead = whole;
                // An error leaves the declared length alone, so a read that was not ready can be
                // continued later.
                if (result != kOk)
                    return result;
                if (whole < count)
                {
                    // The data ran out before its declared size: it ends here.
                    m_Format.frames = m_Frame;
                }
                return kOk;
            }

            int Seek(uint64_t frame) override
            {
                // A target beyond the end becomes the end, so the next Read gives no frames.
                if (frame > m_Format.frames)
                    frame = m_Format.frames;
                const int result = m_Source->Seek(m_Layout.dataOffset + frame * m_FrameBytes);
                // The frame counter follows the source only when the source really moved;
                // otherwise the two would disagree about the next frame.
                if (result == kOk)
                    m_Frame = frame;
                return result;
            }

        private:
            // Little-endian, signed.
            void Normalise(uint8_t* data, uint32_t frames)
            {
                const int bytes = FormatBytes(m_Layout.format);
                const uint32_t samples = frames * (uint32_t)m_Layout.channels;
                if (m_Layout.unsigned8 && bytes == 1)
                {
                    // Flipping the top bit equals subtracting 128: 0x00 becomes -128, 0x80 becomes
                    // 0 and 0xFF becomes 127.
                    for (uint32_t i = 0; i < samples; i++)
                        data[i] ^= 0x80;
                }
                if (m_Layout.bigEndian && bytes > 1)
                {
                    for (uint32_t i = 0; i < samples; i++)
                    {
                        uint8_t* s = data + i * bytes;
                        // Swaps from both ends towards the middle, which works for any width: of 3
                        // bytes the first and last change places and the middle one stays.
                        for (int a = 0, b = bytes - 1; a < b; a++, b--)
                        {
                            const uint8_t t = s[a];
                            s[a] = s[b];
                            s[b] = t;
                        }
                    }
                }
            }

            ByteSource* m_Source;
            PCMLayout m_Layout;
            // Bytes of one sample for all channels together: 4 for 16-bit stereo.
            uint32_t m_FrameBytes;
            // The next frame to deliver, kept in step with the position of the source.
            uint64_t m_Frame;
        };

        // Widths without a format, such as 12 bits or 64-bit floats, give kFormatNone, which
        // ValidLayout then turns down.
        int PCMFormatFromBits(int bits, bool isFloat)
        {
            if (isFloat)
                return bits == 32 ? kFormatPCMFloat : kFormatNone;
            switch (bits)
            {
                case 8: return kFormatPCM8;
                case 16: return kFormatPCM16;
                case 24: return kFormatPCM24;
                case 32: return kFormatPCM32;
                default: return kFormatNone;
            }
        }

        // The gate before a PCMDecoder is built, for parsed headers and for a raw layout given by
        // the caller alike.
        bool ValidLayout(const PCMLayout& layout)
        {
            return layout.format != kFormatNone && layout.channels >= 1 && layout.channels <= 16 && layout.frequency >= 1 && layout.frequency <= 768000;
        }

        // Every chunk must lie inside the bytes when their count is known.
        bool ChunkFits(const ByteSource& source, uint64_t start, uint64_t size)
        {
            // A total of 0 means an unknown size and lets the chunk pass. The size is compared
            // with total - start, which cannot wrap once start <= total holds: with 100 bytes in
            // total and a start of 44, a size of 56 fits and 57 does not.
            const uint64_t total = source.Size();
            return total == 0 || (start <= total && size <= total - start);
        }

        // Walks the chunks until it meets the sample data, and records where that lies without
        // reading it. kErrFormat means that this is not a WAV that can be played, kErrFileBad that
        // its chunks are damaged or cut off; other read errors keep their code.
        int ParseWAV(ByteSource& source, PCMLayout& layout)
        {
            uint8_t header[12];
            int result = ReadExactly(source, header, 12);
            if (result != kOk)
                return result == kErrFileEnd ? kErrFormat : result;
            // The RIFF size in bytes 4 to 7 is not used; the chunks are checked against the size
            // of the source instead.
            if (memcmp(header, "RIFF", 4) != 0 || memcmp(header + 8, "WAVE", 4) != 0)
                return kErrFormat;
            bool haveFormat = false;
            for (;;)
            {
                uint8_t chunk[8];
                // Running out of bytes here means that no data chunk was found.
                result = ReadExactly(source, chunk, 8);
                if (result != kOk)
                    return result == kErrFileEnd ? kErrFormat : result;
                const uint32_t size = LittleEndian32(chunk + 4);
                // Taken right after the 8-byte chunk header, so it is the first byte of the
                // chunk's body.
                const uint64_t start = source.Tell();
                if (memcmp(chunk, "fmt ", 4) == 0)
                {
                    if (size < 16 || !ChunkFits(source, start, size))
                        return kErrFileBad;
                    uint8_t fmt[40] = {};
                    // The chunk's length varies, so at most 40 bytes are taken and the seek at the
                    // end of the loop passes over the rest. A chunk of 18 bytes is read whole and
                    // leaves the remaining fields zero.
                    const uint32_t take = size < sizeof(fmt) ? size : (uint32_t)sizeof(fmt);
                    result = ReadExactly(source, fmt, take);
                    if (result != kOk)
                        return result == kErrFileEnd ? kErrFileBad : result;
                    int tag = LittleEndian16(fmt);
                    // 0xFFFE marks the extensible form, where the real tag is the first two bytes
                    // of the sub-format at offset 24. At least 26 bytes must have been read for
                    // them to be there.
                    if (tag == 0xFFFE && take >= 26)
                        tag = LittleEndian16(fmt + 24);
                    const int channels = LittleEndian16(fmt + 2);
                    const int bits = LittleEndian16(fmt + 14);
                    // Tag 1 is integer PCM and 3 is floating point; compressed forms are turned
                    // down.
                    if (tag != 1 && tag != 3)
                        return kErrFormat;
                    layout.format = PCMFormatFromBits(bits, tag == 3);
                    layout.channels = channels;
                    // A rate too large for an int turns negative here and then fails the lower
                    // bound in ValidLayout.
                    layout.frequency = (int)LittleEndian32(fmt + 4);
                    layout.unsigned8 = bits == 8;
                    if (!ValidLayout(layout))
                        return kErrFormat;
                    haveFormat = true;
                }
                else if (memcmp(chunk, "data", 4) == 0)
                {
                    // The layout cannot be known without a preceding format chunk, and the walk
                    // does not come back for a later one.
                    if (!haveFormat)
                        return kErrFormat;
                    if (!ChunkFits(source, start, size))
                        return kErrFileBad;
                    layout.dataOffset = start;
                    layout.dataBytes = size;
                    return kOk;
                }
                // Chunks are padded to an even size.
                if (!ChunkFits(source, start, size))
                    return kErrFileBad;
                // The seek starts from the chunk's start, not the current position, because the
                // format chunk may have been read in part. A 5-byte chunk starting at 20 is
                // followed by the next one at 26.
                result = source.Seek(start + size + (size & 1));
                // A chunk that leads to an unreachable position means a damaged file, so the seek
                // error is renamed.
                if (result != kOk)
                    return result == kErrFileCouldNotSeek ? kErrFileBad : result;
            }
        }

        // Works like ParseWAV with big-endian sizes: the common chunk has to come before the sound
        // chunk, which ends the walk.
        int ParseAIFF(ByteSource& source, PCMLayout& layout)
        {
            uint8_t header[12];
            int result = ReadExactly(source, header, 12);
            if (result != kOk)
                return result == kErrFileEnd ? kErrFormat : result;
            const bool aifc = memcmp(header + 8, "AIFC", 4) == 0;
            if (memcmp(header, "FORM", 4) != 0 || (!aifc && memcmp(header + 8, "AIFF", 4) != 0))
                return kErrFormat;
            bool haveCommon = false;
            uint64_t frames = 0;
            // AIFF samples are big-endian unless an AIFC compression id says otherwise below.
            layout.bigEndian = true;
            for (;;)
            {
                uint8_t chunk[8];
                result = ReadExactly(source, chunk, 8);
                if (result != kOk)
                    return result == kErrFileEnd ? kErrFormat : result;
                const uint32_t size = BigEndian32(chunk + 4);
                const uint64_t start = source.Tell();
                if (!ChunkFits(source, start, size))
                    return kErrFileBad;
                if (memcmp(chunk, "COMM", 4) == 0)
                {
                    // 18 bytes hold the fields of a plain AIFF; AIFC adds a four-byte compression
                    // id behind them.
                    uint8_t common[22] = {};
                    if (size < 18)
                        return kErrFileBad;
                    const uint32_t take = size < sizeof(common) ? size : (uint32_t)sizeof(common);
                    result = ReadExactly(source, common, take);
                    if (result != kOk)
                        return result == kErrFileEnd ? kErrFileBad : result;
                    // The fields are channels at 0, frame count at 2, bits at 6 and the 80-bit
                    // rate at 8.
                    layout.channels = BigEndian16(common);
                    frames = BigEndian32(common + 2);
                    const int bits = BigEndian16(common + 6);
                    const double rate = ExtendedToDouble(common + 8);
                    bool isFloat = false;
                    if (aifc)
                    {
                        // An AIFC file must name its compression, so a chunk too short to hold the
                        // id is damaged.
                        if (take < 22)
                            return kErrFileBad;
                        // "sowt" is integer PCM in little-endian order and "fl32" is 32-bit float;
                        // "NONE" keeps the big-endian integers set above.
                        if (memcmp(common + 18, "sowt", 4) == 0)
                            layout.bigEndian = false;
                        else if (memcmp(common + 18, "fl32", 4) == 0 || memcmp(common + 18, "FL32", 4) == 0)
                            isFloat = true;
                        else if (memcmp(common + 18, "NONE", 4) != 0)
                            return kErrFormat;
                    }
                    layout.format = PCMFormatFromBits(bits, isFloat);
                    // The range is tested while the rate is still a double, since converting one
                    // that does not fit an int is undefined. A rate out of range becomes 0, which
                    // ValidLayout turns down; the others are rounded to the nearest whole number.
                    layout.frequency = rate >= 1.0 && rate <= 768000.0 ? (int)(rate + 0.5) : 0;
                    if (!ValidLayout(layout))
                        return kErrFormat;
                    haveCommon = true;
                }
                else if (memcmp(chunk, "SSND", 4) == 0)
                {
                    if (!haveCommon || size < 8)
                        return haveCommon ? kErrFileBad : kErrFormat;
                    // The sound chunk starts with two 32-bit fields, an offset to the first sample
                    // and a block size; the second is read past but not used.
                    uint8_t sound[8];
                    result = ReadExactly(source, sound, 8);
                    if (result != kOk)
                        return result == kErrFileEnd ? kErrFileBad : result;
                    const uint32_t offset = BigEndian32(sound);
                    // The size is at least 8 at this point, so the subtraction cannot wrap.
                    if (offset > size - 8)
                        return kErrFileBad;
                    const uint64_t available = size - 8 - offset;
                    // The length comes from the frame count of the common chunk: 1000 frames of
                    // 16-bit stereo want 4000 bytes. Bytes left over in the chunk are not played,
                    // while too few make the file bad.
                    const uint64_t wanted = frames * (uint64_t)(FormatBytes(layout.format) * layout.channels);
                    if (wanted > available)
                        return kErrFileBad;
                    layout.dataOffset = start + 8 + offset;
                    layout.dataBytes = wanted;
                    return kOk;
                }
                // An odd chunk is followed by one pad byte that its size does not include.
                const uint64_t next = start + size + (size & 1);
                result = source.Seek(next);
                if (result != kOk)
                    return result == kErrFileCouldNotSeek ? kErrFileBad : result;
            }
        }

        // --- MPEG ----------------------------------------------------------------------------

        void InitialiseMPEGLibrary()
        {
            // Decoders may be created on several threads: call_once lets one of them run the
            // initialisation while the others wait for it.
            static std::once_flag once;
            std::call_once(once, [] { mpg123_init(); });
        }

        // Fed from the source, so a download that has not arrived yet is only "not ready".
        class MPEGDecoder : public Decoder
        {
        public:
            // Takes over both the handle and the source; the destructor releases them.
            MPEGDecoder(ByteSource* source, mpg123_handle* handle)
                : m_Source(source), m_Handle(handle), m_Ended(false), m_SourceEnded(false), m_Frame(0) {}
            ~MPEGDecoder() override
            {
                mpg123_delete(m_Handle);
                KitDelete(m_Source);
            }

            // Feeds the library until it recognises a stream, then fixes the output format. If the
            // source is not ready yet, that result goes out and CreateMPEGDecoder gives up this
            // decoder.
            int Open()
            {
                for (;;)
                {
                    size_t done = 0;
                    unsigned char probe[1];
                    // Asking for zero bytes makes the library parse headers without producing
                    // samples, so the first Read still starts at the beginning.
                    const int code = mpg123_read(m_Handle, probe, 0, &done);
                    if (code == MPG123_NEW_FORMAT)
                        break;
                    if (code == MPG123_NEED_MORE)
                    {
                        const int fed = Feed();
                        if (fed != kOk)
                            return fed;
                        // The source ended before a stream was recognised. Without this test the
                        // loop would go on asking for input that cannot come.
                        if (m_SourceEnded)
                            return kErrFormat;
                        continue;
                    }
                    if (code != MPG123_OK)
                        return kErrFormat;
                }
                long rate = 0;
                int channels = 0, encoding = 0;
                if (mpg123_getformat(m_Handle, &rate, &channels, &encoding) != MPG123_OK || channels < 1 || channels > 2)
                    return kErrFormat;
                m_Format.type = kSoundTypeMPEG;
                m_Format.format = kFormatPCM16;
                m_Format.channels = channels;
                m_Format.frequency = (int)rate;
                m_Format.bits = 16;
                const off_t length = mpg123_length(m_Handle);
                // The library may not know the length, or may only estimate it. Zero stands for
                // unknown, and Read raises the count at the end.
                m_Format.frames = length > 0 ? (uint64_t)length : 0;
                return kOk;
            }

            int Read(void* destination, uint32_t frames, uint32_t* framesRead) override
            {
                const size_t frameBytes = (size_t)m_Format.channels * 2;
                size_t filled = 0;
                const size_t wanted = (size_t)frames * frameBytes;
                uint8_t* out = static_cast<uint8_t*>(destination);
                int result = kOk;
                // Alternates between decoding and feeding: the library is asked for output first,
                // and gets more input when it says that it needs some.
                while (filled < wanted && !m_Ended)
                {
                    size_t done = 0;
                    const int code = mpg123_read(m_Handle, out + filled, wanted - filled, &done);
                    // Added before the code is examined, because output can come together with a
                    // code such as MPG123_DONE or MPG123_NEED_MORE.
                    filled += done;
                    if (code == MPG123_DONE)
                        m_Ended = true;
                    else if (code == MPG123_NEED_MORE)
                    {
                        // The library has used up its input and the source has no more, so this is
                        // the normal end, not an error.
                        if (m_SourceEnded)
                        {
                            m_Ended = true;
                            break;
                        }
                        // When the source is not ready the loop stops, but the frames decoded so
                        // far are still counted and returned below.
                        result = Feed();
                        if (result != kOk)
                            break;
                    }
                    else if (code != MPG123_OK && code != MPG123_NEW_FORMAT)
                    {
                        // Ending here keeps later reads from running into the same broken data
                        // again; a successful Seek clears the flag.
                        m_Ended = true;
                        result = kErrFormat;
                    }
                }
                const uint32_t count = (uint32_t)(filled / frameBytes);
                m_Frame += count;
                *framesRead = count;
                // Corrects a length that was unknown or estimated too low: with 1000 frames
                // announced and 1152 decoded it becomes 1152. It is not lowered here.
                if (m_Ended && m_Frame > m_Format.frames)
                    m_Format.frames = m_Frame;
                return result;
            }

            int Seek(uint64_t frame) override
            {
                off_t inputOffset = 0;
                // The library cannot move the source itself when it is fed. It returns the frame
                // it will reach and, in inputOffset, the byte from which feeding has to go on.
                const off_t reached = mpg123_feedseek(m_Handle, (off_t)frame, SEEK_SET, &inputOffset);
                if (reached < 0)
                    return kErrFileCouldNotSeek;
                const int result = m_Source->Seek((uint64_t)inputOffset);
                if (result != kOk)
                    return result;
                // Takes the frame that the library reports, not the one asked for.
                m_Frame = (uint64_t)reached;
                // Both flags must be cleared, or a seek back from the end would leave Read
                // returning nothing.
                m_Ended = false;
                m_SourceEnded = false;
                return kOk;
            }

        private:
            // Passes on up to 4096 bytes from the source to the library.
            int Feed()
            {
                uint8_t buffer[4096];
                uint32_t got = 0;
                const int result = m_Source->Read(buffer, sizeof(buffer), &got);
                if (result != kOk && result != kErrNotReady)
                    return result;
                // Bytes that arrive with kErrNotReady are fed before that result is returned: the
                // source has already moved past them, so they would otherwise be missing from the
                // stream.
                if (got > 0)
                    mpg123_feed(m_Handle, buffer, got);
                if (result == kErrNotReady)
                    return kErrNotReady;
                // Zero bytes with kOk is how a source shows its end.
                if (got == 0)
                    m_SourceEnded = true;
                return kOk;
            }

            ByteSource* m_Source;
            mpg123_handle* m_Handle;
            // No more output will come. Kept apart from m_SourceEnded because the library can
            // still hold undecoded input after the source's last byte.
            bool m_Ended;
            bool m_SourceEnded;
            uint64_t m_Frame;
        };

        // Owns the source from the start: the failing paths delete it, either directly or through
        // the decoder that has taken it over.
        int CreateMPEGDecoder(ByteSource* source, Decoder** decoder)
        {
            InitialiseMPEGLibrary();
            int error = 0;
            mpg123_handle* handle = mpg123_new(nullptr, &error);
            if (handle == nullptr)
            {
                KitDelete(source);
                return kErrMemory;
            }
            // Gapless mode trims the silence that encoders add at both ends, where the stream
            // carries the information for it.
            mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
            // Clears the accepted output formats, then allows just signed 16-bit for the rates the
            // library lists. The decoder relies on this when it reports kFormatPCM16 and counts 2
            // bytes a sample.
            mpg123_format_none(handle);
            const long* rates = nullptr;
            size_t rateCount = 0;
            mpg123_rates(&rates, &rateCount);
            for (size_t i = 0; i < rateCount; i++)
                mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
            if (mpg123_open_feed(handle) != MPG123_OK)
            {
                mpg123_delete(handle);
                KitDelete(source);
                return kErrFormat;
            }
            // From here the decoder owns the handle and the source, so deleting it on failure
            // releases both.
            MPEGDecoder* mpeg = KitNew<MPEGDecoder>(source, handle);
            const int result = mpeg->Open();
            if (result != kOk)
            {
                KitDelete(mpeg);
                // "Not ready" stays distinct so that the caller can try again later; other
                // failures become kErrFormat.
                return result == kErrNotReady ? kErrNotReady : kErrFormat;
            }
            *decoder = mpeg;
            return kOk;
        }

        // --- Ogg Vorbis ------------------------------------------------------------------------

        size_t VorbisRead(void* buffer, size_t size, size_t count, void* data)
        {
            // Follows the contract of fread, so the result counts items, not bytes. A source error
            // has no way through it and reaches the library as zero items.
            ByteSource* source = static_cast<ByteSource*>(data);
            const size_t wanted = size * count;
            uint32_t got = 0;
            // The request is capped at 0x7FFFFFFF so that it fits the source's 32-bit size.
            if (wanted == 0 || source->Read(buffer, (uint32_t)(wanted > 0x7FFFFFFF ? 0x7FFFFFFF : wanted), &got) != kOk)
                return 0;
            return size != 0 ? got / size : 0;
        }

        int VorbisSeek(void* data, ogg_int64_t offset, int whence)
        {
            ByteSource* source = static_cast<ByteSource*>(data);
            // SEEK_SET uses the offset as it is; the other two modes add their base to it.
            int64_t target = offset;
            if (whence == SEEK_CUR)
                target += (int64_t)source->Tell();
            else if (whence == SEEK_END)
            {
                // A size of 0 means unknown, so there is no end to count from.
                if (source->Size() == 0)
                    return -1;
                target += (int64_t)source->Size();
            }
            // A negative target would turn into a huge position in the unsigned cast below.
            if (target < 0)
                return -1;
            return source->Seek((uint64_t)target) == kOk ? 0 : -1;
        }

        long VorbisTell(void* data) { return (long)static_cast<ByteSource*>(data)->Tell(); }

        class VorbisDecoder : public Decoder
        {
        public:
            explicit VorbisDecoder(ByteSource* source)
                : m_Source(source), m_Open(false) {}
            // The library's state goes before the source that its callbacks read from. It needs
            // clearing only if it was opened.
            ~VorbisDecoder() override
            {
                if (m_Open)
                    ov_clear(&m_File);
                KitDelete(m_Source);
            }

            int Open()
            {
                // The close callback is null because the source belongs to this object, and the
                // destructor deletes it after ov_clear.
                ov_callbacks callbacks = { &VorbisRead, &VorbisSeek, nullptr, &VorbisTell };
                if (ov_open_callbacks(m_Source, &m_File, nullptr, 0, callbacks) != 0)
                    return kErrFormat;
                m_Open = true;
                vorbis_info* info = ov_info(&m_File, -1);
                if (info == nullptr || info->channels < 1 || info->channels > 8)
                    return kErrFormat;
                m_Format.type = kSoundTypeOggVorbis;
                m_Format.format = kFormatPCM16;
                m_Format.channels = info->channels;
                m_Format.frequency = (int)info->rate;
                m_Format.bits = 16;
                // The links of a chain decode in the first one's format: a link of another
                // format cannot be read as this sound.
                for (long link = 1; link < ov_streams(&m_File); link++)
                {
                    if (!SameFormat(ov_info(&m_File, (int)link)))
                        return kErrFormat;
                }
                // The library leaves a chained file at its last link when it opens it: the
                // sound starts at the first.
                if (ov_streams(&m_File) > 1 && ov_pcm_seek(&m_File, 0) != 0)
                    return kErrFileBad;
                // Asks for the total over all links. An unseekable stream gives a negative value,
                // which becomes 0 for unknown.
                const ogg_int64_t total = ov_pcm_total(&m_File, -1);
                m_Format.frames = total > 0 ? (uint64_t)total : 0;
                return kOk;
            }

            int Read(void* destination, uint32_t frames, uint32_t* framesRead) override
            {
                const int frameBytes = m_Format.channels * 2;
                const long wanted = (long)frames * frameBytes;
                long filled = 0;
                char* out = static_cast<char*>(destination);
                int result = kOk;
                // ov_read hands out at most one decoded packet at a time, so a request usually
                // takes several calls.
                while (filled < wanted)
                {
                    int section = 0;
                    // The arguments 0, 2 and 1 ask for little-endian, 2-byte, signed samples,
                    // matching kFormatPCM16.
                    const long got = ov_read(&m_File, out + filled, (int)(wanted - filled), 0, 2, 1, &section);
                    // A hole is a gap in the data, not the end; the next call goes on behind it.
                    if (got == OV_HOLE)
                        continue;
                    // Zero is the end of the stream. Negative codes stop the loop too, and the
                    // samples gathered before them are kept.
                    if (got <= 0)
                        break;
                    // A stream of unknown length shows a chain's next link only when it comes.
                    if (!SameFormat(ov_info(&m_File, section)))
                    {
                        // Leaves before filled grows, so the samples of the foreign link are not
                        // counted in framesRead.
                        result = kErrFormat;
                        break;
                    }
                    filled += got;
                }
                *framesRead = (uint32_t)(filled / frameBytes);
                return result;
            }

            int Seek(uint64_t frame) override
            {
                return ov_pcm_seek(&m_File, (ogg_int64_t)frame) == 0 ? kOk : kErrFileCouldNotSeek;
            }

        private:
            bool SameFormat(const vorbis_info* info) const
            {
                return info != nullptr && info->channels == m_Format.channels && info->rate == (long)m_Format.frequency;
            }

            ByteSource* m_Source;
            OggVorbis_File m_File;
            // True once ov_open_callbacks has succeeded, which is when m_File needs clearing.
            bool m_Open;
        };

        // --- Tracker modules -------------------------------------------------------------------

        class TrackerDecoder : public Decoder
        {
        public:
            // Creating the context can fail; Open checks for that before using it.
            TrackerDecoder()
                : m_Context(xmp_create_context()), m_Loaded(false), m_Frame(0) {}
            ~TrackerDecoder() override
            {
                // The player has to end before the module that it plays is released.
                if (m_Loaded)
                {
                    xmp_end_player(m_Context);
                    xmp_release_module(m_Context);
                }
                xmp_free_context(m_Context);
            }

            // Loads the module into the context and starts the player at the given rate. The bytes
            // are needed just for this call: CreateTrackerDecoder frees them right after it.
            int Open(const uint8_t* data, uint64_t size, int type, int rate)
            {
                if (m_Context == nullptr || size > 0x7FFFFFFF)
                    return kErrFormat;
                if (xmp_load_module_from_memory(m_Context, data, (long)size) != 0)
                    return kErrFormat;
                // Set before the player starts, so that the module is released even if the start
                // fails.
                m_Loaded = true;
                if (xmp_start_player(m_Context, rate, 0) != 0)
                    return kErrFormat;
                xmp_frame_info info;
                xmp_get_frame_info(m_Context, &info);
                m_Format.type = type;
                m_Format.format = kFormatPCM16;
                m_Format.channels = 2;
                m_Format.frequency = rate;
                m_Format.bits = 16;
                // The total time is in milliseconds, and the product needs 64 bits: 180000 ms at
                // 48000 Hz is 8640000000 before the division and 8640000 frames after it.
                m_Format.frames = (uint64_t)info.total_time * (uint64_t)rate / 1000u;
                return kOk;
            }

            int Read(void* destination, uint32_t frames, uint32_t* framesRead) override
            {
                // The length computed in Open ends the song, since the player itself would go on
                // from its loop point.
                const uint64_t left = m_Frame < m_Format.frames ? m_Format.frames - m_Frame : 0;
                const uint32_t count = (uint32_t)(left < frames ? left : frames);
                *framesRead = 0;
                if (count == 0)
                    return kOk;
                // The player renders the whole request; past the song it is silence.
                if (xmp_play_buffer(m_Context, destination, (int)(count * 4), 1) != 0)
                    memset(destination, 0, count * 4);
                m_Frame += count;
                *framesRead = count;
                return kOk;
            }

            int Seek(uint64_t frame) override
            {
                // Going back to the start restarts the player, which also resets its loop count.
                // Other targets are converted to milliseconds: frame 66150 at 44100 Hz is 1500 ms.
                if (frame == 0)
                {
                    xmp_end_player(m_Context);
                    if (xmp_start_player(m_Context, m_Format.frequency, 0) != 0)
                        return kErrFileCouldNotSeek;
                }
                else if (xmp_seek_time(m_Context, (int)(frame * 1000u / (uint64_t)m_Format.frequency)) < 0)
                    return kErrFileCouldNotSeek;
                m_Frame = frame;
                return kOk;
            }

        private:
            xmp_context m_Context;
            bool m_Loaded;
            uint64_t m_Frame;
        };

        // Copies the module into a temporary buffer, loads it and drops both buffer and source
        // before returning, so the decoder does not depend on either.
        int CreateTrackerDecoder(ByteSource* source, int type, int rate, Decoder** decoder)
        {
            // The player needs the whole module.
            const uint64_t size = source->Size();
            // Size 0 means unknown, which leaves nothing to allocate by. The upper limit of 64 MiB
            // also keeps the size within the 32 bits that ReadExactly takes.
            if (size == 0 || size > 64u * 1024u * 1024u)
            {
                KitDelete(source);
                return kErrFormat;
            }
            uint8_t* data = static_cast<uint8_t*>(KitAlloc((size_t)size, kMemoryTypeStreamDecode));
            if (data == nullptr)
            {
                KitDelete(source);
                return kErrMemory;
            }
            int result = source->Seek(0);
            if (result == kOk)
                result = ReadExactly(*source, data, (uint32_t)size);
            // Created even when reading failed, so that one cleanup path below serves both cases.
            TrackerDecoder* tracker = KitNew<TrackerDecoder>();
            if (result == kOk)
                result = tracker->Open(data, size, type, rate);
            KitFree(data, kMemoryTypeStreamDecode);
            KitDelete(source);
            if (result != kOk)
            {
                KitDelete(tracker);
                // A module that cannot be read whole cannot be played, so a short or unfinished
                // read is reported as a format error.
                return result == kErrFileEnd || result == kErrNotReady ? kErrFormat : result;
            }
            *decoder = tracker;
            return kOk;
        }

        // --- User PCM ----------------------------------------------------------------------------

        class UserDecoder : public Decoder
        {
        public:
            // Has no byte source: the samples come from the caller's read callback, and the length
            // from the byte count in info.
            UserDecoder(Sound* sound, const CreateSoundInfo& info)
                : m_Sound(sound), m_Read(info.pcmRead), m_SetPosition(info.pcmSetPosition), m_Frame(0)
            {
                m_Format.type = kSoundTypeUser;
                m_Format.format = info.format;
                m_Format.channels = info.channels;
                m_Format.frequency = info.defaultFrequency;
                m_Format.bits = FormatBytes(info.format) * 8;
                const uint32_t frameBytes = (uint32_t)(FormatBytes(info.format) * info.channels);
                // 176400 bytes of 16-bit stereo are 44100 frames. A format or channel count of
                // zero size gives no frames instead of a division by zero.
                m_Format.frames = frameBytes != 0 ? info.length / frameBytes : 0;
            }

            int Read(void* destination, uint32_t frames, uint32_t* framesRead) override
            {
                const uint64_t left = m_Frame < m_Format.frames ? m_Format.frames - m_Frame : 0;
                const uint32_t count = (uint32_t)(left < frames ? left : frames);
                *framesRead = 0;
                if (count == 0)
                    return kOk;
                const uint32_t bytes = count * (uint32_t)(FormatBytes(m_Format.format) * m_Format.channels);
                // Cleared first, so a missing callback, or one that fills just part of the buffer,
                // leaves silence and not old memory.
                memset(destination, 0, bytes);
                if (m_Read != nullptr)
                    m_Read(m_Sound, destination, bytes);
                m_Frame += count;
                *framesRead = count;
                return kOk;
            }

            int Seek(uint64_t frame) override
            {
                if (frame > m_Format.frames)
                    frame = m_Format.frames;
                m_Frame = frame;
                // Tells the caller the clamped position in PCM frames, so that what its read
                // callback writes next belongs to m_Frame.
                if (m_SetPosition != nullptr)
                    m_SetPosition(m_Sound, 0, (uint32_t)frame, kTimeUnitPCM);
                return kOk;
            }

        private:
            Sound* m_Sound;
            PCMReadCallback m_Read;
            PCMSetPositionCallback m_SetPosition;
            uint64_t m_Frame;
        };

        bool IsTrackerType(int type)
        {
            return type == kSoundTypeIT || type == kSoundTypeMOD || type == kSoundTypeS3M || type == kSoundTypeXM;
        }

        // A loose test of a few bits, which is why DetectSoundType tries it last. FF FB 90 00
        // passes: the sync bits are set, the layer bits are 2, the bitrate index is 9 and the rate
        // index is 0.
        bool LooksLikeMPEG(const uint8_t* p, uint32_t size)
        {
            if (size >= 3 && memcmp(p, "ID3", 3) == 0)
                return true;
            // A frame header: sync, a layer, a bitrate that is neither free nor bad, a rate.
            return size >= 4 && p[0] == 0xFF && (p[1] & 0xE0) == 0xE0 && (p[1] & 0x06) != 0 && (p[2] & 0xF0) != 0xF0 && (p[2] & 0x0C) != 0x0C;
        }

        bool LooksLikeMOD(const uint8_t* p, uint32_t size)
        {
            // The tag takes bytes 1080 to 1083, so fewer than 1084 bytes cannot show it.
            if (size < 1084)
                return false;
            const uint8_t* tag = p + 1080;
            static const char* const kTags[] = { "M.K.", "M!K!", "FLT4", "FLT8", "4CHN", "6CHN", "8CHN", "CD81", "OKTA" };
            for (const char* known : kTags)
            {
                if (memcmp(tag, known, 4) == 0)
                    return true;
            }
            // "xxCH" and "xxCN" with a two-digit count.
            return tag[0] >= '0' && tag[0] <= '9' && tag[1] >= '0' && tag[1] <= '9' && tag[2] == 'C' && (tag[3] == 'H' || tag[3] == 'N');
        }
    }

    // Without a copy the caller's block must outlive the source. Null is returned when the copy
    // cannot be allocated.
    ByteSource* CreateMemorySource(const void* data, uint64_t size, bool copy)
    {
        uint8_t* owned = nullptr;
        // An empty block needs no copy; the source then has size 0 and does not read through its
        // pointer.
        if (copy && size > 0)
        {
            owned = static_cast<uint8_t*>(KitAlloc((size_t)size, kMemoryTypeSampleData));
            if (owned == nullptr)
                return nullptr;
            memcpy(owned, data, (size_t)size);
        }
        return KitNew<MemorySource>(owned != nullptr ? owned : static_cast<const uint8_t*>(data), size, owned);
    }

    // Opens a range of a file; a length of 0 means up to its end. On success the source owns the
    // open file.
    int CreateFileSource(const char* path, uint64_t offset, uint64_t length, ByteSource** source)
    {
        FILE* file = path != nullptr ? fopen(path, "rb") : nullptr;
        if (file == nullptr)
            return kErrFileNotFound;
        // The size is measured now, so a range that does not fit fails here and not during
        // playback.
        if (fseeko(file, 0, SEEK_END) != 0)
        {
            fclose(file);
            return kErrFileBad;
        }
        const off_t end = ftello(file);
        const uint64_t size = end > 0 ? (uint64_t)end : 0;
        // The offset is tested first, so size - offset cannot wrap. In a file of 1000 bytes,
        // offset 200 with length 0 gives 800 bytes, and length 801 fails.
        if (offset > size || (length != 0 && length > size - offset))
        {
            fclose(file);
            return kErrFileBad;
        }
        *source = KitNew<FileSource>(file, offset, length != 0 ? length : size - offset);
        return kOk;
    }

    // Open and read callbacks are required; UserFileSource copes without the seek and close ones.
    int CreateUserFileSource(const char* name, const CreateSoundInfo& info, ByteSource** source)
    {
        if (info.fileOpen == nullptr || info.fileRead == nullptr)
            return kErrInvalidParam;
        uint32_t size = 0;
        void* handle = nullptr;
        const int result = info.fileOpen(name != nullptr ? name : "", &size, &handle, info.fileUserData);
        // A failed open makes no source, so the close callback is not called for it.
        if (result != kOk)
            return result;
        *source = KitNew<UserFileSource>(info, handle, size);
        return kOk;
    }

    // Goes by content, not by name, and puts the source back at 0 before comparing signatures.
    int DetectSoundType(ByteSource& source)
    {
        // Large enough for the farthest signature, the module tag that ends at byte 1084.
        uint8_t head[1084] = {};
        uint32_t got = 0;
        if (source.Seek(0) != kOk)
            return kSoundTypeUnknown;
        // A source that is still loading is judged by the bytes it has. The tests below check got,
        // so the zeros behind a short read do not take part.
        const int read = source.Read(head, sizeof(head), &got);
        if (read != kOk && read != kErrNotReady)
            return kSoundTypeUnknown;
        source.Seek(0);
        if (got >= 12 && memcmp(head, "RIFF", 4) == 0 && memcmp(head + 8, "WAVE", 4) == 0)
            return kSoundTypeWAV;
        if (got >= 12 && memcmp(head, "FORM", 4) == 0 && (memcmp(head + 8, "AIFF", 4) == 0 || memcmp(head + 8, "AIFC", 4) == 0))
            return kSoundTypeAIFF;
        if (got >= 4 && memcmp(head, "OggS", 4) == 0)
            return kSoundTypeOggVorbis;
        if (got >= 17 && memcmp(head, "Extended Module: ", 17) == 0)
            return kSoundTypeXM;
        if (got >= 4 && memcmp(head, "IMPM", 4) == 0)
            return kSoundTypeIT;
        // This format has its signature at offset 44, behind the song title and the first header
        // fields.
        if (got >= 48 && memcmp(head + 44, "SCRM", 4) == 0)
            return kSoundTypeS3M;
        if (LooksLikeMOD(head, got))
            return kSoundTypeMOD;
        if (LooksLikeMPEG(head, got))
            return kSoundTypeMPEG;
        return kSoundTypeUnknown;
    }

    // The decoder pointer is null after any failure, and the failing paths delete the source.
    int CreateDecoder(int type, ByteSource* source, const DecoderOptions& options, Decoder** decoder)
    {
        *decoder = nullptr;
        if (source->Seek(0) != kOk)
        {
            KitDelete(source);
            return kErrFileCouldNotSeek;
        }
        if (type == kSoundTypeWAV || type == kSoundTypeAIFF)
        {
            PCMLayout layout;
            int result = type == kSoundTypeWAV ? ParseWAV(*source, layout) : ParseAIFF(*source, layout);
            // The parsers stop behind the headers they read, while PCMDecoder reads from where the
            // source stands.
            if (result == kOk && source->Seek(layout.dataOffset) != kOk)
                result = kErrFileBad;
            if (result != kOk)
            {
                KitDelete(source);
                return result;
            }
            *decoder = KitNew<PCMDecoder>(source, layout, type);
            return kOk;
        }
        if (type == kSoundTypeRaw)
        {
            const CreateSoundInfo* info = options.info;
            PCMLayout layout;
            // Raw data has no header, so the caller has to describe it. Missing info leaves
            // kFormatNone, which ValidLayout turns down.
            layout.format = info != nullptr ? info->format : kFormatNone;
            layout.channels = info != nullptr ? info->channels : 0;
            layout.frequency = info != nullptr ? info->defaultFrequency : 0;
            if (!ValidLayout(layout))
            {
                KitDelete(source);
                return kErrFormat;
            }
            // The whole source is sample data and the offset stays 0, where the seek above has
            // already put the source.
            layout.dataBytes = source->Size();
            *decoder = KitNew<PCMDecoder>(source, layout, type);
            return kOk;
        }
        if (type == kSoundTypeMPEG)
            return CreateMPEGDecoder(source, decoder);
        if (type == kSoundTypeOggVorbis)
        {
            // The decoder owns the source from its constructor on, so deleting the decoder on
            // failure deletes both.
            VorbisDecoder* vorbis = KitNew<VorbisDecoder>(source);
            const int result = vorbis->Open();
            if (result != kOk)
            {
                KitDelete(vorbis);
                return result;
            }
            *decoder = vorbis;
            return kOk;
        }
        // A module has no sample rate of its own; it is rendered at the output rate.
        if (IsTrackerType(type))
            return CreateTrackerDecoder(source, type, options.outputRate, decoder);
        KitDelete(source);
        return kErrFormat;
    }

    Decoder* CreateUserDecoder(Sound* sound, const CreateSoundInfo& info)
    {
        return KitNew<UserDecoder>(sound, info);
    }

    // Reads one little-endian sample and scales integers by their negative full scale, so they
    // land in -1 up to just below 1. A 16-bit -32768 gives -1.0 and 16384 gives 0.5. Floats pass
    // through unscaled, and an unknown format gives silence.
    float PCMSampleToFloat(int format, const uint8_t* s)
    {
        switch (format)
        {
            case kFormatPCM8: return (float)(int8_t)s[0] * 0.0078125f;
            case kFormatPCM16: return (float)(int16_t)(s[0] | (s[1] << 8)) * 0.000030517578125f;
            case kFormatPCM24:
            {
                int32_t v = (int32_t)((uint32_t)s[0] | ((uint32_t)s[1] << 8) | ((uint32_t)s[2] << 16));
                // Extends the sign from bit 23: FF FF FF reads as 16777215, and subtracting
                // 16777216 gives -1.
                if (v & 0x800000)
                    v -= 0x1000000;
                return (float)v * 1.1920928955078125e-07f;
            }
            case kFormatPCM32:
            {
                int32_t v;
                // Copied instead of read through a cast pointer, because s need not be aligned for
                // a 32-bit type.
                memcpy(&v, s, 4);
                // Multiplied as a double, which holds all 32 bits, so rounding to float happens
                // once at the end.
                return (float)((double)v * 4.656612873077393e-10);
            }
            case kFormatPCMFloat:
            {
                float v;
                memcpy(&v, s, 4);
                return v;
            }
            default: return 0.0f;
        }
    }

    // Here count is in samples, not frames: 100 stereo frames need a count of 200 and room for 200
    // floats.
    void PCMToFloat(int format, const void* source, float* destination, uint32_t count)
    {
        const uint8_t* s = static_cast<const uint8_t*>(source);
        if (format == kFormatPCM16)
        {
            // The common 16-bit case skips the switch for each sample. It reads the buffer as
            // int16_t, so source must be aligned for that type.
            const int16_t* samples = static_cast<const int16_t*>(source);
            for (uint32_t i = 0; i < count; i++)
                destination[i] = (float)samples[i] * 0.000030517578125f;
            return;
        }
        if (format == kFormatPCMFloat)
        {
            memcpy(destination, source, count * sizeof(float));
            return;
        }
        const int bytes = FormatBytes(format);
        // The remaining formats go one sample at a time, stepping by the width of the format.
        for (uint32_t i = 0; i < count; i++)
            destination[i] = PCMSampleToFloat(format, s + i * bytes);
    }
}
