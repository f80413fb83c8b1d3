/*
 * Plays a text file of steps against the running player. ReadPlayerRunFile turns lines into steps
 * and refuses bad ones up front; StartPlayerRunDriver stores them in gDriver; StepPlayerRunDriver,
 * given each frame's number, lets Advance take steps until a wait does not hold, a pause or resume
 * is under way, or the run ends. Steps act through a table of hooks, whose defaults reach the
 * touch, keyboard, alert, URL and scripting code. After a pause or resume, ContinuePlayerRunDriver
 * must be called before more steps are taken.
 */
#include "Classes/PlayerRunDriver.h"
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <nlohmann/json.hpp>
#include "Classes/PlayerRunPlatform.h"
#include "Classes/PlayerRunTouches.h"
#include "Classes/WindowKeys.h"
#include "Classes/iPhoneWWW.h"
#include "Platform/Application/Application.h"
#include "Platform/Application/RunLoop.h"
#include "Platform/Input/PlatformTouch.h"
#include "Platform/Keyboard/KeyboardDelegate.h"
#include "Platform/OAuthKit/OAuthSignInViewController.h"
#include "Platform/UrlLoading/URLConnection.h"
#include "Platform/UrlLoading/URLSynchronousRequest.h"
#include "Platform/Views/AlertView.h"
#include "Platform/Views/Screen.h"
#include "Runtime/Bindings/RandomBindings.h"
#include "Runtime/Core/Math/XorShiftRandom.h"
#include "Runtime/Mono/Host/MonoIncludes.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/Screenshot.h"

namespace
{
    const int kMaximumWithin = 1000000;
    // Granted afresh to each 'wait command' and used up over all of its frames together.
    const double kSettleSecondsPerWait = 5.0;

    // Everything one run knows. StartPlayerRunDriver and ResetPlayerRunDriver replace it whole, so
    // no wait, tap or clock total carries over into another run.
    struct DriverState
    {
        // Stays true after the run has ended; ended is what stops the stepping.
        bool active = false;
        PlayerRunDriverSetup setup;
        // Index of the next step. It moves past an acting step before that step acts, but past a
        // wait only once the wait holds.
        size_t next = 0;
        // The frame the current wait began in, and what "wait frames" waits for.
        int waitStart = -1;
        int waitUntil = 0;
        // "wait command N" seen so far, by N: the k-th needs k commands.
        std::map<long long, int> commandWaits;
        // What the current wait for a command may still spend settling transfers: a transfer that
        // never ends costs its frames that once, not every frame.
        double settleSeconds = 0.0;
        // A tap's finger goes up the frame after it came down.
        bool tapPending = false;
        // Where the tap came down, kept so that the finger lifts at the same point.
        float tapX = 0.0f, tapY = 0.0f;
        // Sum of the 'clock' steps so far; the server is sent the start time plus this sum.
        long long clockSteps = 0;
        // Set by a failure, by 'quit' or at the file's end; no step is taken afterwards.
        bool ended = false;
        // A pause or resume handed to the application and not yet delivered: no step is taken
        // until ContinuePlayerRunDriver.
        bool awaitingForeground = false;
        // The frame ContinuePlayerRunDriver goes on with, as it is given no number of its own.
        int lastFrame = 0;
    };
    DriverState gDriver;

    bool ParseInteger(const std::string& text, long long low, long long high, long long& out)
    {
        if (text.empty())
            return false;
        // strtoll reports overflow through errno, so errno is cleared first. "12x" fails because
        // parsing stops at the x, and a value outside low to high fails the range test; out is
        // left alone in each case.
        errno = 0;
        char* end = nullptr;
        const long long value = strtoll(text.c_str(), &end, 10);
        if (errno != 0 || *end != '\0' || value < low || value > high)
            return false;
        out = value;
        return true;
    }

    bool ParseNumber(const std::string& text, float& out)
    {
        if (text.empty())
            return false;
        errno = 0;
        char* end = nullptr;
        // Unlike ParseInteger, this writes out even when the text is refused, so callers must go
        // by the result.
        out = strtof(text.c_str(), &end);
        return errno == 0 && *end == '\0';
    }

    // The largest side of a screen, in pixels; view points lie within it on every screen.
    const float kLargestScreenSide = 16384.0f;

    bool OnSomeScreen(float x, float y)
    {
        // NaN, which strtof reads from "nan", fails these comparisons and is refused along with
        // negative and oversized points.
        return x >= 0.0f && x <= kLargestScreenSide && y >= 0.0f && y <= kLargestScreenSide;
    }

    const char* const kPointOffScreen = "a point in view points from 0 to 16384 on each axis lies on a screen";

    std::vector<std::string> Words(const std::string& line)
    {
        // Splits on white space and drops it, so no word is ever empty and a blank line gives an
        // empty list.
        std::istringstream stream(line);
        std::vector<std::string> words;
        std::string word;
        while (stream >> word)
            words.push_back(word);
        return words;
    }

    std::string Joined(const std::vector<std::string>& words, size_t from, size_t to)
    {
        // Puts single spaces between words, so a run of spaces in the file shrinks to one. The
        // result is empty when from is not below to, as for a bare "wait".
        std::string text;
        for (size_t i = from; i < to; i++)
            text += (i == from ? "" : " ") + words[i];
        return text;
    }

