// The kit's byte sources (memory, a file range, user file callbacks) and decoders (PCM from WAV,
// AIFF and raw data; MPEG through libmpg123; Ogg Vorbis through libvorbisfile; tracker modules
// through libxmp; PCM from a user's reader). Internal to the kit.
#pragma once

#include <cstdint>
#include <cstdio>
#include "Platform/AudioKit/AudioKit.h"

namespace AudioKit
{
    void* KitAlloc(size_t size, int memoryType);
    void* KitRealloc(void* memory, size_t size, int memoryType);
    void KitFree(void* memory, int memoryType);

    template<class T, class... Arguments>
    T* KitNew(Arguments&&... arguments)
    {
        void* memory = KitAlloc(sizeof(T), kMemoryTypeGeneral);
        return memory != nullptr ? new (memory) T(static_cast<Arguments&&>(arguments)...) : nullptr;
    }
    template<class T>
    void KitDelete(T* object)
    {
        if (object == nullptr)
            return;
        object->~T();
        KitFree(object, kMemoryTypeGeneral);
    }

    class ByteSource
    {
    public:
        virtual ~ByteSource() {}
        // kOk with *got bytes (fewer than size only at the end), kErrNotReady while the bytes at
        // the position have not arrived, or another failure.
        virtual int Read(void* buffer, uint32_t size, uint32_t* got) = 0;
        virtual int Seek(uint64_t position) = 0;
        virtual uint64_t Tell() const = 0;
        // 0 when not known.
        virtual uint64_t Size() const = 0;
    };

    // Borrows the bytes, or owns a copy made with kMemoryTypeSampleData.
    ByteSource* CreateMemorySource(const void* data, uint64_t size, bool copy);
    // The range [offset, offset + length) of the file (length 0: to its end). kErrFileNotFound
    // when it cannot be opened, kErrFileBad when the range runs past the file's end.
    int CreateFileSource(const char* path, uint64_t offset, uint64_t length, ByteSource** source);
    int CreateUserFileSource(const char* name, const CreateSoundInfo& info, ByteSource** source);

    struct DecoderFormat
    {
        int type = kSoundTypeUnknown;
        int format = kFormatNone;
        int channels = 0;
        int frequency = 0;
        int bits = 0;
        uint64_t frames = 0;
    };

    class Decoder
    {
    public:
        virtual ~Decoder() {}
        const DecoderFormat& Format() const { return m_Format; }
        // Up to frames frames in the decoder's format; fewer only at the end. kErrNotReady when
        // the source has nothing more yet (framesRead may still be above 0).
        virtual int Read(void* destination, uint32_t frames, uint32_t* framesRead) = 0;
        virtual int Seek(uint64_t frame) = 0;

    protected:
        DecoderFormat m_Format;
    };

    struct DecoderOptions
    {
        uint32_t mode = 0;
        const CreateSoundInfo* info = nullptr;
        // Tracker modules render at the mixer's rate.
        int outputRate = 44100;
    };

    // The type the bytes at the source's start look like (the source is rewound); 0 unknown.
    int DetectSoundType(ByteSource& source);
    // Opens the source as `type`, taking the source in every case (the decoder owns it). kErrFormat
    // when the bytes are not of that type or the type cannot be decoded here.
    int CreateDecoder(int type, ByteSource* source, const DecoderOptions& options, Decoder** decoder);
    // PCM from an open-user sound's reader: format, channels and frequency of the info,
    // info.length bytes long.
    Decoder* CreateUserDecoder(Sound* sound, const CreateSoundInfo& info);

    // One sample of a PCM format as a float in [-1, 1).
    float PCMSampleToFloat(int format, const uint8_t* sample);
    // count samples (not frames) to floats.
    void PCMToFloat(int format, const void* source, float* destination, uint32_t count);
}
