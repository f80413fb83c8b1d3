/*
 * Runs a behaviour's script method over audio blocks as a DSP unit of the kit. The constructor
 * subscribes to the behaviour's events and tries to make the unit, whose user data points back at
 * the filter. The mixer thread then enters through Read, which attaches to the script domain and
 * lets Process copy the block in pieces through a script array and back. A test can replace the
 * managed call with a plain function. Destroying the behaviour deletes the filter, which stops a
 * source playing it and releases the unit.
 */
#include "Runtime/Audio/AudioCustomFilter.h"
#include <cstring>
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioMixerThread.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/ScriptBufferPool.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Host/MonoScriptCache.h"
#include "Runtime/Mono/Host/ScriptingInvocation.h"
#include "Runtime/Mono/Host/ScriptingRuntime.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"

using namespace AudioKit;

namespace
{
    // Atomic because it is set from outside the mixer and loaded in the mixer callback.
    std::atomic<AudioCustomFilter::ScriptFilterFunction> gScriptFilter{ nullptr };

    // A test's stand-in for behaviour code works on this many floats at a time.
    const int kStandInFloats = 4096;
}

AudioCustomFilter::AudioCustomFilter(MonoBehaviour& behaviour)
    : m_ScriptDomain(GetCurrentScriptingDomain())
    , m_DSP(nullptr)
    , m_Behaviour(&behaviour)
    , m_Busy(false)
    , m_PlayingSource(nullptr)
{
    // The fields are already initialised at this point, which matters because the unit made next
    // can be called from the mixer thread. If no unit can be made yet, m_DSP stays null and a
    // later GetOrCreateDSP tries again.
    behaviour.AddEvent(&AudioCustomFilter::OnBehaviourEvent, this);
    GetOrCreateDSP();
}

AudioCustomFilter::~AudioCustomFilter()
{
    ReleaseDSP();
    if (m_Behaviour != nullptr)
        m_Behaviour->RemoveEvent(&AudioCustomFilter::OnBehaviourEvent, this);
}

void AudioCustomFilter::OnBehaviourEvent(void* userData, Object*, int eventType)
{
    // Other events of the behaviour are ignored; only its coming destruction ends the filter.
    if (eventType != kObjectEventWillDestroy)
        return;
    AudioCustomFilter* filter = static_cast<AudioCustomFilter*>(userData);
    // The behaviour releases its event entries itself.
    filter->m_Behaviour->SetAudioCustomFilter(nullptr);
    // With this null, the destructor run by the delete below skips RemoveEvent.
    filter->m_Behaviour = nullptr;
    // The DSP goes first, under the mixer's lock, so no callback still reads the behaviour.
    filter->ReleaseDSP();
    DUROZ_DELETE(filter, kMemAudio);
}

DSP* AudioCustomFilter::GetOrCreateDSP()
{
    if (m_DSP != nullptr)
        return m_DSP;
    AudioManager* manager = GetAudioManagerPtr();
    // The behaviour is needed too, since its enabled state decides the bypass below.
    if (manager == nullptr || manager->GetSystem() == nullptr || m_Behaviour == nullptr)
        return nullptr;
    DSPDescription description;
    strncpy(description.name, "Script filter", sizeof(description.name) - 1);
    description.read = &AudioCustomFilter::Read;
    // Read and FromDSP both get back to this object through the user data, so the filter has to
    // outlive the unit.
    description.userData = this;
    DSP* created = nullptr;
    if (!manager->ReportError("", manager->GetSystem()->CreateDSP(description, &created)))
        return nullptr;
    m_DSP = created;
    m_DSP->SetBypass(!m_Behaviour->GetEnabled());
    return m_DSP;
}

void AudioCustomFilter::ReleaseDSP()
{
    // The source is stopped while the unit still exists, then forgotten, so a second call does not
    // stop it again.
    if (m_PlayingSource != nullptr)
        m_PlayingSource->Stop(true);
    m_PlayingSource = nullptr;
    ReleaseWaitingForMixer(m_DSP);
}

AudioCustomFilter* AudioCustomFilter::FromDSP(DSP* dsp)
{
    int type = -1;
    void* userData = nullptr;
    // Units made from a description report the unknown type, while built-in effects report their
    // own. The cast below relies on such units carrying an AudioCustomFilter as user data.
    if (dsp == nullptr || dsp->GetType(&type) != kOk || type != kDSPTypeUnknown || dsp->GetUserData(&userData) != kOk)
        return nullptr;
    return static_cast<AudioCustomFilter*>(userData);
}

