#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include <sys/stat.h>

namespace
{
    const int kOpenAttempts = 5;
    const double kOpenRetryDelay = 0.2;

    FileRetrySleepFunction gRetrySleep = nullptr;

    void RetrySleep(double seconds)
    {
        if (gRetrySleep != nullptr)
            gRetrySleep(seconds);
        else
            Thread::Sleep(seconds);
    }

    // -1 when the length cannot be told, which includes anything but a regular file (a
    // directory opens for reading but has no byte length).
    long StreamLength(FILE* file)
    {
        struct stat status;
        if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode))
            return -1;
        return static_cast<long>(status.st_size);
    }
}

void SetFileRetrySleepFunction(FileRetrySleepFunction sleep)
{
    gRetrySleep = sleep;
}

FILE* OpenFileStream(const core::string& path, int permission)
{
    static const char* const kModes[] = { "rb", "wb", "r+b", "ab" };
    if (permission < kReadPermission || permission > kAppendPermission)
        return nullptr;
    return fopen(MakeAbsolutePath(path).c_str(), kModes[permission]);
}

File::File()
    : m_Position(0)
    , m_File(nullptr)
{
}

File::~File()
{
}

bool File::Open(const core::string& path, int permission, int flags)
{
    Close();
    m_Path = path;

    int attempts = (flags & kFileOpenRetry) ? kOpenAttempts : 1;
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        if (attempt > 0)
            RetrySleep(kOpenRetryDelay);
        m_File = OpenFileStream(m_Path, permission);
        if (m_File != nullptr)
        {
            m_Position = 0;
            if (permission == kAppendPermission)
                m_Position = static_cast<int>(ftell(m_File));
            return true;
        }
    }

    if (!(flags & kFileOpenQuiet))
    {
        core::string message("Failed to open file at path: ");
        message += m_Path;
        ErrorString(message);
    }
    return false;
}

bool File::Close()
{
    bool closed = true;
    if (m_File != nullptr)
    {
        if (fclose(m_File) != 0)
        {
            core::string message("Closing file ");
            message += m_Path;
            ErrorString(message);
            closed = false;
        }
        m_File = nullptr;
    }
    m_Path.clear();
    return closed;
}

size_t File::Read(void* buffer, size_t size)
{
    if (m_File == nullptr)
    {
        ErrorString("Reading failed because the file was not opened");
        return 0;
    }
    size_t count = fread(buffer, 1, size, m_File);
    if (count != size && ferror(m_File))
        return 0;
    m_Position += static_cast<int>(count);
    return count;
}

bool File::SeekTo(int position)
{
    if (position == m_Position)
        return true;
    if (position < 0 || fseek(m_File, position, SEEK_SET) != 0)
    {
        m_Position = -1;
        return false;
    }
    m_Position = position;
    return true;
}

size_t File::ReadAt(int position, void* buffer, size_t size)
{
    if (m_File == nullptr)
    {
        ErrorString("Reading failed because the file was not opened");
        return 0;
    }
    if (!SeekTo(position))
        return 0;
    size_t count = fread(buffer, 1, size, m_File);
    if (count != size && ferror(m_File))
    {
        m_Position = -1;
        return 0;
    }
    m_Position += static_cast<int>(count);
    return count;
}

bool File::Write(const void* data, size_t size)
{
    if (m_File == nullptr)
    {
        ErrorString("Writing failed because the file was not opened");
        return false;
    }
    if (fwrite(data, 1, size, m_File) != size)
        return false;
    m_Position += static_cast<int>(size);
    return true;
}

bool File::WriteAt(int position, const void* data, size_t size)
{
    if (m_File == nullptr)
    {
        ErrorString("Writing failed because the file was not opened");
        return false;
    }
    if (!SeekTo(position))
        return false;
    if (fwrite(data, 1, size, m_File) != size)
    {
        m_Position = -1;
        return false;
    }
    m_Position += static_cast<int>(size);
    return true;
}

bool ReadFileIntoBuffer(const core::string& path, void* buffer, int, size_t size)
{
    FILE* file = OpenFileStream(path, kReadPermission);
    if (file == nullptr)
        return false;
    long length = StreamLength(file);
    bool read = length >= 0 && static_cast<unsigned long>(length) >= size && fread(buffer, 1, size, file) == size;
    fclose(file);
    return read;
}

bool ReadFileToString(core::string& out, const core::string& path)
{
    FILE* file = OpenFileStream(path, kReadPermission);
    if (file == nullptr)
        return false;
    long length = StreamLength(file);
    if (length < 0)
    {
        fclose(file);
        return false;
    }
    out.resize(static_cast<size_t>(length));
    size_t count = length > 0 ? fread(&out[0], 1, out.size(), file) : 0;
    fclose(file);
    if (count != out.size())
    {
        out.clear();
        return false;
    }
    return true;
}

bool WriteBytesToFile(const void* data, size_t size, const core::string& path)
{
    File file;
    if (!file.Open(path, kWritePermission, kFileOpenNormal))
        return false;
    bool written = file.Write(data, size);
    bool closed = file.Close();
    return written && closed;
}

size_t GetFileLength(const core::string& path)
{
    FILE* file = OpenFileStream(path, kReadPermission);
    if (file == nullptr)
        return 0;
    long length = StreamLength(file);
    fclose(file);
    return length > 0 ? static_cast<size_t>(length) : 0;
}
