// The embedded runtime's handle types, opaque: for headers that only pass them around. Code
// that calls the runtime includes Runtime/Mono/Host/MonoIncludes.h (only files of Runtime/Mono should).
// The same typedefs as the runtime's own headers, so either may come first.
#pragma once

typedef struct _MonoArray MonoArray;
typedef struct _MonoAssembly MonoAssembly;
typedef struct _MonoClass MonoClass;
typedef struct _MonoClassField MonoClassField;
typedef struct _MonoDomain MonoDomain;
typedef struct _MonoException MonoException;
typedef struct _MonoImage MonoImage;
typedef struct _MonoMethod MonoMethod;
typedef struct _MonoObject MonoObject;
typedef struct _MonoString MonoString;
typedef struct _MonoThread MonoThread;
typedef struct _MonoType MonoType;
typedef struct MonoVTable MonoVTable;