    // One line into a step; the reason when it is malformed.
    bool ParseStep(const std::string& line, PlayerRunStep& step, std::string& reason)
    {
        // The line must hold at least one word, which ReadPlayerRunFile checks before calling;
        // words[0] would not exist otherwise. Steps that must keep their text's spacing go back to
        // the line instead of the words.
        std::vector<std::string> words = Words(line);
        const std::string& verb = words[0];
        if (verb == "print")
        {
            step.kind = PlayerRunStep::kPrint;
            // The verb is the first word, so the first "print" found is the verb itself. One space
            // after it is the separator and is removed; further spaces belong to the text.
            const size_t at = line.find("print");
            step.text = line.substr(at + 5);
            if (!step.text.empty() && step.text[0] == ' ')
                step.text.erase(0, 1);
            return true;
        }
        if (verb == "wait")
        {
            // 'within F' is cut off the end first, so the rest is the argument. "wait active
            // Root/Panel A within 60" has 6 words; end drops to 4 and the argument is words 2 and
            // 3, "Root/Panel A". Four words is the least that can carry it, as in "wait input
            // within 60".
            size_t end = words.size();
            if (end >= 4 && words[end - 2] == "within")
            {
                long long within = 0;
                if (!ParseInteger(words[end - 1], 1, kMaximumWithin, within))
                {
                    reason = "'within' needs a number of frames from 1 to " + std::to_string(kMaximumWithin);
                    return false;
                }
                step.within = (int)within;
                end -= 2;
            }
            const std::string what = words.size() > 1 ? words[1] : "";
            const std::string argument = Joined(words, 2, end);
            if (what == "scene" || what == "active")
            {
                if (argument.empty())
                {
                    reason = "'wait " + what + "' needs a " + (what == "scene" ? "scene name" : "game object path");
                    return false;
                }
                step.kind = what == "scene" ? PlayerRunStep::kWaitScene : PlayerRunStep::kWaitActive;
                step.text = argument;
                return true;
            }
            if (what == "command" || what == "frames")
            {
                // The whole argument must be the number: "wait command 7 8" is refused because "7
                // 8" does not parse.
                if (!ParseInteger(argument, what == "command" ? 0 : 1, what == "command" ? 999 : kMaximumWithin, step.number))
                {
                    reason = what == "command" ? "'wait command' needs a command number from 0 to 999" : "'wait frames' needs a number of frames from 1 to " + std::to_string(kMaximumWithin);
                    return false;
                }
                step.kind = what == "command" ? PlayerRunStep::kWaitCommand : PlayerRunStep::kWaitFrames;
                return true;
            }
            if ((what == "input" || what == "signin") && argument.empty())
            {
                step.kind = what == "input" ? PlayerRunStep::kWaitInput : PlayerRunStep::kWaitSignIn;
                return true;
            }
            reason = "a wait is 'scene NAME', 'active PATH', 'command N', 'frames N', 'input' or 'signin', with 'within F' after it";
            return false;
        }
        if (verb == "touch")
        {
            long long finger = 0;
            static const std::map<std::string, int> kPhases = { { "began", kPlatformTouchBegan }, { "moved", kPlatformTouchMoved }, { "ended", kPlatformTouchEnded } };
            // The tests run left to right, so the word count is known to be 5 before a word is
            // read, and kPhases.at below cannot miss.
            if (words.size() != 5 || !ParseInteger(words[1], 0, 15, finger) || kPhases.count(words[2]) == 0 || !ParseNumber(words[3], step.x) || !ParseNumber(words[4], step.y))
            {
                reason = "a touch is 'touch FINGER began|moved|ended X Y', a finger from 0 to 15";
                return false;
            }
            if (!OnSomeScreen(step.x, step.y))
            {
                reason = kPointOffScreen;
                return false;
            }
            step.kind = PlayerRunStep::kTouch;
            step.finger = (int)finger;
            step.phase = kPhases.at(words[2]);
            return true;
        }
        if (verb == "tap")
        {
            // A first word that is a number makes a point; anything else names an object.
            float first = 0.0f;
            // "tap Menu 2" names the object "Menu 2" and "tap 10 20" is a point. "tap 2 Players"
            // starts with a number, so it is read as a point and refused.
            if (words.size() >= 2 && !ParseNumber(words[1], first))
            {
                step.kind = PlayerRunStep::kTapObject;
                step.text = Joined(words, 1, words.size());
                return true;
            }
            if (words.size() != 3 || !ParseNumber(words[1], step.x) || !ParseNumber(words[2], step.y))
            {
                reason = "a tap is 'tap X Y' in view points or 'tap PATH' of a game object";
                return false;
            }
            if (!OnSomeScreen(step.x, step.y))
            {
                reason = kPointOffScreen;
                return false;
            }
            step.kind = PlayerRunStep::kTap;
            return true;
        }
        if (verb == "type")
        {
            const size_t at = line.find("type") + 4;
            // One separator is dropped and the rest kept, so two spaces before "a" type " a". The
            // length test keeps substr within the line when nothing follows the verb.
            step.text = at < line.size() ? line.substr(at + 1) : std::string();
            if (step.text.empty())
            {
                reason = "a type step is 'type TEXT'";
                return false;
            }
            step.kind = PlayerRunStep::kType;
            return true;
        }
        if (verb == "key")
        {
            static const std::map<std::string, int> kKeys = { { "done", PlayerRunStep::kKeyDone }, { "return", PlayerRunStep::kKeyReturn }, { "cancel", PlayerRunStep::kKeyCancel } };
            if (words.size() != 2 || kKeys.count(words[1]) == 0)
            {
                reason = "a key step is 'key done', 'key return' or 'key cancel'";
                return false;
            }
            step.kind = PlayerRunStep::kKey;
            step.number = kKeys.at(words[1]);
            step.text = words[1];
            return true;
        }
        if ((verb == "pause" || verb == "resume") && words.size() == 1)
        {
            step.kind = verb == "pause" ? PlayerRunStep::kPause : PlayerRunStep::kResume;
            return true;
        }
        if (verb == "alert")
        {
            if (words.size() < 2)
            {
                reason = "an alert step is 'alert BUTTON', the title of a button";
                return false;
            }
            step.kind = PlayerRunStep::kAlert;
            step.text = Joined(words, 1, words.size());
            return true;
        }
        if (verb == "answer")
        {
            // The URL has to be one word with its scheme in lower case, since the comparison is
            // exact.
            const bool web = words.size() >= 3 && (words[1].compare(0, 7, "http://") == 0 || words[1].compare(0, 8, "https://") == 0);
            if (!web || !ParseInteger(words[2], 100, 599, step.number))
            {
                reason = "an answer step is 'answer URL STATUS [BODY]', an http or https URL and a status from 100 to 599";
                return false;
            }
            step.kind = PlayerRunStep::kAnswer;
            step.text = words[1];
            // The body as written after the status, inner spaces kept.
            const size_t status = line.find(words[2], line.find(words[1]) + words[1].size());
            // The status was looked for after the end of the URL, so the same digits inside the
            // URL are not taken for it. With no body, find_first_not_of gives npos and the body is
            // empty.
            const size_t body = line.find_first_not_of(" \t", status + words[2].size());
            step.body = body == std::string::npos ? std::string() : line.substr(body);
            return true;
        }
        if (verb == "signin")
        {
            const bool approve = words.size() == 3 && words[1] == "approve";
            if (!approve && !(words.size() == 2 && words[1] == "deny"))
            {
                reason = "a signin step is 'signin approve VERIFIER' or 'signin deny'";
                return false;
            }
            step.kind = PlayerRunStep::kSignIn;
            // The number carries the choice to Take: 1 approves with the verifier in text, 0
            // denies.
            step.number = approve ? 1 : 0;
            step.text = approve ? words[2] : std::string();
            return true;
        }
        if (verb == "clock")
        {
            // The plus is required and cut off before parsing: "+3600" gives 3600, while "3600"
            // and a lone "+" are refused.
            if (words.size() != 2 || words[1].size() < 2 || words[1][0] != '+' || !ParseInteger(words[1].substr(1), 0, 100000000, step.number))
            {
                reason = "a clock step is 'clock +S', S seconds from 0 to 100000000";
                return false;
            }
            step.kind = PlayerRunStep::kClock;
            return true;
        }
        if (verb == "seed")
        {
            // The upper limit is the largest 32-bit unsigned value, so Take's cast to unsigned
            // keeps the number whole.
            if (words.size() != 2 || !ParseInteger(words[1], 0, 4294967295LL, step.number))
            {
                reason = "a seed step is 'seed N', N from 0 to 4294967295";
                return false;
            }
            step.kind = PlayerRunStep::kSeed;
            return true;
        }
        if (verb == "screenshot")
        {
            if (words.size() > 2 || (words.size() == 2 && (words[1].compare(0, 5, "Frame") == 0 || words[1].find('/') != std::string::npos)))
            {
                reason = "a screenshot is 'screenshot' or 'screenshot NAME', a name without a folder that does not begin with 'Frame'";
                return false;
            }
            step.kind = PlayerRunStep::kScreenshot;
            // Empty text stands for the run's own screenshot file; a name becomes NAME.png beside
            // it when the step is taken.
            step.text = words.size() == 2 ? words[1] : std::string();
            return true;
        }
        if (verb == "platform")
        {
            // The file goes into the same folder as the named screenshots, which are written as
            // NAME.png; refusing that ending keeps the two apart.
            if (words.size() != 2 || words[1].find('/') != std::string::npos || words[1] == "." || words[1] == ".." ||
                (words[1].size() >= 4 && words[1].compare(words[1].size() - 4, 4, ".png") == 0))
            {
                reason = "a platform step is 'platform NAME', a file name without a folder that does not end in '.png'";
                return false;
            }
            step.kind = PlayerRunStep::kPlatform;
            step.text = words[1];
            return true;
        }
        if (verb == "press" || verb == "release")
        {
            // 0 stands for no key, so an unknown name is refused while the file is read and not
            // halfway through a run.
            step.number = words.size() == 2 ? KeyCodeFromName(words[1]) : 0;
            if (step.number == 0)
            {
                reason = "a " + verb + " step is '" + verb + " KEY', KEY a keyboard key's KeyCode name (RightArrow, Space, A, Alpha1, LeftShift, F1)" +
                         (words.size() == 2 ? ", not '" + words[1] + "'" : std::string());
                return false;
            }
            step.kind = verb == "press" ? PlayerRunStep::kPressKey : PlayerRunStep::kReleaseKey;
            step.text = words[1];
            return true;
        }
        if (verb == "quit" && words.size() == 1)
        {
            step.kind = PlayerRunStep::kQuit;
            return true;
        }
        // Also reached by 'pause', 'resume' or 'quit' with words after it, as those verbs match
        // only when they stand alone.
        reason = "no step '" + verb + "'";
        return false;
    }

