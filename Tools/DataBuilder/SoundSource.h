// A sound file of the content read through the audio kit's own decoders, so that the builder
// refuses what the player could not play: its format, and every frame decoded once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace SoundSource
{
    struct Info
    {
        int type = 0;   // the kit's sound type (WAV 20, Ogg Vorbis 14)
        int format = 0; // the kit's sample format
        int frequency = 0;
        int channels = 0;
        int bits = 0;
        uint64_t frames = 0;
        // Said of a sound that is built all the same, after its file's name (an Ogg holding fewer
        // frames than its header claims: "holds ..."); empty for none.
        std::string warning;
    };

    // The kit's sound type of a file name's extension (".wav", ".ogg"); 0 for others.
    int TypeOfExtension(const std::string& lowerExtension);
    // False, with the reason, when the bytes are not a sound of the type the player decodes whole
    // (a chained Ogg's links must share one format).
    bool Read(const std::vector<char>& bytes, int type, Info& info, std::string& error);
}
