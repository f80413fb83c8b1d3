// The once-per-installation report of the device and its GPU: a form POST to the statistics
// host's "HWStats.cgi", started during graphics start, its answer ignored. That it was sent is
// the stored preference "StatsDone". The host ("HardwareStatsHost", a base URL such as
// "https://stats.example") and the 28-character salt ("HardwareStatsSalt") come from the
// application's information dictionary: without both there is no report. Main thread only.
#pragma once

#include "Runtime/Core/Utility/CoreString.h"

class WWW;

// Builds and starts the report when the process is interactive, enableHWStatistics is set and
// the report was not sent before; otherwise does nothing. The request goes into the holder.
void HardwareStatsReport(WWW*& holder);
// Releases the holder's request and clears it.
void ReleaseHardwareStatsRequest(WWW*& holder);
// The form encoding of a value: blank as "+", control bytes, bytes above 0x7E and the form's
// special characters as "%" and two lowercase hex digits.
core::string UrlEncodeStatsValue(const core::string& text);
// The version text without " " + driver where the driver text occurs at position 2 or later.
core::string ShortenGfxVersion(const core::string& version, const core::string& driver);

// The engine's start-up and shutdown hooks run the report on the shell's one holder.
void InstallHardwareStatsHooks();
WWW* GetHardwareStatsRequest();
