// Plugin message arguments as managed objects, in the hosted runtime.
#include "Classes/SendMessageQueue.h"
#include "Tests/Support/LogCapture.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Objects/GameObject.h"

// The runtime's own allocations stay until the process ends: only what mono itself holds is
// left out of the leak report.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libmonosgen-2.0\n";
}

// These tests call none of the test assembly's internal calls.
void RegisterTestInternalCalls()
{
}

namespace
{
    typedef HostedRuntimeTest SendMessageArgumentTest;
    typedef ScriptBehaviourTest SendMessageDeliveryTest;

    struct Received
    {
        Duroz::GameObject* gameObject = nullptr;
        std::string method;
        std::string text;
        int calls = 0;
    };
    Received gReceived;
    bool gReceiverAnswer = true;

    bool RecordScriptingMessage(Duroz::GameObject& gameObject, const char* methodName, MonoObject* argument)
    {
        gReceived.gameObject = &gameObject;
        gReceived.method = methodName;
        gReceived.text = ScriptingStringToUTF8(reinterpret_cast<MonoString*>(argument)).c_str();
        ++gReceived.calls;
        return gReceiverAnswer;
    }

    // An array argument holding one array, and so on, depth levels in all.
    MessageArgument Nested(int depth)
    {
        MessageArgument argument;
        argument.MakeArray(1);
        if (depth > 1)
            argument.elements[0] = Nested(depth - 1);
        else
            argument.elements[0] = MessageArgument::Text("bottom");
        return argument;
    }
}

TEST_F(SendMessageArgumentTest, NumbersAreBoxedAndTextsAreStrings)
{
    MessageArgument number;
    number.type = MessageArgument::kInteger;
    number.intValue = -42;
    MonoObject* boxed = ConvertMessageArgument(number);
    ASSERT_NE(nullptr, boxed);
    EXPECT_EQ(mono_get_int32_class(), mono_object_get_class(boxed));
    EXPECT_EQ(-42, *static_cast<int32_t*>(mono_object_unbox(boxed)));

    MessageArgument single;
    single.type = MessageArgument::kFloat;
    single.floatValue = 2.5f;
    boxed = ConvertMessageArgument(single);
    ASSERT_NE(nullptr, boxed);
    EXPECT_EQ(mono_get_single_class(), mono_object_get_class(boxed));
    EXPECT_FLOAT_EQ(2.5f, *static_cast<float*>(mono_object_unbox(boxed)));

    MonoObject* text = ConvertMessageArgument(MessageArgument::Text("Zoë signed in"));
    ASSERT_NE(nullptr, text);
    EXPECT_EQ("Zoë signed in", ToText(text));
    // A null text is an empty managed string, not null.
    MonoObject* empty = ConvertMessageArgument(MessageArgument::Text(nullptr));
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(0, mono_string_length(reinterpret_cast<MonoString*>(empty)));

    EXPECT_EQ(nullptr, ConvertMessageArgument(MessageArgument()));
}

TEST_F(SendMessageArgumentTest, ArraysDeeperThanTenArriveAsNull)
{
    for (int pass = 0; pass < 2; ++pass)
    {
        // The counter is back at zero after each conversion: both passes cut at the same depth.
        MonoObject* level = ConvertMessageArgument(Nested(12));
        for (int depth = 1; depth <= 10; ++depth)
        {
            ASSERT_NE(nullptr, level) << "depth " << depth;
            MonoArray* array = reinterpret_cast<MonoArray*>(level);
            ASSERT_EQ(1u, mono_array_length(array));
            level = mono_array_get(array, MonoObject*, 0);
        }
        EXPECT_EQ(nullptr, level);
    }
    MonoObject* shallow = ConvertMessageArgument(Nested(2));
    MonoObject* inner = mono_array_get(reinterpret_cast<MonoArray*>(shallow), MonoObject*, 0);
    EXPECT_EQ("bottom", ToText(mono_array_get(reinterpret_cast<MonoArray*>(inner), MonoObject*, 0)));
}

TEST_F(SendMessageDeliveryTest, TheNamedActiveGameObjectGetsTheTextAsAManagedString)
{
    GameObject* parent = MakeGameObject();
    parent->SetName("SocialBridge");
    GameObject* child = MakeGameObject();
    child->SetName("Listener");
    child->QueryComponentExact<Transform>()->SetParent(parent->QueryComponentExact<Transform>());
    GameObject* inactive = MakeGameObject(false);
    inactive->SetName("Sleeping");

    SetSendScriptingMessageFunction(&RecordScriptingMessage);
    gReceived = Received();
    gReceiverAnswer = true;
    ConsoleCapture console;
    QueueSendMessage("SocialBridge/Listener", "OnSignedIn", "player 7");
    SendMessage(GetSendMessageQueue());
    EXPECT_EQ(child, gReceived.gameObject);
    EXPECT_EQ("OnSignedIn", gReceived.method);
    EXPECT_EQ("player 7", gReceived.text);
    EXPECT_EQ("", console.Text());

    // Not found among the active objects: the receiver is never asked.
    QueueSendMessage("Sleeping", "OnSignedIn", "x");
    SendMessage(GetSendMessageQueue());
    EXPECT_EQ(1, gReceived.calls);
    EXPECT_TRUE(console.Contains("SendMessage: object Sleeping not found!\n")) << console.Text();

    gReceiverAnswer = false;
    QueueSendMessage("SocialBridge", "OnNothing", nullptr);
    SendMessage(GetSendMessageQueue());
    EXPECT_EQ(parent, gReceived.gameObject);
    EXPECT_EQ("", gReceived.text);
    EXPECT_TRUE(console.Contains("SendMessage: object SocialBridge does not have receiver for function OnNothing!\n")) << console.Text();
    SetSendScriptingMessageFunction(nullptr);
}

TEST_F(SendMessageDeliveryTest, ByDefaultAQueuedMessageReachesTheBehavioursMethod)
{
    GameObject* bridge = MakeGameObject();
    bridge->SetName("SocialBridge");
    AddBehaviour(bridge, MakeScript("ByName"));
    SetSendScriptingMessageFunction(nullptr);
    ConsoleCapture console;
    QueueSendMessage("SocialBridge", "TakesText", "from a plugin");
    QueueSendMessage("SocialBridge", "NoSuchMethod", "x");
    SendMessage(GetSendMessageQueue());
    EXPECT_EQ("TakesText(from a plugin)", TakeRecorded());
    EXPECT_TRUE(console.Contains("SendMessage: object SocialBridge does not have receiver for function NoSuchMethod!\n")) << console.Text();
}
