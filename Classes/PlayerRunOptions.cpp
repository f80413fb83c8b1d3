/*
 * Turns the player's command line into one set of options and carries it out over the life of the
 * run. Parsing checks values and reads the touch and run files, so mistakes show before anything
 * starts; SetPlayerRunOptions then stores the result, and the Apply functions pass parts of it to
 * audio, screen, random numbers and clock. Each frame first delivers touches and run steps, then
 * may queue a screenshot, and is counted once presented. That count and the ending flag are shared
 * by the frame functions, and both a reached frame limit and a run file's end lead to
 * EndPlayerRun.
 */
#include "Classes/PlayerRunOptions.h"
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include "Platform/Application/Application.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/Application/RunLoop.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Foundation/SystemFolders.h"
#include "Platform/Views/Screen.h"
#include "Runtime/Bindings/RandomBindings.h"
#include "Runtime/Core/Files/ApplicationFolders.h"
#include "Runtime/Core/Math/XorShiftRandom.h"
#include "Runtime/Player/Screenshot.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/PreloadManager.h"

namespace
{
    const long kMaximumFrames = 1000000;
    const long kMaximumCaptureFramerate = 1000;

    // The stored options stay at their defaults until SetPlayerRunOptions, so the Apply functions
    // must come after it to have an effect.
    PlayerRunOptions gOptions;
    // Counts frames already presented. The frame being prepared is therefore gPresented + 1, which
    // makes the first frame number 1 for touches and run steps.
    int gPresented = 0;
    // Set once the end was asked for. Frames may still pass before the application stops, and this
    // keeps them from taking input or queuing screenshots.
    bool gEnding = false;

    // Runs from the main run loop, where the application may not exist; then there is nothing to
    // end.
    void TerminateApplication(void*)
    {
        if (Application* application = Application::Shared())
            application->Terminate();
    }

    // Resolves a name against the working directory of the moment, so a later change of directory
    // does not move the file: "out/a.png" in /home becomes "/home/out/a.png". Parts such as ".."
    // stay as written.
    std::string Absolute(const std::string& path)
    {
        if (!path.empty() && path[0] == '/')
            return path;
        char folder[PATH_MAX];
        // Without a working directory the name is kept relative, and whoever opens the file
        // reports the trouble.
        if (getcwd(folder, sizeof(folder)) == nullptr)
            return path;
        return std::string(folder) + "/" + path;
    }

    // Accepts a plain decimal number from 1 to maximum and leaves count alone otherwise. A null
    // text, which means that the option came last, is refused as well.
    bool ParseCount(const char* text, long maximum, int& count)
    {
        // strtol would skip leading blanks and take a sign, so " 5" and "+5" are turned away here
        // by asking for a digit first.
        if (text == nullptr || *text < '0' || *text > '9')
            return false;
        // strtol reports overflow through errno but does not clear it, so a value left by an
        // earlier call would look like a failure.
        errno = 0;
        char* end = nullptr;
        const long value = strtol(text, &end, 10);
        // The end check refuses trailing text such as "10s".
        if (errno != 0 || *end != '\0' || value < 1 || value > maximum)
            return false;
        // The maximums passed in this file all fit an int, so the cast loses nothing.
        count = (int)value;
        return true;
    }

    const long kMaximumScreenSide = 16384;
    const float kMaximumScreenScale = 8.0f;

    // Splits WIDTHxHEIGHT@SCALE at its two signs: "640x960@2" gives 640, 960 and 2. The results
    // may be partly written when it returns false, so the caller must not use them then.
    bool ParseScreen(const char* text, int& width, int& height, float& scale)
    {
        if (text == nullptr)
            return false;
        const std::string value(text);
        const size_t cross = value.find('x');
        const size_t at = value.find('@');
        // An '@' ahead of the 'x' would make the length of the height text below wrap around, so
        // that order is refused first.
        if (cross == std::string::npos || (at != std::string::npos && at < cross))
            return false;
        const std::string widthText = value.substr(0, cross);
        // Without an '@' the height runs to the end; with one it stops just before it, so
        // "640x960@2" takes 7 - 3 - 1 = 3 characters.
        const std::string heightText = value.substr(cross + 1, at == std::string::npos ? std::string::npos : at - cross - 1);
        if (!ParseCount(widthText.c_str(), kMaximumScreenSide, width) || !ParseCount(heightText.c_str(), kMaximumScreenSide, height))
            return false;
        scale = 1.0f;
        if (at == std::string::npos)
            return true;
        const std::string scaleText = value.substr(at + 1);
        // strtof also reads "inf", "nan" and signs; asking for a leading digit keeps those out,
        // and an '@' with nothing after it too.
        if (scaleText.empty() || !(scaleText[0] >= '0' && scaleText[0] <= '9'))
            return false;
        errno = 0;
        char* end = nullptr;
        scale = strtof(scaleText.c_str(), &end);
        // Zero is refused because the pixel sides are later divided by the scale.
        return errno == 0 && *end == '\0' && scale > 0.0f && scale <= kMaximumScreenScale;
    }

