/*
 * Turns the kit's integer codes into plain facts: a result code into an English sentence, a
 * speaker mode into a channel count, and a sample format into a byte size. The three functions
 * share no changeable state and don't call each other, so they can be called in any order and
 * before a system exists. Each one accepts any int and answers an unlisted value with a fixed
 * fallback instead of failing.
 */
#include "Platform/AudioKit/AudioKit.h"

namespace
{
    // The result code is the index, so the order here must follow the values of the result
    // constants exactly. Inserting or removing a line in the middle shifts every later text to the
    // wrong code. The explicit bound makes surplus texts a compile error, but too few compile
    // quietly and leave null pointers at the end, so a new code needs its text added in the same
    // change.
    const char* const kKitErrorTexts[AudioKit::kResultCount] = {
        "No errors.",
        "The sound is already locked; unlock it first.",
        "This operation cannot be done on this object.",
        "The codec could not be initialised.",
        "The codec failed while decoding.",
        "The channel group tree would have a loop.",
        "No output driver is available.",
        "The output driver was lost.",
        "The output driver is busy.",
        "The recording driver is busy.",
        "No free channel could be found to play on.",
        "The channel was taken by a sound of higher priority.",
        "A platform audio service failed.",
        "The mixer could not reach its buffer.",
        "The DSP unit could not be connected.",
        "The DSP unit does not support this sample format.",
        "The DSP unit was not found.",
        "The DSP unit cannot be changed while it runs.",
        "The DSP unit has too many connections.",
        "The file is damaged or the range asked for lies outside it.",
        "The file cannot seek to the position asked for.",
        "The storage holding the file went away.",
        "The end of the file was reached.",
        "The file was not found.",
        "The file was not wanted.",
        "The data is in an unsupported format.",
        "A network request for the sound failed.",
        "The network host could not be found.",
        "The network host refused the connection.",
        "The network transfer timed out.",
        "The audio system could not be initialised.",
        "The audio system is already initialised.",
        "An internal error occurred in the audio kit.",
        "The address given is invalid.",
        "A value given is not a finite number.",
        "The handle belongs to another system.",
        "The object handle is invalid or out of date.",
        "A parameter is out of range or invalid.",
        "The position is past the end.",
        "The speaker mode is not supported.",
        "The sync point is invalid.",
        "The vector given is not a direction.",
        "The sound has no more room.",
        "Not enough memory.",
        "The memory given cannot be used for this sound.",
        "The sound needs 2D mode for this.",
        "The sound needs 3D mode for this.",
        "This needs software mixing.",
        "The network connection could not be made.",
        "The network reply was malformed.",
        "The stream server is not supported.",
        "The network transfer was interrupted.",
        "The sound has no defaults.",
        "The operation is not ready for this object.",
        "The data is not ready yet.",
        "The output is already in use.",
        "The output buffer could not be created.",
        "The output driver refused a call.",
        "The output driver has no such setting.",
        "The output does not support this format.",
        "The output could not be initialised.",
        "The output has no software mixer.",
        "The output has no DSP clock.",
        "The output has no hardware voices left.",
        "The plug-in could not be found.",
        "The plug-in lacks a resource it needs.",
        "Recording failed.",
        "The reverb instance is already taken.",
        "The sound has no sub-sounds.",
        "The sub-sound belongs to another sound.",
        "The sub-sound index is out of range.",
        "The tag was not found.",
        "The sub-sound formats do not match.",
        "The sound is still being opened.",
        "Too many channels were asked for.",
        "This is not implemented.",
        "The audio system is not initialised.",
        "The operation is not supported.",
        "The sound is still being updated.",
        "The data was made for another version of the kit.",
        "The mix graph is too deep.",
        "The mix graph could not be rebuilt.",
        "A channel limit was reached.",
        "The unit is in use.",
        "The reverb instance is invalid.",
        "The tracker player failed.",
        "The tracker pattern data is missing.",
        "The decoder needs a callback that is missing.",
        "The object is in a state that forbids this.",
        "The kit was initialised without this feature.",
        "The loaded data is corrupt.",
        "The file does not hold the kind of data asked for.",
        "The resource is locked by another user.",
        "The codec has no more voices.",
        "The call came on a thread that may not make it.",
        "The clock could not be read.",
    };
}

namespace AudioKit
{
    const char* ErrorText(int result)
    {
        // Both ends are checked because the code is a signed int used as an index. kResultCount
        // itself is rejected too, as the last valid index is kResultCount - 1.
        if (result < 0 || result >= kResultCount)
            return "Unknown error.";
        // The text is a string literal that lives as long as the program, so the caller may keep
        // the pointer and must not free it.
        return kKitErrorTexts[result];
    }

    // The count includes the low-frequency channel where the layout has one, so 5.1 gives 5 + 1 =
    // 6. An interleaved block of 1024 frames in that mode holds 1024 * 6 = 6144 samples.
    int SpeakerModeChannels(int speakerMode)
    {
        switch (speakerMode)
        {
            case kSpeakerModeMono: return 1;
            case kSpeakerModeQuad: return 4;
            case kSpeakerModeSurround: return 5;
            case kSpeakerMode5Point1: return 6;
            case kSpeakerMode7Point1: return 8;
            // Stereo has no case of its own and lands here with every unlisted mode, so the result
            // is never 0.
            default: return 2;
        }
    }

    // Bytes of one sample of one channel, not of a whole frame. A stereo PCM16 frame takes 2 * 2 =
    // 4 bytes, so 1024 frames take 4096.
    int FormatBytes(int format)
    {
        switch (format)
        {
            case kFormatPCM8: return 1;
            case kFormatPCM16: return 2;
            // Packed samples without a padding byte, so they can't be stepped through as 32-bit
            // integers.
            case kFormatPCM24: return 3;
            case kFormatPCM32: return 4;
            // Same size as PCM32, so the byte count alone doesn't identify the format.
            case kFormatPCMFloat: return 4;
            // kFormatNone and formats without a fixed size listed above give 0, so check the
            // result before dividing by it.
            default: return 0;
        }
    }
}