    std::string Where(const PlayerRunStep& step)
    {
        return gDriver.setup.file + ":" + std::to_string(step.line);
    }

    // Every command logged so far; -1 when the server cannot be asked.
    int DefaultServerCommandCount(int port, int command)
    {
        URLRequest request;
        if (!URL::Parse(("http://127.0.0.1:" + std::to_string(port) + "/__control/log").c_str(), request.url))
            return -1;
        request.timeoutInterval = 10.0;
        URLResponse response;
        URLBytes data;
        URLError error;
        // -1 is kept apart from 0: a count of 0 lets a wait go on, while -1 makes Holds fail the
        // run.
        if (!SendSynchronousRequest(request, response, data, error) || response.statusCode != 200)
            return -1;
        // With exceptions turned off, malformed JSON comes back as a discarded value, which is not
        // an object and so fails the next test.
        const nlohmann::json log = nlohmann::json::parse(data.begin(), data.end(), nullptr, false);
        if (!log.is_object() || !log.contains("requests") || !log["requests"].is_array())
            return -1;
        int count = 0;
        for (const nlohmann::json& entry : log["requests"])
        {
            // Entries without a whole-number command are passed over. The type test comes before
            // get<int>, which throws on a value of a wrong type such as a string.
            if (entry.is_object() && entry.contains("command") && entry["command"].is_number_integer() && entry["command"].get<int>() == command)
                count++;
        }
        return count;
    }

