/*
 * Writes a report when the process takes a fatal signal, and reads such reports back. Install does
 * beforehand what a crashing process should not have to do: it makes the folder, reads the process
 * name, allocates the report buffer and an alternate stack, and keeps them all in one global
 * state. On a signal HandleFault has WriteReport collect the frames, pack a record into that
 * buffer and write it to a new file, then raises the signal again so that the process still dies
 * of it. Parse and GetText work on a finished report's bytes and use none of that state.
 */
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
#include "Platform/CrashReporter/CrashReportRecord.pb-c.h"

// A report file is one CrashReportRecord message (CrashReportRecord.proto).
namespace crashreporter_detail
{
const uint32_t kVersion = 1;
const size_t kMaxProcessName = 255;
const size_t kMaxPath = 4096;
const size_t kAltStackSize = 64 * 1024;
const int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};
const int kSignalCount = int(sizeof(kSignals) / sizeof(kSignals[0]));

// All that the handler needs, filled by Install before the handlers are registered. The buffer and
// the alternate stack are allocated once and kept across Uninstall, so a later Install reuses
// them.
struct State
{
    char folder[kMaxPath];
    size_t folderLength;
    char processName[kMaxProcessName + 1];
    uint64_t frames[CrashReport::kMaxFrames];
    uint8_t* buffer;
    size_t bufferSize;
    void* altStack;
    // The actions found at installation, in the order of kSignals; Uninstall and a failed Install
    // put them back by the same index.
    struct sigaction previous[kSignalCount];
    volatile sig_atomic_t crashed;
    bool installed;
};
State gState;

// The packed size of the largest report the handler can write.
size_t LargestReportSize()
{
    // Fills each field with the value that packs longest. A varint holds seven bits a byte, so
    // UINT64_MAX takes ten bytes, and a negative int32 is sign-extended and takes ten as well. The
    // 64 frames alone come to 640 bytes. A field added to the record in WriteReport must be added
    // here too, or the size check there may drop the report.
    static uint64_t frames[CrashReport::kMaxFrames];
    static uint8_t name[kMaxProcessName];
    for (uint64_t& frame : frames)
        frame = UINT64_MAX;
    Duroz__CrashReportRecord record = DUROZ__CRASH_REPORT_RECORD__INIT;
    record.version = kVersion;
    record.has_timestamp = 1;
    record.timestamp = INT64_MIN;
    record.signal = INT32_MIN;
    record.has_code = 1;
    record.code = INT32_MIN;
    record.has_fault_address = 1;
    record.fault_address = UINT64_MAX;
    record.process_id = UINT32_MAX;
    record.has_process_name = 1;
    record.process_name.len = kMaxProcessName;
    record.process_name.data = name;
    record.n_frames = CrashReport::kMaxFrames;
    record.frames = frames;
    record.frame_count = CrashReport::kMaxFrames;
    return duroz__crash_report_record__get_packed_size(&record);
}

// Decimal digits without the C library's locale-dependent formatting (signal-safe).
char* PutDecimal(char* out, uint64_t value)
{
    // A uint64_t has at most 20 decimal digits. They come out lowest first, so 4242 is collected
    // as 2, 4, 2, 4 and then copied backwards. The do loop makes 0 give one digit. No terminator
    // is written; the caller goes on from the returned pointer.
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
    // write may take fewer bytes than asked or be interrupted by a signal, so the loop resumes
    // where it stopped. Any other failure gives up and leaves a short file, which Parse refuses.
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

// Packing into a flat buffer allocates nothing; the record points into the reporter's state.
void WriteReport(int signo, const siginfo_t* info)
{
    void* frames[CrashReport::kMaxFrames];
    const int frameCount = backtrace(frames, CrashReport::kMaxFrames);
    struct timespec now = {};
    const bool hasTime = clock_gettime(CLOCK_REALTIME, &now) == 0;
    const uint32_t pid = uint32_t(getpid());

    const size_t count = frameCount > 0 ? size_t(frameCount) : 0;
    // The record stores addresses as 64-bit values whatever the pointer size, so they are
    // converted into the state's array.
    for (size_t i = 0; i < count; ++i)
        gState.frames[i] = uint64_t(uintptr_t(frames[i]));
    Duroz__CrashReportRecord record = DUROZ__CRASH_REPORT_RECORD__INIT;
    record.version = kVersion;
    record.has_timestamp = hasTime ? 1 : 0;
    record.timestamp = hasTime ? int64_t(now.tv_sec) : 0;
    record.signal = signo;
    record.has_code = 1;
    record.code = info != nullptr ? info->si_code : 0;
    record.has_fault_address = 1;
    record.fault_address = info != nullptr ? uint64_t(uintptr_t(info->si_addr)) : 0;
    record.process_id = pid;
    record.has_process_name = 1;
    record.process_name.len = strlen(gState.processName);
    record.process_name.data = reinterpret_cast<uint8_t*>(gState.processName);
    record.n_frames = count;
    record.frames = gState.frames;
    record.frame_count = uint32_t(count);
    const size_t size = duroz__crash_report_record__get_packed_size(&record);
    // LargestReportSize makes this hold for the fields set above; packing does not check the
    // buffer's size itself.
    if (size > gState.bufferSize)
        return;
    duroz__crash_report_record__pack(&record, gState.buffer);

    // The 64 extra bytes hold the file name: a slash, up to 20 digits, a dash, up to 10 digits and
    // the seven bytes of ".crash" with its terminator, 39 in all. Time 1700000000 and process 4242
    // give "1700000000-4242.crash".
    char path[kMaxPath + 64];
    memcpy(path, gState.folder, gState.folderLength);
    char* name = path + gState.folderLength;
    *name++ = '/';
    name = PutDecimal(name, hasTime ? uint64_t(now.tv_sec) : 0);
    *name++ = '-';
    name = PutDecimal(name, pid);
    memcpy(name, ".crash", 7);
    // O_EXCL makes the open fail when the name exists, so an earlier report is not overwritten.
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    WriteAll(fd, gState.buffer, size);
    close(fd);
}

// The signal being handled is blocked until the handler returns, so the raise at the end stays
// pending and acts only then. A different signal from inside the writer enters here again, finds
// the flag set and goes straight to its own raise.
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
    // Cuts the path at each slash and at its end, making one level at a time: "/a/b" makes "/a"
    // and then "/a/b". Starting at 1 keeps a leading slash from giving an empty path.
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
    // mkdir also reports EEXIST for a plain file, so the last component is checked to be a folder.
    return stat(folder, &info) == 0 && S_ISDIR(info.st_mode);
}

