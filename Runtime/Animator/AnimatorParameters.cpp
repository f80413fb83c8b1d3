/*
 * Reads and writes controller parameters by name hash and returns a result code instead of
 * logging. A call first passes through Find, which applies the shared checks and yields the
 * parameter's value constant; a slot function then turns that constant's index into an address in
 * the float, int or bool section of the controller memory. Store and Read join the two steps, and
 * the public functions only choose the kind and slot function. ReportParameterResult is separate,
 * so a caller decides whether a failure is logged.
 */
#include "Runtime/Animator/AnimatorParameters.h"

#include <cmath>
#include <cstring>
#include "Runtime/Animator/vavizav/AnimatorMemory.h"
#include "Runtime/Animator/vavizav/ClipSet.h"
#include "Runtime/Animator/vavizav/ControllerConstant.h"
#include "Runtime/Animator/vavizav/StringTable.h"
#include "Runtime/Animator/vavizav/ValueArray.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"

namespace AnimatorParametersDetail
{
    enum Kind
    {
        kFloatKind,
        kIntKind,
        kBoolKind
    };

    // Access comes in three kinds but values in four types: triggers are stored as booleans, so
    // bool access accepts both. The trigger functions therefore work on a plain bool too, and
    // SetBoolID works on a trigger.
    bool KindMatches(Kind kind, uint32_t type)
    {
        switch (kind)
        {
            case kFloatKind: return type == vavizav::kFloatType;
            case kIntKind: return type == vavizav::kIntType;
            case kBoolKind: return type == vavizav::kBoolType || type == vavizav::kTriggerType;
        }
        return false;
    }

    // The value constant of the parameter, after the checks every operation shares.
    int Find(const AnimatorParameterTarget& target, uint32_t id, Kind kind, bool setting, const vavizav::ValueConstant*& found)
    {
        // Cleared before any check, so the caller holds null unless the result is kParameterDone.
        found = nullptr;
        // Tested before the memory, so a setter on an unbound target that plays back reports
        // playback. Reads skip this check and the curve check.
        if (setting && target.playingBack)
            return kParameterIgnoredDuringPlayback;
        if (target.memory == nullptr || target.controller == nullptr || target.memory->m_Values.IsNull())
            return kParameterNotInitialized;
        const vavizav::ValueArrayConstant* values = target.controller->m_Values.Get();
        // This is the position in the list of all values, which also indexes the clip set's map.
        // The slot within a section is the constant's own m_Index.
        const int32_t index = vavizav::FindValueIndex(values, id);
        if (index < 0)
            return kParameterDoesNotExist;
        // An index past the clip set's count, or an entry of -1, means that no curve drives the
        // value. The test precedes the type check, so setting an int on a curve-driven float
        // reports the curve.
        if (setting && target.clipSet != nullptr && uint32_t(index) < target.clipSet->m_ValueCount && target.clipSet->m_ValueMap[index] != -1)
            return kParameterControlledByCurve;
        const vavizav::ValueConstant& value = values->m_ValueArray[index];
        if (!KindMatches(kind, value.m_Type))
            return kParameterTypeMismatch;
        found = &value;
        return kParameterDone;
    }

    // The slot of the parameter in its section, or null when the memory has no such slot.
    template<class T>
    T* Slot(const vavizav::OffsetPtr<T>& section, uint32_t count, uint32_t index)
    {
        // The count comes from the memory, not the constant: with a count of 2, indices 0 and 1
        // have slots and 2 gives null.
        return index < count ? section.Get() + index : nullptr;
    }

    float* FloatSlot(vavizav::ValueArray& values, const vavizav::ValueConstant& value) { return Slot(values.m_FloatValues, values.m_FloatCount, value.m_Index); }
    int32_t* IntSlot(vavizav::ValueArray& values, const vavizav::ValueConstant& value) { return Slot(values.m_IntValues, values.m_IntCount, value.m_Index); }
    bool* BoolSlot(vavizav::ValueArray& values, const vavizav::ValueConstant& value) { return Slot(values.m_BoolValues, values.m_BoolCount, value.m_Index); }

    template<class T, class SlotOf>
    int Store(const AnimatorParameterTarget& target, uint32_t id, Kind kind, T value, SlotOf slotOf)
    {
        const vavizav::ValueConstant* found = nullptr;
        const int result = Find(target, id, kind, true, found);
        if (result != kParameterDone)
            return result;
        T* slot = slotOf(*target.memory->m_Values.Get(), *found);
        // A constant without a slot in the memory is reported like an unknown parameter, and
        // nothing is written.
        if (slot == nullptr)
            return kParameterDoesNotExist;
        *slot = value;
        return kParameterDone;
    }

