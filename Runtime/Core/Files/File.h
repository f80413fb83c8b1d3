// Files over the C library's buffered streams, with an optional retry on open, and the
// whole-file helpers.
#pragma once

#include <cstddef>
#include <cstdio>
#include "Runtime/Core/Utility/CoreString.h"

enum FilePermission
{
    kReadPermission = 0,      // "rb"
    kWritePermission = 1,     // "wb"
    kReadWritePermission = 2, // "r+b"
    kAppendPermission = 3     // "ab"
};

enum FileOpenFlags
{
    kFileOpenNormal = 0,
    kFileOpenQuiet = 1, // no message when the open fails
    kFileOpenRetry = 2  // up to 5 attempts, 0.2 s apart
};

class File
{
public:
    File();
    // Releases the path only; callers close first.
    ~File();

    bool Open(const core::string& path, int permission, int flags = kFileOpenNormal);
    // False when the close failed (data still buffered may be lost then).
    bool Close();

    size_t Read(void* buffer, size_t size);
    size_t ReadAt(int position, void* buffer, size_t size);
    bool Write(const void* data, size_t size);
    bool WriteAt(int position, const void* data, size_t size);

    bool IsOpen() const { return m_File != nullptr; }
    int GetPosition() const { return m_Position; }

private:
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    bool SeekTo(int position);

    // -1 after a failed positioned access, which forces the next one to seek.
    int m_Position;
    core::string m_Path;
    FILE* m_File;
};

// Null when the mode is not one of FilePermission or the file cannot be opened.
FILE* OpenFileStream(const core::string& path, int permission);
// True only when the file holds at least size bytes and size bytes were read from its start.
bool ReadFileIntoBuffer(const core::string& path, void* buffer, int unused, size_t size);
bool ReadFileToString(core::string& out, const core::string& path);
// True only when every byte was written and the file closed cleanly.
bool WriteBytesToFile(const void* data, size_t size, const core::string& path);
// 0 when the file cannot be opened.
size_t GetFileLength(const core::string& path);

// Test control: how File::Open waits between retries (Thread::Sleep unless replaced;
// null restores it).
using FileRetrySleepFunction = void (*)(double seconds);
void SetFileRetrySleepFunction(FileRetrySleepFunction sleep);
