#include "Classes/Duroz/iPhoneWWW.h"
#include "Runtime/Player/PlayerProcess.h"

// The WWW transport registers itself with start-up; naming its create function links it in.
__attribute__((used)) static const WWWCreateFunction kWWWTransport = CreateiPhoneWWW;

int main(int, char**)
{
    PlayerProcessInitialize();
    return 0;
}
