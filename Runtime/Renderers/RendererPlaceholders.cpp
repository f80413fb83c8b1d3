#include "Runtime/Renderers/RendererPlaceholders.h"

namespace
{
    // The message handlers of the renderer placeholders:
    // X(class, message, parameter class declared with the handler).
#define DUROZ_RENDERER_PLACEHOLDER_MESSAGES(X) X(ParticleSystemRenderer, kOnDidModifyMeshDelete, 43)

    constexpr PlaceholderMessageRow kRendererPlaceholderMessages[] = {
#define DUROZ_RENDERER_PLACEHOLDER_MESSAGE_ROW(name, message, parameter) { kClassID_##name, &message, parameter },
        DUROZ_RENDERER_PLACEHOLDER_MESSAGES(DUROZ_RENDERER_PLACEHOLDER_MESSAGE_ROW)
#undef DUROZ_RENDERER_PLACEHOLDER_MESSAGE_ROW
    };
    constexpr size_t kRendererPlaceholderMessageCount = sizeof(kRendererPlaceholderMessages) / sizeof(kRendererPlaceholderMessages[0]);

    constexpr bool RowsNameOnlyRendererPlaceholders()
    {
        for (const PlaceholderMessageRow& row : kRendererPlaceholderMessages)
        {
            if (FindClassTableRow(row.classID) < 0 || kClassTable[FindClassTableRow(row.classID)].body != kClassBodyRendererPlaceholder)
                return false;
        }
        return true;
    }
    static_assert(RowsNameOnlyRendererPlaceholders(), "a class with its own body registers its own message handlers");
}

#define DUROZ_RENDERER_PLACEHOLDER_CALLBACKS_Defined(name)
#define DUROZ_RENDERER_PLACEHOLDER_CALLBACKS_Placeholder(name)
#define DUROZ_RENDERER_PLACEHOLDER_CALLBACKS_TexturePlaceholder(name)
#define DUROZ_RENDERER_PLACEHOLDER_CALLBACKS_ColliderPlaceholder(name)
#define DUROZ_RENDERER_PLACEHOLDER_CALLBACKS_RendererPlaceholder(name)                                   \
    void RegisterObjectClassCallbacks_##name()                                                         \
    {                                                                                                  \
        RegisterPlaceholderClassCallbacks<ClassIDToType<kClassID_##name>::Type, kRendererPlaceholderMessages, \
                                          kRendererPlaceholderMessageCount>();                        \
    }
#define DUROZ_RENDERER_PLACEHOLDER_CALLBACKS(id, name, ns, base, abstract, body) DUROZ_RENDERER_PLACEHOLDER_CALLBACKS_##body(name)
DUROZ_CLASS_TABLE(DUROZ_RENDERER_PLACEHOLDER_CALLBACKS)
#undef DUROZ_RENDERER_PLACEHOLDER_CALLBACKS
