// The test assembly's DeviceCalls.Run from native tests: one operation of input, sensors, the
// screen, movies, keyboards or device queries, done by behaviour code and answered as text ("!"
// with the exception's class and message when it raised).
#pragma once

#include <string>
#include "Runtime/Mono/MonoTestFixture.h"

inline std::string RunDeviceCall(const std::string& operation)
{
    MonoClass* calls = mono_class_from_name(TheHostedRuntime().behaviours, "DurozTests", "DeviceCalls");
    MonoMethod* run = calls != nullptr ? mono_class_get_method_from_name(calls, "Run", 1) : nullptr;
    if (run == nullptr)
        return "<no DeviceCalls.Run>";
    void* arguments[1] = { mono_string_new(mono_domain_get(), operation.c_str()) };
    MonoObject* raised = nullptr;
    MonoObject* result = mono_runtime_invoke(run, nullptr, arguments, &raised);
    if (raised != nullptr)
        return "<Run threw>";
    return ScriptingStringToUTF8(reinterpret_cast<MonoString*>(result)).c_str();
}
