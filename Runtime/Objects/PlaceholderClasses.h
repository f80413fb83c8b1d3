// Minimal bodies of the engine classes whose own code does not exist yet, generated from the
// class table: each has its registered name, ID, base and abstract flag and nothing else, so
// that objects of every class can be created, referenced and sent messages. A class leaves
// this file when its row in the class table turns to Defined. Placeholders whose base has its
// body in a higher area are generated there (Runtime/Renderers/RendererPlaceholders.h,
// Runtime/Textures/TexturePlaceholders.h) with the macros below.
#pragma once

#include <cstddef>
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/TextAsset.h"
#include "Runtime/Objects/Transform.h"

#define DUROZ_PLACEHOLDER_CLASS(name, ns, base)                                         \
    DUROZ_NAMESPACE_OPEN_##ns class name : public ClassIDToType<kClassID_##base>::Type \
    {                                                                                  \
        DUROZ_DECLARE_OBJECT_CLASS(name, ClassIDToType<kClassID_##base>::Type)         \
    public:                                                                            \
        name(MemoryLabel label, CreationMode mode) : Super(label, mode) {}             \
    };                                                                                 \
    DUROZ_NAMESPACE_CLOSE_##ns

#define DUROZ_PLACEHOLDER_BODY_Defined(id, name, ns, base)
#define DUROZ_PLACEHOLDER_BODY_Placeholder(id, name, ns, base) DUROZ_PLACEHOLDER_CLASS(name, ns, base)
#define DUROZ_PLACEHOLDER_BODY_RendererPlaceholder(id, name, ns, base)
#define DUROZ_PLACEHOLDER_BODY_TexturePlaceholder(id, name, ns, base)
#define DUROZ_PLACEHOLDER_BODY(id, name, ns, base, abstract, body) DUROZ_PLACEHOLDER_BODY_##body(id, name, ns, base)
DUROZ_CLASS_TABLE(DUROZ_PLACEHOLDER_BODY)
#undef DUROZ_PLACEHOLDER_BODY

// The message handlers a placeholder class registers, so that the handler tables and the
// supported-message bits are those of the finished engine: the class, the message and the
// parameter class declared with the handler.
struct PlaceholderMessageRow
{
    int classID;
    const MessageIdentifier* message;
    int parameterClassID;
};

namespace PlaceholderDetail
{
    constexpr bool HasRows(int classID, const PlaceholderMessageRow* rows, size_t count)
    {
        for (size_t i = 0; i < count; i++)
        {
            if (rows[i].classID == classID)
                return true;
        }
        return false;
    }

    // The handler stands in for the class's own; one function per class, so that inheritance
    // stays visible in the tables.
    template<int ClassID>
    void PlaceholderMessage(Object*, int, MessageData*)
    {
    }

    template<int ClassID, const PlaceholderMessageRow* Rows, size_t Count>
    void InitializePlaceholderClass()
    {
        MessageHandler* handler = GetMessageHandlerPtr();
        if (handler == nullptr)
            return;
        for (size_t i = 0; i < Count; i++)
        {
            if (Rows[i].classID == ClassID)
                handler->RegisterMessageCallback(ClassID, *Rows[i].message, &PlaceholderMessage<ClassID>, Rows[i].parameterClassID);
        }
    }
}

// A placeholder's class callbacks: its type's registration, and its rows' handlers as its
// initialisation.
template<class T, const PlaceholderMessageRow* Rows, size_t Count>
void RegisterPlaceholderClassCallbacks()
{
    ClassCallback initialize = nullptr;
    if constexpr (PlaceholderDetail::HasRows(T::kClassID, Rows, Count))
        initialize = &PlaceholderDetail::InitializePlaceholderClass<T::kClassID, Rows, Count>;
    RegisterClassCallbacks(T::kClassID, &RegisterObjectClassRTTI<T>, initialize, nullptr, nullptr);
}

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
