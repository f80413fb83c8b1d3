#include "Tools/DataBuilder/SoundSource.h"

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/AudioKitDecoders.h"

namespace SoundSource
{
    int TypeOfExtension(const std::string& lowerExtension)
    {
        if (lowerExtension == ".wav")
            return AudioKit::kSoundTypeWAV;
        if (lowerExtension == ".ogg")
            return AudioKit::kSoundTypeOggVorbis;
        return 0;
    }

    bool Read(const std::vector<char>& bytes, int type, Info& info, std::string& error)
    {
        info = Info();
        // Borrowed: the decoder reads the builder's copy of the file and nothing else.
        AudioKit::ByteSource* source = AudioKit::CreateMemorySource(bytes.data(), bytes.size(), false);
        if (source == nullptr)
        {
            error = "no memory for its bytes";
            return false;
        }
        AudioKit::Decoder* decoder = nullptr;
        AudioKit::DecoderOptions options;
        int result = AudioKit::CreateDecoder(type, source, options, &decoder);
        if (result != AudioKit::kOk)
        {
            error = AudioKit::ErrorText(result);
            return false;
        }
        const AudioKit::DecoderFormat& format = decoder->Format();
        info.type = type;
        info.format = format.format;
        info.frequency = format.frequency;
        info.channels = format.channels;
        info.bits = format.bits;
        // Every frame once: a body shorter than its header claims, or a stream the decoder
        // gives up on, stops the build here rather than the sound in the player. The buffer
        // is one block whatever the header says, so a claimed length costs nothing.
        const uint64_t claimed = format.frames;
        const uint32_t blockFrames = 4096;
        std::vector<uint8_t> block((size_t)blockFrames * (size_t)(format.channels > 0 ? format.channels : 1) * 8);
        uint64_t frames = 0;
        for (;;)
        {
            uint32_t read = 0;
            result = decoder->Read(block.data(), blockFrames, &read);
            frames += read;
            if (result == AudioKit::kErrFileEnd || (result == AudioKit::kOk && read == 0))
                break;
            if (result != AudioKit::kOk)
            {
                AudioKit::KitDelete(decoder);
                error = AudioKit::ErrorText(result);
                return false;
            }
        }
        AudioKit::KitDelete(decoder);
        if (claimed != 0 && frames != claimed)
        {
            error = "it holds " + std::to_string(frames) + " frames of the " + std::to_string(claimed) + " its header claims";
            return false;
        }
        if (frames == 0)
        {
            error = "it holds no sound";
            return false;
        }
        info.frames = frames;
        return true;
    }
}
