#include "Classes/SendMessageQueue.h"
#include <atomic>
#include <cstring>
#include <iterator>
#include <new>
#include <utility>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingBoxing.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Bindings/ScriptMessages.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"

namespace
{
    const int kMaximumArgumentNesting = 10;

    // Only touched inside the drain, on the main thread.
    int gArgumentNesting = 0;
    // SendMessage with its options left at their default (they have no effect).
    bool SendToScripts(Duroz::GameObject& gameObject, const char* methodName, MonoObject* argument)
    {
        return SendScriptMessage(gameObject, methodName, argument, 0);
    }

    SendScriptingMessageFunction gSendScriptingMessage = &SendToScripts;
    MessageDeliverer gDeliverer = nullptr;

    MessageDeliveryResult DeliverToBehaviours(const char* objectName, const char* methodName, const MessageArgument& argument)
    {
        Transform* found = Transform::FindGameObjectByPath(objectName);
        Duroz::GameObject* gameObject = found != nullptr ? found->GetGameObject() : nullptr;
        if (gameObject == nullptr)
            return kMessageObjectNotFound;
        MonoObject* converted = ConvertMessageArgument(argument);
        if (gSendScriptingMessage == nullptr || !gSendScriptingMessage(*gameObject, methodName, converted))
            return kMessageNoReceiver;
        return kMessageDelivered;
    }
}

MessageString::MessageString(const char* text)
    : MessageString()
{
    if (text != nullptr)
        Assign(text, static_cast<int32_t>(strlen(text)));
}

MessageString::MessageString(const MessageString& other)
    : MessageString()
{
    Assign(other.chars, other.length);
}

MessageString::MessageString(MessageString&& other) noexcept
    : MessageString()
{
    *this = std::move(other);
}

MessageString& MessageString::operator=(const MessageString& other)
{
    if (this != &other)
        Assign(other.chars, other.length);
    return *this;
}

MessageString& MessageString::operator=(MessageString&& other) noexcept
{
    if (this != &other)
    {
        DUROZ_FREE(kMemDefault, chars);
        length = other.length;
        chars = other.chars;
        other.length = 0;
        other.chars = nullptr;
    }
    return *this;
}

MessageString::~MessageString()
{
    DUROZ_FREE(kMemDefault, chars);
}

void MessageString::Assign(const char* text, int32_t count)
{
    DUROZ_FREE(kMemDefault, chars);
    chars = nullptr;
    length = 0;
    if (text == nullptr || count <= 0)
        return;
    chars = static_cast<char*>(DUROZ_MALLOC(kMemDefault, count + 1));
    memcpy(chars, text, count);
    chars[count] = 0;
    length = count;
}

MessageArgument::MessageArgument(const MessageArgument& other)
    : MessageArgument()
{
    CopyFrom(other);
}

MessageArgument::MessageArgument(MessageArgument&& other) noexcept
    : MessageArgument()
{
    *this = std::move(other);
}

MessageArgument& MessageArgument::operator=(const MessageArgument& other)
{
    if (this != &other)
    {
        Release();
        CopyFrom(other);
    }
    return *this;
}

MessageArgument& MessageArgument::operator=(MessageArgument&& other) noexcept
{
    if (this != &other)
    {
        Release();
        type = other.type;
        intValue = other.intValue;
        floatValue = other.floatValue;
        string = std::move(other.string);
        arrayCount = other.arrayCount;
        elements = other.elements;
        other.arrayCount = 0;
        other.elements = nullptr;
    }
    return *this;
}

MessageArgument::~MessageArgument()
{
    Release();
}

MessageArgument MessageArgument::Text(const char* text)
{
    MessageArgument argument;
    argument.type = kString;
    argument.intValue = -1;
    argument.floatValue = -1.0f;
    argument.string = MessageString(text);
    return argument;
}

void MessageArgument::MakeArray(int32_t count)
{
    Release();
    type = kArray;
    if (count <= 0)
        return;
    elements = static_cast<MessageArgument*>(DUROZ_MALLOC(kMemDefault, sizeof(MessageArgument) * count));
    for (int32_t i = 0; i < count; ++i)
        new (&elements[i]) MessageArgument();
    arrayCount = count;
}

void MessageArgument::Release()
{
    for (int32_t i = 0; i < arrayCount; ++i)
        elements[i].~MessageArgument();
    DUROZ_FREE(kMemDefault, elements);
    elements = nullptr;
    arrayCount = 0;
    string = MessageString();
}