void AudioCustomFilter::SetScriptFilterFunction(ScriptFilterFunction function)
{
    gScriptFilter.store(function);
}

int AudioCustomFilter::Read(DSPState* state, const float* in, float* out, uint32_t length, int inChannels, int outChannels)
{
    AudioCustomFilter* filter = static_cast<AudioCustomFilter*>(state != nullptr ? state->userData : nullptr);
    // A disabled behaviour leaves the output buffer untouched and still reports success to the
    // kit.
    if (filter == nullptr || filter->m_Behaviour == nullptr || !filter->m_Behaviour->GetEnabled() || in == nullptr || out == nullptr)
        return kOk;
    const int channels = inChannels < outChannels ? inChannels : outChannels;
    if (channels <= 0 || length == 0)
        return kOk;
    // Raised for the whole time script code may run, so IsBusy can tell other threads about it.
    filter->m_Busy.store(true);
    {
        // The inner scope ends the attachment before the busy flag drops. The domain is the one
        // current when the filter was constructed, not one looked up on the mixer thread.
        MixerCallbackAttachment attachment(filter->m_ScriptDomain);
        if (attachment.Usable() || gScriptFilter.load() != nullptr)
            filter->Process(in, out, length, channels);
    }
    filter->m_Busy.store(false);
    return kOk;
}

bool AudioCustomFilter::Process(const float* in, float* out, uint32_t frames, int channels)
{
    // Loaded once, so every piece of the block goes through the same function even if it is
    // swapped meanwhile.
    if (ScriptFilterFunction function = gScriptFilter.load())
    {
        float piece[kStandInFloats];
        // Rounded down to whole frames: with 2 channels a piece is 2048 frames, so 5000 frames run
        // as 2048, 2048 and 904. With 6 channels it is 682 frames, or 4092 floats. More channels
        // than floats gives 0, and the loop is skipped.
        const uint32_t perPiece = (uint32_t)(kStandInFloats / channels);
        for (uint32_t done = 0; done < frames && perPiece > 0;)
        {
            const uint32_t count = frames - done < perPiece ? frames - done : perPiece;
            const size_t floats = (size_t)count * (size_t)channels;
            memcpy(piece, in + (size_t)done * (size_t)channels, floats * sizeof(float));
            // Script code works on a copy, so a piece it rejects leaves its part of the output as
            // it was.
            if (function(*m_Behaviour, piece, (int)count, channels))
                memcpy(out + (size_t)done * (size_t)channels, piece, floats * sizeof(float));
            done += count;
        }
        return true;
    }
    AudioManager* manager = GetAudioManagerPtr();
    ScriptingMethod* method = m_Behaviour->GetMethod(kSlotAudioFilterRead);
    MonoObject* instance = m_Behaviour->GetInstance();
    if (manager == nullptr || method == nullptr || instance == nullptr)
        return false;
    ScriptBufferPool& pool = manager->GetScriptBufferPool();
    // A block longer than the pool's array is served in pieces of whole frames.
    const uint32_t perPiece = (uint32_t)(pool.GetFilterArrayLimit() / channels);
    for (uint32_t done = 0; done < frames && perPiece > 0;)
    {
        const uint32_t count = frames - done < perPiece ? frames - done : perPiece;
        const size_t floats = (size_t)count * (size_t)channels;
        MonoArray* array = pool.TakeFilterArray((int)floats);
        // Pieces already finished stay in the output; the rest of the block is not written.
        if (array == nullptr)
            return false;
        float* samples = reinterpret_cast<float*>(ScriptingArrayElementAddressSized(array, (int)sizeof(float), 0));
        memcpy(samples, in + (size_t)done * (size_t)channels, floats * sizeof(float));
        ScriptingInvocation invocation(method);
        invocation.object = instance;
        invocation.logContext = m_Behaviour->GetInstanceID();
        invocation.arguments.AddArray(array);
        invocation.arguments.AddInt(channels);
        MonoException* exception = nullptr;
        invocation.Invoke(&exception);
        // An exception costs only this piece; the loop goes on with the next one.
        if (exception == nullptr)
            memcpy(out + (size_t)done * (size_t)channels, samples, floats * sizeof(float));
        done += count;
    }
    return true;
}
