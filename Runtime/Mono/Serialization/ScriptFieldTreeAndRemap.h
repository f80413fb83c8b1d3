// The handlers of the type-tree and reference-remap kinds of script fields.
#pragma once

#include "Runtime/Mono/Serialization/SerializationCommandQueue.h"

// Null for the other keys.
const SerializationHandlerTable* GetScriptFieldTreeAndRemapHandlerTable(const SerializationCommandKey& key);
