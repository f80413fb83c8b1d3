// A run file ("--run FILE"): steps taken one after another at the start of frames, each wait
// holding the steps after it until its condition holds, so that what a run checks follows what
// happened, not a guessed frame count. Main thread only.
//
//   wait scene NAME | wait active PATH | wait command N | wait frames N | wait input
//   | wait signin                                     [within F]
//   touch FINGER began|moved|ended X Y | tap X Y      (view points from the top left)
//   tap PATH                                          (where the camera drawing the object sees it)
//   type TEXT | key done|return|cancel                (the system keyboard)
//   press KEY | release KEY                           (a keyboard key by its KeyCode name, as the window's)
//   pause | resume                                    (the application leaves and regains the foreground)
//   alert BUTTON                                      (a button of the newest open alert, by title)
//   answer URL STATUS [BODY]                          (http(s) transfers to URL... answered locally)
//   signin approve VERIFIER | signin deny             (the player's answer on the sign-in view)
//   platform NAME                                     (the stand-ins' records, NAME beside the screenshot)
//   clock +S | seed N | screenshot [NAME] | print TEXT | quit
#pragma once

#include <string>
#include <vector>

struct PlayerRunStep
{
    enum Kind
    {
        kWaitScene,
        kWaitActive,
        kWaitCommand,
        kWaitFrames,
        kWaitInput,
        kWaitSignIn,
        kTouch,
        kTap,
        kTapObject,
        kType,
        kKey,
        kPause,
        kResume,
        kAlert,
        kAnswer,
        kSignIn,
        kPlatform,
        kClock,
        kSeed,
        kScreenshot,
        kPrint,
        kQuit,
        kPressKey,
        kReleaseKey
    };
    enum Key
    {
        kKeyDone,
        kKeyReturn,
        kKeyCancel
    };
    Kind kind = kQuit;
    int line = 0;
    std::string text;
    // "answer": the reply's body.
    std::string body;
    long long number = 0;
    int finger = 0;
    int phase = 0;
    float x = 0.0f;
    float y = 0.0f;
    // Frames a wait may take before the run fails.
    int within = 900;
};

// The steps of the file; false with "FILE:LINE: reason" for a file that cannot be read or a
// malformed line.
bool ReadPlayerRunFile(const std::string& path, std::vector<PlayerRunStep>& steps, std::string& error);

struct PlayerRunDriverSetup
{
    std::string file;
    std::vector<PlayerRunStep> steps;
    // The protocol server's port on 127.0.0.1; 0 for none ("wait command" and "clock" need it).
    int serverPort = 0;
    // Where "screenshot" writes the run's frame; "screenshot NAME" writes NAME.png beside it,
    // "platform NAME" the file NAME.
    std::string screenshot;
};

void StartPlayerRunDriver(const PlayerRunDriverSetup& setup);
bool IsPlayerRunDriverActive();
// At the start of the frame numbered frame (1 the first presented): the steps it takes.
void StepPlayerRunDriver(int frame);
// The steps after a "pause" or "resume", once the application's change was delivered (outside
// any frame: no frames come while the application is in the background).
void ContinuePlayerRunDriver();
// Test control.
void ResetPlayerRunDriver();

// What a step needs of the engine and the server; the defaults reach the real ones.
struct PlayerRunDriverHooks
{
    std::string (*loadedLevel)();
    bool (*activeObject)(const std::string& path);
    // Commands of the number the server has logged; -1 when it cannot be asked.
    int (*serverCommandCount)(int port, int command);
    // False when the server did not take the clock.
    bool (*moveServerClock)(int port, long long seconds);
    // The game's input switch (the toolkit's); true where there is no toolkit.
    bool (*inputEnabled)();
    // The game's fixed clock moved on.
    void (*moveGameClock)(long long seconds);
    void (*seed)(unsigned seed);
    void (*touch)(int frame, int finger, int phase, float x, float y);
    // The view point (from the top left) of an active object as the last-drawn camera whose
    // culling mask has its layer sees it; false for no such object or camera.
    bool (*objectViewPoint)(const std::string& path, float& x, float& y);
    // False when no keyboard is on screen.
    bool (*keyboardType)(const std::string& text);
    bool (*keyboardKey)(int key);
    // The newest open alert's button of that title tapped; false for no alert or no such button.
    bool (*answerAlert)(const std::string& title);
    // The application leaves (true) or regains the foreground; ContinuePlayerRunDriver follows
    // once that was delivered.
    void (*foreground)(bool leave);
    // What the platform's stand-ins recorded so far, a line each.
    std::vector<std::string> (*platformLines)();
    void (*screenshot)(const std::string& path);
    void (*end)(bool failed);
    // Transfers whose URL begins with the prefix answered with the status and body from now on.
    void (*answerURL)(const std::string& prefix, int status, const std::string& body);
    // Whether a shown sign-in view waits for the player's answer.
    bool (*signInWaiting)();
    // That view approved with the verifier or denied; false when none waits.
    bool (*answerSignIn)(bool approve, const std::string& verifier);
    // Turns the game's transfers until none is in flight, for at most the seconds given; the
    // seconds it took.
    double (*settleTransfers)(double seconds);
    // A keyboard key (the engine's key code) pressed or released, as the window's keys are.
    void (*windowKey)(int code, bool pressed);
};
PlayerRunDriverHooks& GetPlayerRunDriverHooks();
