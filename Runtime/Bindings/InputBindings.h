// The input and location calls that the older iOS classes share with "RivizAdudiv.Input" and
// "RivizAdudiv.LocationService": the same native work under a second managed name.
#pragma once

#include "Runtime/Bindings/ScriptingDeviceValues.h"
#include "Runtime/Mono/Host/MonoTypes.h"

enum
{
    kLocationServiceRunning = 2
};

int ScriptingTouchCount();
// Raises "Index out of bounds." for an index outside the touches and "Internal error." for one
// below the count whose touch the shell cannot find, and answers false then.
bool ReadScriptingTouchOrRaise(int index, ScriptingTouch& touch);
Vector3f ScriptingAcceleration();
int ScriptingAccelerationEventCount();
// Zeroed, and "Index out of bounds." raised, for an index outside this frame's samples.
ScriptingAccelerationEvent ReadScriptingAccelerationEvent(int index);
MonoBoolean ScriptingMultiTouchEnabled();
void SetScriptingMultiTouchEnabled(MonoBoolean enabled);
int ScriptingDeviceOrientation();

MonoBoolean LocationServiceEnabledByUser();
int LocationServiceStatus();
// Prints that updates are off unless the service runs; the last fix either way.
ScriptingLocationInfo LastLocationData();
// Stores both values for the start, then starts unless the service runs.
void StartLocationService(float desiredAccuracyInMeters, float updateDistanceInMeters);
void StopLocationService();
