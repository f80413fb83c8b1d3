#include "Runtime/Player/PlayerProcess.h"

int main(int, char**)
{
    PlayerProcessInitialize();
    return 0;
}
