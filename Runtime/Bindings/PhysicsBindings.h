// The physics internal calls' shared pieces: the native mirror of the managed RaycastHit record
// and the look-up of a call's entry by its managed name.
#pragma once

#include <cstddef>
#include <cstdint>
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/Host/MonoTypes.h"
#include "Runtime/Mono/Host/ScriptingInternalCalls.h"

struct RaycastHit;

// "RivizAdudiv.RaycastHit" as the managed side lays it out: m_Point, m_Normal, m_FaceID,
// m_Distance, m_UV, m_Collider. The calls write the fields at the offsets the runtime gives
// for the managed record, and the collider through the write barrier.
struct RaycastHitNative
{
    Vector3f point;
    Vector3f normal;
    uint32_t faceID;
    float distance;
    Vector2f uv;
    MonoObject* collider;
};

// The managed WheelHit: four vectors and three floats, then the collider, pointer-aligned.
struct WheelHitNative
{
    Vector3f point;
    Vector3f normal;
    Vector3f forwardDirection;
    Vector3f sidewaysDirection;
    float force;
    float forwardSlip;
    float sidewaysSlip;
    MonoObject* collider;
};

// Writes a native hit into a managed RaycastHit record (an out argument or an array element),
// the collider as its managed object.
void WriteScriptingRaycastHit(void* record, const RaycastHit& hit);
// The joint calls (JointBindings.cpp), one of the physics tables.
const ScriptingInternalCall* GetJointInternalCalls(size_t& count);
// The cloth calls (ClothBindings.cpp), one of the physics tables.
const ScriptingInternalCall* GetClothInternalCalls(size_t& count);
// The entry of a physics call ("RivizAdudiv.Physics::get_gravity"); null when there is none.
const ScriptingInternalCall* FindPhysicsInternalCall(const char* name);
