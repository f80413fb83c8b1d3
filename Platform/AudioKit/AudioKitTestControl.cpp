/*
 * Keeps one process-wide state that plays the part of the audio hardware: lists of drivers,
 * refused speaker modes and failures to inject. The kit's own calls read it through the functions
 * in AudioKit and log sound creations into it, while AudioKitTestControl sets it and takes the
 * log. The remaining functions work on one given system instead, under that system's lock, to mix
 * without an output, capture the mix and copy out internal values. The shared state does not
 * belong to a system, so what is set stays until it is used up, replaced or Reset.
 */
#include "Platform/AudioKit/AudioKitTestControl.h"
#include <map>
#include <mutex>
#include "Platform/AudioKit/AudioKitInternal.h"

namespace
{
    // A count above zero is the number of calls still to fail; zero or less fails them until Reset
    // or a new FailCalls.
    struct Failure
    {
        int result;
        int count;
    };

    struct TestState
    {
        // Kit methods such as SetOutput ask for failures while they hold the system's lock. The
        // order is therefore system lock first, this one second; taking a system lock while
        // holding this one could deadlock.
        std::mutex lock;
        // The starting device is one stereo output, with no recording driver. Reset repeats these
        // values, so change both together.
        std::vector<AudioKit::OutputDriverConfig> outputs = { { "Default Output", AudioKit::kCapsOutputFormatPCM16, AudioKit::kSpeakerModeStereo, 8000, 192000 } };
        std::vector<AudioKit::RecordDriverConfig> records;
        std::vector<int> refusedModes;
        std::map<std::string, Failure> failures;
        uint32_t lockOverrun = 0;
        std::vector<AudioKitTestControl::CreateRecord> creations;
    };

    TestState& State()
    {
        // Built at the first call, so it is ready even for static objects of other files, and
        // built once if several threads arrive together.
        static TestState state;
        return state;
    }

    // The cast is unchecked: the pointer must be a system made by System::Create.
    AudioKit::SystemImpl* Impl(AudioKit::System* system) { return static_cast<AudioKit::SystemImpl*>(system); }
}

namespace AudioKit
{
    const std::vector<OutputDriverConfig>& ConfiguredOutputDrivers() { return State().outputs; }
    const std::vector<RecordDriverConfig>& ConfiguredRecordDrivers() { return State().records; }

    bool IsSpeakerModeRefused(int speakerMode)
    {
        TestState& state = State();
        std::lock_guard<std::mutex> guard(state.lock);
        for (int mode : state.refusedModes)
        {
            if (mode == speakerMode)
                return true;
        }
        return false;
    }

    // Answers the failure set for this operation, or kOk, and counts it down. With a count of 2
    // the first call leaves 1, the second removes the entry, and the third gets kOk.
    int InjectedFailure(const char* operation)
    {
        TestState& state = State();
        std::lock_guard<std::mutex> guard(state.lock);
        // With nothing to inject, this avoids building a std::string for the lookup on each kit
        // call.
        if (state.failures.empty())
            return kOk;
        std::map<std::string, Failure>::iterator found = state.failures.find(operation);
        if (found == state.failures.end())
            return kOk;
        // Copied first, because the erase below makes the iterator invalid.
        const int result = found->second.result;
        if (found->second.count > 0 && --found->second.count == 0)
            state.failures.erase(found);
        return result;
    }

    void RecordCreation(uint32_t mode, const CreateSoundInfo* info, int result, Sound* sound)
    {
        AudioKitTestControl::CreateRecord record = {};
        record.mode = mode;
        // Without info the fields stay zero from the initialiser above, and the creation is logged
        // all the same, failed ones included.
        if (info != nullptr)
        {
            record.suggestedType = info->suggestedSoundType;
            record.audioQueuePolicy = info->audioQueuePolicy;
            record.length = info->length;
            record.fileOffset = info->fileOffset;
            record.decodeBufferSize = info->decodeBufferSize;
            record.fileCallbacks = info->fileOpen != nullptr;
            record.pcmCallbacks = info->pcmRead != nullptr;
        }
        record.result = result;
        // Asked before the state's lock is taken: std::mutex is not recursive, so a kit call that
        // looks for an injected failure inside it would hang.
        if (sound != nullptr)
            sound->GetFormat(&record.type, nullptr, nullptr, nullptr);
        TestState& state = State();
        std::lock_guard<std::mutex> guard(state.lock);
        // A bound, for processes that make sounds without ever reading the log.
        if (state.creations.size() >= 4096)
            state.creations.erase(state.creations.begin());
        state.creations.push_back(record);
    }

