#include "Platform/Foundation/SystemFolders.h"
#include <cstdlib>
#include <unistd.h>
#include <climits>

namespace
{
    bool gOverridden = false;
    core::string gOverrides[SystemFolders::kFolderCount];
    core::string gPackageFolder;

    core::string ExecutableFolder()
    {
        char path[PATH_MAX];
        ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
        if (length <= 0)
            return core::string();
        core::string result(path, length);
        size_t slash = result.rfind('/');
        if (slash == core::string::npos)
            return core::string();
        result.resize(slash == 0 ? 1 : slash);
        return result;
    }

    // The user's home for this application: its data folder under the XDG data home.
    core::string UserHome()
    {
        const char* dataHome = getenv("XDG_DATA_HOME");
        core::string base;
        if (dataHome != nullptr && dataHome[0] == '/')
            base = dataHome;
        else
        {
            const char* home = getenv("HOME");
            if (home == nullptr || home[0] != '/')
                return core::string();
            base = home;
            base += "/.local/share";
        }
        return base + "/Duroz";
    }

    core::string SystemAnswer(SystemFolders::Folder folder)
    {
        if (folder == SystemFolders::kPackage)
            return gPackageFolder.empty() ? ExecutableFolder() : gPackageFolder;
        core::string home = UserHome();
        if (home.empty())
            return home;
        switch (folder)
        {
            case SystemFolders::kDocuments: return home + "/Documents";
            case SystemFolders::kLibrary: return home + "/Library";
            case SystemFolders::kCaches: return home + "/Library/Caches";
            case SystemFolders::kHome: return home;
            default: return core::string();
        }
    }
}

core::string SystemFolders::Get(Folder folder)
{
    if (folder < 0 || folder >= kFolderCount)
        return core::string();
    if (gOverridden)
        return gOverrides[folder];
    return SystemAnswer(folder);
}

void SystemFolders::SetPackageFolder(const char* path)
{
    gPackageFolder = path != nullptr ? path : "";
}

void SystemFolders::SetRootForTesting(const char* root)
{
    core::string base(root != nullptr ? root : "");
    gOverrides[kPackage] = base + "/App";
    gOverrides[kDocuments] = base + "/Documents";
    gOverrides[kLibrary] = base + "/Library";
    gOverrides[kCaches] = base + "/Library/Caches";
    gOverrides[kHome] = base;
    gOverridden = true;
}

void SystemFolders::SetFolderForTesting(Folder folder, const char* path)
{
    if (folder < 0 || folder >= kFolderCount)
        return;
    if (!gOverridden)
    {
        for (int i = 0; i < kFolderCount; ++i)
            gOverrides[i] = SystemAnswer(static_cast<Folder>(i));
        gOverridden = true;
    }
    gOverrides[folder] = path != nullptr ? path : "";
}

void SystemFolders::ResetForTesting()
{
    gOverridden = false;
    for (int i = 0; i < kFolderCount; ++i)
        gOverrides[i].clear();
}

core::string GetLibraryFolderPath()
{
    return SystemFolders::Get(SystemFolders::kLibrary);
}
