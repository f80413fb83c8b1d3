// The crash reporter: fault-signal handlers that write one report file per crash into a folder,
// and the reader that parses such a file and renders it as text. A file is one CrashReportRecord
// message (CrashReportRecord.proto): the handler packs the signal, the fault address, the time
// and the return addresses of the faulting thread into a buffer made at installation, so it
// allocates nothing and calls only async-signal-safe functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include "Runtime/Core/Utility/CoreString.h"

class CrashReporter
{
public:
    // Handlers for SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT and SIGTRAP; the folder is made when
    // missing. The first crash writes "<seconds since 1970>-<process id>.crash" there and then
    // lets the signal take its default course. False when the folder cannot be made or a handler
    // cannot be installed.
    static bool Install(const char* folder);
    // The previous handlers return.
    static void Uninstall();
    static bool IsInstalled();
};

class CrashReport
{
public:
    enum
    {
        kMaxFrames = 64,
        kTextFormatStandard = 0
    };

    // False for bytes that are not one whole report; the report is then empty.
    bool Parse(const void* bytes, size_t length);

    // The standard text form; other formats render as the standard one.
    core::string GetText(int format = kTextFormatStandard) const;
    bool HasTimestamp() const { return m_HasTimestamp; }
    // Seconds since 1970.
    int64_t GetTimestamp() const { return m_Timestamp; }
    int GetSignal() const { return m_Signal; }
    uint64_t GetFaultAddress() const { return m_FaultAddress; }
    uint32_t GetProcessId() const { return m_ProcessId; }
    const core::string& GetProcessName() const { return m_ProcessName; }
    size_t GetFrameCount() const { return m_FrameCount; }
    uint64_t GetFrame(size_t index) const { return index < m_FrameCount ? m_Frames[index] : 0; }

private:
    core::string m_ProcessName;
    uint64_t m_Frames[kMaxFrames] = {};
    uint64_t m_FaultAddress = 0;
    int64_t m_Timestamp = 0;
    size_t m_FrameCount = 0;
    uint32_t m_ProcessId = 0;
    int m_Signal = 0;
    int m_Code = 0;
    bool m_HasTimestamp = false;
};
