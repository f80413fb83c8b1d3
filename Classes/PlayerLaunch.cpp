#include "Classes/PlayerLaunch.h"
#include "Runtime/Core/Files/ApplicationFolders.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Mono/Host/ScriptingRuntime.h"
#include "Runtime/Player/PlayerInitEngine.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerProcess.h"
#include "Runtime/Player/PlayerState.h"
#include "Runtime/Player/Settings/InputManager.h"

bool LaunchPlayerNoGraphics()
{
    const core::string dataFolder = GetDataFolder();
    const core::string managed = AppendPathName(dataFolder, "Managed");
    ScriptingPathList paths;
    paths.push_back(managed);
    if (!InitializeScriptingRuntime(paths, managed))
    {
        PrintToConsole("mono intialization failed\n");
        return false;
    }
    if (!PlayerInitEngineNoGraphics(dataFolder, GetApplicationFolder()))
    {
        PrintToConsole("engine intialization failed\n");
        return false;
    }
    return true;
}

bool RunPlayerFrame()
{
    PlayerLoop(false, true);
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr || !input->GetQuitRequested())
        return true;
    PlayerCleanup(true, true);
    PlayerProcessCleanup();
    return false;
}
