// The embedded runtime's handle types, opaque: for headers that only pass them around. Code
// that calls the runtime includes Runtime/Mono/Host/MonoIncludes.h (only files of Runtime/Mono should).
// The same typedefs as the runtime's own headers, so either may come first.
#pragma once

#include <cstdint>

using MonoArray = struct _MonoArray;
using MonoAssembly = struct _MonoAssembly;
using MonoClass = struct _MonoClass;
using MonoClassField = struct _MonoClassField;
using MonoDomain = struct _MonoDomain;
using MonoException = struct _MonoException;
using MonoImage = struct _MonoImage;
using MonoMethod = struct _MonoMethod;
using MonoObject = struct _MonoObject;
using MonoReflectionType = struct _MonoReflectionType;
using MonoString = struct _MonoString;
using MonoThread = struct _MonoThread;
using MonoType = struct _MonoType;
using MonoVTable = struct MonoVTable;
// A managed bool as the runtime passes it to internal calls.
using MonoBoolean = uint8_t;
