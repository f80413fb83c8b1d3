// The kit's DSP units and 3D reverbs: made by the system (CreateDSP, CreateDSPByType,
// CreateReverb), and their own calls (release, removal, parameters, bypass and activity; the
// reverb's place and properties). What a unit does to the sound is in AudioKitDSP.cpp.
#include "Platform/AudioKit/AudioKitCalls.h"

namespace AudioKit
{
    namespace
    {
        // The start of the calls that make an object: the out-parameter cleared, then as Ready,
        // then a failure the test control gives.
        template<class Out>
        Result BeginCreate(SystemImpl* s, Out** out, const char* operation)
        {
            // Cleared before the checks, so a caller that gets an error from here on holds null
            // and not a stale pointer.
            if (out != nullptr)
                *out = nullptr;
            // A null out-pointer is passed on as false, and a nonzero Result ends the call here.
            if (const Result refused = Ready(s, out != nullptr))
                return refused;
            return (Result)InjectedFailure(operation);
        }

    }

    // --- Making DSP units and reverbs ----------------------------------------------------------

    Result System::CreateDSP(const DSPDescription& description, DSP** dsp)
    {
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        // BeginCreate runs with the lock held and before the allocation, so a refusal leaves
        // nothing to free.
        if (const Result refused = BeginCreate(s, dsp, "CreateDSP"))
            return refused;
        DSPImpl* unit = KitNew<DSPImpl>();
        unit->system = s;
        unit->read = description.read;
        // Stored twice: SetUserData works on userData, while this field keeps the value the unit
        // was made with.
        unit->descriptionUserData = description.userData;
        unit->userData = description.userData;
        // The sizeof is the buffer's capacity only while name is an array inside DSPImpl; with a
        // pointer it would give the pointer's size.
        CopyName(unit->name, (int)sizeof(unit->name), description.name);
        s->dsps.push_back(unit);
        *dsp = unit;
        return kOk;
    }

    Result System::CreateDSPByType(int type, DSP** dsp)
    {
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        if (const Result refused = BeginCreate(s, dsp, "CreateDSPByType"))
            return refused;
        DSPImpl* unit = KitNew<DSPImpl>();
        unit->system = s;
        // The unit has to exist before the type can be judged, because SetupEffect fills it in. It
        // joins the system's list only after that succeeds, so a refused type needs just
        // DeleteDSP, and the caller's pointer is still null from BeginCreate.
        if (!SetupEffect(*unit, type))
        {
            DeleteDSP(unit);
            return kErrUnsupported;
        }
        s->dsps.push_back(unit);
        *dsp = unit;
        return kOk;
    }

    Result System::CreateReverb(Reverb3D** reverb)
    {
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        if (const Result refused = BeginCreate(s, reverb, "CreateReverb"))
            return refused;
        Reverb3DImpl* created = KitNew<Reverb3DImpl>();
        created->system = s;
        // The values are matched to the fields by position, so reordering ReverbProperties would
        // shift them without an error.
        created->properties = ReverbProperties{ 0, -1, 1.0f, -10000, -10000, 0, 1.0f, 1.0f, 1.0f, -2602, 0.007f, 200, 0.011f, 0.25f, 0.0f, 5000.0f, 250.0f, 0.0f, 0.0f, 0x33f };
        s->reverbs.push_back(created);
        *reverb = created;
        return kOk;
    }

    // --- DSP units -----------------------------------------------------------------------------

    Result DSP::Release()
    {
        DSPImpl* dsp = Impl(this);
        // Read before the unit is deleted: the guard unlocks the system's mutex at the end of the
        // method, when dsp no longer exists.
        SystemImpl* s = dsp->system;
        Mutex::AutoLock guard(s->lock);
        // A negative slot means the unit is not playing. The slot is ended and the connections and
        // list entry are removed while the unit still exists, so deletion comes last.
        if (dsp->playingSlot >= 0)
            s->EndSlot(dsp->playingSlot);
        DisconnectDSP(dsp);
        EraseFrom(s->dsps, dsp);
        DeleteDSP(dsp);
        return kOk;
    }

