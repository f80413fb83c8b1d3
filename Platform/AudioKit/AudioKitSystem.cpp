// The kit's memory callbacks and output destination, and the system: its channel slots,
// creation and release, output type, drivers, speaker mode and formats, Init and Close, the
// update, 3D settings and listeners, the DSP clock and recording. The objects the system makes
// are in the files beside it: AudioKitSounds.cpp, AudioKitChannels.cpp (playing, and the
// channels), AudioKitChannelGroups.cpp and AudioKitUnits.cpp (DSP units and 3D reverbs); the
// mixer, the output, the DSP effects and the decoders are in theirs.
#include <cstdlib>
#include "Platform/AudioKit/AudioKitCalls.h"

namespace AudioKit
{
    namespace
    {
        // These hold the process-wide memory functions. Null means the C runtime's own function is
        // used, chosen anew at each call.
        AllocCallback gAlloc = nullptr;
        ReallocCallback gRealloc = nullptr;
        FreeCallback gFree = nullptr;

        // The output destination, its path and the pacing flag belong to the process, not to one
        // system, so two systems share them.
        int gDestination = kDestinationManual;
        std::string gDestinationPath;
        bool gPacedByCaller = false;

        // Init accepts 1 up to and including this number of channel slots.
        const int kMaximumChannels = 4093;

        // Settings taken only before Init: refused once initialised, when not valid, or when the
        // test control fails the operation (none named: not asked).
        Result BeforeInit(SystemImpl* s, bool valid, const char* operation)
        {
            // The order matters: the test control is asked last, so a call refused for its state
            // or its arguments uses up no counted failure. Callers test the answer as a condition,
            // which relies on kOk being zero.
            if (s->initialised)
                return kErrInitialized;
            if (!valid)
                return kErrInvalidParam;
            return operation != nullptr ? (Result)InjectedFailure(operation) : kOk;
        }

        template<class Config>
        Result AnswerDriverName(const std::vector<Config>& drivers, int driver, char* name, int length)
        {
            // The negative test comes before the index is cast to size_t, where -1 would become a
            // huge number. An empty list refuses every index, 0 included.
            if (driver < 0 || driver >= (int)drivers.size())
                return kErrInvalidParam;
            CopyName(name, length, drivers[(size_t)driver].name.c_str());
            return kOk;
        }

        // Every object of a list deleted, the list emptied.
        template<class T, class Delete>
        void DeleteAll(KitVector<T*>& list, Delete remove)
        {
            // The loop walks the list while it deletes, so the function passed in must not add to
            // or remove from that same list.
            for (T* item : list)
                remove(item);
            list.clear();
        }
    }

    // --- Memory --------------------------------------------------------------------------------

    void* KitAlloc(size_t size, int memoryType)
    {
        // malloc(0) may answer null, which would look like a lack of memory, so an empty request
        // becomes one byte.
        if (size == 0)
            size = 1;
        return gAlloc != nullptr ? gAlloc(size, memoryType) : malloc(size);
    }

    void* KitRealloc(void* memory, size_t size, int memoryType)
    {
        return gRealloc != nullptr ? gRealloc(memory, size, memoryType) : realloc(memory, size);
    }

    // Null is ignored here, before a custom callback could see it, so callers such as EndSlot and
    // FreeEverything can pass buffers that were never made. The memory goes to the function
    // installed now, not to the one installed when it was allocated.
    void KitFree(void* memory, int memoryType)
    {
        if (memory == nullptr)
            return;
        if (gFree != nullptr)
            gFree(memory, memoryType);
        else
            free(memory);
    }

    Result SetMemoryCallbacks(AllocCallback alloc, ReallocCallback reallocate, FreeCallback release)
    {
        // Allocation and release must be given together or both left null, and a reallocation
        // callback is taken only along with them. Three nulls are valid and bring back the C
        // runtime. A refused call leaves the earlier callbacks in place.
        if ((alloc == nullptr) != (release == nullptr) || (reallocate != nullptr && alloc == nullptr))
            return kErrInvalidParam;
        gAlloc = alloc;
        gRealloc = reallocate;
        gFree = release;
        return kOk;
    }

