#include "Runtime/Objects/MessageHandler.h"
#include <cstring>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Objects/BaseObject.h"

namespace
{
    MessageHandler* gMessageHandler = nullptr;

    // The highest registered class ID derived from Component, computed once.
    int GetMaxComponentClassID()
    {
        static int maxComponentClassID = -1;
        if (maxComponentClassID < 0)
        {
            dynamic_array<int> components(kMemTempAlloc);
            FindAllDerivedClasses(kClassID_Component, components, false);
            // Not kept before the classes are registered.
            if (components.empty())
                return 0;
            maxComponentClassID = components.back();
        }
        return maxComponentClassID;
    }

    int GetHighestRegisteredClassID()
    {
        dynamic_array<int> classes(kMemTempAlloc);
        FindAllDerivedClasses(kClassID_Object, classes, false);
        return classes.empty() ? -1 : classes.back();
    }
}

MessageForwarder::MessageForwarder()
    : m_Handlers(kMemNewDelete)
    , m_ParameterClassIDs(kMemNewDelete)
    , m_AllMessages(nullptr)
    , m_CanHandle(nullptr)
{
}

void MessageForwarder::RegisterMessageCallback(int messageID, MessageCallback handler, int parameterClassID)
{
    if (messageID < 0)
        return;
    if (m_Handlers.size() < (uint32_t)messageID + 1)
    {
        m_Handlers.resize_initialized((uint32_t)messageID + 1, nullptr);
        m_ParameterClassIDs.resize_initialized((uint32_t)messageID + 1, 0);
    }
    m_Handlers[messageID] = handler;
    m_ParameterClassIDs[messageID] = parameterClassID;
}

void MessageForwarder::RegisterAllMessagesCallback(MessageCallback handler, CanHandleMessageCallback canHandle)
{
    m_AllMessages = handler;
    m_CanHandle = canHandle;
}

void MessageForwarder::AddBaseMessages(const MessageForwarder& base)
{
    if (m_Handlers.size() < base.m_Handlers.size())
    {
        m_Handlers.resize_initialized(base.m_Handlers.size(), nullptr);
        m_ParameterClassIDs.resize_initialized(base.m_Handlers.size(), 0);
    }
    for (uint32_t i = 0; i < base.m_Handlers.size(); i++)
    {
        if (m_Handlers[i] == nullptr)
        {
            m_Handlers[i] = base.m_Handlers[i];
            m_ParameterClassIDs[i] = base.m_ParameterClassIDs[i];
        }
    }
    if (m_AllMessages == nullptr)
    {
        m_AllMessages = base.m_AllMessages;
        m_CanHandle = base.m_CanHandle;
    }
}

MessageCallback MessageForwarder::GetHandler(int messageID) const
{
    return messageID >= 0 && (uint32_t)messageID < m_Handlers.size() ? m_Handlers[messageID] : nullptr;
}

int MessageForwarder::GetDeclaredParameter(int messageID) const
{
    return messageID >= 0 && (uint32_t)messageID < m_ParameterClassIDs.size() ? m_ParameterClassIDs[messageID] : 0;
}

bool MessageForwarder::HasMessageCallback(const MessageIdentifier& message) const
{
    if (GetHandler(message.messageID) != nullptr)
        return true;
    return m_AllMessages != nullptr && (message.options & MessageIdentifier::kSendToScripts) != 0;
}

bool MessageForwarder::WillHandleMessage(Object* receiver, const MessageIdentifier& message) const
{
    if (GetHandler(message.messageID) != nullptr)
        return true;
    if (m_AllMessages == nullptr || (message.options & MessageIdentifier::kSendToScripts) == 0)
        return false;
    if (m_CanHandle == nullptr)
        return false;
    MessageData none;
    return m_CanHandle(receiver, message.messageID, &none);
}

void MessageForwarder::HandleMessage(Object* receiver, int messageID, MessageData* data) const
{
    MessageCallback handler = GetHandler(messageID);
    if (handler != nullptr)
        handler(receiver, messageID, data);
    else if (m_AllMessages != nullptr)
        m_AllMessages(receiver, messageID, data);
}

bool MessageHandler::CStringLess::operator()(const char* a, const char* b) const
{
    return strcmp(a, b) < 0;
}

