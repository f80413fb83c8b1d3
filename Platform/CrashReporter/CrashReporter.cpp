#include "Platform/CrashReporter/CrashReporter.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "Runtime/Core/Memory/MemoryManager.h"

// A report file, little-endian: "DZCR", version (u16), flags (u16, bit 0: has a timestamp),
// timestamp (i64), signal (i32), code (i32), fault address (u64), process id (u32), process name
// length (u16) and bytes, frame count (u16) and that many return addresses (u64).
namespace crashreporter_detail
{
const char kMagic[4] = {'D', 'Z', 'C', 'R'};
const uint16_t kVersion = 1;
const uint16_t kFlagHasTimestamp = 1;
const size_t kMaxProcessName = 255;
const size_t kMaxPath = 4096;
const size_t kHeaderSize = 4 + 2 + 2 + 8 + 4 + 4 + 8 + 4;
const size_t kBufferSize = kHeaderSize + 2 + kMaxProcessName + 2 + CrashReport::kMaxFrames * 8;
const size_t kAltStackSize = 64 * 1024;
const int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};
const int kSignalCount = int(sizeof(kSignals) / sizeof(kSignals[0]));

struct State
{
    char folder[kMaxPath];
    size_t folderLength;
    char processName[kMaxProcessName + 1];
    uint8_t* buffer;
    void* altStack;
    struct sigaction previous[kSignalCount];
    volatile sig_atomic_t crashed;
    bool installed;
};
State gState;

void PutBytes(uint8_t*& out, const void* bytes, size_t length)
{
    memcpy(out, bytes, length);
    out += length;
}

template<class T>
void PutValue(uint8_t*& out, T value)
{
    for (size_t i = 0; i < sizeof(T); ++i)
        *out++ = uint8_t(uint64_t(value) >> (8 * i));
}

template<class T>
bool GetValue(const uint8_t*& in, const uint8_t* end, T& value)
{
    if (size_t(end - in) < sizeof(T))
        return false;
    uint64_t result = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        result |= uint64_t(*in++) << (8 * i);
    value = T(result);
    return true;
}

// Decimal digits without the C library's locale-dependent formatting (signal-safe).
char* PutDecimal(char* out, uint64_t value)
{
    char digits[24];
    int count = 0;
    do
    {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    }
    while (value != 0);
    while (count > 0)
        *out++ = digits[--count];
    return out;
}

void WriteAll(int fd, const uint8_t* bytes, size_t length)
{
    while (length > 0)
    {
        const ssize_t written = write(fd, bytes, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes += written;
        length -= size_t(written);
    }
}

void WriteReport(int signo, const siginfo_t* info)
{
    void* frames[CrashReport::kMaxFrames];
    const int frameCount = backtrace(frames, CrashReport::kMaxFrames);
    struct timespec now = {};
    const bool hasTime = clock_gettime(CLOCK_REALTIME, &now) == 0;
    const uint32_t pid = uint32_t(getpid());

    uint8_t* out = gState.buffer;
    PutBytes(out, kMagic, 4);
    PutValue<uint16_t>(out, kVersion);
    PutValue<uint16_t>(out, hasTime ? kFlagHasTimestamp : 0);
    PutValue<int64_t>(out, hasTime ? int64_t(now.tv_sec) : 0);
    PutValue<int32_t>(out, signo);
    PutValue<int32_t>(out, info != nullptr ? info->si_code : 0);
    PutValue<uint64_t>(out, info != nullptr ? uint64_t(uintptr_t(info->si_addr)) : 0);
    PutValue<uint32_t>(out, pid);
    const size_t nameLength = strlen(gState.processName);
    PutValue<uint16_t>(out, uint16_t(nameLength));
    PutBytes(out, gState.processName, nameLength);
    PutValue<uint16_t>(out, uint16_t(frameCount > 0 ? frameCount : 0));
    for (int i = 0; i < frameCount; ++i)
        PutValue<uint64_t>(out, uint64_t(uintptr_t(frames[i])));

    char path[kMaxPath + 64];
    memcpy(path, gState.folder, gState.folderLength);
    char* name = path + gState.folderLength;
    *name++ = '/';
    name = PutDecimal(name, hasTime ? uint64_t(now.tv_sec) : 0);
    *name++ = '-';
    name = PutDecimal(name, pid);
    memcpy(name, ".crash", 7);
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    WriteAll(fd, gState.buffer, size_t(out - gState.buffer));
    close(fd);
}

void HandleFault(int signo, siginfo_t* info, void*)
{
    // A second fault (another thread, or inside the writer) only takes the default course.
    if (!gState.crashed)
    {
        gState.crashed = 1;
        WriteReport(signo, info);
    }
    // The handler was reset on entry: the re-raised signal ends the process once this returns.
    raise(signo);
}

bool MakeFolders(const char* folder)
{
    char path[kMaxPath];
    const size_t length = strlen(folder);
    if (length == 0 || length >= kMaxPath)
        return false;
    memcpy(path, folder, length + 1);
    for (size_t i = 1; i <= length; ++i)
    {
        if (path[i] != '/' && path[i] != '\0')
            continue;
        const char saved = path[i];
        path[i] = '\0';
        if (mkdir(path, 0755) != 0 && errno != EEXIST)
            return false;
        path[i] = saved;
    }
    struct stat info;
    return stat(folder, &info) == 0 && S_ISDIR(info.st_mode);
}

void ReadProcessName(char* name, size_t size)
{
    name[0] = '\0';
    FILE* file = fopen("/proc/self/comm", "r");
    if (file == nullptr)
        return;
    if (fgets(name, int(size), file) == nullptr)
        name[0] = '\0';
    fclose(file);
    name[strcspn(name, "\n")] = '\0';
}

const char* SignalName(int signo)
{
    switch (signo)
    {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS: return "SIGBUS";
        case SIGILL: return "SIGILL";
        case SIGFPE: return "SIGFPE";
        case SIGABRT: return "SIGABRT";
        case SIGTRAP: return "SIGTRAP";
        default: return "signal";
    }
}
} // namespace crashreporter_detail