    void SetOutputDestination(int destination, const char* path)
    {
        gDestination = destination;
        // A null path is kept as an empty string, since a std::string must not be assigned from a
        // null pointer.
        gDestinationPath = path != nullptr ? path : "";
    }

    int GetOutputDestination() { return gDestination; }

    void SetOutputPacedByCaller(bool byCaller) { gPacedByCaller = byCaller; }
    bool IsOutputPacedByCaller() { return gPacedByCaller; }

    // The pointer belongs to the stored string and may dangle after the next SetOutputDestination.
    const char* OutputDestinationPath() { return gDestinationPath.c_str(); }

    // --- System --------------------------------------------------------------------------------

    SystemImpl::SystemImpl() {}

    SystemImpl::~SystemImpl() {}

    // Turns a handle into its slot, or null when the handle is of another system, out of range, or
    // of a play that has ended. A handle for slot 5 with generation 3 stops matching once EndSlot
    // moves that slot to generation 4. The lock must be held for as long as the pointer is used.
    ChannelSlot* SystemImpl::FindSlot(const Channel& channel)
    {
        // After FreeEverything slotCount is 0, so each index fails here and the null slots pointer
        // is not read.
        if (channel.m_System != this || channel.m_Index >= (uint32_t)slotCount)
            return nullptr;
        ChannelSlot& slot = slots[channel.m_Index];
        return slot.inUse && slot.generation == channel.m_Generation ? &slot : nullptr;
    }

    // Answers the lowest free index, or -1 when all slots are in use or none have been made yet.
    // The slot is not reserved: the caller must start it under the same lock, or another caller
    // could get the same index.
    int SystemImpl::FreeSlot() const
    {
        for (int i = 0; i < slotCount; i++)
        {
            if (!slots[i].inUse)
                return i;
        }
        return -1;
    }

    // Takes a free slot into use. It sets just these three fields and relies on the others still
    // having the defaults left by Init or EndSlot, so the index must come from FreeSlot and must
    // not be -1.
    ChannelSlot& SystemImpl::StartSlot(int index, bool paused)
    {
        ChannelSlot& slot = slots[index];
        slot.inUse = true;
        // A new play belongs to the master group until it is moved, so master must exist, which
        // Init sees to.
        slot.group = master;
        slot.paused = paused;
        return slot;
    }

    // Copies the slot's current generation into the handle. StartSlot leaves that number alone, so
    // handles made at any time between start and end are equal; one made after EndSlot would stand
    // for the next play.
    Channel SystemImpl::HandleFor(int slot)
    {
        Channel channel;
        channel.m_System = this;
        channel.m_Index = (uint32_t)slot;
        channel.m_Generation = slots[slot].generation;
        return channel;
    }

    // Ends a play: the links from the sound and the DSP back to this slot are cut, the slot's own
    // memory is freed, and the slot returns to its defaults under a new generation.
    void SystemImpl::EndSlot(int index)
    {
        ChannelSlot& slot = slots[index];
        // A free slot is left as it is, generation included, so FreeEverything can call this for
        // the whole array.
        if (!slot.inUse)
            return;
        // The link is cut only if it still names this slot. If the stream has since been given to
        // another slot, that newer link must stay.
        if (slot.sound != nullptr && slot.sound->streamSlot == index)
            slot.sound->streamSlot = -1;
        if (slot.playedDSP != nullptr)
            slot.playedDSP->playingSlot = -1;
        // What the slot owns is freed before the slot is overwritten below, because the assignment
        // would lose the pointers.
        KitDelete(slot.ownDecoder);
        KitFree(slot.window, kMemoryTypeStreamDecode);
        slot.history.Free();
        // The number is read before the reset wipes it and put back afterwards. Zero is skipped:
        // 0xFFFFFFFF plus 1 wraps to 0 and is stored as 1.
        const uint32_t generation = slot.generation + 1;
        slot = ChannelSlot();
        slot.generation = generation == 0 ? 1 : generation;
    }

