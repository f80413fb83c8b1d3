// The four managed classes that wrap a native engine value (AnimationCurve, Gradient,
// RectOffset, GUIStyle): their first field holds the native value, which their constructor
// makes. Their script fields are stored in the native value's own layout, moved through a
// temporary native value.
#pragma once

#include "Runtime/Mono/Serialization/SerializationCommandQueue.h"

void AddScriptEngineValueWriteHandlers(SerializationHandlerTable& table);
void AddScriptEngineValueReadHandlers(SerializationHandlerTable& table);

// The native value a wrapper holds; made here when its constructor could not run (on a thread
// not attached to the runtime). Null for null and for other classes.
template<class T>
T* GetScriptEngineValue(MonoObject* wrapper);
// The wrapper's constructor and finalizer: a new native value in "m_Ptr", and its release.
// Defined for AnimationCurve, Gradient, RectOffset and GUIStyle.
template<class T>
void InitScriptEngineValue(MonoObject* wrapper);
template<class T>
void CleanupScriptEngineValue(MonoObject* wrapper);
// Releases the native values of wrappers still alive, whose finalizers the runtime will not run;
// called while the runtime still runs, as it stops.
void ReleaseScriptEngineValuesAtShutdown();