using namespace crashreporter_detail;

bool CrashReporter::Install(const char* folder)
{
    if (gState.installed)
        Uninstall();
    if (folder == nullptr || !MakeFolders(folder))
        return false;
    gState.folderLength = strlen(folder);
    memcpy(gState.folder, folder, gState.folderLength + 1);
    ReadProcessName(gState.processName, sizeof(gState.processName));
    if (gState.buffer == nullptr)
        gState.buffer = static_cast<uint8_t*>(DUROZ_MALLOC(kMemDefault, kBufferSize));
    if (gState.altStack == nullptr)
        gState.altStack = DUROZ_MALLOC(kMemDefault, kAltStackSize);

    // The first backtrace loads the unwinder; the handler must not be the one to load it.
    void* warmUp[1];
    backtrace(warmUp, 1);

    stack_t stack = {};
    stack.ss_sp = gState.altStack;
    stack.ss_size = kAltStackSize;
    sigaltstack(&stack, nullptr);

    struct sigaction action = {};
    action.sa_sigaction = &HandleFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; ++i)
    {
        if (sigaction(kSignals[i], &action, &gState.previous[i]) != 0)
        {
            for (int j = 0; j < i; ++j)
                sigaction(kSignals[j], &gState.previous[j], nullptr);
            return false;
        }
    }
    gState.crashed = 0;
    gState.installed = true;
    return true;
}

void CrashReporter::Uninstall()
{
    if (!gState.installed)
        return;
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &gState.previous[i], nullptr);
    gState.installed = false;
}

bool CrashReporter::IsInstalled()
{
    return gState.installed;
}

bool CrashReport::Parse(const void* bytes, size_t length)
{
    *this = CrashReport();
    if (bytes == nullptr)
        return false;
    const uint8_t* in = static_cast<const uint8_t*>(bytes);
    const uint8_t* end = in + length;
    uint16_t version = 0, flags = 0, nameLength = 0, frameCount = 0;
    int64_t timestamp = 0;
    int32_t signo = 0, code = 0;
    uint64_t address = 0;
    uint32_t pid = 0;
    if (length < 4 || memcmp(in, kMagic, 4) != 0)
        return false;
    in += 4;
    if (!GetValue(in, end, version) || version != kVersion || !GetValue(in, end, flags) || !GetValue(in, end, timestamp) ||
        !GetValue(in, end, signo) || !GetValue(in, end, code) || !GetValue(in, end, address) || !GetValue(in, end, pid) ||
        !GetValue(in, end, nameLength))
        return false;
    if (nameLength > kMaxProcessName || size_t(end - in) < nameLength)
        return false;
    core::string name(reinterpret_cast<const char*>(in), nameLength);
    in += nameLength;
    if (!GetValue(in, end, frameCount) || frameCount > kMaxFrames || size_t(end - in) != size_t(frameCount) * 8)
        return false;
    for (uint16_t i = 0; i < frameCount; ++i)
        GetValue(in, end, m_Frames[i]);
    m_FrameCount = frameCount;
    m_ProcessName = name;
    m_HasTimestamp = (flags & kFlagHasTimestamp) != 0;
    m_Timestamp = m_HasTimestamp ? timestamp : 0;
    m_Signal = signo;
    m_Code = code;
    m_FaultAddress = address;
    m_ProcessId = pid;
    return true;
}

core::string CrashReport::GetText(int) const
{
    char line[160];
    core::string text;
    snprintf(line, sizeof(line), "Process: %s [%u]\n", m_ProcessName.c_str(), m_ProcessId);
    text += line;
    if (m_HasTimestamp)
    {
        const time_t seconds = time_t(m_Timestamp);
        struct tm utc = {};
        gmtime_r(&seconds, &utc);
        strftime(line, sizeof(line), "Date: %Y-%m-%d %H:%M:%S +0000\n", &utc);
        text += line;
    }
    else
        text += "Date: unknown\n";
    snprintf(line, sizeof(line), "Signal: %d (%s), code %d\nFault address: 0x%016llx\n", m_Signal, SignalName(m_Signal), m_Code,
             (unsigned long long)m_FaultAddress);
    text += line;
    text += "Backtrace:\n";
    for (size_t i = 0; i < m_FrameCount; ++i)
    {
        snprintf(line, sizeof(line), "%-3u 0x%016llx\n", unsigned(i), (unsigned long long)m_Frames[i]);
        text += line;
    }
    return text;
}