    // Takes down what Init and the later calls made, for Close and for an Init whose output did
    // not start. The lock must be held and the output's thread must not be running. Settings such
    // as the output type, sample rate and speaker mode are kept, so a later Init uses them again.
    void SystemImpl::FreeEverything()
    {
        // Slots go first, because EndSlot writes into the sounds and DSPs they point to, which are
        // deleted further down.
        for (int i = 0; i < slotCount; i++)
            EndSlot(i);
        KitFree(slots, kMemoryTypeGeneral);
        slots = nullptr;
        slotCount = 0;
        // The recording states hold plain pointers to sounds, so they are reset before those
        // sounds are deleted.
        for (RecordDriverState& record : recordings)
            record = RecordDriverState();
        DeleteAll(sounds, DeleteSound);
        DeleteAll(dsps, DeleteDSP);
        DeleteAll(reverbs, KitDelete<Reverb3DImpl>);
        DeleteAll(groups, DeleteGroup);
        // The master group is in the groups list, where Init put it, so it has just been deleted
        // with the others and only the pointer is left to clear.
        master = nullptr;
        KitFree(scratch, kMemoryTypeMixBuffer);
        KitFree(scratch2, kMemoryTypeMixBuffer);
        KitFree(scratch3, kMemoryTypeMixBuffer);
        scratch3 = nullptr;
        KitFree(reverbSend, kMemoryTypeMixBuffer);
        reverbSend = nullptr;
        // Init makes this unit without adding it to dsps, so the list's deletion above does not
        // reach it.
        if (reverbUnit != nullptr)
            DeleteDSP(reverbUnit);
        reverbUnit = nullptr;
        reverbActive = false;
        KitFree(decodeBuffer, kMemoryTypeStreamDecode);
        scratch = nullptr;
        scratch2 = nullptr;
        decodeBuffer = nullptr;
        decodeBufferBytes = 0;
        captured.clear();
        // Clearing alone would keep the capacity, and a long capture can be large; this asks for
        // the memory back.
        captured.shrink_to_fit();
    }

    // Makes only the object. Slots, buffers and the output come with Init, so settings can be
    // given in between.
    Result System::Create(System** system)
    {
        if (system == nullptr)
            return kErrInvalidParam;
        *system = KitNew<SystemImpl>();
        return *system != nullptr ? kOk : kErrMemory;
    }

    Result System::Release()
    {
        // Close has stopped the output and let go of the lock by the time it returns. Both matter,
        // as the lock is a member of the object deleted next. Close also accepts a system that was
        // never initialised.
        Close();
        KitDelete(Impl(this));
        return kOk;
    }

    Result System::SetOutput(int outputType)
    {
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        // Only automatic detection and no sound are valid here; another output type is answered
        // with kErrInvalidParam.
        if (const Result refused = BeforeInit(s, outputType == kOutputAutoDetect || outputType == kOutputNoSound, "SetOutput"))
            return refused;
        s->outputType = outputType;
        return kOk;
    }

    DUROZ_KIT_GETTER(System, GetOutput, int, outputType)

    Result System::GetNumDrivers(int* count)
    {
        if (count == nullptr)
            return kErrInvalidParam;
        // The null test comes first, so a call without a place for the answer does not use up a
        // counted failure.
        if (const int failure = InjectedFailure("GetNumDrivers"))
            return (Result)failure;
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        *count = s->outputType == kOutputNoSound ? 0 : (int)ConfiguredOutputDrivers().size();
        return kOk;
    }

    Result System::GetDriverInfo(int driver, char* name, int length)
    {
        // The configured list is read whatever the output type, so names can be had even while
        // GetNumDrivers answers 0 for the no-sound output.
        return AnswerDriverName(ConfiguredOutputDrivers(), driver, name, length);
    }

    DUROZ_KIT_GETTER(System, GetDriver, int, driver)

