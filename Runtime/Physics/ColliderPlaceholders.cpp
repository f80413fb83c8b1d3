#include "Runtime/Physics/ColliderPlaceholders.h"

namespace
{
    // The message handlers of the collider placeholders:
    // X(class, message, parameter class declared with the handler).
#define DUROZ_COLLIDER_PLACEHOLDER_MESSAGES(X)                 \
    X(TerrainCollider, kOnTerrainChanged, 100000)

    constexpr PlaceholderMessageRow kColliderPlaceholderMessages[] = {
#define DUROZ_COLLIDER_PLACEHOLDER_MESSAGE_ROW(name, message, parameter) { kClassID_##name, &message, parameter },
        DUROZ_COLLIDER_PLACEHOLDER_MESSAGES(DUROZ_COLLIDER_PLACEHOLDER_MESSAGE_ROW)
#undef DUROZ_COLLIDER_PLACEHOLDER_MESSAGE_ROW
    };
    constexpr size_t kColliderPlaceholderMessageCount = sizeof(kColliderPlaceholderMessages) / sizeof(kColliderPlaceholderMessages[0]);

    constexpr bool RowsNameOnlyColliderPlaceholders()
    {
        for (const PlaceholderMessageRow& row : kColliderPlaceholderMessages)
        {
            if (FindClassTableRow(row.classID) < 0 || kClassTable[FindClassTableRow(row.classID)].body != kClassBodyColliderPlaceholder)
                return false;
        }
        return true;
    }
    static_assert(RowsNameOnlyColliderPlaceholders(), "a class with its own body registers its own message handlers");
}

#define DUROZ_COLLIDER_PLACEHOLDER_CALLBACKS_Defined(name)
#define DUROZ_COLLIDER_PLACEHOLDER_CALLBACKS_Placeholder(name)
#define DUROZ_COLLIDER_PLACEHOLDER_CALLBACKS_RendererPlaceholder(name)
#define DUROZ_COLLIDER_PLACEHOLDER_CALLBACKS_TexturePlaceholder(name)
#define DUROZ_COLLIDER_PLACEHOLDER_CALLBACKS_ColliderPlaceholder(name)                                   \
    void RegisterObjectClassCallbacks_##name()                                                         \
    {                                                                                                  \
        RegisterPlaceholderClassCallbacks<ClassIDToType<kClassID_##name>::Type, kColliderPlaceholderMessages, \
                                          kColliderPlaceholderMessageCount>();                        \
    }
#define DUROZ_COLLIDER_PLACEHOLDER_CALLBACKS(id, name, ns, base, abstract, body) DUROZ_COLLIDER_PLACEHOLDER_CALLBACKS_##body(name)
DUROZ_CLASS_TABLE(DUROZ_COLLIDER_PLACEHOLDER_CALLBACKS)
#undef DUROZ_COLLIDER_PLACEHOLDER_CALLBACKS
