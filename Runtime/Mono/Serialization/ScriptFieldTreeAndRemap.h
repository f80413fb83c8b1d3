// The handlers of the type-tree and reference-remap kinds of script fields.
#pragma once

#include "Runtime/Mono/Serialization/SerializationCommandQueue.h"

// Null for the other keys.
const SerializationHandlerTable* GetScriptFieldTreeAndRemapHandlerTable(const SerializationCommandKey& key);

class PPtrRemapTransfer;

// One question to the remap transfer's functor, under the meta flags (pushed when not 0): the ID
// becomes the answer when the transfer writes back.
void RemapScriptingInstanceID(PPtrRemapTransfer& transfer, int32_t& instanceID, int metaFlags);