MessageHandler::MessageHandler()
    : m_Forwarders(kMemNewDelete)
    , m_ClassCount(0)
    , m_MessageCount(0)
    , m_MessageIdentifiers(kMemNewDelete)
    , m_RegisteredForwarders(kMemNewDelete)
{
}

void MessageHandler::Initialize(MessageIdentifierList& identifiers)
{
    NameToID byName;
    std::map<const char*, const MessageIdentifier*, CStringLess, stl_allocator<std::pair<const char* const, const MessageIdentifier*>, kMemTempAlloc>> sorted;
    for (MessageIdentifierList::iterator it = identifiers.begin(); it != identifiers.end(); ++it)
    {
        const MessageIdentifier& message = **it;
        if (message.messageName == nullptr || (message.options & MessageIdentifier::kNotNumbered) != 0)
            continue;
        std::pair<decltype(sorted)::iterator, bool> inserted = sorted.insert(std::make_pair(message.messageName, &message));
        if (inserted.second)
            continue;
        // The first definition is kept.
        const MessageIdentifier& kept = *inserted.first->second;
        const char* keptScript = kept.scriptParameterClassName != nullptr ? kept.scriptParameterClassName : "";
        const char* script = message.scriptParameterClassName != nullptr ? message.scriptParameterClassName : "";
        if (kept.parameterClassID != message.parameterClassID || strcmp(keptScript, script) != 0)
        {
            core::string text("There are conflicting definitions of the message: ");
            text += message.messageName;
            text += ". The parameter of one message has to be the same across all definitions of that message.";
            ErrorString(text);
        }
        if (kept.options != message.options)
        {
            core::string text("There are conflicting options of the message: ");
            text += message.messageName;
            ErrorString(text);
        }
    }

    m_NameToID.clear();
    m_MessageIdentifiers.clear();
    m_MessageIdentifiers.resize_initialized((uint32_t)sorted.size(), MessageIdentifier(MessageIdentifier::Unregistered()));
    int index = 0;
    for (decltype(sorted)::iterator it = sorted.begin(); it != sorted.end(); ++it, ++index)
    {
        m_NameToID.insert(std::make_pair(it->first, index));
        m_MessageIdentifiers[index] = *it->second;
        m_MessageIdentifiers[index].messageID = index;
    }

    for (MessageIdentifierList::iterator it = identifiers.begin(); it != identifiers.end(); ++it)
    {
        MessageIdentifier& message = **it;
        if (message.messageName == nullptr || (message.options & MessageIdentifier::kNotNumbered) != 0)
            continue;
        message.messageID = MessageNameToID(message.messageName);
    }
    m_MessageCount = (int)m_MessageIdentifiers.size();
}

void MessageHandler::GrowRegistrations(int classID)
{
    int highest = classID > GetMaxComponentClassID() ? classID : GetMaxComponentClassID();
    if (m_RegisteredForwarders.size() < (uint32_t)highest + 1)
        m_RegisteredForwarders.resize_initialized((uint32_t)highest + 1);
}

void MessageHandler::RegisterMessageCallback(int classID, const MessageIdentifier& message, MessageCallback handler, int parameterClassID)
{
    // Unnumbered messages are never delivered.
    if (classID < 0 || classID >= kClassCount || message.messageID < 0)
        return;
    GrowRegistrations(classID);
    m_RegisteredForwarders[classID].RegisterMessageCallback(message.messageID, handler, parameterClassID);
}

void MessageHandler::RegisterAllMessagesCallback(int classID, MessageCallback handler, CanHandleMessageCallback canHandle)
{
    if (classID < 0 || classID >= kClassCount)
        return;
    GrowRegistrations(classID);
    m_RegisteredForwarders[classID].RegisterAllMessagesCallback(handler, canHandle);
}

