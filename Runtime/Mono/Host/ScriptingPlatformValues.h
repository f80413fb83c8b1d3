// Managed values to and from the platform's objects, for payloads and user-info dictionaries
// that cross between behaviour code and the platform: dictionaries, lists, byte lists, strings,
// dates and numbers. A value without a conversion, or a key that is not a string, fails the
// whole conversion ("Invalid key/value type." for the caller to raise).
#pragma once

#include "Runtime/Mono/Host/MonoTypes.h"

class PlatformObject;
class PlatformDictionary;

extern const char* const kInvalidKeyValueTypeMessage;

// An object the caller owns, or null for a value that converts to nothing (null). False when
// the conversion failed; nothing is left owned then.
bool ConvertScriptingToPlatformObject(MonoObject* value, PlatformObject*& out);
// Any IDictionary: a new platform dictionary of string keys.
bool ConvertScriptingDictionaryToPlatformDictionary(MonoObject* dictionary, PlatformDictionary*& out);
// A new managed value, or null for an object that converts to nothing.
bool ConvertPlatformObjectToScripting(PlatformObject* object, MonoObject*& out);
// A new System.Collections.Hashtable; empty for a null dictionary.
bool ConvertPlatformDictionaryToHashtable(PlatformDictionary* dictionary, MonoObject*& out);

// Ticks of 0001-01-01 at the reference date 2001-01-01 00:00:00 UTC.
const int64_t kReferenceDateTicks = 631139040000000000LL;
