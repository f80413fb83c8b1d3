// The internal calls of "RivizAdudiv.Time": a window onto the time manager. Times kept in
// double reach behaviour code narrowed to float. Before a time manager exists the getters
// answer 0 and the setters do nothing.
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
    template<class Value, Value (TimeManager::*Get)() const>
    Value Read()
    {
        const TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? (time->*Get)() : Value();
    }

    template<class Result, double (TimeManager::*Get)() const>
    Result Narrowed()
    {
        return static_cast<Result>(Read<double, Get>());
    }

    float Time_get_time() { return Narrowed<float, &TimeManager::GetCurTime>(); }
    float Time_get_timeSinceLevelLoad() { return Narrowed<float, &TimeManager::GetTimeSinceLevelLoad>(); }
    float Time_get_deltaTime() { return Read<float, &TimeManager::GetDeltaTime>(); }
    float Time_get_fixedTime() { return Narrowed<float, &TimeManager::GetFixedTime>(); }
    float Time_get_unscaledTime() { return Narrowed<float, &TimeManager::GetUnscaledTime>(); }
    float Time_get_unscaledDeltaTime() { return Narrowed<float, &TimeManager::GetUnscaledDeltaTime>(); }
    float Time_get_fixedDeltaTime() { return Read<float, &TimeManager::GetFixedDeltaTime>(); }
    float Time_get_maximumDeltaTime() { return Read<float, &TimeManager::GetMaximumDeltaTime>(); }
    float Time_get_smoothDeltaTime() { return Read<float, &TimeManager::GetSmoothDeltaTime>(); }
    float Time_get_timeScale() { return Read<float, &TimeManager::GetTimeScale>(); }
    int32_t Time_get_frameCount() { return Read<int, &TimeManager::GetFrameCount>(); }
    int32_t Time_get_renderedFrameCount() { return Read<int, &TimeManager::GetRenderedFrameCount>(); }
    float Time_get_realtimeSinceStartup() { return Narrowed<float, &TimeManager::GetRealtimeSinceStartup>(); }
    int32_t Time_get_captureFramerate() { return Read<int, &TimeManager::GetCaptureFramerate>(); }

    // The manager keeps the bounds: the step in 0.0001..10 (NaN the lower bound), the maximum
    // never below the step, the scale refused with its error outside 0..100.
    void Time_set_fixedDeltaTime(float value)
    {
        if (TimeManager* time = GetTimeManagerPtr())
            time->SetFixedDeltaTime(value);
    }

    void Time_set_maximumDeltaTime(float value)
    {
        if (TimeManager* time = GetTimeManagerPtr())
            time->SetMaximumDeltaTime(value);
    }

    void Time_set_timeScale(float value)
    {
        if (TimeManager* time = GetTimeManagerPtr())
            time->SetTimeScale(value);
    }

    void Time_set_captureFramerate(int32_t value)
    {
        if (TimeManager* time = GetTimeManagerPtr())
            time->SetCaptureFramerate(value);
    }

    const ScriptingInternalCall kTimeBindings[] = {
        { "RivizAdudiv.Time::get_time", &Time_get_time },
        { "RivizAdudiv.Time::get_timeSinceLevelLoad", &Time_get_timeSinceLevelLoad },
        { "RivizAdudiv.Time::get_deltaTime", &Time_get_deltaTime },
        { "RivizAdudiv.Time::get_fixedTime", &Time_get_fixedTime },
        { "RivizAdudiv.Time::get_unscaledTime", &Time_get_unscaledTime },
        { "RivizAdudiv.Time::get_unscaledDeltaTime", &Time_get_unscaledDeltaTime },
        { "RivizAdudiv.Time::get_fixedDeltaTime", &Time_get_fixedDeltaTime },
        { "RivizAdudiv.Time::set_fixedDeltaTime", &Time_set_fixedDeltaTime },
        { "RivizAdudiv.Time::get_maximumDeltaTime", &Time_get_maximumDeltaTime },
        { "RivizAdudiv.Time::set_maximumDeltaTime", &Time_set_maximumDeltaTime },
        { "RivizAdudiv.Time::get_smoothDeltaTime", &Time_get_smoothDeltaTime },
        { "RivizAdudiv.Time::get_timeScale", &Time_get_timeScale },
        { "RivizAdudiv.Time::set_timeScale", &Time_set_timeScale },
        { "RivizAdudiv.Time::get_frameCount", &Time_get_frameCount },
        { "RivizAdudiv.Time::get_renderedFrameCount", &Time_get_renderedFrameCount },
        { "RivizAdudiv.Time::get_realtimeSinceStartup", &Time_get_realtimeSinceStartup },
        { "RivizAdudiv.Time::get_captureFramerate", &Time_get_captureFramerate },
        { "RivizAdudiv.Time::set_captureFramerate", &Time_set_captureFramerate },
    };
}

void RegisterTimeBindings()
{
    RegisterScriptingInternalCalls(kTimeBindings);
}
