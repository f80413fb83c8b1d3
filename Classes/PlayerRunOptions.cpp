#include "Classes/PlayerRunOptions.h"
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include "Platform/Application/Application.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/Application/RunLoop.h"
#include "Runtime/Player/Screenshot.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
    const long kMaximumFrames = 1000000;
    const long kMaximumCaptureFramerate = 1000;

    PlayerRunOptions gOptions;
    int gPresented = 0;
    bool gEnding = false;

    void TerminateApplication(void*)
    {
        if (Application* application = Application::Shared())
            application->Terminate();
    }

    std::string Absolute(const std::string& path)
    {
        if (!path.empty() && path[0] == '/')
            return path;
        char folder[PATH_MAX];
        if (getcwd(folder, sizeof(folder)) == nullptr)
            return path;
        return std::string(folder) + "/" + path;
    }

    bool ParseCount(const char* text, long maximum, int& count)
    {
        if (text == nullptr || *text < '0' || *text > '9')
            return false;
        errno = 0;
        char* end = nullptr;
        const long value = strtol(text, &end, 10);
        if (errno != 0 || *end != '\0' || value < 1 || value > maximum)
            return false;
        count = (int)value;
        return true;
    }

    std::string CountError(const char* option, const char* what, long maximum, const char* value)
    {
        return std::string(option) + " needs a number of " + what + " from 1 to " + std::to_string(maximum) +
               (value != nullptr ? std::string(", not '") + value + "'" : std::string());
    }
}

bool ParsePlayerRunOptions(int argc, const char* const* argv, PlayerRunOptions& options, std::string& error)
{
    options = PlayerRunOptions();
    for (int i = 1; i < argc; ++i)
    {
        const char* argument = argv[i] != nullptr ? argv[i] : "";
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (strcmp(argument, "--window") == 0)
            options.window = true;
        else if (strcmp(argument, "--frames") == 0)
        {
            if (!ParseCount(value, kMaximumFrames, options.frames))
            {
                error = CountError(argument, "frames", kMaximumFrames, value);
                return false;
            }
            ++i;
        }
        else if (strcmp(argument, "--capture-framerate") == 0)
        {
            if (!ParseCount(value, kMaximumCaptureFramerate, options.captureFramerate))
            {
                error = CountError(argument, "frames per second", kMaximumCaptureFramerate, value);
                return false;
            }
            ++i;
        }
        else if (strcmp(argument, "--audio-output") == 0)
        {
            const size_t length = value != nullptr ? strlen(value) : 0;
            if (value != nullptr && strcmp(value, "null") == 0)
                options.audioOutput = PlayerRunOptions::kAudioOutputNull;
            else if (value != nullptr && strcmp(value, "device") == 0)
                options.audioOutput = PlayerRunOptions::kAudioOutputDevice;
            else if (length > 4 && strcmp(value + length - 4, ".wav") == 0)
            {
                options.audioOutput = PlayerRunOptions::kAudioOutputFile;
                options.audioFile = Absolute(value);
            }
            else
            {
                error = std::string("--audio-output needs null, device or the name of a .wav file to write") +
                        (value != nullptr ? std::string(", not '") + value + "'" : std::string());
                return false;
            }
            ++i;
        }
        else if (strcmp(argument, "--touches") == 0)
        {
            if (value == nullptr || value[0] == '\0')
            {
                error = "--touches needs the name of the file of touches to play";
                return false;
            }
            options.touchesFile = Absolute(value);
            if (!ReadPlayerRunTouches(options.touchesFile, options.touches, error))
                return false;
            ++i;
        }
        else if (strcmp(argument, "--screenshot") == 0)
        {
            if (value == nullptr || value[0] == '\0')
            {
                error = "--screenshot needs the name of the PNG file to write";
                return false;
            }
            options.screenshot = Absolute(value);
            ++i;
        }
    }
    return true;
}

void SetPlayerRunOptions(const PlayerRunOptions& options)
{
    gOptions = options;
}

const PlayerRunOptions& GetPlayerRunOptions()
{
    return gOptions;
}

void ApplyPlayerRunAudioOutput()
{
    AudioKit::SetOutputPacedByCaller(false);
    switch (gOptions.audioOutput)
    {
        case PlayerRunOptions::kAudioOutputFile:
            AudioKit::SetOutputDestination(AudioKit::kDestinationWavFile, gOptions.audioFile.c_str());
            // On the capture clock the file follows the frames, not the wall clock.
            AudioKit::SetOutputPacedByCaller(gOptions.captureFramerate > 0);
            break;
        case PlayerRunOptions::kAudioOutputDevice:
            AudioKit::SetOutputDestination(AudioKit::kDestinationDevice, nullptr);
            break;
        default:
            AudioKit::SetOutputDestination(AudioKit::kDestinationNull, nullptr);
            break;
    }
}

void ApplyPlayerRunClock()
{
    TimeManager* time = GetTimeManagerPtr();
    if (time != nullptr && gOptions.captureFramerate > 0)
        time->SetCaptureFramerate(gOptions.captureFramerate);
}

void DeliverPlayerRunFrameTouches()
{
    if (!gOptions.touches.empty() && !gEnding)
        DeliverPlayerRunTouches(gOptions.touches, gPresented + 1);
}

void WillPresentPlayerFrame()
{
    // Without a frame count any frame may be the last: each one replaces the file.
    if (gEnding || gOptions.screenshot.empty())
        return;
    if (gOptions.frames == 0 || gPresented + 1 == gOptions.frames)
        QueueScreenshotAtPath(core::string(gOptions.screenshot.c_str()), 0);
}

void DidPresentPlayerFrame()
{
    // The frame's share of the output rate follows it into the file.
    if (gOptions.audioOutput == PlayerRunOptions::kAudioOutputFile && gOptions.captureFramerate > 0)
        AudioKit::AdvanceOutputByFrame(gOptions.captureFramerate);
    gPresented++;
    if (gOptions.frames != 0 && gPresented >= gOptions.frames)
        EndPlayerRun();
}

bool IsPlayerRunEnding()
{
    return gEnding;
}

int GetPresentedPlayerFrames()
{
    return gPresented;
}

void EndPlayerRun()
{
    if (gEnding)
        return;
    gEnding = true;
    RunLoop::Main().Post(&TerminateApplication, nullptr);
}

void ResetPlayerRunForTesting()
{
    gOptions = PlayerRunOptions();
    ResetPlayerRunTouches();
    gPresented = 0;
    gEnding = false;
}
