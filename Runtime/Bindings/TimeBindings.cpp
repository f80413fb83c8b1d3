// The internal calls of "RivizAdudiv.Time": a window onto the time manager. Times kept in
// double reach behaviour code narrowed to float. Before a time manager exists the getters
// answer 0 and the setters do nothing.
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
    // The context never moves: held here, a raw getter reads its slot without the two calls
    // through the library's PLT that GetTimeManagerPtr makes, a third of the getter's time.
    const ManagerContext& gTimeBindingsContext = GetManagerContext();

    template<class Value, Value (TimeManager::*Get)() const>
    Value Read()
    {
        const TimeManager* time = static_cast<const TimeManager*>(gTimeBindingsContext.m_Managers[ManagerContext::kTimeManager]);
        return time != nullptr ? (time->*Get)() : Value();
    }

    template<class Value, void (TimeManager::*Set)(Value)>
    void Write(Value value)
    {
        if (TimeManager* time = GetTimeManagerPtr())
            (time->*Set)(value);
    }

    template<double (TimeManager::*Get)() const>
    float Narrowed()
    {
        return static_cast<float>(Read<double, Get>());
    }

    // The manager keeps the setters' bounds: the step in 0.0001..10 (NaN the lower bound), the
    // maximum never below the step, the scale refused with its error outside 0..100; the
    // capture rate is stored as it comes. The getters only read, so they are entered raw.
    const ScriptingInternalCall kTimeBindings[] = {
        { "RivizAdudiv.Time::get_time", &Narrowed<&TimeManager::GetCurTime>, kScriptingCallRaw },
        { "RivizAdudiv.Time::get_timeSinceLevelLoad", &Narrowed<&TimeManager::GetTimeSinceLevelLoad>, kScriptingCallRaw },
        { "RivizAdudiv.Time::get_deltaTime", &Read<float, &TimeManager::GetDeltaTime>, kScriptingCallRaw },
        { "RivizAdudiv.Time::get_fixedTime", &Narrowed<&TimeManager::GetFixedTime>, kScriptingCallRaw },
        { "RivizAdudiv.Time::get_unscaledTime", &Narrowed<&TimeManager::GetUnscaledTime>, kScriptingCallRaw },
        { "RivizAdudiv.Time::get_unscaledDeltaTime", &Narrowed<&TimeManager::GetUnscaledDeltaTime>, kScriptingCallRaw },
        { "RivizAdudiv.Time::get_fixedDeltaTime", &Read<float, &TimeManager::GetFixedDeltaTime>, kScriptingCallRaw },
        { "RivizAdudiv.Time::set_fixedDeltaTime", &Write<float, &TimeManager::SetFixedDeltaTime> },
        { "RivizAdudiv.Time::get_maximumDeltaTime", &Read<float, &TimeManager::GetMaximumDeltaTime>, kScriptingCallRaw },
        { "RivizAdudiv.Time::set_maximumDeltaTime", &Write<float, &TimeManager::SetMaximumDeltaTime> },
        { "RivizAdudiv.Time::get_smoothDeltaTime", &Read<float, &TimeManager::GetSmoothDeltaTime>, kScriptingCallRaw },
        { "RivizAdudiv.Time::get_timeScale", &Read<float, &TimeManager::GetTimeScale>, kScriptingCallRaw },
        { "RivizAdudiv.Time::set_timeScale", &Write<float, &TimeManager::SetTimeScale> },
        { "RivizAdudiv.Time::get_frameCount", &Read<int, &TimeManager::GetFrameCount>, kScriptingCallRaw },
        { "RivizAdudiv.Time::get_renderedFrameCount", &Read<int, &TimeManager::GetRenderedFrameCount>, kScriptingCallRaw },
        { "RivizAdudiv.Time::get_realtimeSinceStartup", &Narrowed<&TimeManager::GetRealtimeSinceStartup>, kScriptingCallRaw },
        { "RivizAdudiv.Time::get_captureFramerate", &Read<int, &TimeManager::GetCaptureFramerate>, kScriptingCallRaw },
        { "RivizAdudiv.Time::set_captureFramerate", &Write<int, &TimeManager::SetCaptureFramerate> },
    };
}

void RegisterTimeBindings()
{
    RegisterScriptingInternalCalls(kTimeBindings);
}
