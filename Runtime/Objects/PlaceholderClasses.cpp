/*
 * Holds one process-wide pair of script message hooks, forwards script behaviour messages through
 * it, and expands the class table into a callback registration function for each Placeholder row.
 */
#include "Runtime/Objects/PlaceholderClasses.h"

namespace
{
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
    // The null check comes first, so with no hook set the answer is false.
    return gScriptHooks.canHandleNotificationMessage != nullptr && gScriptHooks.canHandleNotificationMessage(receiver, messageID, data);
}

#define DUROZ_PLACEHOLDER_CALLBACKS_Defined(name)
#define DUROZ_PLACEHOLDER_CALLBACKS_RendererPlaceholder(name)
#define DUROZ_PLACEHOLDER_CALLBACKS_TexturePlaceholder(name)
// Passing nullptr and 0 as the rows makes HasRows false, so these classes register without an
// initialisation callback.
#define DUROZ_PLACEHOLDER_CALLBACKS_Placeholder(name) \
    void RegisterObjectClassCallbacks_##name()        \
    {                                                 \
        RegisterPlaceholderClassCallbacks<ClassIDToType<kClassID_##name>::Type, nullptr, 0>(); \
    }
#define DUROZ_PLACEHOLDER_CALLBACKS(id, name, ns, base, abstract, body) DUROZ_PLACEHOLDER_CALLBACKS_##body(name)
DUROZ_CLASS_TABLE(DUROZ_PLACEHOLDER_CALLBACKS)
#undef DUROZ_PLACEHOLDER_CALLBACKS
