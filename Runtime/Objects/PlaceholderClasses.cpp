#include "Runtime/Objects/PlaceholderClasses.h"

namespace
{
    // The message handlers of the placeholders generated here:
    // X(class, message, parameter class declared with the handler).
#define DUROZ_PLACEHOLDER_MESSAGES(X)                                \
    X(Animator, kOnTransformChanged, 100000)                         \
    X(Animator, kOnDidAddComponent, 2)                               \
    X(Animator, kOnDidModifyAnimatorController, 0)                   \
    X(Animator, kOnDidModifyMotion, 0)                               \
    X(Animator, kOnDidModifyAvatar, 0)

    constexpr PlaceholderMessageRow kPlaceholderMessages[] = {
#define DUROZ_PLACEHOLDER_MESSAGE_ROW(name, message, parameter) { kClassID_##name, &message, parameter },
        DUROZ_PLACEHOLDER_MESSAGES(DUROZ_PLACEHOLDER_MESSAGE_ROW)
#undef DUROZ_PLACEHOLDER_MESSAGE_ROW
    };
    constexpr size_t kPlaceholderMessageCount = sizeof(kPlaceholderMessages) / sizeof(kPlaceholderMessages[0]);

    constexpr bool RowsNameOnlyPlaceholders()
    {
        for (const PlaceholderMessageRow& row : kPlaceholderMessages)
        {
            if (!ClassTableIsPlaceholder(row.classID) || kClassTable[FindClassTableRow(row.classID)].body != kClassBodyPlaceholder)
                return false;
        }
        return true;
    }
    static_assert(RowsNameOnlyPlaceholders(), "a class with its own body registers its own message handlers, and placeholders generated elsewhere list theirs there");

    ScriptBehaviourMessageHooks gScriptHooks = { nullptr, nullptr };
}

void SetScriptBehaviourMessageHooks(const ScriptBehaviourMessageHooks& hooks)
{
    gScriptHooks = hooks;
}

ScriptBehaviourMessageHooks GetScriptBehaviourMessageHooks()
{
    return gScriptHooks;
}

void HandleScriptBehaviourMessage(Object* receiver, int messageID, MessageData* data)
{
    if (gScriptHooks.handleNotificationMessage != nullptr)
        gScriptHooks.handleNotificationMessage(receiver, messageID, data);
}

bool CanHandleScriptBehaviourMessage(Object* receiver, int messageID, MessageData* data)
{
    return gScriptHooks.canHandleNotificationMessage != nullptr && gScriptHooks.canHandleNotificationMessage(receiver, messageID, data);
}

#define DUROZ_PLACEHOLDER_CALLBACKS_Defined(name)
#define DUROZ_PLACEHOLDER_CALLBACKS_RendererPlaceholder(name)
#define DUROZ_PLACEHOLDER_CALLBACKS_TexturePlaceholder(name)
#define DUROZ_PLACEHOLDER_CALLBACKS_Placeholder(name) \
    void RegisterObjectClassCallbacks_##name()        \
    {                                                 \
        RegisterPlaceholderClassCallbacks<ClassIDToType<kClassID_##name>::Type, kPlaceholderMessages, kPlaceholderMessageCount>(); \
    }
#define DUROZ_PLACEHOLDER_CALLBACKS(id, name, ns, base, abstract, body) DUROZ_PLACEHOLDER_CALLBACKS_##body(name)
DUROZ_CLASS_TABLE(DUROZ_PLACEHOLDER_CALLBACKS)
#undef DUROZ_PLACEHOLDER_CALLBACKS
