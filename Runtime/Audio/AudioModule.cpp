/*
 * Passes the engine's audio calls on to the object that does the work: pause, update and awake
 * calls go to the audio manager and do nothing while there is none, clip and video-texture calls
 * go to static functions, and filter and DSP calls cast untyped pointers back to their types.
 * Installing gives the kit two hooks that keep its mixing thread attached to the scripting
 * runtime, then puts the single module object into the audio slot.
 */
#include "Runtime/Audio/AudioModule.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Host/ScriptingRuntime.h"
#include "Runtime/Mono/Host/ScriptingThreadAttachment.h"
#include "Runtime/Textures/Video/BaseVideoTexture.h"
#include "Runtime/Textures/Video/WebCamTexture.h"

namespace
{
    // The mixing thread of the null and WAV outputs holds one runtime attachment for its life,
    // so that the per-callback attach and release of the clips and filters never detaches it.
    thread_local bool tMixerAttached = false;

    void EnterMixerThread()
    {
        // With no runtime at this moment, or no attachment to be had, the flag stays false and the
        // thread mixes unattached.
        if (IsScriptingRuntimeInitialized())
            tMixerAttached = AcquireScriptingThreadAttachment(GetScriptingRootDomain()) != nullptr;
    }

    void LeaveMixerThread()
    {
        // Releases only what the enter hook acquired on this same thread; clearing the flag makes
        // a second leave do nothing.
        if (tMixerAttached)
            ReleaseScriptingThreadAttachment();
        tMixerAttached = false;
    }

}

void AudioModule::SetPause(bool pause)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetPause(pause);
}

void AudioModule::FixedUpdate()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->FixedUpdate();
}

void AudioModule::Update()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->Update();
}

void AudioModule::UpdateVideoTextures()
{
    BaseVideoTexture::UpdateVideoTextures();
}

void AudioModule::StopVideoTextures()
{
    BaseVideoTexture::StopVideoTextures();
}

void AudioModule::PauseVideoTextures()
{
    BaseVideoTexture::PauseVideoTextures();
}

Object* AudioModule::CreateAudioClipFromWWW(WWW& download, bool threeD, bool stream, int audioType)
{
    return AudioClip::CreateFromDownload(download, threeD, stream, audioType);
}

Object* AudioModule::CreateAudioClipOGGFromWWW(WWW& download)
{
    return AudioClip::CreateFromDownloadedBytes(download);
}

bool AudioModule::IsFormatSupportedByPlatform(const char* extension)
{
    return AudioClip::IsFormatSupportedByPlatform(extension);
}

void* AudioModule::GetOrCreateDSPFromCustomFilter(void* filter)
{
    // The cast from void* is unchecked, so the pointer must be one that CreateAudioCustomFilter
    // returned.
    return filter != nullptr ? static_cast<AudioCustomFilter*>(filter)->GetOrCreateDSP() : nullptr;
}

void* AudioModule::CreateAudioCustomFilter(Object& behaviour)
{
    // The type test has to precede the static_cast below; an object of another class gets null.
    // The module keeps no pointer to the filter it returns.
    if (!behaviour.IsDerivedFrom<MonoBehaviour>())
        return nullptr;
    return DUROZ_NEW(AudioCustomFilter, kMemAudio)(static_cast<MonoBehaviour&>(behaviour));
}

void* AudioModule::GetDSPFromAudioCustomFilter(void* filter)
{
    return filter != nullptr ? static_cast<AudioCustomFilter*>(filter)->GetDSP() : nullptr;
}

void AudioModule::SetBypassOnDSP(void* dsp, bool bypass)
{
    // Null is accepted, so a null result of the two DSP getters can be passed straight in.
    if (dsp != nullptr)
        static_cast<AudioKit::DSP*>(dsp)->SetBypass(bypass);
}

void AudioModule::AudioManagerAwakeFromLoad(int mode)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AwakeFromLoad((AwakeFromLoadMode)mode);
}

AudioModule& GetAudioModule()
{
    // Built on the first call and never moved, so the pointer stored in the slot stays valid until
    // static objects are destroyed.
    static AudioModule module;
    return module;
}

void RegisterAudioInternalCalls()
{
}

void RegisterAudioClasses(void*)
{
    // The order does not run from base to derived: AudioListener precedes its base AudioBehaviour,
    // and AudioLowPassFilter precedes AudioFilter.
    RegisterObjectClassRTTI<AudioManager>();
    RegisterObjectClassRTTI<AudioListener>();
    RegisterObjectClassRTTI<AudioSource>();
    RegisterObjectClassRTTI<AudioClip>();
    RegisterObjectClassRTTI<AudioBehaviour>();
    RegisterObjectClassRTTI<AudioReverbFilter>();
    RegisterObjectClassRTTI<AudioHighPassFilter>();
    RegisterObjectClassRTTI<AudioChorusFilter>();
    RegisterObjectClassRTTI<AudioReverbZone>();
    RegisterObjectClassRTTI<AudioEchoFilter>();
    RegisterObjectClassRTTI<AudioLowPassFilter>();
    RegisterObjectClassRTTI<AudioDistortionFilter>();
    RegisterObjectClassRTTI<AudioFilter>();
    RegisterObjectClassRTTI<WebCamTexture>();
}

void InstallAudioModule()
{
    // The hooks carry no object; what enter did reaches leave through the thread-local flag alone.
    AudioKit::SetMixerThreadHooks(&EnterMixerThread, &LeaveMixerThread);
    SetIAudio(&GetAudioModule());
}
