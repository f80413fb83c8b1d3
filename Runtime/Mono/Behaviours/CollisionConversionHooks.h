// The physics modules' conversions of a native collision record into the managed Collision or
// Collision2D object that a collision message passes to behaviour code. Physics installs them
// when it starts; without them such messages pass null.
#pragma once

using MonoObject = struct _MonoObject;

using ScriptingCollisionConversion = MonoObject* (*)(void* nativeCollision);
void SetScriptingCollisionConversions(ScriptingCollisionConversion collision, ScriptingCollisionConversion collision2D);
ScriptingCollisionConversion GetScriptingCollisionConversion();
ScriptingCollisionConversion GetScriptingCollisionConversion2D();
