#include "Runtime/Core/Files/ApplicationFolders.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Platform/Foundation/SystemFolders.h"

namespace
{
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
    return AppendPathName(GetApplicationFolder(), "Data");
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