    // Unlike ParseCount it accepts 0, which is a valid seed, and covers all 32 bits.
    bool ParseSeed(const char* text, uint32_t& seed)
    {
        if (text == nullptr || *text < '0' || *text > '9')
            return false;
        errno = 0;
        char* end = nullptr;
        // Read into a wider type, so that 4294967296 is seen as too large instead of wrapping to
        // 0.
        const unsigned long long value = strtoull(text, &end, 10);
        if (errno != 0 || *end != '\0' || value > 0xFFFFFFFFull)
            return false;
        seed = (uint32_t)value;
        return true;
    }

    // A run file's end or its "quit" ends the application as SIGTERM does; a step that failed
    // ends the process with status 1 at once.
    void EndRunOfFile(bool failed)
    {
        if (!failed)
        {
            EndPlayerRun();
            return;
        }
        // _exit skips the flushing that a normal exit does, so the message naming the failed step
        // could be lost without these two calls.
        fflush(stdout);
        fflush(stderr);
        _exit(1);
    }

    bool IsFolder(const std::string& path)
    {
        struct stat status;
        return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    }

    bool IsFile(const std::string& path)
    {
        struct stat status;
        return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
    }

    // Without a trailing slash, so that its parent is the folder that holds it.
    std::string WithoutTrailingSlashes(std::string path)
    {
        // Stops at one character, so that "/" itself stays a path: "/game/Data//" becomes
        // "/game/Data", while "///" becomes "/".
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        return path;
    }

    // The engine reads these itself (a single dash, any case).
    bool IsEngineFlag(const char* argument)
    {
        static const char* const kFlags[] = { "-batchmode", "-automated", "-fmodprofiler" };
        for (const char* flag : kFlags)
        {
            if (strcasecmp(argument, flag) == 0)
                return true;
        }
        return false;
    }

    // The option was the last argument when value is null; the message then ends after the range
    // instead of quoting what was given.
    std::string CountError(const char* option, const char* what, long maximum, const char* value)
    {
        return std::string(option) + " needs a number of " + what + " from 1 to " + std::to_string(maximum) +
               (value != nullptr ? std::string(", not '") + value + "'" : std::string());
    }
}

