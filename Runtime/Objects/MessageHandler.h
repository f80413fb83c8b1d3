// Delivery of engine messages: per-class handler tables with inheritance, and a bit table over
// (class ID, message ID) that tells in one test whether a class wants a message.
#pragma once

#include <cstdint>
#include <map>
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Objects/DynamicBitset.h"
#include "Runtime/Objects/MessageIdentifier.h"

class Object;

// The argument of one send.
struct MessageData
{
    int32_t parameterClassID;
    // An int, a bool or a pointer to an engine object, by the kind.
    intptr_t value;
    // The managed object of kind 100003.
    MonoObject* scriptParameter;

    MessageData()
        : parameterClassID(0)
        , value(0)
        , scriptParameter(nullptr) {}
    MessageData(int32_t kind, intptr_t value_, MonoObject* script = nullptr)
        : parameterClassID(kind)
        , value(value_)
        , scriptParameter(script) {}

    static MessageData Int(int value) { return MessageData(kMessageParameterInt, value); }
    static MessageData Bool(bool value) { return MessageData(kMessageParameterBool, value ? 1 : 0); }
    static MessageData ObjectPointer(Object* object, int classID) { return MessageData(classID, reinterpret_cast<intptr_t>(object)); }

    int GetInt() const { return (int)value; }
    bool GetBool() const { return value != 0; }
    template<class T>
    T* GetObject() const { return reinterpret_cast<T*>(value); }
};

using MessageCallback = void (*)(Object* receiver, int messageID, MessageData* data);
using CanHandleMessageCallback = bool (*)(Object* receiver, int messageID, MessageData* data);

// The handlers of one class, indexed by message ID.
class MessageForwarder
{
public:
    MessageForwarder();

    void RegisterMessageCallback(int messageID, MessageCallback handler, int parameterClassID);
    void RegisterAllMessagesCallback(MessageCallback handler, CanHandleMessageCallback canHandle);
    // Fills the slots without a handler (and a missing catch-all) from a base class.
    void AddBaseMessages(const MessageForwarder& base);

    MessageCallback GetHandler(int messageID) const;
    // The parameter class declared with the handler; 0 when none was.
    int GetDeclaredParameter(int messageID) const;
    MessageCallback GetAllMessagesHandler() const { return m_AllMessages; }

    bool HasMessageCallback(const MessageIdentifier& message) const;
    bool WillHandleMessage(Object* receiver, const MessageIdentifier& message) const;
    void HandleMessage(Object* receiver, int messageID, MessageData* data) const;

private:
    dynamic_array<MessageCallback> m_Handlers;
    dynamic_array<int> m_ParameterClassIDs;
    MessageCallback m_AllMessages;
    CanHandleMessageCallback m_CanHandle;
};

class MessageHandler
{
public:
    MessageHandler();

    // Numbers the identifiers of the list: in byte order of their names, option 2 left out.
    void Initialize(MessageIdentifierList& identifiers);

    // Handlers are registered by the classes' initialise callbacks, after the numbering.
    void RegisterMessageCallback(int classID, const MessageIdentifier& message, MessageCallback handler, int parameterClassID);
    void RegisterAllMessagesCallback(int classID, MessageCallback handler, CanHandleMessageCallback canHandle);
    // Resolves inheritance and builds the bit table; at graphics start.
    void InitializeMessageTables();

    bool HasMessageCallback(int classID, int messageID) const
    {
        return messageID >= 0 && classID >= 0 && classID < m_ClassCount && messageID < m_MessageCount &&
            m_SupportedMessages.TestBit((uint32_t)(classID + messageID * m_ClassCount));
    }
    bool HasMessageCallback(int classID, const MessageIdentifier& message) const { return HasMessageCallback(classID, message.messageID); }
    // Physics turns messages off for a class while it moves transforms itself.
    void SetMessageCallbackEnabled(int classID, int messageID, bool enabled);

    bool WillHandleMessage(Object* receiver, int classID, int messageID) const;
    void HandleMessage(Object* receiver, int classID, int messageID, MessageData* data) const;

    const MessageForwarder* GetForwarder(int classID) const;

    int GetMessageCount() const { return m_MessageCount; }
    int GetClassCount() const { return m_ClassCount; }
    // -1 when no numbered message has the name.
    int MessageNameToID(const char* name) const;
    const char* MessageIDToName(int messageID) const;
    int MessageIDToParameter(int messageID) const;
    MessageIdentifier MessageIDToMessageIdentifier(int messageID) const;

private:
    struct CStringLess
    {
        bool operator()(const char* a, const char* b) const;
    };
    using NameToID = std::map<const char*, int, CStringLess, stl_allocator<std::pair<const char* const, int>, kMemNewDelete>>;

    void GrowRegistrations(int classID);
    const MessageIdentifier& IdentifierOf(int messageID) const;

    DynamicBitset m_SupportedMessages;
    dynamic_array<MessageForwarder> m_Forwarders;
    int m_ClassCount;
    int m_MessageCount;
    dynamic_array<MessageIdentifier> m_MessageIdentifiers;
    NameToID m_NameToID;
    // Collects registrations during start-up.
    dynamic_array<MessageForwarder> m_RegisteredForwarders;
};

// Creates the process-wide handler and numbers the engine's messages.
void CreateMessageHandler();
void DestroyMessageHandler();
MessageHandler& GetMessageHandler();
MessageHandler* GetMessageHandlerPtr();

// Delivers to one object by the class ID of its flags word, when its class handles the message.
void SendMessageToObject(Object* object, const MessageIdentifier& message, MessageData& data);