    // Reading sets the value back to zero, so one ForceLockOverrun affects a single taker.
    uint32_t TakeForcedLockOverrun()
    {
        TestState& state = State();
        std::lock_guard<std::mutex> guard(state.lock);
        const uint32_t extra = state.lockOverrun;
        state.lockOverrun = 0;
        return extra;
    }
}

namespace AudioKitTestControl
{
    // Puts back the starting devices and forgets the rest of the shared state. Systems that
    // already exist are not touched.
    void Reset()
    {
        TestState& state = State();
        std::lock_guard<std::mutex> guard(state.lock);
        state.outputs = { { "Default Output", AudioKit::kCapsOutputFormatPCM16, AudioKit::kSpeakerModeStereo, 8000, 192000 } };
        state.records.clear();
        state.refusedModes.clear();
        state.failures.clear();
        state.lockOverrun = 0;
        state.creations.clear();
    }

    std::vector<CreateRecord> TakeCreateLog()
    {
        TestState& state = State();
        std::lock_guard<std::mutex> guard(state.lock);
        std::vector<CreateRecord> taken;
        // The swap hands over the whole log and leaves it empty under one lock, so no record is
        // lost or given twice.
        taken.swap(state.creations);
        return taken;
    }

    void SetOutputDrivers(const std::vector<OutputDriver>& drivers)
    {
        TestState& state = State();
        std::lock_guard<std::mutex> guard(state.lock);
        // Replaces the whole list. An empty one makes Init answer kErrOutputInit, unless the
        // output type is no sound.
        state.outputs = drivers;
    }

    void SetRecordDrivers(const std::vector<RecordDriver>& drivers)
    {
        TestState& state = State();
        std::lock_guard<std::mutex> guard(state.lock);
        state.records = drivers;
    }

    void RefuseSpeakerMode(int speakerMode)
    {
        TestState& state = State();
        std::lock_guard<std::mutex> guard(state.lock);
        // Modes add up until Reset; a mode added twice does no harm, as the search stops at the
        // first match. SetSpeakerMode then answers kErrInvalidSpeaker.
        state.refusedModes.push_back(speakerMode);
    }

    // The operation must be spelled exactly as the kit method passes it, such as "SetDriver";
    // another spelling has no effect. A second call for the same name replaces the result and the
    // count.
    void FailCalls(const char* operation, int result, int count)
    {
        TestState& state = State();
        std::lock_guard<std::mutex> guard(state.lock);
        state.failures[operation] = Failure{ result, count };
    }

    void ForceLockOverrun(uint32_t extraBytes)
    {
        TestState& state = State();
        std::lock_guard<std::mutex> guard(state.lock);
        // The latest value replaces one not yet taken; the two are not added.
        state.lockOverrun = extraBytes;
    }

    int FireDeviceListChanged(AudioKit::System* system)
    {
        AudioKit::SystemImpl* s = Impl(system);
        AudioKit::SystemCallback callback = nullptr;
        {
            // The callback is copied under the lock but called after it is released, so it does
            // not run with the system locked.
            Mutex::AutoLock guard(s->lock);
            callback = s->callback;
        }
        return callback != nullptr ? callback(system, AudioKit::kSystemCallbackDeviceListChanged, nullptr, nullptr) : AudioKit::kOk;
    }

