// Device queries for behaviour code: whether a URL has an application to open it, and the free
// storage under the application's Library folder.
#include "Plugins/Device/SysDevice.h"
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <sys/statvfs.h>
#include "Platform/Application/ExternalURL.h"
#include "Platform/Foundation/SystemFolders.h"
#include "Plugins/PluginStrings.h"

namespace
{
    std::atomic<bool> s_FreeSizeOverridden(false);
    std::atomic<int64_t> s_FreeSizeForTesting(0);
}

void SetSysDeviceFreeSizeForTesting(int64_t bytes)
{
    s_FreeSizeForTesting = bytes;
    s_FreeSizeOverridden = true;
}

void ResetSysDeviceFreeSizeForTesting()
{
    s_FreeSizeOverridden = false;
}

extern "C" bool _SysDevice_CanOpenURL(const char* url)
{
    core::string text;
    return ReadUtf8Argument(url, text) && CanOpenExternalURL(text.c_str());
}

// 0 when the file system's attributes cannot be read.
extern "C" int64_t _SysDevice_GetFreeSize()
{
    if (s_FreeSizeOverridden)
        return s_FreeSizeForTesting;
    core::string library = GetLibraryFolderPath();
    if (library.size() > 0 && library[0] == '~')
    {
        const char* home = getenv("HOME");
        library = core::string(home != nullptr ? home : "") + library.substr(1);
    }
    struct statvfs attributes;
    if (library.empty() || statvfs(library.c_str(), &attributes) != 0)
        return 0;
    return int64_t(uint64_t(attributes.f_bavail) * uint64_t(attributes.f_frsize));
}
