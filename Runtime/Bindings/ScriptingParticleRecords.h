// What the particle calls read and write in managed memory: the legacy emission request, and
// the records of a managed value-type array seen in place (their layouts are checked by the
// value-layout test).
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"

// The managed InternalEmitParticleArguments: angles in degrees, the colour in floats.
struct ScriptingEmitParticleArguments
{
    Vector3f position;
    Vector3f velocity;
    float size;
    float energy;
    ColorRGBAf color;
    float rotation;
    float angularVelocity;
};
static_assert(sizeof(ScriptingEmitParticleArguments) == 56, "the managed emission request is 56 bytes");

// A null array has length 0.
inline int ScriptingRecordCount(MonoArray* array)
{
    const uintptr_t length = GetScriptingArrayLength(array);
    return length > uintptr_t(INT32_MAX) ? INT32_MAX : int(length);
}

// The first element of an array of Record, or null for a null or empty array.
template<class Record>
Record* ScriptingRecords(MonoArray* array)
{
    return GetScriptingArrayLength(array) > 0 ? reinterpret_cast<Record*>(ScriptingArrayElementAddressSized(array, sizeof(Record), 0)) : nullptr;
}
