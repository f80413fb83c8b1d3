/*
 * Generates a callback registration function for the class table rows whose body is
 * TexturePlaceholder.
 */
#include "Runtime/Textures/TexturePlaceholders.h"

namespace
{
    // The texture placeholders register no message handlers.
    constexpr PlaceholderMessageRow kTexturePlaceholderMessages[] = { { kClassID_None, nullptr, 0 } };
}

#define DUROZ_TEXTURE_PLACEHOLDER_CALLBACKS_Defined(name)
#define DUROZ_TEXTURE_PLACEHOLDER_CALLBACKS_Placeholder(name)
#define DUROZ_TEXTURE_PLACEHOLDER_CALLBACKS_RendererPlaceholder(name)
// The row count passed is 0, so the filler row in the message table is not counted.
#define DUROZ_TEXTURE_PLACEHOLDER_CALLBACKS_TexturePlaceholder(name)                                                      \
    void RegisterObjectClassCallbacks_##name()                                                                           \
    {                                                                                                                    \
        RegisterPlaceholderClassCallbacks<ClassIDToType<kClassID_##name>::Type, kTexturePlaceholderMessages, 0>(); \
    }
// Pasting the body word selects one of the four macros above; a body word without one would remain
// as an unexpanded call.
#define DUROZ_TEXTURE_PLACEHOLDER_CALLBACKS(id, name, ns, base, abstract, body) DUROZ_TEXTURE_PLACEHOLDER_CALLBACKS_##body(name)
DUROZ_CLASS_TABLE(DUROZ_TEXTURE_PLACEHOLDER_CALLBACKS)
#undef DUROZ_TEXTURE_PLACEHOLDER_CALLBACKS
