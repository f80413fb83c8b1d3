#include "Classes/PlayerRunTouches.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include "Classes/WindowTouches.h"
#include "Classes/iPhoneInput.h"
#include "Platform/Input/PlatformTouch.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
    const long kMaximumTouchFrame = 1000000;
    const long kMaximumFinger = 15;

    TouchScript* gRunFingers = nullptr;
    std::map<int, PlatformTouch*> gRunFingersDown;

    bool ParseWhole(const std::string& text, long minimum, long maximum, long& value)
    {
        if (text.empty() || text[0] < '0' || text[0] > '9')
            return false;
        errno = 0;
        char* end = nullptr;
        value = strtol(text.c_str(), &end, 10);
        return errno == 0 && *end == '\0' && value >= minimum && value <= maximum;
    }

    bool ParsePoint(const std::string& text, float& value)
    {
        if (text.empty())
            return false;
        errno = 0;
        char* end = nullptr;
        const double parsed = strtod(text.c_str(), &end);
        if (errno != 0 || *end != '\0' || !std::isfinite(parsed) || std::fabs(parsed) > 1.0e6)
            return false;
        value = (float)parsed;
        return true;
    }
}

bool ReadPlayerRunTouches(const std::string& path, std::vector<PlayerRunTouch>& touches, std::string& error)
{
    touches.clear();
    std::ifstream file(path);
    if (!file)
    {
        error = "--touches: '" + path + "' cannot be read";
        return false;
    }
    std::map<int, bool> down;
    std::string text;
    int line = 0;
    int lastFrame = 0;
    while (std::getline(file, text))
    {
        ++line;
        std::istringstream words(text);
        std::vector<std::string> fields;
        for (std::string word; words >> word;)
            fields.push_back(word);
        if (fields.empty())
            continue;
        const std::string at = path + ":" + std::to_string(line) + ": ";
        if (fields.size() != 5)
        {
            error = at + "a touch is \"FRAME FINGER PHASE X Y\", not '" + text + "'";
            return false;
        }
        PlayerRunTouch touch;
        touch.line = line;
        long number = 0;
        if (!ParseWhole(fields[0], 1, kMaximumTouchFrame, number))
        {
            error = at + "the frame is a number from 1 to " + std::to_string(kMaximumTouchFrame) + ", not '" + fields[0] + "'";
            return false;
        }
        touch.frame = (int)number;
        if (touch.frame < lastFrame)
        {
            error = at + "frame " + fields[0] + " comes after frame " + std::to_string(lastFrame);
            return false;
        }
        lastFrame = touch.frame;
        if (!ParseWhole(fields[1], 0, kMaximumFinger, number))
        {
            error = at + "the finger is a number from 0 to " + std::to_string(kMaximumFinger) + ", not '" + fields[1] + "'";
            return false;
        }
        touch.finger = (int)number;
        if (fields[2] == "began")
            touch.phase = kPlatformTouchBegan;
        else if (fields[2] == "moved")
            touch.phase = kPlatformTouchMoved;
        else if (fields[2] == "ended")
            touch.phase = kPlatformTouchEnded;
        else
        {
            error = at + "the phase is began, moved or ended, not '" + fields[2] + "'";
            return false;
        }
        if (!ParsePoint(fields[3], touch.x) || !ParsePoint(fields[4], touch.y))
        {
            error = at + "the position is two numbers of window points, not '" + fields[3] + " " + fields[4] + "'";
            return false;
        }
        bool& isDown = down[touch.finger];
        if (touch.phase == kPlatformTouchBegan ? isDown : !isDown)
        {
            error = at + "finger " + fields[1] + (isDown ? " is down already" : " is not down");
            return false;
        }
        isDown = touch.phase != kPlatformTouchEnded;
        touches.push_back(touch);
    }
    return true;
}

void DeliverPlayerRunTouches(const std::vector<PlayerRunTouch>& touches, int frame)
{
    PlatformView* view = GetMainTouchView();
    if (view == nullptr)
        return;
    bool changed = false;
    for (const PlayerRunTouch& touch : touches)
    {
        if (touch.frame != frame)
            continue;
        if (gRunFingers == nullptr)
            gRunFingers = DUROZ_NEW(TouchScript, kMemInput)(&DeliverTouchesToEngineView);
        PlatformTouch*& finger = gRunFingersDown[touch.finger];
        if (touch.phase == kPlatformTouchBegan)
            finger = gRunFingers->Begin(view, touch.x, touch.y);
        else if (finger == nullptr)
            continue;
        else if (touch.phase == kPlatformTouchMoved)
            gRunFingers->Move(finger, touch.x, touch.y);
        else
        {
            gRunFingers->Move(finger, touch.x, touch.y);
            gRunFingers->End(finger);
            finger = nullptr;
        }
        changed = true;
    }
    if (changed)
        gRunFingers->Deliver();
}

void ResetPlayerRunTouches()
{
    gRunFingersDown.clear();
    if (gRunFingers != nullptr)
        DUROZ_DELETE(gRunFingers, kMemInput);
    gRunFingers = nullptr;
}
