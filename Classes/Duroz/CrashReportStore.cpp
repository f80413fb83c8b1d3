/*
 * Gives access to the crash reports in one folder, using plain directory and file calls. The names
 * that GetCrashReports lists serve as the identifiers for reading and removing, and both of those
 * check the identifier before it becomes part of a path. Nothing is cached, so each call sees the
 * folder as it is at that moment.
 */
#include "Classes/Duroz/CrashReportStore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include "Platform/CrashReporter/CrashReporter.h"
#include "Platform/Foundation/SystemFolders.h"
#include "Runtime/Core/Utility/LogAssert.h"

namespace crashreportstore_detail
{
// A file name of the folder: no separator, not the folder itself or its parent.
bool IsReportIdentifier(const char* identifier)
{
    // An empty name would make the path the folder itself, and a slash could lead into a subfolder
    // or out of the folder.
    if (identifier == nullptr || identifier[0] == '\0' || strchr(identifier, '/') != nullptr)
        return false;
    return strcmp(identifier, ".") != 0 && strcmp(identifier, "..") != 0;
}

bool ReadReportFile(const core::string& path, std::vector<uint8_t, stl_allocator<uint8_t, kMemFile>>& bytes)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    struct stat info;
    // Opening a directory for reading can succeed, so the file type is checked before the size is
    // used.
    bool ok = fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
    if (ok)
    {
        bytes.resize(size_t(info.st_size));
        // An empty file counts as read, which leaves the verdict on it to the parser. A short read
        // is a failure.
        ok = bytes.empty() || fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    fclose(file);
    return ok;
}
} // namespace crashreportstore_detail

using namespace crashreportstore_detail;

core::string GetCrashReportFolder()
{
    return SystemFolders::Get(SystemFolders::kCaches) + "/CrashReports";
}

bool InstallCrashReporter()
{
    return CrashReporter::Install(GetCrashReportFolder().c_str());
}

CrashReportList GetCrashReports()
{
    CrashReportList names;
    DIR* folder = opendir(GetCrashReportFolder().c_str());
    if (folder == nullptr)
        return names;
    while (const dirent* entry = readdir(folder))
    {
        // Entries are not filtered by type, so a subfolder is listed too.
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
            names.push_back(entry->d_name);
    }
    closedir(folder);
    std::sort(names.begin(), names.end());
    return names;
}

bool GetCrashReportData(const char* identifier, double& time, core::string& text)
{
    std::vector<uint8_t, stl_allocator<uint8_t, kMemFile>> bytes;
    CrashReport report;
    // The order matters: the identifier is checked before a path is built from it, and only a file
    // read in full is parsed. The outputs are assigned after all three steps, so a failure leaves
    // them alone.
    if (!IsReportIdentifier(identifier) || !ReadReportFile(GetCrashReportFolder() + "/" + identifier, bytes) ||
        !report.Parse(bytes.data(), bytes.size()))
    {
        PrintToConsole("CrashReporter: failed to init crash report\n");
        return false;
    }
    text = report.GetText(CrashReport::kTextFormatStandard);
    // The fraction is dropped, not rounded: 12.9 would become 12.
    time = report.HasTimestamp() ? std::trunc(double(report.GetTimestamp())) : 0.0;
    return true;
}

bool RemoveCrashReport(const char* identifier)
{
    if (!IsReportIdentifier(identifier))
        return false;
    return unlink((GetCrashReportFolder() + "/" + identifier).c_str()) == 0;
}
