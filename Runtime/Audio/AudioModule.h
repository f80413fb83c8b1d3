// The audio module: the IAudio the player loop and other subsystems call, forwarding to the
// audio manager and to the clips, and the video-texture services the engine reaches through
// the same slot. Its registrar adds the audio classes and installs it.
#pragma once

#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"

class AudioModule : public IAudio
{
public:
    void SetPause(bool pause) override;
    void FixedUpdate() override;
    void Update() override;
    void UpdateVideoTextures() override;
    void StopVideoTextures() override;
    void PauseVideoTextures() override;
    Object* CreateAudioClipFromWWW(WWW& download, bool threeD, bool stream, int audioType) override;
    Object* CreateAudioClipOGGFromWWW(WWW& download) override;
    bool IsFormatSupportedByPlatform(const char* extension) override;
    void* GetOrCreateDSPFromCustomFilter(void* filter) override;
    void* CreateAudioCustomFilter(Object& behaviour) override;
    void* GetDSPFromAudioCustomFilter(void* filter) override;
    void SetBypassOnDSP(void* dsp, bool bypass) override;
    void AudioManagerAwakeFromLoad(int mode) override;
};

// The one module object.
AudioModule& GetAudioModule();
// The module's two engine-module callbacks: the audio classes in their registration order, and
// the internal calls (none of its own yet).
void RegisterAudioClasses(void* argument);
void RegisterAudioInternalCalls();
// The mixer-thread hooks, then the module in the IAudio slot (where it takes over from the
// video-texture services, which it forwards).
void InstallAudioModule();