    Result DSP::Remove()
    {
        DSPImpl* dsp = Impl(this);
        Mutex::AutoLock guard(dsp->system->lock);
        // The same disconnection as in Release, but the unit stays in the system's list and keeps
        // its parameters.
        DisconnectDSP(dsp);
        return kOk;
    }

    DUROZ_KIT_GETTER(DSP, GetType, int, type)

    Result DSP::SetParameter(int index, float value)
    {
        DSPImpl* dsp = Impl(this);
        Mutex::AutoLock guard(dsp->system->lock);
        // Valid indexes run from 0 to parameterCount - 1, so a unit with a count of 0 refuses them
        // all. With both a bad index and a bad value, the index error is the one returned.
        if (index < 0 || index >= dsp->parameterCount)
            return kErrInvalidParam;
        if (!Finite(value))
            return kErrInvalidFloat;
        // The stored value is what the clamp returns for this type and index, so GetParameter may
        // give back a different number than was set, although the call returned kOk.
        dsp->parameters[index] = ClampEffectParameter(dsp->type, index, value);
        return kOk;
    }

    Result DSP::GetParameter(int index, float* value)
    {
        DSPImpl* dsp = Impl(this);
        Mutex::AutoLock guard(dsp->system->lock);
        if (value == nullptr || index < 0 || index >= dsp->parameterCount)
            return kErrInvalidParam;
        *value = dsp->parameters[index];
        return kOk;
    }

    DUROZ_KIT_GETTER(DSP, GetNumParameters, int, parameterCount)
    DUROZ_KIT_SETTER(DSP, SetBypass, bool, bypass)
    DUROZ_KIT_GETTER(DSP, GetBypass, bool, bypass)
    DUROZ_KIT_SETTER(DSP, SetActive, bool, active)
    DUROZ_KIT_GETTER(DSP, GetActive, bool, active)
    DUROZ_KIT_SETTER(DSP, SetUserData, void*, userData)
    DUROZ_KIT_GETTER(DSP, GetUserData, void*, userData)

    // --- 3D reverbs ------------------------------------------------------------------------------

    Result Reverb3D::Release()
    {
        Reverb3DImpl* reverb = Impl(this);
        // Taken first for the same reason as in DSP::Release: the lock must outlive the reverb.
        SystemImpl* s = reverb->system;
        Mutex::AutoLock guard(s->lock);
        EraseFrom(s->reverbs, reverb);
        KitDelete(reverb);
        return kOk;
    }

    Result Reverb3D::Set3DAttributes(const Vector* position, float minimumDistance, float maximumDistance)
    {
        Reverb3DImpl* reverb = Impl(this);
        Mutex::AutoLock guard(reverb->system->lock);
        // The rule is 0 <= minimum <= maximum: 10 and 10 pass, 10 and 5 do not. The finite tests
        // are needed because comparisons with NaN are false and would let it through. Nothing is
        // written before this check, so a refused call keeps the old place and distances.
        if (!Finite(minimumDistance) || !Finite(maximumDistance) || minimumDistance < 0.0f || maximumDistance < minimumDistance)
            return kErrInvalidParam;
        TakeIfGiven(reverb->position, position);
        reverb->minimumDistance = minimumDistance;
        reverb->maximumDistance = maximumDistance;
        return kOk;
    }

    Result Reverb3D::SetProperties(const ReverbProperties& properties)
    {
        Reverb3DImpl* reverb = Impl(this);
        Mutex::AutoLock guard(reverb->system->lock);
        // Replaces the whole set at once, with no range check on the single values.
        reverb->properties = properties;
        return kOk;
    }

    DUROZ_KIT_GETTER(Reverb3D, GetProperties, ReverbProperties, properties)
    DUROZ_KIT_SETTER(Reverb3D, SetActive, bool, active)
    DUROZ_KIT_GETTER(Reverb3D, GetActive, bool, active)
}
