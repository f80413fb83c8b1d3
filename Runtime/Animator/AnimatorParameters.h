// Reading and writing a running controller's parameters by hash, with damping, and the one
// place that turns a failed operation into its message.
#pragma once

#include <cstdint>

namespace vavizav
{
namespace animation
{
    struct ClipSet;
    struct ControllerConstant;
    struct ControllerMemory;
}
}

enum AnimatorParameterResult
{
    kParameterDone = 0,
    kParameterTypeMismatch = 1,
    kParameterDoesNotExist = 2,
    kParameterNotInitialized = 3,
    kParameterControlledByCurve = 4,
    kParameterIgnoredDuringPlayback = 5
};

// What the operations act on: the controller constant and its memory (null before the animator
// is bound), the clip set that tells which values a curve drives (may be null), and whether the
// recorder plays back.
struct AnimatorParameterTarget
{
    const vavizav::animation::ControllerConstant* controller = nullptr;
    vavizav::animation::ControllerMemory* memory = nullptr;
    const vavizav::animation::ClipSet* clipSet = nullptr;
    bool playingBack = false;
};

// The hash scripts and the controller use for names (a null name hashes to 0).
uint32_t AnimatorStringToHash(const char* name);

int SetFloatID(const AnimatorParameterTarget& target, uint32_t id, float value);
int SetIntegerID(const AnimatorParameterTarget& target, uint32_t id, int32_t value);
int SetBoolID(const AnimatorParameterTarget& target, uint32_t id, bool value);
int SetTriggerID(const AnimatorParameterTarget& target, uint32_t id);
int ResetTriggerID(const AnimatorParameterTarget& target, uint32_t id);
// The value is 0 or false whenever the result is not kParameterDone.
int GetFloatID(const AnimatorParameterTarget& target, uint32_t id, float& value);
int GetIntegerID(const AnimatorParameterTarget& target, uint32_t id, int32_t& value);
int GetBoolID(const AnimatorParameterTarget& target, uint32_t id, bool& value);
// Moves the value towards the goal over dampTime (seconds); deltaTime is taken as a magnitude.
int SetFloatIDDamp(const AnimatorParameterTarget& target, uint32_t id, float value, float dampTime, float deltaTime);
// kParameterControlledByCurve when a curve drives the parameter, kParameterDone when none does.
int ParameterCurveStateID(const AnimatorParameterTarget& target, uint32_t id);

// Logs the message of results 1, 2 and 4 (3, 5 and 0 are silent) for the named parameter, or for
// "Hash <id>" when name is null; context is the instance ID the log entry points at.
void ReportParameterResult(int result, const char* name, uint32_t id, int context);
