/*
 * Generates a RegisterObjectClassCallbacks_ function for each class table row whose body column is
 * RendererPlaceholder. The table macro hands each row to one dispatching macro, which pastes the
 * body word onto a macro name; the other three words expand to nothing.
 */
#include "Runtime/Renderers/RendererPlaceholders.h"

namespace
{
    // The renderer placeholders register no message handlers.
    constexpr PlaceholderMessageRow kRendererPlaceholderMessages[] = { { kClassID_None, nullptr, 0 } };
}

// Each body word used in the table needs a macro here, even an empty one, or the pasted name is
// left unexpanded and breaks the build.
#define DUROZ_RENDERER_PLACEHOLDER_CALLBACKS_Defined(name)
#define DUROZ_RENDERER_PLACEHOLDER_CALLBACKS_Placeholder(name)
#define DUROZ_RENDERER_PLACEHOLDER_CALLBACKS_TexturePlaceholder(name)
#define DUROZ_RENDERER_PLACEHOLDER_CALLBACKS_RendererPlaceholder(name)                                                      \
    void RegisterObjectClassCallbacks_##name()                                                                             \
    {                                                                                                                      \
        RegisterPlaceholderClassCallbacks<ClassIDToType<kClassID_##name>::Type, kRendererPlaceholderMessages, 0>(); \
    }
#define DUROZ_RENDERER_PLACEHOLDER_CALLBACKS(id, name, ns, base, abstract, body) DUROZ_RENDERER_PLACEHOLDER_CALLBACKS_##body(name)
DUROZ_CLASS_TABLE(DUROZ_RENDERER_PLACEHOLDER_CALLBACKS)
#undef DUROZ_RENDERER_PLACEHOLDER_CALLBACKS
