// Minimal bodies of the engine classes whose own code does not exist yet, generated from the
// class table: each has its registered name, ID, base and abstract flag and nothing else, so
// that objects of every class can be created, referenced and sent messages. A class leaves
// this file when its row in the class table turns to Defined; a placeholder whose base gets
// a real body needs that base's header included here.
#pragma once

#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/TextAsset.h"
#include "Runtime/Objects/Transform.h"
// Bases with their own body that placeholders derive from.
#include "Runtime/Renderers/Renderer.h"

#define DUROZ_PLACEHOLDER_BODY_Defined(id, name, ns, base)
#define DUROZ_PLACEHOLDER_BODY_Placeholder(id, name, ns, base)                         \
    DUROZ_NAMESPACE_OPEN_##ns class name : public ClassIDToType<kClassID_##base>::Type \
    {                                                                                  \
        DUROZ_DECLARE_OBJECT_CLASS(name, ClassIDToType<kClassID_##base>::Type)         \
    public:                                                                            \
        name(MemoryLabel label, CreationMode mode) : Super(label, mode) {}             \
    };                                                                                 \
    DUROZ_NAMESPACE_CLOSE_##ns
#define DUROZ_PLACEHOLDER_BODY(id, name, ns, base, abstract, body) DUROZ_PLACEHOLDER_BODY_##body(id, name, ns, base)
DUROZ_CLASS_TABLE(DUROZ_PLACEHOLDER_BODY)
#undef DUROZ_PLACEHOLDER_BODY

// The script behaviour's catch-all message handler and its can-handle question, answered by
// the scripting bridge once it exists. Without them scripts receive nothing.
struct ScriptBehaviourMessageHooks
{
    MessageCallback handleNotificationMessage;
    CanHandleMessageCallback canHandleNotificationMessage;
};
void SetScriptBehaviourMessageHooks(const ScriptBehaviourMessageHooks& hooks);
ScriptBehaviourMessageHooks GetScriptBehaviourMessageHooks();
// The script behaviour registers these as its catch-all handler; they forward to the hooks.
void HandleScriptBehaviourMessage(Object* receiver, int messageID, MessageData* data);
bool CanHandleScriptBehaviourMessage(Object* receiver, int messageID, MessageData* data);