    template<class T, class SlotOf>
    int Read(const AnimatorParameterTarget& target, uint32_t id, Kind kind, T& value, SlotOf slotOf)
    {
        // Set first, so every failing return below leaves 0 or false and the caller's old value is
        // not mistaken for a result.
        value = T();
        const vavizav::ValueConstant* found = nullptr;
        const int result = Find(target, id, kind, false, found);
        if (result != kParameterDone)
            return result;
        const T* slot = slotOf(*target.memory->m_Values.Get(), *found);
        if (slot == nullptr)
            return kParameterDoesNotExist;
        value = *slot;
        return kParameterDone;
    }
}
using namespace AnimatorParametersDetail;

uint32_t AnimatorStringToHash(const char* name)
{
    // strlen must not be given a null pointer, hence the test before hashing.
    return name != nullptr ? vavizav::NameHash(name, std::strlen(name)) : 0u;
}

int SetFloatID(const AnimatorParameterTarget& target, uint32_t id, float value)
{
    return Store(target, id, kFloatKind, value, &FloatSlot);
}

int SetIntegerID(const AnimatorParameterTarget& target, uint32_t id, int32_t value)
{
    return Store(target, id, kIntKind, value, &IntSlot);
}

int SetBoolID(const AnimatorParameterTarget& target, uint32_t id, bool value)
{
    return Store(target, id, kBoolKind, value, &BoolSlot);
}

int SetTriggerID(const AnimatorParameterTarget& target, uint32_t id)
{
    return SetBoolID(target, id, true);
}

int ResetTriggerID(const AnimatorParameterTarget& target, uint32_t id)
{
    return SetBoolID(target, id, false);
}

int GetFloatID(const AnimatorParameterTarget& target, uint32_t id, float& value)
{
    return Read(target, id, kFloatKind, value, &FloatSlot);
}

int GetIntegerID(const AnimatorParameterTarget& target, uint32_t id, int32_t& value)
{
    return Read(target, id, kIntKind, value, &IntSlot);
}

int GetBoolID(const AnimatorParameterTarget& target, uint32_t id, bool& value)
{
    return Read(target, id, kBoolKind, value, &BoolSlot);
}

int SetFloatIDDamp(const AnimatorParameterTarget& target, uint32_t id, float value, float dampTime, float deltaTime)
{
    // Written as a negated comparison so that a NaN dampTime also sets the goal directly instead
    // of spreading into the value.
    if (!(dampTime > 0.0f))
        return SetFloatID(target, id, value);
    float current = 0.0f;
    // The result can be ignored: a failed read leaves 0, and the SetFloatID below runs the checks
    // again and returns the code.
    GetFloatID(target, id, current);
    const float step = std::fabs(deltaTime);
    // Covers step / (dampTime + step) of the remaining distance. From 0 to 10 with dampTime 0.3
    // and step 0.1 that is a quarter, giving 2.5. A step as long as dampTime goes half way, so the
    // goal is approached rather than reached at dampTime. The divisor is above 0 because dampTime
    // is.
    return SetFloatID(target, id, current + step * (value - current) / (dampTime + step));
}

int ParameterCurveStateID(const AnimatorParameterTarget& target, uint32_t id)
{
    if (target.memory == nullptr || target.controller == nullptr)
        return kParameterNotInitialized;
    const int32_t index = vavizav::FindValueIndex(target.controller->m_Values.Get(), id);
    if (index < 0)
        return kParameterDoesNotExist;
    // Must stay the same test as in Find, or this query would disagree with what the setters do.
    // Type and playback are not looked at here.
    const bool driven = target.clipSet != nullptr && uint32_t(index) < target.clipSet->m_ValueCount && target.clipSet->m_ValueMap[index] != -1;
    return driven ? kParameterControlledByCurve : kParameterDone;
}

void ReportParameterResult(int result, const char* name, uint32_t id, int context)
{
    const char* pattern = nullptr;
    switch (result)
    {
        case kParameterTypeMismatch: pattern = "Parameter type '%s' does not match."; break;
        case kParameterDoesNotExist: pattern = "Parameter '%s' does not exist."; break;
        case kParameterControlledByCurve: pattern = "Parameter '%s' is controlled by a curve."; break;
        default: return;
    }
    // The hash is shown signed, so one with the top bit set prints as negative: 4294966062 appears
    // as "Hash -1234".
    const core::string shown = name != nullptr ? core::string(name) : Format("Hash %d", int32_t(id));
    LogMessage(Format(pattern, shown.c_str()).c_str(), 0, "", 0, kLogModeError, context, 0);
}
