// What the player's command line asks of a run: how many frames to present before the
// application ends (as SIGTERM ends it), whether to show them in a window, a PNG file that gets
// the last presented frame through the engine's screenshot path, and a clock that advances by a
// fixed step each frame (as Time.captureFramerate does) in place of the wall clock. Main
// thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>
#include "Classes/PlayerRunDriver.h"
#include "Classes/PlayerRunTouches.h"

struct PlayerRunOptions
{
    // "--help": the options are printed and the player ends.
    bool help = false;
    // The data folder to load (absolute, holding "mainData"); empty: "Data" beside the program.
    std::string dataFolder;
    // 0: no limit; the run ends with Application.Quit, a signal or the window's close.
    int frames = 0;
    bool window = false;
    // Absolute; empty for none.
    std::string screenshot;
    // Frames per second of game time; 0: the wall clock.
    int captureFramerate = 0;
    // Where the audio kit's mix goes: dropped (paced as a device would take it), a WAV file
    // (absolute), or the SDL2 audio device.
    enum AudioOutput
    {
        kAudioOutputNull,
        kAudioOutputFile,
        kAudioOutputDevice
    };
    AudioOutput audioOutput = kAudioOutputNull;
    std::string audioFile;
    // Test control: fingers scripted by frame ("--touches FILE"), read at start-up.
    std::string touchesFile;
    std::vector<PlayerRunTouch> touches;
    // The device's screen in pixels and its scale (pixels per view point); 0: the device's own.
    int screenWidth = 0;
    int screenHeight = 0;
    float screenScale = 1.0f;
    // The engine's Random seeded before the first level, when asked for.
    bool seedRandom = false;
    uint32_t randomSeed = 0;
    // Test control: a run file of steps ("--run FILE", read at start-up) and the protocol
    // server its waits ask ("--server-port P" on 127.0.0.1).
    std::string runFile;
    std::vector<PlayerRunStep> runSteps;
    int serverPort = 0;
};

// "--frames N" (1 to 1000000), "--screenshot FILE" (relative to the current folder),
// "--capture-framerate N" (1 to 1000), "--window", "--audio-output null|device|FILE.wav" and
// "--touches FILE" (read here), "--screen WIDTHxHEIGHT[@SCALE]" (1 to 16384 pixels a side, a
// scale above 0 up to 8), "--random-seed N" (0 to 4294967295), "--run FILE" (read here) and
// "--server-port P" (1 to 65535), "--data DIR" (a folder holding "mainData") and "--help"; the
// engine's own flags "-batchmode", "-automated" and "-fmodprofiler" pass. False, with the reason
// in one line, for a missing or malformed value, a touch or run file, or any other argument.
bool ParsePlayerRunOptions(int argc, const char* const* argv, PlayerRunOptions& options, std::string& error);
// What "--help" prints.
const char* PlayerRunUsage();

// The options of this run; the defaults (no limit, no file) until set. A data folder asked for
// becomes the engine's, and the folder that holds it the application's package (its bundles,
// its information dictionary and the files beside the data).
void SetPlayerRunOptions(const PlayerRunOptions& options);
const PlayerRunOptions& GetPlayerRunOptions();

// Before the engine starts: the audio kit's output as the options ask.
void ApplyPlayerRunAudioOutput();
// Before the engine starts: the device's screen as the options ask, in pixels and in view
// points (pixels / scale); one wider than high is held in landscape.
void ApplyPlayerRunScreen();
// Before the first level loads: the engine's Random seeded as the options ask.
void ApplyPlayerRunRandomSeed();

// Once the first level is loaded (its load resets the clock): the capture frame rate asked for
// goes to the time manager, so frame N shows game time N / rate whatever the machine's speed.
// The real time scripts read follows the same clock, and each frame finishes the loads queued
// before it, for the same reason.
void ApplyPlayerRunClock();

// Before the input of each frame the shell runs: the scripted touches of the frame that may be
// presented next, and the run file's steps of that frame.
void DeliverPlayerRunFrameTouches();

// Around each frame the shell presents: before it, the screenshot is asked for when the frame
// may be the last; after it, a WAV file output on the capture clock gets the frame's share of
// the output rate, the frame is counted and the last one ends the application on the next
// run-loop turn.
void WillPresentPlayerFrame();
void DidPresentPlayerFrame();
// The run is ending: the shell presents no more frames.
bool IsPlayerRunEnding();
int GetPresentedPlayerFrames();

// Ends the application on the next run-loop turn as SIGTERM does (the window's close button);
// no frame is presented in between.
void EndPlayerRun();

// Test control: back to the defaults, nothing counted.
void ResetPlayerRunForTesting();
