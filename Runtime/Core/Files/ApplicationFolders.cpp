#include "Runtime/Core/Files/ApplicationFolders.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"
#include "Platform/Foundation/SystemFolders.h"

namespace
{
    core::string gDataFolderAskedFor;

    // Leaves nothing for the static destructors to free after the memory manager's last
    // maintenance.
    void ForgetDataFolderAskedFor()
    {
        core::string().swap(gDataFolderAskedFor);
    }
    RegisterRuntimeInitializeAndCleanup gDataFolderAskedForCleanup(nullptr, ForgetDataFolderAskedFor);

    core::string ExistingUserFolder(SystemFolders::Folder which)
    {
        core::string folder = SystemFolders::Get(which);
        if (folder.empty())
            return folder;
        if (!CreateDirectoryWithParents(folder))
            return core::string();
        return folder;
    }
}

const core::string& GetApplicationFolder()
{
    static const core::string folder = SystemFolders::Get(SystemFolders::kPackage);
    return folder;
}

core::string GetDataFolder()
{
    if (!gDataFolderAskedFor.empty())
        return gDataFolderAskedFor;
    return AppendPathName(GetApplicationFolder(), "Data");
}

void SetDataFolder(const core::string& folder)
{
    gDataFolderAskedFor = folder;
}

bool IsDataFolderSet()
{
    return !gDataFolderAskedFor.empty();
}

core::string GetRawDataFolder()
{
    return AppendPathName(GetDataFolder(), "Raw");
}

core::string GetPersistentDataPath()
{
    return ExistingUserFolder(SystemFolders::kDocuments);
}

core::string GetTemporaryCachePath()
{
    return ExistingUserFolder(SystemFolders::kCaches);
}