    // Moves the mix forward by the given frames on the caller's thread, with no output buffer. The
    // lock is held until the last step, so other calls that need it wait.
    void MixFrames(AudioKit::System* system, uint64_t frames)
    {
        AudioKit::SystemImpl* s = Impl(system);
        Mutex::AutoLock guard(s->lock);
        if (!s->initialised)
            return;
        while (frames > 0)
        {
            // Mix takes a 32-bit count, so larger requests are split. 600000000 frames become two
            // steps of 268435456 and one of 63129088.
            const uint32_t step = frames > 0x10000000u ? 0x10000000u : (uint32_t)frames;
            s->Mix(nullptr, step);
            frames -= step;
        }
    }

    void SetCapture(AudioKit::System* system, bool capture)
    {
        AudioKit::SystemImpl* s = Impl(system);
        Mutex::AutoLock guard(s->lock);
        s->capturing = capture;
        // Turning capture off throws away samples not yet taken, so call TakeCapture first.
        // Turning it on keeps what is there.
        if (!capture)
            s->captured.clear();
    }

    std::vector<float> TakeCapture(AudioKit::System* system)
    {
        AudioKit::SystemImpl* s = Impl(system);
        Mutex::AutoLock guard(s->lock);
        std::vector<float> out(s->captured.begin(), s->captured.end());
        // Only the samples are removed; capturing stays as it was, so repeated calls give
        // successive pieces.
        s->captured.clear();
        return out;
    }

    int MixChannels(AudioKit::System* system)
    {
        AudioKit::SystemImpl* s = Impl(system);
        Mutex::AutoLock guard(s->lock);
        // Worked out by Init and not cleared by Close, so after Close it still answers the last
        // value.
        return s->mixChannels;
    }

    InitRecord Inspect(AudioKit::System* system)
    {
        AudioKit::SystemImpl* s = Impl(system);
        Mutex::AutoLock guard(s->lock);
        // One lock covers all the fields, so they belong to the same moment. Before Init the
        // settings already show what the setters stored.
        InitRecord record;
        record.initialised = s->initialised;
        record.maximumChannels = s->maximumChannels;
        record.flags = s->initFlags;
        record.platformData = s->platformData;
        record.streamBufferSize = s->streamBufferSize;
        record.streamBufferUnit = s->streamBufferUnit;
        record.speakerMode = s->speakerMode;
        record.outputType = s->outputType;
        record.dspLength = s->dspLength;
        record.dspCount = s->dspCount;
        record.sampleRate = s->sampleRate;
        return record;
    }

    int SoundCount(AudioKit::System* system)
    {
        AudioKit::SystemImpl* s = Impl(system);
        Mutex::AutoLock guard(s->lock);
        return (int)s->sounds.size();
    }

    int DSPCount(AudioKit::System* system)
    {
        AudioKit::SystemImpl* s = Impl(system);
        Mutex::AutoLock guard(s->lock);
        // The system's own reverbUnit is kept outside this list and is not counted.
        return (int)s->dsps.size();
    }

    int ReverbCount(AudioKit::System* system)
    {
        AudioKit::SystemImpl* s = Impl(system);
        Mutex::AutoLock guard(s->lock);
        return (int)s->reverbs.size();
    }

    // Copies a playing channel's settings. It answers false, with the record untouched, when the
    // handle has no system or its play has ended.
    bool InspectChannel(const AudioKit::Channel& channel, ChannelRecord* record)
    {
        AudioKit::SystemImpl* s = AudioKit::SystemImpl::SystemOf(channel);
        if (s == nullptr || record == nullptr)
            return false;
        // Held until the copy is done, since the slot could otherwise end and be reset halfway
        // through.
        Mutex::AutoLock guard(s->lock);
        const AudioKit::ChannelSlot* slot = s->FindSlot(channel);
        if (slot == nullptr)
            return false;
        record->position = slot->position3D;
        record->minimumDistance = slot->minimumDistance;
        record->maximumDistance = slot->maximumDistance;
        record->panLevel = slot->panLevel;
        record->spread = slot->spread;
        record->dopplerLevel = slot->dopplerLevel;
        record->priority = slot->priority;
        record->pan = slot->pan;
        record->mute = slot->mute;
        record->reverb = slot->reverb;
        return true;
    }
}