// Reads the arguments from left to right, skipping the program's name, and stops at the first one
// it cannot accept with the reason in error. Options before that one are already stored, so a
// caller must drop them on false. A repeated option replaces its earlier value.
bool ParsePlayerRunOptions(int argc, const char* const* argv, PlayerRunOptions& options, std::string& error)
{
    options = PlayerRunOptions();
    for (int i = 1; i < argc; ++i)
    {
        const char* argument = argv[i] != nullptr ? argv[i] : "";
        // The next argument is only looked at here. A branch that takes a value steps over it with
        // its own ++i once it was accepted; flags such as --window leave it to be read next.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (strcmp(argument, "--window") == 0)
            options.window = true;
        else if (strcmp(argument, "--help") == 0)
            options.help = true;
        else if (strcmp(argument, "--data") == 0)
        {
            if (value == nullptr || value[0] == '\0')
            {
                error = "--data needs the data folder to load (Data in the data builder's output folder)";
                return false;
            }
            // Made absolute and stripped first, because SetPlayerRunOptions finds the
            // application's folder by cutting at the last slash.
            const std::string folder = WithoutTrailingSlashes(Absolute(value));
            if (!IsFolder(folder))
            {
                error = std::string("--data needs the data folder to load, and '") + value + "' is no folder";
                return false;
            }
            // A folder that exists but is the wrong one, such as the parent of Data, is caught
            // here instead of during loading.
            if (!IsFile(folder + "/mainData"))
            {
                error = std::string("--data needs the data folder to load, and '") + value + "' holds no mainData (the data builder makes it)";
                return false;
            }
            options.dataFolder = folder;
            ++i;
        }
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
            // The name must be longer than the ending, so ".wav" alone is refused; the comparison
            // is case-sensitive.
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
            // The file is read while parsing, so a bad line stops the start; the reader has then
            // filled in error itself.
            if (!ReadPlayerRunTouches(options.touchesFile, options.touches, error))
                return false;
            ++i;
        }
        else if (strcmp(argument, "--screen") == 0)
        {
            if (!ParseScreen(value, options.screenWidth, options.screenHeight, options.screenScale))
            {
                error = std::string("--screen needs WIDTHxHEIGHT or WIDTHxHEIGHT@SCALE, sides of 1 to 16384 pixels and a scale above 0 up to 8") +
                        (value != nullptr ? std::string(", not '") + value + "'" : std::string());
                return false;
            }
            ++i;
        }
        else if (strcmp(argument, "--random-seed") == 0)
        {
            if (!ParseSeed(value, options.randomSeed))
            {
                error = std::string("--random-seed needs a number from 0 to 4294967295") + (value != nullptr ? std::string(", not '") + value + "'" : std::string());
                return false;
            }
            // A flag of its own is needed because 0 is a seed one may ask for and cannot stand for
            // "not given".
            options.seedRandom = true;
            ++i;
        }
        else if (strcmp(argument, "--run") == 0)
        {
            if (value == nullptr || value[0] == '\0')
            {
                error = "--run needs the name of the run file to play";
                return false;
            }
            options.runFile = Absolute(value);
            // Steps are checked now and kept with the options; nothing is played until
            // SetPlayerRunOptions starts the driver.
            if (!ReadPlayerRunFile(options.runFile, options.runSteps, error))
                return false;
            ++i;
        }
        else if (strcmp(argument, "--server-port") == 0)
        {
            if (!ParseCount(value, 65535, options.serverPort))
            {
                error = CountError(argument, "a port", 65535, value);
                return false;
            }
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
        else if (!IsEngineFlag(argument))
        {
            // A null entry was turned into an empty string above and ends here as an unknown
            // argument with an empty name.
            error = std::string(argument[0] == '-' ? "unknown option '" : "unknown argument '") + argument + "' (duroz-player --help lists the options)";
            return false;
        }
    }
    return true;
}

const char* PlayerRunUsage()
{
    return "Usage: duroz-player [OPTION]...\n"
           "Plays the data folder beside the program (or the one --data names), headless unless --window is given.\n"
           "\n"
           "  --data DIR                  the data folder to load (Data in the data builder's output folder); the\n"
           "                              folder holding it is the application's (its Bundles, Info.json)\n"
           "  --window                    shows the frames in a window until it is closed (needs an X display)\n"
           "  --frames N                  presents N frames, then ends as SIGTERM does (1 to 1000000)\n"
           "  --screenshot FILE           writes the last presented frame to the PNG file FILE\n"
           "  --capture-framerate N       game time advances 1/N second each frame, whatever the wall clock says\n"
           "  --audio-output null|device|FILE.wav\n"
           "                              where the sound goes (default null: mixed and dropped)\n"
           "  --screen WIDTHxHEIGHT[@SCALE]\n"
           "                              the device's screen in pixels, and its pixels per view point\n"
           "  --random-seed N             seeds the engine's Random before the first level (0 to 4294967295)\n"
           "  --touches FILE              test control: fingers by frame, 'FRAME FINGER began|moved|ended X Y' lines\n"
           "  --run FILE                  test control: a run file of steps and waits (the README lists them)\n"
           "  --server-port P             the loopback protocol server that the run file's waits ask\n"
           "  --help                      prints this and ends\n"
           "  -batchmode, -automated, -fmodprofiler\n"
           "                              the engine's own flags\n"
           "\n"
           "DUROZ_WINDOW=1 asks for the window too.\n";
}

// Stores the options and does what must happen before the engine loads: it points the folders at
// the chosen data and starts a run file. Audio, screen, seed and clock wait for their own Apply
// calls.
void SetPlayerRunOptions(const PlayerRunOptions& options)
{
    gOptions = options;
    if (!options.dataFolder.empty())
    {
        const size_t slash = options.dataFolder.rfind('/');
        // The package folder is the parent of the data folder: "/game/Data" gives "/game". For
        // "/Data" the slash is at 0 and the cut would leave an empty name, so "/" is passed.
        SystemFolders::SetPackageFolder(slash == 0 ? "/" : options.dataFolder.substr(0, slash).c_str());
        SetDataFolder(options.dataFolder.c_str());
    }
    if (options.runFile.empty())
        return;
    PlayerRunDriverSetup setup;
    setup.file = options.runFile;
    setup.steps = options.runSteps;
    setup.serverPort = options.serverPort;
    setup.screenshot = options.screenshot;
    // Put in place before the driver starts, so that the first step that ends or fails the run
    // already finds it.
    GetPlayerRunDriverHooks().end = &EndRunOfFile;
    StartPlayerRunDriver(setup);
}