void MessageHandler::InitializeMessageTables()
{
    const int classCount = GetHighestRegisteredClassID() + 1 > 0 ? GetHighestRegisteredClassID() + 1 : 1;
    m_RegisteredForwarders.resize_initialized((uint32_t)classCount);

    // The nearest ancestor that handles a message wins; Object itself handles nothing.
    for (int classID = 0; classID < classCount; classID++)
    {
        if (ClassIDToRTTI(classID) == nullptr)
            continue;
        for (int base = GetSuperClassID(classID); base != kClassID_Object; base = GetSuperClassID(base))
        {
            if (base >= 0 && base < classCount)
                m_RegisteredForwarders[classID].AddBaseMessages(m_RegisteredForwarders[base]);
        }
    }

    m_Forwarders = m_RegisteredForwarders;
    m_ClassCount = classCount;
    m_SupportedMessages.Resize(0);
    m_SupportedMessages.Resize((uint32_t)(m_MessageCount * m_ClassCount), false);

    for (int classID = 0; classID < m_ClassCount; classID++)
    {
        const MessageForwarder& forwarder = m_Forwarders[classID];
        for (int messageID = 0; messageID < m_MessageCount; messageID++)
        {
            const MessageIdentifier& message = m_MessageIdentifiers[messageID];
            if (!forwarder.HasMessageCallback(message))
                continue;
            int declared = forwarder.GetHandler(messageID) != nullptr ? forwarder.GetDeclaredParameter(messageID) : 0;
            if (declared != 0 && declared != message.parameterClassID)
            {
                ErrorString(Format("The message: %s in the class with classID: %d uses a parameter type that is different from the message's parameter type: %d != %d.",
                                   message.messageName, classID, declared, message.parameterClassID));
                continue;
            }
            m_SupportedMessages.SetBit((uint32_t)(classID + messageID * m_ClassCount), true);
        }
    }

    m_RegisteredForwarders.clear();
}

void MessageHandler::SetMessageCallbackEnabled(int classID, int messageID, bool enabled)
{
    if (messageID >= 0 && classID >= 0 && classID < m_ClassCount && messageID < m_MessageCount)
        m_SupportedMessages.SetBit((uint32_t)(classID + messageID * m_ClassCount), enabled);
}

bool MessageHandler::WillHandleMessage(Object* receiver, int classID, int messageID) const
{
    if (classID < 0 || classID >= m_ClassCount || messageID < 0 || messageID >= m_MessageCount)
        return false;
    return m_Forwarders[classID].WillHandleMessage(receiver, m_MessageIdentifiers[messageID]);
}

void MessageHandler::HandleMessage(Object* receiver, int classID, int messageID, MessageData* data) const
{
    if (classID < 0 || classID >= m_ClassCount || messageID < 0 || messageID >= m_MessageCount)
        return;
    m_Forwarders[classID].HandleMessage(receiver, messageID, data);
}

const MessageForwarder* MessageHandler::GetForwarder(int classID) const
{
    return classID >= 0 && classID < m_ClassCount ? &m_Forwarders[classID] : nullptr;
}

int MessageHandler::MessageNameToID(const char* name) const
{
    if (name == nullptr)
        return -1;
    NameToID::const_iterator it = m_NameToID.find(name);
    return it != m_NameToID.end() ? it->second : -1;
}

const MessageIdentifier& MessageHandler::IdentifierOf(int messageID) const
{
    static const MessageIdentifier kNone = MessageIdentifier(MessageIdentifier::Unregistered());
    return messageID >= 0 && messageID < (int)m_MessageIdentifiers.size() ? m_MessageIdentifiers[messageID] : kNone;
}

const char* MessageHandler::MessageIDToName(int messageID) const
{
    return IdentifierOf(messageID).messageName;
}

int MessageHandler::MessageIDToParameter(int messageID) const
{
    return IdentifierOf(messageID).parameterClassID;
}

MessageIdentifier MessageHandler::MessageIDToMessageIdentifier(int messageID) const
{
    return IdentifierOf(messageID);
}

void CreateMessageHandler()
{
    if (gMessageHandler == nullptr)
        gMessageHandler = DUROZ_NEW(MessageHandler, kMemNewDelete)();
    gMessageHandler->Initialize(GetMessageIdentifierList());
}

void DestroyMessageHandler()
{
    DUROZ_DELETE(gMessageHandler, kMemNewDelete);
    gMessageHandler = nullptr;
}

MessageHandler& GetMessageHandler()
{
    return *gMessageHandler;
}

MessageHandler* GetMessageHandlerPtr()
{
    return gMessageHandler;
}

void SendMessageToObject(Object* object, const MessageIdentifier& message, MessageData& data)
{
    if (object == nullptr || gMessageHandler == nullptr)
        return;
    int classID = object->GetClassID();
    if (gMessageHandler->HasMessageCallback(classID, message))
        gMessageHandler->HandleMessage(object, classID, message.messageID, &data);
}
