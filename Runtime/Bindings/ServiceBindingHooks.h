// What the internal calls of "RivizAdudiv.CrashReport" ask of the shell's crash-report store, as
// hooks the shell fills when it starts (InstallServiceBindingHooks). Empty hooks answer "no
// reports". Main thread only.
#pragma once

#include <vector>
#include "Runtime/Core/Utility/CoreString.h"

struct ServiceBindingHooks
{
    void (*getCrashReports)(std::vector<core::string>& identifiers);
    // False, leaving both as they were, when the report cannot be read.
    bool (*getCrashReportData)(const char* identifier, double& secondsSinceUnixEpoch, core::string& text);
    bool (*removeCrashReport)(const char* identifier);
};
ServiceBindingHooks& GetServiceBindingHooks();