    double DefaultSettleTransfers(double seconds)
    {
        const auto start = std::chrono::steady_clock::now();
        double spent = 0.0;
        // The URL session's mode only: no frame, signal or posted task runs inside a step.
        while (GetWWWDownloadsInFlight() > 0 && spent < seconds)
        {
            RunLoop::Main().RunOnce(0.01, RunLoop::kURLSessionMode);
            // Measured time, not a count of turns, so it may pass the given seconds by the length
            // of the last turn. With nothing in flight the loop is skipped and the cost is 0.
            spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        return spent;
    }

    bool DefaultMoveServerClock(int port, long long seconds)
    {
        URLRequest request;
        if (!URL::Parse(("http://127.0.0.1:" + std::to_string(port) + "/__control/clock").c_str(), request.url))
            return false;
        request.method = "POST";
        // The server takes an absolute time, not a step; Take adds up the steps before calling.
        const std::string body = "{\"now\": " + std::to_string(seconds) + "}";
        request.body.assign(body.begin(), body.end());
        request.timeoutInterval = 10.0;
        URLResponse response;
        URLBytes data;
        URLError error;
        return SendSynchronousRequest(request, response, data, error) && response.statusCode == 200;
    }

    MonoClass* FindManagedClass(const char* nameSpace, const char* name)
    {
        MonoManager* manager = GetMonoManager();
        // Null without a manager, which the callers treat like a class that was not found.
        return manager != nullptr ? manager->FindClassByName(nameSpace, name) : nullptr;
    }

    bool DefaultInputEnabled()
    {
        MonoClass* camera = FindManagedClass("", "UICamera");
        MonoClassField* field = camera != nullptr ? mono_class_get_field_from_name(camera, "inputEnabled") : nullptr;
        // A static field's value belongs to the class within one domain, so it is read through
        // that domain's vtable.
        MonoVTable* table = field != nullptr ? mono_class_vtable(mono_domain_get(), camera) : nullptr;
        // When the runtime, the class or the field is missing, input counts as enabled, so 'wait
        // input' holds at once instead of running out of frames.
        if (table == nullptr)
            return true;
        MonoBoolean enabled = 1;
        mono_field_static_get_value(table, field, &enabled);
        return enabled != 0;
    }

    void DefaultMoveGameClock(long long seconds)
    {
        MonoClass* time = FindManagedClass("", "TimeUtil");
        MonoMethod* advance = time != nullptr ? mono_class_get_method_from_name(time, "AdvanceFixedClock", 1) : nullptr;
        if (advance == nullptr)
            return;
        int64_t value = seconds;
        // mono_runtime_invoke takes value-type arguments by address, so the seconds are first put
        // into a 64-bit local that outlives the call.
        void* arguments[1] = { &value };
        MonoObject* raised = nullptr;
        mono_runtime_invoke(advance, nullptr, arguments, &raised);
    }

    void DefaultSeed(unsigned seed)
    {
        GetScriptingRandom().SetSeed(seed);
    }

    void DefaultTouch(int frame, int finger, int phase, float x, float y)
    {
        PlayerRunTouch touch;
        touch.frame = frame;
        touch.finger = finger;
        touch.phase = phase;
        touch.x = x;
        touch.y = y;
        DeliverPlayerRunTouches(std::vector<PlayerRunTouch>{ touch }, frame);
    }

    void DefaultScreenshot(const std::string& path)
    {
        QueueScreenshotAtPath(core::string(path.c_str()), 0);
    }

    // The player fills in how a run ends (PlayerRunOptions); a failure ends the process at once.
    void DefaultEnd(bool failed)
    {
        // A run that ended well changes nothing here, and the process goes on.
        if (!failed)
            return;
        // _exit does not flush the stdio buffers, so without these calls the message Fail printed
        // could be lost when the output is a file or a pipe.
        fflush(stdout);
        fflush(stderr);
        _exit(1);
    }

    std::string DefaultLoadedLevel()
    {
        return GetLoadedLevelName().c_str();
    }

    bool DefaultActiveObject(const std::string& path)
    {
        Transform* found = Transform::FindGameObjectByPath(path.c_str());
        // A path that finds nothing is simply not active, so 'wait active' can name an object that
        // has yet to be created.
        return found != nullptr && found->GetGameObject() != nullptr && found->GetGameObject()->IsActive();
    }

    bool DefaultObjectViewPoint(const std::string& path, float& x, float& y)
    {
        Transform* found = Transform::FindGameObjectByPath(path.c_str());
        Duroz::GameObject* object = found != nullptr ? found->GetGameObject() : nullptr;
        CameraRegistry* registry = GetCameraRegistryPtr();
        if (object == nullptr || !object->IsActive() || registry == nullptr)
            return false;
        // The list runs by depth: the last camera that draws the layer is the one seen on top.
        const uint32_t layer = 1u << object->GetLayer();
        Camera* drawing = nullptr;
        for (int id : registry->GetOnscreenCameras())
        {
            Camera* camera = PPtr<Camera>::FromInstanceID(id).Resolve();
            // Layer 5 gives the mask bit 32, and a camera without that bit does not draw the
            // object. The loop has no break, so a later match replaces an earlier one.
            if (camera != nullptr && (camera->GetCullingMask() & layer) != 0)
                drawing = camera;
        }
        if (drawing == nullptr)
            return false;
        bool ok = true;
        const Vector3f point = drawing->WorldToScreenPoint(found->GetPosition(), &ok);
        const float scale = Screen::Main().GetScale();
        // x and y are still untouched at this point, so a failed lookup hands no half-made point
        // to the caller.
        if (!ok || scale <= 0.0f)
            return false;
        // Screen pixels run from the bottom left, view points from the top left.
        x = point.x / scale;
        // With a scale of 2 and a height of 960 pixels, the pixel (640, 100) becomes x = 320 and y
        // = (960 - 100) / 2 = 430.
        y = (float(GetScreenManager().GetHeight()) - point.y) / scale;
        return true;
    }

    bool DefaultKeyboardType(const std::string& text)
    {
        // Tells Take that there was nothing to type into, which fails the run at this step instead
        // of losing the text.
        if (!SystemKeyboard::IsShown())
            return false;
        SystemKeyboard::Type(text.c_str());
        return true;
    }

    bool DefaultKeyboardKey(int key)
    {
        if (!SystemKeyboard::IsShown())
            return false;
        // A key that is neither done nor return counts as cancel; ParseStep lets only these three
        // through.
        if (key == PlayerRunStep::kKeyDone)
            SystemKeyboard::PressDone();
        else if (key == PlayerRunStep::kKeyReturn)
            SystemKeyboard::PressReturn();
        else
            SystemKeyboard::PressCancel();
        return true;
    }

    bool DefaultAnswerAlert(const std::string& title)
    {
        const std::vector<AlertView*> open = AlertView::GetVisibleAlertsForTesting();
        if (open.empty())
            return false;
        // Looks only at the last alert in the list, so a button on another open alert is not
        // found. The title must match in full, and the first of two equal titles is pressed.
        const AlertView& newest = *open.back();
        for (int i = 0; i < newest.GetButtonCount(); i++)
        {
            if (newest.GetButtonTitle(i) == title.c_str())
                return AlertView::AnswerAlert(i);
        }
        return false;
    }

    void DefaultAnswerURL(const std::string& prefix, int status, const std::string& body)
    {
        URLConnection::AnswerForTesting(prefix.c_str(), status, body.c_str());
    }

    // The sign-in view down the chain of modal controllers from the root one, while it waits
    // for the player's answer.
    OAuthSignInViewController* WaitingSignInView()
    {
        for (ViewController* shown = ViewController::GetRootViewController(); shown != nullptr; shown = shown->GetModalViewController())
        {
            // The cast gives null for other kinds of controller, and a sign-in view in another
            // state is passed over, so the search goes on down the chain.
            OAuthSignInViewController* view = dynamic_cast<OAuthSignInViewController*>(shown);
            if (view != nullptr && view->GetState() == OAuthSignInViewController::kWaitingForAuthorization)
                return view;
        }
        return nullptr;
    }

    bool DefaultSignInWaiting()
    {
        return WaitingSignInView() != nullptr;
    }

    bool DefaultAnswerSignIn(bool approve, const std::string& verifier)
    {
        OAuthSignInViewController* view = WaitingSignInView();
        // The view is looked up again at each answer, as it may have closed since a 'wait signin'
        // held.
        if (view == nullptr)
            return false;
        return approve ? view->ApproveForTesting(verifier.c_str()) : view->DenyForTesting();
    }

    // On the run loop, after the frame that took the step: the system's calls in their order.
    void DeliverForeground(void* leave)
    {
        Application* application = Application::Shared();
        if (application != nullptr)
        {
            // The pointer is used as a flag and never read through: not null leaves the
            // foreground, null returns to it.
            if (leave != nullptr)
            {
                application->ResignActive();
                application->EnterBackground();
            }
            else
            {
                application->EnterForeground();
                application->BecomeActive();
            }
        }
        // Called even when there is no application; gDriver would otherwise stay in
        // awaitingForeground and take no further step.
        ContinuePlayerRunDriver();
    }

    void DefaultForeground(bool leave)
    {
        static int kLeave = 1;
        // Posted and not called directly, because the step is taken inside a frame and the
        // application has to change state outside it. The address passed is that of a static, so
        // it stays valid after this function returns.
        RunLoop::Main().Post(&DeliverForeground, leave ? &kLeave : nullptr);
    }

    void Fail(const PlayerRunStep& step, const std::string& what)
    {
        printf("%s: %s\n", Where(step).c_str(), what.c_str());
        // Set before the hook is called: a hook that returns, unlike the default, leaves Advance
        // to see the flag and stop.
        gDriver.ended = true;
        GetPlayerRunDriverHooks().end(true);
    }

    // The fixed game clock the run started from (DUROZ_GAME_CLOCK), for the server's.
    bool FixedClock(long long& seconds)
    {
        const char* text = getenv("DUROZ_GAME_CLOCK");
        // False when the variable is unset, is not a whole number or lies outside 0 to 2 to the
        // 40th.
        return text != nullptr && ParseInteger(text, 0, 1LL << 40, seconds);
    }

    // A wait's condition in this frame.
    bool Holds(const PlayerRunStep& step, int frame)
    {
        const PlayerRunDriverHooks& hooks = GetPlayerRunDriverHooks();
        // Asked again in each frame until the wait holds. The command wait also acts: it spends
        // settling time and can fail the run, so false means either "not yet" or "failed", and
        // Advance tells the two apart by gDriver.ended.
        switch (step.kind)
        {
            case PlayerRunStep::kWaitScene:
                return hooks.loadedLevel() == step.text;
            case PlayerRunStep::kWaitActive:
                return hooks.activeObject(step.text);
            case PlayerRunStep::kWaitFrames:
                return frame >= gDriver.waitUntil;
            case PlayerRunStep::kWaitInput:
                return hooks.inputEnabled();
            case PlayerRunStep::kWaitSignIn:
                return hooks.signInWaiting();
            case PlayerRunStep::kWaitCommand:
            {
                // The game's transfers move only as the main run loop turns, so the frame in which
                // the server logs a request would follow the machine's load: settled first, the
                // wait ends in the same frame everywhere, with the replies in.
                if (gDriver.settleSeconds > 0.0)
                    gDriver.settleSeconds -= hooks.settleTransfers(gDriver.settleSeconds);
                // Asks the server anew in each frame, and the request blocks the frame until it is
                // answered or times out.
                const int count = hooks.serverCommandCount(gDriver.setup.serverPort, (int)step.number);
                if (count < 0)
                {
                    Fail(step, "the protocol server on port " + std::to_string(gDriver.setup.serverPort) + " cannot be asked for its log");
                    return false;
                }
                // The second 'wait command 7' of a file needs a count of 2, so the request that
                // met the first cannot meet it as well.
                return count >= gDriver.commandWaits[step.number];
            }
            default:
                return true;
        }
    }

    std::string Condition(const PlayerRunStep& step)
    {
        // Rebuilds the wait as it is written in the file, for the message of a wait that ran out
        // of frames.
        switch (step.kind)
        {
            case PlayerRunStep::kWaitScene: return "wait scene " + step.text;
            case PlayerRunStep::kWaitActive: return "wait active " + step.text;
            case PlayerRunStep::kWaitCommand: return "wait command " + std::to_string(step.number);
            case PlayerRunStep::kWaitFrames: return "wait frames " + std::to_string(step.number);
            case PlayerRunStep::kWaitSignIn: return "wait signin";
            default: return "wait input";
        }
    }

    bool IsWait(const PlayerRunStep& step)
    {
        // Relies on the order of PlayerRunStep::Kind: the waits come first and kWaitSignIn is the
        // last of them. A wait kind placed after it would go to Take, which does nothing for it.
        return step.kind <= PlayerRunStep::kWaitSignIn;
    }

    const char* KeyName(long long key)
    {
        return key == PlayerRunStep::kKeyDone ? "done" : key == PlayerRunStep::kKeyReturn ? "return" : "cancel";
    }

    void Take(const PlayerRunStep& step, int frame)
    {
        const PlayerRunDriverHooks& hooks = GetPlayerRunDriverHooks();
        // Advance has already moved past this step, so a step that fails is not tried again.
        switch (step.kind)
        {
            case PlayerRunStep::kTouch:
                hooks.touch(frame, step.finger, step.phase, step.x, step.y);
                break;
            case PlayerRunStep::kTap:
                hooks.touch(frame, 0, kPlatformTouchBegan, step.x, step.y);
                // The lift is left to the next StepPlayerRunDriver, so the game sees the finger
                // down for a frame.
                gDriver.tapPending = true;
                gDriver.tapX = step.x;
                gDriver.tapY = step.y;
                break;
            case PlayerRunStep::kTapObject:
            {
                float x = 0.0f, y = 0.0f;
                if (!hooks.objectViewPoint(step.text, x, y))
                {
                    Fail(step, "tap " + step.text + ": no active object of that path is drawn by a camera");
                    return;
                }
                hooks.touch(frame, 0, kPlatformTouchBegan, x, y);
                gDriver.tapPending = true;
                // The point is stored and not looked up again, so the finger lifts where it came
                // down even if the object has moved or gone by then.
                gDriver.tapX = x;
                gDriver.tapY = y;
                break;
            }
            case PlayerRunStep::kType:
                if (!hooks.keyboardType(step.text))
                    Fail(step, "type: no keyboard is on screen");
                break;
            case PlayerRunStep::kKey:
                if (!hooks.keyboardKey((int)step.number))
                    Fail(step, std::string("key ") + KeyName(step.number) + ": no keyboard is on screen");
                break;
            case PlayerRunStep::kPressKey:
            case PlayerRunStep::kReleaseKey:
                hooks.windowKey((int)step.number, step.kind == PlayerRunStep::kPressKey);
                break;
            case PlayerRunStep::kAlert:
                if (!hooks.answerAlert(step.text))
                    Fail(step, "alert " + step.text + ": no open alert has that button");
                break;
            case PlayerRunStep::kAnswer:
                hooks.answerURL(step.text, (int)step.number, step.body);
                break;
            case PlayerRunStep::kSignIn:
                if (!hooks.answerSignIn(step.number != 0, step.text))
                    Fail(step, std::string("signin ") + (step.number != 0 ? "approve" : "deny") + ": no sign-in view waits for an answer");
                break;
            case PlayerRunStep::kPause:
            case PlayerRunStep::kResume:
                // Set before the hook runs: a hook that calls ContinuePlayerRunDriver at once
                // would otherwise find nothing to continue, and the flag set afterwards would hold
                // the run up for good.
                gDriver.awaitingForeground = true;
                hooks.foreground(step.kind == PlayerRunStep::kPause);
                break;
            case PlayerRunStep::kClock:
            {
                long long start = 0;
                // Checked before either clock moves, so a run without a fixed clock fails with
                // both unchanged.
                if (!FixedClock(start))
                {
                    Fail(step, "'clock' needs the run's fixed clock (DUROZ_GAME_CLOCK)");
                    return;
                }
                gDriver.clockSteps += step.number;
                hooks.moveGameClock(step.number);
                // The game is moved by the step, the server set to the total. From a start of
                // 1000, '+60' and '+30' move the game by 60 and then 30 and send the server 1060
                // and then 1090. Port 0 means the run has no server, and only the game's clock
                // moves.
                if (gDriver.setup.serverPort != 0 && !hooks.moveServerClock(gDriver.setup.serverPort, start + gDriver.clockSteps))
                    Fail(step, "the protocol server did not take the clock");
                break;
            }
            case PlayerRunStep::kSeed:
                hooks.seed((unsigned)step.number);
                break;
            case PlayerRunStep::kPlatform:
            {
                const std::string& frameFile = gDriver.setup.screenshot;
                if (frameFile.empty())
                {
                    Fail(step, "'platform' needs the run's --screenshot file, beside which it writes");
                    return;
                }
                const size_t slash = frameFile.rfind('/');
                // Keeps the folder with its slash: "out/end.png" and the name "log" give
                // "out/log". Without a slash the file goes into the working directory.
                const std::string path = (slash == std::string::npos ? std::string() : frameFile.substr(0, slash + 1)) + step.text;
                std::ofstream file(path, std::ios::binary | std::ios::trunc);
                for (const std::string& line : hooks.platformLines())
                    file << line << "\n";
                // Closed before the test, because closing writes out the buffer and a full disk
                // may show up only then. A file that could not be opened fails the same test.
                file.close();
                if (!file)
                    Fail(step, "platform: '" + path + "' cannot be written");
                break;
            }
            case PlayerRunStep::kScreenshot:
            {
                const std::string& frameFile = gDriver.setup.screenshot;
                if (frameFile.empty())
                {
                    Fail(step, "'screenshot' needs the run's --screenshot file");
                    return;
                }
                if (step.text.empty())
                    hooks.screenshot(frameFile);
                else
                {
                    const size_t slash = frameFile.rfind('/');
                    // With "out/end.png" as the run's file, 'screenshot menu' writes
                    // "out/menu.png".
                    hooks.screenshot((slash == std::string::npos ? std::string() : frameFile.substr(0, slash + 1)) + step.text + ".png");
                }
                break;
            }
            case PlayerRunStep::kPrint:
                printf("%s\n", step.text.c_str());
                // Flushed at once so that the line is out when it happens, even if the process
                // later ends abruptly.
                fflush(stdout);
                break;
            case PlayerRunStep::kQuit:
                // Stops Advance from taking the steps after 'quit' when the hook returns.
                gDriver.ended = true;
                hooks.end(false);
                break;
            default:
                break;
        }
    }
}

namespace
{
    bool IsWaitKind(PlayerRunStep::Kind kind)
    {
        return kind <= PlayerRunStep::kWaitSignIn;
    }