void MessageArgument::CopyFrom(const MessageArgument& other)
{
    // The array first: making it starts from an empty argument.
    if (other.arrayCount > 0)
    {
        MakeArray(other.arrayCount);
        for (int32_t i = 0; i < arrayCount; ++i)
            elements[i] = other.elements[i];
    }
    type = other.type;
    intValue = other.intValue;
    floatValue = other.floatValue;
    string = other.string;
}

void SendMessageQueue::Append(const QueuedMessage& message)
{
    Mutex::AutoLock lock(mutex);
    messages.push_back(message);
}

size_t SendMessageQueue::GetCount()
{
    Mutex::AutoLock lock(mutex);
    return messages.size();
}

SendMessageQueue& GetSendMessageQueue()
{
    // A function-local static: its first construction is safe when threads race for it, and
    // it is never destroyed, so plugin threads may still queue while the process exits.
    static SendMessageQueue* queue = new (DUROZ_MALLOC(kMemDefault, sizeof(SendMessageQueue))) SendMessageQueue();
    return *queue;
}

extern "C" void QueueSendMessage(const char* objectName, const char* methodName, const char* message)
{
    QueuedMessage queued;
    queued.objectName = MessageString(objectName);
    queued.methodName = MessageString(methodName);
    queued.argument = MessageArgument::Text(message);
    GetSendMessageQueue().Append(queued);
}

void SendMessage(SendMessageQueue& queue)
{
    MessageDeliverer deliver = gDeliverer != nullptr ? gDeliverer : &DeliverToBehaviours;
    // Receivers run without the mutex: one that waits for a thread which queues would otherwise
    // deadlock. A receiver may queue more while this runs; bounding the drain keeps one that
    // always re-queues from holding the frame forever.
    std::vector<QueuedMessage, stl_allocator<QueuedMessage, kMemDefault>> batch;
    size_t extra = kSendMessageDrainExtra;
    for (bool first = true;; first = false)
    {
        {
            Mutex::AutoLock lock(queue.mutex);
            size_t count = queue.messages.size();
            if (!first)
            {
                count = count < extra ? count : extra;
                extra -= count;
            }
            if (count == 0)
                return;
            batch.assign(std::make_move_iterator(queue.messages.begin()), std::make_move_iterator(queue.messages.begin() + count));
            queue.messages.erase(queue.messages.begin(), queue.messages.begin() + count);
        }
        for (QueuedMessage& message : batch)
        {
            const char* objectName = message.objectName.c_str();
            const char* methodName = message.methodName.c_str();
            switch (deliver(objectName, methodName, message.argument))
            {
                case kMessageObjectNotFound:
                    PrintToConsole("SendMessage: object %s not found!\n", objectName);
                    break;
                case kMessageNoReceiver:
                    PrintToConsole("SendMessage: object %s does not have receiver for function %s!\n", objectName, methodName);
                    break;
                case kMessageDelivered:
                    break;
            }
        }
        batch.clear();
    }
}

MonoObject* ConvertMessageArgument(const MessageArgument& argument)
{
    MonoObject* result = nullptr;
    if (++gArgumentNesting <= kMaximumArgumentNesting)
    {
        switch (argument.type)
        {
            case MessageArgument::kInteger:
                result = BoxScriptingInt32(argument.intValue);
                break;
            case MessageArgument::kFloat:
                result = BoxScriptingSingle(argument.floatValue);
                break;
            case MessageArgument::kString:
                result = reinterpret_cast<MonoObject*>(CreateScriptingStringWithLength(argument.string.c_str(), argument.string.length));
                break;
            case MessageArgument::kArray:
            {
                MonoManager* mono = GetMonoManager();
                MonoClass* objectClass = mono != nullptr ? mono->GetCommonClasses().systemObject : nullptr;
                if (objectClass == nullptr)
                    break;
                MonoArray* array = CreateScriptingArray(objectClass, argument.arrayCount);
                for (int32_t i = 0; i < argument.arrayCount; ++i)
                    ScriptingArraySetObject(array, i, ConvertMessageArgument(argument.elements[i]));
                result = reinterpret_cast<MonoObject*>(array);
                break;
            }
            default:
                break;
        }
    }
    --gArgumentNesting;
    return result;
}

void SetSendScriptingMessageFunction(SendScriptingMessageFunction function)
{
    gSendScriptingMessage = function != nullptr ? function : &SendToScripts;
}

void SetMessageDelivererForTesting(MessageDeliverer deliverer)
{
    gDeliverer = deliverer;
}
