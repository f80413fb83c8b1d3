// What engine code does around the kit's mixer thread, which calls the engine back with the
// mixer's lock held: the rolloff, the PCM readers and the script filters, some of which run
// behaviour code.
#pragma once

#include "Runtime/Mono/Host/MonoTypes.h"
#include "Runtime/Mono/Host/ScriptingThreadAttachment.h"

// A kit callback on a thread other than the main one attaches it to the runtime for the call
// (the main thread is attached already). When no slot is free the managed call is skipped.
class MixerCallbackAttachment
{
public:
    explicit MixerCallbackAttachment(MonoDomain* domain);
    ~MixerCallbackAttachment();
    bool Usable() const { return m_Usable; }

private:
    MixerCallbackAttachment(const MixerCallbackAttachment&) = delete;
    MixerCallbackAttachment& operator=(const MixerCallbackAttachment&) = delete;
    bool m_Attached;
    bool m_Usable;
};

// Stopping a channel or releasing a group, DSP or reverb takes the mixer's lock, so that no
// callback still reads what the caller is about to free. A callback running behaviour code may
// start a collection that waits for every attached thread: the caller waits outside managed
// code meanwhile.
template<class Call>
auto WaitingForMixer(Call call) -> decltype(call())
{
    ScriptingBlockingWait wait;
    return call();
}

// A kit failure logged with the kit's text (through the audio manager, when there is one).
void ReportAudioKitError(int result);

// Releases a kit group, DSP or reverb that way and clears the pointer; a failure is logged.
template<class KitObject>
void ReleaseWaitingForMixer(KitObject*& object)
{
    if (object == nullptr)
        return;
    KitObject* released = object;
    object = nullptr;
    ReportAudioKitError(WaitingForMixer([released] { return (int)released->Release(); }));
}
