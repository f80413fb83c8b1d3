#include "Classes/Duroz/iPhoneWWW.h"
#include "Classes/PlayerLaunch.h"
#include "Platform/Foundation/PlayerCommandLine.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Player/PlayerInitEngine.h"
#include "Runtime/Player/PlayerState.h"

// The WWW transport registers itself with start-up; naming its create function links it in.
__attribute__((used)) static const WWWCreateFunction kWWWTransport = CreateiPhoneWWW;

// Headless: the null graphics device stands for the screen, and frames run back to back until
// behaviour code asks to quit.
int main(int argc, char** argv)
{
    ParsePlayerCommandLine(argc, argv);
    if (!LaunchPlayerNoGraphics())
        return 1;
    if (!PlayerInitEngineGraphics())
    {
        PrintToConsole("engine intialization failed\n");
        return 1;
    }
    PlayerLoadFirstLevel();
    for (;;)
    {
        if (GetPlayerState() == kPlayerRunning && !RunPlayerFrame())
            return 0;
    }
}