// Called at installation, so the handler has no file to read. The kernel ends the name with a
// newline, which is cut off; on failure the name is empty.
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
    // Starting from the previous handlers keeps this reporter's own handler from being saved as
    // the previous one. If a later step fails, the reporter stays uninstalled.
    if (gState.installed)
        Uninstall();
    if (folder == nullptr || !MakeFolders(folder))
        return false;
    gState.folderLength = strlen(folder);
    memcpy(gState.folder, folder, gState.folderLength + 1);
    ReadProcessName(gState.processName, sizeof(gState.processName));
    if (gState.buffer == nullptr)
    {
        gState.bufferSize = LargestReportSize();
        gState.buffer = static_cast<uint8_t*>(DUROZ_MALLOC(kMemDefault, gState.bufferSize));
    }
    if (gState.altStack == nullptr)
        gState.altStack = DUROZ_MALLOC(kMemDefault, kAltStackSize);

    // The first backtrace loads the unwinder; the handler must not be the one to load it.
    void* warmUp[1];
    backtrace(warmUp, 1);

    // A stack overflow leaves no room on the normal stack, so the handler needs its own.
    // sigaltstack sets it for the calling thread.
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
            // Undoes the handlers already set, so a failed Install leaves none of them behind.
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

namespace crashreporter_detail
{
void* AllocateForUnpack(void*, size_t size)
{
    return DUROZ_MALLOC_NULL(kMemDefault, size);
}

void FreeForUnpack(void*, void* pointer)
{
    DUROZ_FREE(kMemDefault, pointer);
}
} // namespace crashreporter_detail

bool CrashReport::Parse(const void* bytes, size_t length)
{
    *this = CrashReport();
    if (bytes == nullptr)
        return false;
    // The unpacked record is freed with this same allocator, after its values have been copied
    // out.
    ProtobufCAllocator allocator = {&AllocateForUnpack, &FreeForUnpack, nullptr};
    Duroz__CrashReportRecord* record = duroz__crash_report_record__unpack(&allocator, length, static_cast<const uint8_t*>(bytes));
    if (record == nullptr)
        return false;
    const size_t nameLength = record->has_process_name ? record->process_name.len : 0;
    // The frame limit bounds the copy into m_Frames, and the separate count must agree with the
    // frames actually read. On a mismatch the report stays as the reset at the top left it.
    const bool valid = record->version == kVersion && record->n_frames <= size_t(kMaxFrames) && record->frame_count == record->n_frames &&
                       nameLength <= kMaxProcessName;
    if (valid)
    {
        for (size_t i = 0; i < record->n_frames; ++i)
            m_Frames[i] = record->frames[i];
        m_FrameCount = record->n_frames;
        if (nameLength > 0)
            m_ProcessName.assign(reinterpret_cast<const char*>(record->process_name.data), nameLength);
        m_HasTimestamp = record->has_timestamp != 0;
        m_Timestamp = m_HasTimestamp ? record->timestamp : 0;
        m_Signal = record->signal;
        m_Code = record->has_code ? record->code : 0;
        m_FaultAddress = record->has_fault_address ? record->fault_address : 0;
        m_ProcessId = record->process_id;
    }
    duroz__crash_report_record__free_unpacked(record, &allocator);
    return valid;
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
        // The index is padded to three places and the address to 16 hex digits, so frame 1 at
        // 0xabcdef gives "1   0x0000000000abcdef".
        snprintf(line, sizeof(line), "%-3u 0x%016llx\n", unsigned(i), (unsigned long long)m_Frames[i]);
        text += line;
    }
    return text;
}
