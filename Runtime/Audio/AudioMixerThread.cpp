/*
 * Attaches a callback's thread to the scripting runtime for one scope and hands kit result codes
 * to the audio manager.
 */
#include "Runtime/Audio/AudioMixerThread.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Mono/Host/ScriptingRuntime.h"

MixerCallbackAttachment::MixerCallbackAttachment(MonoDomain* domain)
    : m_Attached(false)
    , m_Usable(true)
{
    if (Thread::CurrentThreadIsMainThread() || !IsScriptingRuntimeInitialized())
        return;
    m_Attached = AcquireScriptingThreadAttachment(domain != nullptr ? domain : GetScriptingRootDomain()) != nullptr;
    // The early return leaves this true with nothing to release, also when the runtime is not
    // initialized.
    m_Usable = m_Attached;
}

MixerCallbackAttachment::~MixerCallbackAttachment()
{
    if (m_Attached)
        ReleaseScriptingThreadAttachment();
}

void ReportAudioKitError(int result)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->ReportError("", result);
}
