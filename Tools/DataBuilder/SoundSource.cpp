#include "Tools/DataBuilder/SoundSource.h"

#include <cstring>

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/AudioKitDecoders.h"

namespace
{
    // A logical stream of an Ogg file and the format its identification header gives.
    struct OggLink
    {
        int channels;
        uint32_t rate;
    };

    // The Vorbis streams an Ogg file holds one after another (a chained file, as concatenating
    // files makes), read from their first pages; stops at the first malformed page.
    std::vector<OggLink> OggLinks(const std::vector<char>& bytes)
    {
        std::vector<OggLink> links;
        const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
        size_t at = 0;
        while (bytes.size() - at >= 27 && std::memcmp(data + at, "OggS", 4) == 0)
        {
            const size_t segments = data[at + 26];
            if (bytes.size() - at - 27 < segments)
                break;
            size_t body = 0;
            for (size_t s = 0; s < segments; s++)
                body += data[at + 27 + s];
            const uint8_t* packet = data + at + 27 + segments;
            if (bytes.size() - at - 27 - segments < body)
                break;
            // The first page of a stream starts with its identification header.
            const bool first = (data[at + 5] & 0x02) != 0;
            if (first && body >= 16 && packet[0] == 1 && std::memcmp(packet + 1, "vorbis", 6) == 0)
                links.push_back({ packet[11], (uint32_t)packet[12] | (uint32_t)packet[13] << 8 | (uint32_t)packet[14] << 16 | (uint32_t)packet[15] << 24 });
            at += 27 + segments + body;
        }
        return links;
    }
}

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
        // The player decodes a chain in its first link's format: a link of another would play
        // as noise.
        if (type == AudioKit::kSoundTypeOggVorbis)
        {
            const std::vector<OggLink> links = OggLinks(bytes);
            for (size_t l = 1; l < links.size(); l++)
            {
                if (links[l].channels != links[0].channels || links[l].rate != links[0].rate)
                {
                    error = "it is a chained Ogg of " + std::to_string(links.size()) + " streams, and stream " + std::to_string(l + 1) + " has " +
                        std::to_string(links[l].channels) + " channels at " + std::to_string(links[l].rate) + " Hz where the first has " +
                        std::to_string(links[0].channels) + " at " + std::to_string(links[0].rate) + " Hz; the player reads a chain of one format";
                    return false;
                }
            }
        }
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
        if (frames == 0)
        {
            error = "it holds no sound";
            return false;
        }
        // An Ogg's length is what its last page claims; shipped files claim more than their
        // stream holds, and the player plays what it holds.
        if (claimed != 0 && frames != claimed)
        {
            const std::string counted = "holds " + std::to_string(frames) + " frames of the " + std::to_string(claimed) + " its header claims";
            if (type != AudioKit::kSoundTypeOggVorbis)
            {
                error = "it " + counted;
                return false;
            }
            info.warning = counted + "; it is built with the " + std::to_string(frames) + " it holds";
        }
        info.frames = frames;
        return true;
    }
}