    Result System::SetDriver(int driver)
    {
        // The test control is asked before the index is checked, so a call with a bad driver also
        // uses up one counted failure.
        if (const int failure = InjectedFailure("SetDriver"))
            return (Result)failure;
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        // Unlike SetOutput, this is not refused after Init. With no drivers configured even index
        // 0 is out of range.
        if (driver < 0 || driver >= (int)ConfiguredOutputDrivers().size())
            return kErrInvalidParam;
        s->driver = driver;
        return kOk;
    }

    Result System::GetDriverCaps(int driver, int* caps, int* minimumFrequency, int* maximumFrequency, int* speakerMode)
    {
        if (const int failure = InjectedFailure("GetDriverCaps"))
            return (Result)failure;
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        const std::vector<OutputDriverConfig>& drivers = ConfiguredOutputDrivers();
        // Without drivers the no-sound output answers as a plain stereo device.
        OutputDriverConfig none = { "No sound", kCapsOutputFormatPCM16, kSpeakerModeStereo, 8000, 192000 };
        if (s->outputType != kOutputNoSound && (driver < 0 || driver >= (int)drivers.size()))
            return kErrInvalidParam;
        const OutputDriverConfig& d = s->outputType == kOutputNoSound ? none : drivers[(size_t)driver];
        AnswerIfAsked(d.caps, caps);
        AnswerIfAsked(d.minimumFrequency, minimumFrequency);
        AnswerIfAsked(d.maximumFrequency, maximumFrequency);
        AnswerIfAsked(d.speakerMode, speakerMode);
        return kOk;
    }

    Result System::SetSpeakerMode(int speakerMode)
    {
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        // No operation name is passed, so that the test control's failure is asked for only after
        // the refused modes below have been checked.
        if (const Result refused = BeforeInit(s, speakerMode >= 0 && speakerMode < kSpeakerModeCount, nullptr))
            return refused;
        if (IsSpeakerModeRefused(speakerMode))
            return kErrInvalidSpeaker;
        if (const int failure = InjectedFailure("SetSpeakerMode"))
            return (Result)failure;
        s->speakerMode = speakerMode;
        return kOk;
    }

    DUROZ_KIT_GETTER(System, GetSpeakerMode, int, speakerMode)

    Result System::SetDSPBufferSize(uint32_t length, int count)
    {
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        // The length may be 64 to 16384 and the count 2 to 16. Init sizes the mixing buffers from
        // the length, so a change after it would leave them too small or too large.
        if (const Result refused = BeforeInit(s, length >= 64 && length <= 16384 && count >= 2 && count <= 16, "SetDSPBufferSize"))
            return refused;
        s->dspLength = length;
        s->dspCount = count;
        return kOk;
    }

    Result System::GetDSPBufferSize(uint32_t* length, int* count)
    {
        if (const int failure = InjectedFailure("GetDSPBufferSize"))
            return (Result)failure;
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        AnswerIfAsked(s->dspLength, length);
        AnswerIfAsked(s->dspCount, count);
        return kOk;
    }

    // All five values are checked first and stored together, so a refused call changes nothing. An
    // outputChannels of 0 is valid and leaves the count to the speaker mode, worked out in Init.
    // The format test relies on the constants from kFormatPCM8 to kFormatPCMFloat being in
    // sequence.
    Result System::SetSoftwareFormat(int sampleRate, int format, int outputChannels, int maximumInputChannels, int resampler)
    {
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        const bool valid = sampleRate >= 8000 && sampleRate <= 192000 && format >= kFormatPCM8 && format <= kFormatPCMFloat && outputChannels >= 0 &&
                           outputChannels <= 8 && maximumInputChannels >= 1 && maximumInputChannels <= 16 && resampler >= 0 && resampler <= 3;
        if (const Result refused = BeforeInit(s, valid, "SetSoftwareFormat"))
            return refused;
        s->sampleRate = sampleRate;
        s->softwareFormat = format;
        s->outputChannels = outputChannels;
        s->maximumInputChannels = maximumInputChannels;
        s->resampler = resampler;
        return kOk;
    }

