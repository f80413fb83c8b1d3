#include "Runtime/Core/Files/EngineDataFolder.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"

namespace
{
    core::string gDataFolder;

    void ForgetDataFolder()
    {
        core::string().swap(gDataFolder);
    }

    RegisterRuntimeInitializeAndCleanup gDataFolderCleanup(nullptr, ForgetDataFolder);
}

void SetEngineDataFolder(const core::string& path)
{
    gDataFolder = path;
}

const core::string& GetEngineDataFolder()
{
    return gDataFolder;
}

core::string MakeDataFolderPath(const core::string& path)
{
    if (IsAbsolutePath(path) || gDataFolder.empty())
        return MakeAbsolutePath(path);
    return MakeAbsolutePath(AppendPathName(gDataFolder, path));
}
