// The crash reports the crash reporter left in the caches folder's "CrashReports", as behaviour
// code lists, reads and removes them. A report's identifier is its file name there; an
// identifier that could name anything outside the folder is refused. Main thread only.
#pragma once

#include <vector>
#include "Runtime/Core/Utility/CoreString.h"

using CrashReportList = std::vector<core::string, stl_allocator<core::string, kMemString>>;

// The caches folder + "/CrashReports".
core::string GetCrashReportFolder();
// Installs the crash reporter on the report folder.
bool InstallCrashReporter();

// The file names in the folder, sorted; empty when the folder is missing or empty.
CrashReportList GetCrashReports();
// On success the report's text and its time (whole seconds since 1970, 0 without a timestamp);
// otherwise prints "CrashReporter: failed to init crash report\n", leaves both as they were and
// answers false.
bool GetCrashReportData(const char* identifier, double& time, core::string& text);
// Whether the file was removed.
bool RemoveCrashReport(const char* identifier);