    Result System::GetSoftwareFormat(int* sampleRate, int* format, int* outputChannels, int* maximumInputChannels, int* resampler, int* bits)
    {
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        AnswerIfAsked(s->sampleRate, sampleRate);
        AnswerIfAsked(s->softwareFormat, format);
        AnswerIfAsked(s->outputChannels, outputChannels);
        AnswerIfAsked(s->maximumInputChannels, maximumInputChannels);
        AnswerIfAsked(s->resampler, resampler);
        // The bits are worked out from the stored format, not stored: a format of 2 bytes a sample
        // answers 16.
        AnswerIfAsked(FormatBytes(s->softwareFormat) * 8, bits);
        return kOk;
    }

    // Builds the system in two parts. Under the lock it checks, allocates and marks itself
    // initialised; then the output is started without the lock, because the output's thread takes
    // it. If the start fails, all that was built is freed and Init can be called again.
    Result System::Init(int maximumChannels, uint32_t flags, const PlatformOutputData* platformData)
    {
        SystemImpl* s = Impl(this);
        {
            Mutex::AutoLock guard(s->lock);
            if (s->initialised)
                return kErrInitialized;
            if (maximumChannels < 1 || maximumChannels > kMaximumChannels)
                return kErrInvalidParam;
            if (const int failure = InjectedFailure("Init"))
                return (Result)failure;
            // Only the no-sound output can start without a configured driver.
            if (s->outputType != kOutputNoSound && ConfiguredOutputDrivers().empty())
                return kErrOutputInit;
            s->maximumChannels = maximumChannels;
            s->initFlags = flags;
            // The platform data is copied, so this structure need not outlive the call; without
            // one the defaults are stored.
            s->platformData = platformData != nullptr ? *platformData : PlatformOutputData();
            // An explicit channel count wins; 0 takes the number that belongs to the speaker mode.
            s->mixChannels = s->outputChannels > 0 ? s->outputChannels : SpeakerModeChannels(s->speakerMode);
            s->slots = static_cast<ChannelSlot*>(KitAlloc(sizeof(ChannelSlot) * (size_t)maximumChannels, kMemoryTypeGeneral));
            // KitAlloc gives raw memory, so each slot is constructed in place before anything
            // reads it.
            for (int i = 0; i < maximumChannels; i++)
                new (&s->slots[i]) ChannelSlot();
            s->slotCount = maximumChannels;
            // Each mixing buffer has 16 floats for each frame of a block, 16 being also the most
            // input channels SetSoftwareFormat accepts. A length of 1024 gives 16384 floats.
            const size_t block = (size_t)s->dspLength * 16;
            s->scratch = static_cast<float*>(KitAlloc(sizeof(float) * block, kMemoryTypeMixBuffer));
            s->scratch2 = static_cast<float*>(KitAlloc(sizeof(float) * block, kMemoryTypeMixBuffer));
            s->scratch3 = static_cast<float*>(KitAlloc(sizeof(float) * block, kMemoryTypeMixBuffer));
            s->reverbSend = static_cast<float*>(KitAlloc(sizeof(float) * block, kMemoryTypeMixBuffer));
            s->reverbUnit = KitNew<DSPImpl>();
            s->reverbUnit->system = s;
            SetupEffect(*s->reverbUnit, kDSPTypeSFXReverb);
            // This comes to 262144 bytes. The size is kept beside the buffer, and FreeEverything
            // sets both back.
            s->decodeBufferBytes = 4096u * 16u * 4u;
            s->decodeBuffer = static_cast<uint8_t*>(KitAlloc(s->decodeBufferBytes, kMemoryTypeStreamDecode));
            s->master = NewGroup(*s, "master");
            s->groups.push_back(s->master);
            s->clock = 0;
            // Set last under this lock and before the output starts, so that its thread finds a
            // complete system.
            s->initialised = true;
        }
        Output* output = nullptr;
        // While this runs the lock is free, so other calls can already see the system as
        // initialised.
        const int started = StartOutput(*s, &output);
        Mutex::AutoLock guard(s->lock);
        if (started != kOk)
        {
            s->FreeEverything();
            s->initialised = false;
            return (Result)started;
        }
        // From here the system owns the output, and Close stops and deletes it.
        s->output = output;
        return kOk;
    }

