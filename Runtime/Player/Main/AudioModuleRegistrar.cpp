// The audio module's registrar: its two callbacks in the module table, then the module itself in
// the IAudio slot.
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Player/Main/EngineModules.h"

void RegisterAudioModule()
{
    RegisterEngineModule(EngineModule{ &RegisterAudioClasses, &RegisterAudioInternalCalls });
    InstallAudioModule();
}
