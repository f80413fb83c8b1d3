// The audio internal calls ("RivizAdudiv.AudioSettings", "AudioClip", "AudioListener",
// "Microphone", "AudioSource", "AudioReverbZone" and the six filter classes): their tables, the
// call that registers them (RegisterAudioBindings, ScriptingBindings.h) and what tests use to
// reach a call by its managed name.
#pragma once

#include <cstddef>
#include "Runtime/Mono/Host/ScriptingInternalCalls.h"

struct AudioBindingTable
{
    const ScriptingInternalCall* calls;
    size_t count;
};

// Settings, clips, the listener and the microphone (AudioBindings.cpp).
AudioBindingTable GetAudioBindings();
// Sources (AudioSourceBindings.cpp).
AudioBindingTable GetAudioSourceBindings();
// The six filters and the reverb zone (AudioFilterBindings.cpp).
AudioBindingTable GetAudioFilterBindings();

// Every audio call of the three tables by its managed name; null for an unknown one.
const ScriptingInternalCall* FindAudioBinding(const char* name);

// The native function of an audio call as the type F; null when the name is unknown or the
// call's native type is another.
template<class F>
struct AudioBindingOf;
template<class R, class... A>
struct AudioBindingOf<R(A...)>
{
    using Function = R (*)(A...);
    static Function Find(const char* name)
    {
        const ScriptingInternalCall* call = FindAudioBinding(name);
        if (call == nullptr || call->signature != &ScriptingNativeSignatureOf<R, A...>::kSignature)
            return nullptr;
        return reinterpret_cast<Function>(call->function);
    }
};