    Result System::Close()
    {
        SystemImpl* s = Impl(this);
        Output* output = nullptr;
        {
            Mutex::AutoLock guard(s->lock);
            // The pointer is taken and cleared in one step under the lock, so of two Close calls
            // only one gets the output to stop and delete.
            output = s->output;
            s->output = nullptr;
        }
        // The output's thread takes the lock: it stops first.
        if (output != nullptr)
        {
            // Waiting here with the lock held could hang: the thread might need that lock to
            // finish its current block.
            output->Stop();
            KitDelete(output);
        }
        Mutex::AutoLock guard(s->lock);
        // Closing a system that is not initialised, or closing twice, counts as success.
        if (!s->initialised)
            return kOk;
        s->FreeEverything();
        s->initialised = false;
        return kOk;
    }

    Result System::Update()
    {
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        // Nothing is mixed or moved forward here; the call only tells whether the system is
        // initialised.
        return s->initialised ? kOk : kErrUninitialized;
    }

    Result System::SetStreamBufferSize(uint32_t size, int timeUnit)
    {
        if (const int failure = InjectedFailure("SetStreamBufferSize"))
            return (Result)failure;
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        // The size is a number in the given unit, so only zero can be refused as a size; its
        // length in time depends on the unit. The call is also taken after Init.
        if (size == 0 || (timeUnit != kTimeUnitMS && timeUnit != kTimeUnitPCM && timeUnit != kTimeUnitPCMBytes && timeUnit != kTimeUnitRawBytes))
            return kErrInvalidParam;
        s->streamBufferSize = size;
        s->streamBufferUnit = timeUnit;
        return kOk;
    }

    Result System::SetCallback(SystemCallback callback)
    {
        if (const int failure = InjectedFailure("SetCallback"))
            return (Result)failure;
        return StoreField(Impl(this), &SystemImpl::callback, callback);
    }

    Result System::Set3DRolloffCallback(RolloffCallback callback)
    {
        if (const int failure = InjectedFailure("Set3DRolloffCallback"))
            return (Result)failure;
        return StoreField(Impl(this), &SystemImpl::rolloff, callback);
    }

