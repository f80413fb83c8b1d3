// The queue by which native plugins message named game objects from any thread: messages are
// kept in arrival order and delivered once per frame on the main thread, to every behaviour of
// the named game object that has the method.
#pragma once

#include <cstdint>
#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"

namespace Duroz
{
    class GameObject;
}
using MonoObject = struct _MonoObject;

// A text as plugins hand it over: length and a NUL-terminated heap copy, null when empty.
struct MessageString
{
    MessageString()
        : length(0)
        , chars(nullptr) {}
    explicit MessageString(const char* text);
    MessageString(const MessageString& other);
    MessageString(MessageString&& other) noexcept;
    MessageString& operator=(const MessageString& other);
    MessageString& operator=(MessageString&& other) noexcept;
    ~MessageString();

    const char* c_str() const { return chars != nullptr ? chars : ""; }
    void Assign(const char* text, int32_t count);

    int32_t length;
    char* chars;
};

// One argument, copied deeply: its string and array belong to it.
struct MessageArgument
{
    enum Type
    {
        kNone = 1,
        kInteger = 2,
        kFloat = 3,
        kString = 4,
        kArray = 5
    };

    MessageArgument()
        : type(kNone)
        , intValue(0)
        , floatValue(0.0f)
        , arrayCount(0)
        , elements(nullptr) {}
    MessageArgument(const MessageArgument& other);
    MessageArgument(MessageArgument&& other) noexcept;
    MessageArgument& operator=(const MessageArgument& other);
    MessageArgument& operator=(MessageArgument&& other) noexcept;
    ~MessageArgument();

    // The argument every plugin message carries: type 4, -1 and -1.0, the text.
    static MessageArgument Text(const char* text);
    // Becomes an array of count fresh elements (type 1, empty string and array).
    void MakeArray(int32_t count);

    int type;
    int32_t intValue;
    float floatValue;
    MessageString string;
    int32_t arrayCount;
    MessageArgument* elements;

private:
    void Release();
    void CopyFrom(const MessageArgument& other);
};

struct QueuedMessage
{
    MessageString objectName;
    MessageString methodName;
    MessageArgument argument;
};

class SendMessageQueue
{
public:
    // Under the queue's mutex; safe from any thread.
    void Append(const QueuedMessage& message);
    size_t GetCount();

    // Guards messages only: receivers run without it, and may queue from any thread.
    Mutex mutex;
    std::vector<QueuedMessage, stl_allocator<QueuedMessage, kMemDefault>> messages;
};

// The entry point of native plugins; each text may be null (an empty string).
extern "C" void QueueSendMessage(const char* objectName, const char* methodName, const char* message);
// The process's queue, made on first use.
SendMessageQueue& GetSendMessageQueue();
// Delivers the messages present at the start, and those queued meanwhile up to
// kSendMessageDrainExtra more; the rest wait, in order, for the next drain.
void SendMessage(SendMessageQueue& queue);
enum
{
    kSendMessageDrainExtra = 1024
};

// The managed form of an argument: boxed Int32 or Single, a string, an object array; null for
// anything else and for arrays nested deeper than 10.
MonoObject* ConvertMessageArgument(const MessageArgument& argument);

// How a message reaches behaviours: the scripting bridge's SendMessage unless a test replaces it
// (null restores it). It reports whether any behaviour had the method.
using SendScriptingMessageFunction = bool (*)(Duroz::GameObject& gameObject, const char* methodName, MonoObject* argument);
void SetSendScriptingMessageFunction(SendScriptingMessageFunction function);

// The whole delivery of one message, replaceable by tests that only look at the queue.
enum MessageDeliveryResult
{
    kMessageObjectNotFound,
    kMessageNoReceiver,
    kMessageDelivered
};
using MessageDeliverer = MessageDeliveryResult (*)(const char* objectName, const char* methodName, const MessageArgument& argument);
// Null goes back to the engine's delivery.
void SetMessageDelivererForTesting(MessageDeliverer deliverer);