    // No frames come while the application is in the background, so nothing there can wait.
    std::string PauseOrderFault(const PlayerRunStep& step, bool& paused)
    {
        // paused carries the state from line to line: the reader passes the same variable for each
        // step, so the order is checked while the file is read and before the run starts.
        if (step.kind == PlayerRunStep::kPause)
        {
            if (paused)
                return "'pause' while already paused";
            paused = true;
        }
        else if (step.kind == PlayerRunStep::kResume)
        {
            if (!paused)
                return "'resume' needs a 'pause' before it";
            paused = false;
        }
        else if (paused && IsWaitKind(step.kind))
            return "a wait between 'pause' and 'resume' never holds: no frames come while paused";
        else if (paused && step.kind == PlayerRunStep::kQuit)
            return "'quit' while paused: a 'resume' comes before the run ends";
        return std::string();
    }

    // A finger moves or lifts only while it is down: the shell has no touch to move otherwise.
    std::string FingerFault(const PlayerRunStep& step, std::set<int>& down)
    {
        if (step.kind != PlayerRunStep::kTouch)
            return std::string();
        // down holds the fingers that 'touch' steps have put down so far. "touch 1 moved" before
        // "touch 1 began" is refused, and so is a move after "touch 1 ended", because ending takes
        // the finger out of the set.
        if (step.phase == kPlatformTouchBegan)
            down.insert(step.finger);
        else if (down.count(step.finger) == 0)
            return "finger " + std::to_string(step.finger) + " is not down: a 'touch " + std::to_string(step.finger) + " began' comes first";
        else if (step.phase == kPlatformTouchEnded)
            down.erase(step.finger);
        return std::string();
    }
}

bool ReadPlayerRunFile(const std::string& path, std::vector<PlayerRunStep>& steps, std::string& error)
{
    // On failure steps still holds the lines read before the bad one, so callers must go by the
    // result.
    steps.clear();
    std::ifstream file(path);
    if (!file)
    {
        error = "the run file '" + path + "' cannot be read";
        return false;
    }
    std::string line;
    int number = 0;
    bool paused = false;
    int pauseLine = 0;
    std::set<int> fingersDown;
    while (std::getline(file, line))
    {
        number++;
        // Line ends from Windows would otherwise stay in the text of 'print' and 'type' and in an
        // answer's body, which are cut from the raw line.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::vector<std::string> words = Words(line);
        // The test for an empty list comes first, as words[0] exists only past it. Blank lines and
        // comment lines still count in number, so messages give the file's own line.
        if (words.empty() || words[0][0] == '#')
            continue;
        PlayerRunStep step;
        step.line = number;
        std::string reason;
        // ParseStep sets a reason whenever it returns false, so from here an empty reason means
        // the step is good so far.
        if (ParseStep(line, step, reason))
            reason = PauseOrderFault(step, paused);
        if (reason.empty())
            reason = FingerFault(step, fingersDown);
        if (!reason.empty())
        {
            error = path + ":" + std::to_string(number) + ": " + reason;
            return false;
        }
        // Remembered so that a missing 'resume' is reported at the 'pause' it belongs to and not
        // at the last line.
        if (step.kind == PlayerRunStep::kPause)
            pauseLine = number;
        steps.push_back(step);
    }
    if (paused)
    {
        error = path + ":" + std::to_string(pauseLine) + ": 'pause' has no 'resume' before the file's end";
        return false;
    }
    return true;
}

PlayerRunDriverHooks& GetPlayerRunDriverHooks()
{
    // Positional, in the order of the struct's fields. DefaultActiveObject, DefaultKeyboardType
    // and DefaultAnswerAlert share one signature, so a swap between them would compile. The
    // reference returned can be changed, and a replaced hook stays in place for later runs.
    static PlayerRunDriverHooks hooks = { &DefaultLoadedLevel, &DefaultActiveObject, &DefaultServerCommandCount, &DefaultMoveServerClock,
                                          &DefaultInputEnabled, &DefaultMoveGameClock, &DefaultSeed, &DefaultTouch,
                                          &DefaultObjectViewPoint, &DefaultKeyboardType, &DefaultKeyboardKey, &DefaultAnswerAlert,
                                          &DefaultForeground, &PlayerRunPlatformLines, &DefaultScreenshot, &DefaultEnd,
                                          &DefaultAnswerURL, &DefaultSignInWaiting, &DefaultAnswerSignIn, &DefaultSettleTransfers,
                                          &QueueWindowKey };
    return hooks;
}

void StartPlayerRunDriver(const PlayerRunDriverSetup& setup)
{
    // Starts from a blank state, so settings of an earlier run that was never reset do not mix
    // with this one.
    gDriver = DriverState();
    gDriver.setup = setup;
    gDriver.active = true;
}

bool IsPlayerRunDriverActive()
{
    return gDriver.active;
}

namespace
{
    void Advance(int frame)
    {
        const std::vector<PlayerRunStep>& steps = gDriver.setup.steps;
        // Several steps can be taken in one frame: 'seed 1', 'print a' and 'tap 10 20' in a row
        // all act in the same one, up to the first wait that does not hold.
        while (gDriver.next < steps.size() && !gDriver.ended && !gDriver.awaitingForeground)
        {
            const PlayerRunStep& step = steps[gDriver.next];
            if (IsWait(step))
            {
                // -1 marks a wait not yet begun, so this block runs once per wait and not in each
                // of its frames.
                if (gDriver.waitStart < 0)
                {
                    gDriver.waitStart = frame;
                    // A 'wait frames 5' begun in frame 10 holds from frame 15; the other waits do
                    // not read this value.
                    gDriver.waitUntil = frame + (int)step.number;
                    if (step.kind == PlayerRunStep::kWaitCommand)
                    {
                        gDriver.commandWaits[step.number]++;
                        // If the first frame settles for 0.2 of the 5 seconds, 4.8 are left for
                        // the rest of the wait. A transfer that never ends uses them all up in one
                        // frame, and later frames go straight to the count.
                        gDriver.settleSeconds = kSettleSecondsPerWait;
                    }
                }
                // Tested in the very frame the wait begins, so a condition that is already true
                // costs no frame.
                const bool holds = Holds(step, frame);
                // Holds may have failed the run itself; without this return the time limit below
                // could report a second failure.
                if (gDriver.ended)
                    return;
                if (!holds)
                {
                    // A wait begun in frame 10 with 'within 300' fails in frame 310 if it does not
                    // hold there. The condition is tested first, so holding in frame 310 still
                    // counts.
                    if (frame - gDriver.waitStart >= step.within)
                        Fail(step, Condition(step) + " did not hold within " + std::to_string(step.within) + " frames");
                    return;
                }
                // Marks the next wait as not begun; it would otherwise count its frames from this
                // one's start.
                gDriver.waitStart = -1;
                gDriver.next++;
                continue;
            }
            // Moved on before the step acts, so that a hook which continues the driver from inside
            // Take goes on with the following step and does not repeat this one.
            gDriver.next++;
            Take(step, frame);
        }
        // The file's end quits, as "quit" does.
        if (gDriver.next >= steps.size() && !gDriver.ended && !gDriver.awaitingForeground)
        {
            // Skipped while a pause or resume is under way: a file whose last step is 'resume'
            // ends only when ContinuePlayerRunDriver comes back through here.
            gDriver.ended = true;
            GetPlayerRunDriverHooks().end(false);
        }
    }
}

void StepPlayerRunDriver(int frame)
{
    // Frames that still arrive between a 'pause' or 'resume' step and its delivery pass without a
    // step.
    if (!gDriver.active || gDriver.ended || gDriver.awaitingForeground)
        return;
    gDriver.lastFrame = frame;
    const PlayerRunDriverHooks& hooks = GetPlayerRunDriverHooks();
    if (gDriver.tapPending)
    {
        // Sent before Advance, so the lift comes ahead of touches that steps make in this frame,
        // such as a second tap with the same finger.
        hooks.touch(frame, 0, kPlatformTouchEnded, gDriver.tapX, gDriver.tapY);
        gDriver.tapPending = false;
    }
    Advance(frame);
}

void ContinuePlayerRunDriver()
{
    // Does nothing when no pause or resume is outstanding, so an extra call cannot take steps
    // early.
    if (!gDriver.active || gDriver.ended || !gDriver.awaitingForeground)
        return;
    gDriver.awaitingForeground = false;
    // Goes on under the last frame's number, so a wait that begins here counts its frames from
    // that one.
    Advance(gDriver.lastFrame);
}

void ResetPlayerRunDriver()
{
    // Drops the steps as well as the progress, and the driver is inactive until the next start.
    // The hooks are not part of this state and keep their values.
    gDriver = DriverState();
}