    Result System::Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale)
    {
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        // Finite is needed besides the comparisons, since each comparison with a NaN is false and
        // would let it through. The distance factor must be above zero, while the other two scales
        // may be exactly zero.
        if (!Finite(dopplerScale) || !Finite(distanceFactor) || !Finite(rolloffScale) || distanceFactor <= 0.0f || dopplerScale < 0.0f ||
            rolloffScale < 0.0f)
            return kErrInvalidParam;
        s->dopplerScale = dopplerScale;
        s->distanceFactor = distanceFactor;
        s->rolloffScale = rolloffScale;
        return kOk;
    }

    Result System::Get3DSettings(float* dopplerScale, float* distanceFactor, float* rolloffScale)
    {
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        AnswerIfAsked(s->dopplerScale, dopplerScale);
        AnswerIfAsked(s->distanceFactor, distanceFactor);
        AnswerIfAsked(s->rolloffScale, rolloffScale);
        return kOk;
    }

    Result System::Set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity, const Vector* forward, const Vector* up)
    {
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        // There is one listener, index 0; the argument serves only to refuse the others.
        if (listener != 0)
            return kErrInvalidParam;
        TakeIfGiven(s->listenerPosition, position);
        TakeIfGiven(s->listenerVelocity, velocity);
        TakeIfGiven(s->listenerForward, forward);
        TakeIfGiven(s->listenerUp, up);
        return kOk;
    }

    Result System::Get3DListenerAttributes(int listener, Vector* position, Vector* velocity, Vector* forward, Vector* up)
    {
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        if (listener != 0)
            return kErrInvalidParam;
        AnswerIfAsked(s->listenerPosition, position);
        AnswerIfAsked(s->listenerVelocity, velocity);
        AnswerIfAsked(s->listenerForward, forward);
        AnswerIfAsked(s->listenerUp, up);
        return kOk;
    }

    DUROZ_KIT_GETTER(System, GetDSPClock, uint64_t, clock)

    Result System::GetChannelsPlaying(int* count)
    {
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        if (count == nullptr)
            return kErrInvalidParam;
        // Paused plays count as well, since pausing does not clear inUse. Before Init and after
        // Close slotCount is 0, so the answer is 0.
        int playing = 0;
        for (int i = 0; i < s->slotCount; i++)
            playing += s->slots[i].inUse ? 1 : 0;
        *count = playing;
        return kOk;
    }

    Result System::GetRecordNumDrivers(int* count)
    {
        if (count == nullptr)
            return kErrInvalidParam;
        if (const int failure = InjectedFailure("GetRecordNumDrivers"))
            return (Result)failure;
        *count = (int)ConfiguredRecordDrivers().size();
        return kOk;
    }

    Result System::GetRecordDriverInfo(int driver, char* name, int length)
    {
        return AnswerDriverName(ConfiguredRecordDrivers(), driver, name, length);
    }

    Result System::GetRecordDriverCaps(int driver, int* caps, int* minimumFrequency, int* maximumFrequency)
    {
        if (const int failure = InjectedFailure("GetRecordDriverCaps"))
            return (Result)failure;
        const std::vector<RecordDriverConfig>& drivers = ConfiguredRecordDrivers();
        if (driver < 0 || driver >= (int)drivers.size())
            return kErrInvalidParam;
        const RecordDriverConfig& d = drivers[(size_t)driver];
        AnswerIfAsked(d.caps, caps);
        AnswerIfAsked(d.minimumFrequency, minimumFrequency);
        AnswerIfAsked(d.maximumFrequency, maximumFrequency);
        return kOk;
    }

    // Readies the driver's state for a new recording into the given sound. The sound stays the
    // caller's and is only pointed to.
    Result System::RecordStart(int driver, Sound* sound, bool loop)
    {
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        if (const int failure = InjectedFailure("RecordStart"))
            return (Result)failure;
        // The driver must be configured and also below 8, the number of recording states used
        // here: with ten drivers configured, 8 and 9 are still refused.
        if (driver < 0 || driver >= (int)ConfiguredRecordDrivers().size() || driver >= 8 || sound == nullptr)
            return kErrInvalidParam;
        if (!s->initialised)
            return kErrUninitialized;
        SoundImpl* target = Impl(sound);
        // Only a sample whose data is already in memory can be recorded into; streams and sounds
        // without data are refused.
        if (target->kind != SoundImpl::kSample || target->data == nullptr)
            return kErrInvalidParam;
        RecordDriverState& record = s->recordings[driver];
        // Starting again on a driver that is already recording drops its old state, position
        // included, and begins afresh.
        record = RecordDriverState();
        record.sound = target;
        record.loop = loop;
        record.recording = true;
        return kOk;
    }

    Result System::RecordStop(int driver)
    {
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        if (driver < 0 || driver >= 8)
            return kErrInvalidParam;
        // Only the flag changes. Sound and position stay, so GetRecordPosition still answers where
        // the recording stopped. Stopping an idle driver is not an error.
        s->recordings[driver].recording = false;
        return kOk;
    }

    Result System::GetRecordPosition(int driver, uint32_t* position)
    {
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        // Only the fixed range is checked, not the configured list, so a driver taken off the list
        // during a recording can still be asked about and stopped.
        if (driver < 0 || driver >= 8 || position == nullptr)
            return kErrInvalidParam;
        *position = (uint32_t)s->recordings[driver].position;
        return kOk;
    }

    Result System::IsRecording(int driver, bool* recording)
    {
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        if (driver < 0 || driver >= 8 || recording == nullptr)
            return kErrInvalidParam;
        *recording = s->recordings[driver].recording;
        return kOk;
    }

    DUROZ_KIT_SETTER(System, SetUserData, void*, userData)
    DUROZ_KIT_GETTER(System, GetUserData, void*, userData)
}