const PlayerRunOptions& GetPlayerRunOptions()
{
    return gOptions;
}

void ApplyPlayerRunAudioOutput()
{
    // Turned off first, so that pacing chosen by an earlier call does not carry over to a device
    // or null output.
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

// Replaces the screen's size and scale when --screen was given; sides of 0 mean that it was not.
// With 640x960@2 the device reports 640 by 960 pixels and the main screen gets bounds of 320 by
// 480 points.
void ApplyPlayerRunScreen()
{
    if (gOptions.screenWidth <= 0 || gOptions.screenHeight <= 0)
        return;
    // Starts from the machine's own profile, so everything but the three screen values stays as it
    // is.
    DeviceProfile profile = GetMachineDeviceProfile();
    profile.screenWidth = gOptions.screenWidth;
    profile.screenHeight = gOptions.screenHeight;
    profile.screenScale = gOptions.screenScale;
    SetDeviceProfileForTesting(profile);
    // The main screen's bounds are in view points.
    Screen::ResetForTesting(float(gOptions.screenWidth) / gOptions.screenScale, float(gOptions.screenHeight) / gOptions.screenScale, gOptions.screenScale);
}

void ApplyPlayerRunRandomSeed()
{
    if (gOptions.seedRandom)
        GetScriptingRandom().SetSeed(gOptions.randomSeed);
}

// With a capture frame rate, ties game time to the frames: at 30, each frame advances it by 1/30
// second however long it took.
void ApplyPlayerRunClock()
{
    TimeManager* time = GetTimeManagerPtr();
    if (time != nullptr && gOptions.captureFramerate > 0)
    {
        time->SetCaptureFramerate(gOptions.captureFramerate);
        // Real time is made to follow as well, so that code which reads it instead of game time
        // agrees with the frames.
        time->SetRealtimeFollowsCaptureClock(true);
    }
    // Loading is finished within each frame, so the frame in which something is ready does not
    // depend on the speed of the disk. This needs no time manager, hence the separate test.
    if (gOptions.captureFramerate > 0)
        GetPreloadManager().SetCompleteEachFrame(true);
}

// Must run before the frame's own work, so that the game sees the input in this frame. The touches
// file goes first and the run file's steps second, both with the number of the frame about to be
// presented.
void DeliverPlayerRunFrameTouches()
{
    if (!gOptions.touches.empty() && !gEnding)
        DeliverPlayerRunTouches(gOptions.touches, gPresented + 1);
    if (!gEnding)
        StepPlayerRunDriver(gPresented + 1);
}

void WillPresentPlayerFrame()
{
    // Without a frame count any frame may be the last: each one replaces the file. A run file
    // takes its frames by its own steps.
    if (gEnding || gOptions.screenshot.empty() || IsPlayerRunDriverActive())
        return;
    // With --frames 10 the picture is queued when 9 frames were presented, which is the tenth and
    // last one.
    if (gOptions.frames == 0 || gPresented + 1 == gOptions.frames)
        QueueScreenshotAtPath(core::string(gOptions.screenshot.c_str()), 0);
}

void DidPresentPlayerFrame()
{
    // The frame's share of the output rate follows it into the file.
    if (gOptions.audioOutput == PlayerRunOptions::kAudioOutputFile && gOptions.captureFramerate > 0)
        AudioKit::AdvanceOutputByFrame(gOptions.captureFramerate);
    // Counted after the sound was advanced; from here on gPresented + 1 names the next frame.
    gPresented++;
    // A frame count of 0 means no limit, and the run then goes on until something else ends it.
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

// Asks for the end once; further calls, such as a frame limit reached after a run file's quit, do
// nothing.
void EndPlayerRun()
{
    if (gEnding)
        return;
    gEnding = true;
    // Posted and not called directly, because this can be reached from the middle of a frame,
    // which gets to finish before the application is terminated.
    RunLoop::Main().Post(&TerminateApplication, nullptr);
}

void ResetPlayerRunForTesting()
{
    // The folders are put back only if these options had changed them, so this test has to come
    // before gOptions is cleared.
    if (!gOptions.dataFolder.empty())
    {
        SystemFolders::SetPackageFolder(nullptr);
        SetDataFolder(core::string());
    }
    gOptions = PlayerRunOptions();
    // The driver and the touches keep state of their own, which would otherwise carry over into
    // the next test along with the frame count.
    ResetPlayerRunDriver();
    ResetPlayerRunTouches();
    gPresented = 0;
    gEnding = false;
}
