/*
 * Sends engine messages to script behaviours and calls their methods by name, then compares the
 * text the scripts recorded. A test makes a behaviour with MakeReceiver, which also clears what
 * starting it recorded, and then goes in through Send, CallByName or the behaviour's own methods.
 * TakeRecorded hands over the text gathered since it was last called, so the calls must follow the
 * order in which the scripts are expected to run. Two tables of cases cover the argument kinds of
 * messages and the numeric conversions of calls by name. The collision conversions are global
 * state that a test sets for its own sends and clears again.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include "Runtime/Mono/Behaviours/CollisionConversionHooks.h"
#include "Runtime/Mono/Behaviours/Coroutine.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Objects/MessageIdentifier.h"

namespace
{
    // Send covers the message route, where the argument is a native MessageData, and CallByName
    // covers the route where the argument is already a managed object. The Box helpers and Text
    // make such managed arguments.
    class BehaviourMessageTest : public ScriptBehaviourTest
    {
    protected:
        MonoBehaviour* MakeReceiver(const char* className = "MessageReceiver")
        {
            MonoBehaviour* behaviour = AddBehaviour(MakeGameObject(), MakeScript(className));
            // Adding the behaviour may already record text, such as its Awake. It is thrown away
            // here so that a test compares the record of its own message alone.
            TakeRecorded();
            return behaviour;
        }

        // Through the message registry, as the game object's message send delivers it.
        void Send(MonoBehaviour* behaviour, const MessageIdentifier& message, MessageData data)
        {
            // A failed ASSERT returns from Send, not from the test that called it, so the lines
            // after the Send call still run.
            ASSERT_GE(message.messageID, 0) << message.messageName;
            // The handler gets the address of this function's own copy of the data, which is valid
            // until Send returns.
            GetMessageHandler().HandleMessage(behaviour, kClassID_MonoBehaviour, message.messageID, &data);
        }

        // mono_value_box copies the value out of the address it is given, so the address of a
        // by-value parameter will do here and in the helpers below.
        static MonoObject* BoxInt(int value) { return mono_value_box(mono_domain_get(), mono_get_int32_class(), &value); }
        static MonoObject* BoxFloat(float value) { return mono_value_box(mono_domain_get(), mono_get_single_class(), &value); }
        static MonoObject* BoxDouble(double value) { return mono_value_box(mono_domain_get(), mono_get_double_class(), &value); }
        static MonoObject* BoxShort(int16_t value) { return mono_value_box(mono_domain_get(), mono_get_int16_class(), &value); }
        static MonoObject* Text(const char* text) { return (MonoObject*)CreateScriptingStringFromCString(text); }

        // A call by name as SendMessage makes it.
        std::string CallByName(MonoBehaviour* behaviour, const char* name, MonoObject* argument)
        {
            // Both halves of a call by name are covered: the lookup by bare name, then the call
            // that fits the argument to the method's parameter. A null argument stands for a call
            // without one.
            ScriptingMethod* method = behaviour->FindMethod(name);
            EXPECT_NE(nullptr, method) << name;
            behaviour->InvokeMethodOrCoroutine(method, argument);
            return TakeRecorded();
        }
    };

    // Reads the native pointer as a C string and answers with a managed string of the same text.
    // The script's record therefore shows whether the very pointer that was sent reached the
    // conversion; a null pointer would show as "none".
    MonoObject* ConvertCollisionForTest(void* native)
    {
        return (MonoObject*)CreateScriptingStringFromCString(native != nullptr ? static_cast<const char*>(native) : "none");
    }

    // The message is held by address, so its messageID is read when the case is sent and not when
    // the table is built.
    struct MessageCase
    {
        const char* name;
        const MessageIdentifier* message;
        MessageData data;
        const char* recorded;
    };

    // PrintToStringParamName names a case through this overload, which is found because it sits in
    // the namespace of its argument. The names become part of the test names, so they must be
    // unique within a table and use letters, digits or underscores only.
    void PrintTo(const MessageCase& messageCase, std::ostream* out)
    {
        *out << messageCase.name;
    }

    class MessageArgumentTest : public BehaviourMessageTest, public testing::WithParamInterface<MessageCase>
    {
    };

    // The value is kept as a double for all cases; asDouble decides whether it is boxed as a
    // double or first narrowed to a float.
    struct NumericCase
    {
        const char* name;
        const char* method;
        double value;
        bool asDouble;
        const char* recorded;
    };

    void PrintTo(const NumericCase& numericCase, std::ostream* out)
    {
        *out << numericCase.name;
    }

    class NumericConversionTest : public BehaviourMessageTest, public testing::WithParamInterface<NumericCase>
    {
    };
}

TEST_P(MessageArgumentTest, MessageReachesItsSlotWithItsArgumentKind)
{
    MonoBehaviour* behaviour = MakeReceiver();
    Send(behaviour, *GetParam().message, GetParam().data);
    EXPECT_EQ(GetParam().recorded, TakeRecorded());
}

// A float travels as its bit pattern in the integer value. 0x40200000 has the exponent 128, less
// the bias 127 that is 1, and the significand 1.25, so the script sees 2 * 1.25 = 2.5. A
// conversion by value would give a number above one thousand million instead.
INSTANTIATE_TEST_SUITE_P(Kinds, MessageArgumentTest,
                         testing::Values(MessageCase{ "Float", &kOnJointBreak, MessageData(kMessageParameterIntAsFloat, 0x40200000), "OnJointBreak(2.5)" }, // 2.5f's bits
                                         MessageCase{ "Int", &kOnLevelWasLoaded, MessageData::Int(3), "OnLevelWasLoaded(3)" },
                                         MessageCase{ "Bool", &kOnApplicationPause, MessageData::Bool(true), "OnApplicationPause(True)" },
                                         MessageCase{ "None", &kOnBecameVisible, MessageData(), "OnBecameVisible" },
                                         MessageCase{ "NullObject", &kOnControllerColliderHit, MessageData(kMessageParameterScriptObject, 0, nullptr), "OnControllerColliderHit(null)" }),
                         testing::PrintToStringParamName());

// A fixture type of its own keeps the two tables apart: cases instantiated for MessageArgumentTest
// do not run here, nor these there.
class ObjectParameterMessageTest : public MessageArgumentTest
{
};

// An object parameter gets a box of the sent value, not the address of the sender's local.
TEST_P(ObjectParameterMessageTest, ValueArrivesBoxed)
{
    MonoBehaviour* behaviour = MakeReceiver("ObjectMessageReceiver");
    static char collision[] = "collision record";
    // The conversions are cleared again before the comparison below, because they outlive the test
    // and CollisionArgumentComesFromThePhysicsConversion counts on finding none at its start.
    SetScriptingCollisionConversions(&ConvertCollisionForTest, &ConvertCollisionForTest);
    MessageData data = GetParam().data;
    // The table is built outside this test and can't name the local buffer, so the collision case
    // carries 0 there and gets the address here.
    if (data.parameterClassID == kMessageParameterCollision)
        data.value = reinterpret_cast<intptr_t>(collision);
    Send(behaviour, *GetParam().message, data);
    SetScriptingCollisionConversions(nullptr, nullptr);
    EXPECT_EQ(GetParam().recorded, TakeRecorded());
}

// The receiver records the type of the box along with the value, so an int delivered as a bool or
// float would fail even if the number matched. Both bool values and a negative int are listed to
// show that the content of the box counts.
INSTANTIATE_TEST_SUITE_P(Kinds, ObjectParameterMessageTest,
                         testing::Values(MessageCase{ "Int", &kOnLevelWasLoaded, MessageData::Int(7), "OnLevelWasLoaded(System.Int32 7)" },
                                         MessageCase{ "NegativeInt", &kOnLevelWasLoaded, MessageData::Int(-12), "OnLevelWasLoaded(System.Int32 -12)" },
                                         MessageCase{ "BoolTrue", &kOnApplicationPause, MessageData::Bool(true), "OnApplicationPause(System.Boolean True)" },
                                         MessageCase{ "BoolFalse", &kOnApplicationFocus, MessageData::Bool(false), "OnApplicationFocus(System.Boolean False)" },
                                         MessageCase{ "Float", &kOnJointBreak, MessageData(kMessageParameterIntAsFloat, 0x40200000), "OnJointBreak(System.Single 2.5)" },
                                         MessageCase{ "Collision", &kOnCollisionEnter, MessageData(kMessageParameterCollision, 0), "OnCollisionEnter(System.String collision record)" }),
                         testing::PrintToStringParamName());

TEST_F(BehaviourMessageTest, EngineObjectArgumentArrivesAsItsWrapper)
{
    MonoBehaviour* behaviour = MakeReceiver();
    Send(behaviour, kOnParticleCollision, MessageData::ObjectPointer(behaviour->GetGameObject(), kClassID_GameObject));
    EXPECT_EQ("OnParticleCollision(GameObject)", TakeRecorded());
}

TEST_F(BehaviourMessageTest, CollisionArgumentComesFromThePhysicsConversion)
{
    MonoBehaviour* behaviour = MakeReceiver();
    static char collision[] = "collision record";
    // The first send has to come before any conversion is set: it shows that a collision message
    // is still delivered, with a null argument, when nothing can convert it.
    Send(behaviour, kOnCollisionEnter, MessageData(kMessageParameterCollision, reinterpret_cast<intptr_t>(collision)));
    EXPECT_EQ("OnCollisionEnter(null)", TakeRecorded()) << "without a physics module the argument is null";
    SetScriptingCollisionConversions(&ConvertCollisionForTest, &ConvertCollisionForTest);
    Send(behaviour, kOnCollisionEnter, MessageData(kMessageParameterCollision, reinterpret_cast<intptr_t>(collision)));
    SetScriptingCollisionConversions(nullptr, nullptr);
    EXPECT_EQ("OnCollisionEnter(collision record)", TakeRecorded());
}

TEST_F(BehaviourMessageTest, ScriptObjectOfTheWrongClassIsReportedAndNotDelivered)
{
    FullLogRecorder log;
    MonoBehaviour* behaviour = MakeReceiver();
    // A string is no MessageReceiver, so the method is not run. The report names the expected
    // class first and the class of the argument second.
    Send(behaviour, kOnControllerColliderHit, MessageData(kMessageParameterScriptObject, 0, Text("text")));
    EXPECT_EQ("", TakeRecorded());
    // ASSERT ends the test when the entry is missing, so back() below is not called on an empty
    // list.
    ASSERT_EQ(1, log.Count("OnControllerColliderHit couldn't be called because the expected parameter MessageReceiver doesn't match String.")) << log.Describe();
    EXPECT_EQ(kLogModeError, log.entries.back().mode);
    EXPECT_EQ(behaviour->GetInstanceID(), log.entries.back().context);
    // The behaviour's own instance has the expected class. The same message now arrives, which
    // shows that the refusal hung on the argument alone.
    Send(behaviour, kOnControllerColliderHit, MessageData(kMessageParameterScriptObject, 0, behaviour->GetInstance()));
    EXPECT_EQ("OnControllerColliderHit(receiver)", TakeRecorded());
}

TEST_F(BehaviourMessageTest, ParameterlessMethodGetsAScriptObjectMessageWithoutIt)
{
    MonoBehaviour* behaviour = MakeReceiver("ParameterlessHitReceiver");
    // The same string that is refused for a typed parameter does no harm here: with no parameter
    // to fill, the argument is dropped and the method runs.
    Send(behaviour, kOnControllerColliderHit, MessageData(kMessageParameterScriptObject, 0, Text("text")));
    EXPECT_EQ("OnControllerColliderHit()", TakeRecorded());
}

TEST_F(BehaviourMessageTest, DisabledBehaviourMissesOnlyMessagesNotForTheDisabled)
{
    MonoBehaviour* behaviour = MakeReceiver();
    behaviour->SetEnabled(false);
    // Drops anything that disabling the behaviour recorded, so that the empty record below speaks
    // for the message.
    TakeRecorded();
    Send(behaviour, kOnWillRenderObject, MessageData());
    EXPECT_EQ("", TakeRecorded());
    Send(behaviour, kOnBecameVisible, MessageData());
    EXPECT_EQ("OnBecameVisible", TakeRecorded());
}

TEST_F(BehaviourMessageTest, EnumeratorAnsweringAMessageStartsACoroutine)
{
    MonoBehaviour* behaviour = MakeReceiver();
    // The method's first part runs inside the send, up to its first wait, and gives "focus:1". The
    // rest follows in the next frame, so a message can start work that outlasts it.
    Send(behaviour, kOnApplicationFocus, MessageData::Bool(true));
    EXPECT_EQ("focus:1", TakeRecorded());
    RunFrame();
    EXPECT_EQ("focus:2", TakeRecorded());
}

TEST_F(BehaviourMessageTest, CanHandleAnswersForPresentSlotsOnly)
{
    MonoBehaviour* behaviour = MakeReceiver();
    EXPECT_TRUE(GetMessageHandler().WillHandleMessage(behaviour, kClassID_MonoBehaviour, kOnJointBreak.messageID));
    EXPECT_FALSE(GetMessageHandler().WillHandleMessage(behaviour, kClassID_MonoBehaviour, kOnTriggerEnter.messageID));
}

TEST_F(BehaviourMessageTest, SupportedMessagesNameTheFeaturesTheScriptAsksFor)
{
    MonoBehaviour* receiver = MakeReceiver();
    // The two bits join to 0x12. The comparison is exact, so a further bit set for some other
    // method of the receiver would fail it too.
    EXPECT_EQ(0x2u | 0x10u, receiver->GetSupportedMessages()) << "OnCollisionEnter and OnWillRenderObject";
    MonoBehaviour* other = MakeReceiver("ByName");
    EXPECT_EQ(0u, other->GetSupportedMessages());
}

TEST_F(BehaviourMessageTest, IntArgumentIsConvertedForAFloatParameter)
{
    MonoBehaviour* behaviour = MakeReceiver("ByName");
    EXPECT_EQ("TakesFloat(3)", CallByName(behaviour, "TakesFloat", BoxInt(3)));
    EXPECT_EQ("TakesDouble(1.5)", CallByName(behaviour, "TakesDouble", BoxFloat(1.5f)));
    // A managed bool is one byte, so boxing reads just the first byte of the literal, which is 1
    // and arrives as True.
    EXPECT_EQ("TakesBool(True)", CallByName(behaviour, "TakesBool", mono_value_box(mono_domain_get(), mono_get_boolean_class(), (void*)"\1")));
}

// The fraction is cut towards zero, so -2.9 gives -2 where rounding down would give -3. NaN gives
// 0, and values beyond the int range stop at its ends: 1e20 becomes 2147483647 and -1e20 becomes
// -2147483648. The latter is boxed as a float, which still holds it as a finite number. 0.25 is
// exact in both float and double, so its text needs no rounding.
TEST_P(NumericConversionTest, ConversionToIntTruncatesAndSaturates)
{
    MonoBehaviour* behaviour = MakeReceiver("ByName");
    MonoObject* argument = GetParam().asDouble ? BoxDouble(GetParam().value) : BoxFloat((float)GetParam().value);
    EXPECT_EQ(GetParam().recorded, CallByName(behaviour, GetParam().method, argument));
}

INSTANTIATE_TEST_SUITE_P(Values, NumericConversionTest,
                         testing::Values(NumericCase{ "Positive", "TakesInt", 2.9, true, "TakesInt(2)" },
                                         NumericCase{ "Negative", "TakesInt", -2.9, false, "TakesInt(-2)" },
                                         NumericCase{ "NaN", "TakesInt", std::numeric_limits<double>::quiet_NaN(), true, "TakesInt(0)" },
                                         NumericCase{ "Large", "TakesInt", 1e20, true, "TakesInt(2147483647)" },
                                         NumericCase{ "Small", "TakesInt", -1e20, false, "TakesInt(-2147483648)" },
                                         NumericCase{ "DoubleToFloat", "TakesFloat", 0.25, true, "TakesFloat(0.25)" }),
                         testing::PrintToStringParamName());

TEST_F(BehaviourMessageTest, OtherArgumentsGoThroughTheManagedBinder)
{
    FullLogRecorder log;
    MonoBehaviour* behaviour = MakeReceiver("ByName");
    EXPECT_EQ("TakesInt(7)", CallByName(behaviour, "TakesInt", BoxShort(7))) << "the binder widens a short";
    EXPECT_TRUE(log.entries.empty()) << log.Describe();
    // Text is not parsed into a number. The call fails inside the managed binder, records nothing
    // and leaves one scripting exception whose text names SetupCoroutine.
    EXPECT_EQ("", CallByName(behaviour, "TakesInt", Text("7")));
    const std::vector<std::string> exceptions = log.Texts(kLogModeScriptingException);
    ASSERT_EQ(1u, exceptions.size()) << log.Describe();
    EXPECT_NE(std::string::npos, exceptions[0].find("SetupCoroutine")) << exceptions[0];
}

TEST_F(BehaviourMessageTest, ArgumentsOfMatchingKindsPassUnchanged)
{
    MonoBehaviour* behaviour = MakeReceiver("ByName");
    EXPECT_EQ("TakesText(hello)", CallByName(behaviour, "TakesText", Text("hello")));
    // An object parameter takes the box as it is, and the script sees the type Int32 in it.
    EXPECT_EQ("TakesObject(Int32)", CallByName(behaviour, "TakesObject", BoxInt(1)));
    EXPECT_EQ("TakesBehaviour(ByName)", CallByName(behaviour, "TakesBehaviour", behaviour->GetInstance()));
    EXPECT_EQ("NoParameters", CallByName(behaviour, "NoParameters", BoxInt(1))) << "an argument for a parameterless method is ignored";
}

TEST_F(BehaviourMessageTest, WrongArgumentCountsAreReportedAndNothingIsCalled)
{
    FullLogRecorder log;
    MonoBehaviour* behaviour = MakeReceiver("ByName");
    EXPECT_EQ("", CallByName(behaviour, "TakesInt", nullptr));
    EXPECT_EQ("", CallByName(behaviour, "Two", BoxInt(1)));
    EXPECT_EQ("", CallByName(behaviour, "Two", nullptr));
    // The texts are compared in the order of the three calls. A null argument counts as "no
    // parameters", a given one as "1 parameter", and the required count follows at the end.
    const std::vector<std::string> errors = log.Texts(kLogModeError);
    ASSERT_EQ(3u, errors.size()) << log.Describe();
    EXPECT_EQ("Failed to call function TakesInt of class ByName\nCalling function TakesInt with no parameters but the function requires 1.", errors[0]);
    EXPECT_EQ("Failed to call function Two of class ByName\nCalling function Two with 1 parameter but the function requires 2.", errors[1]);
    EXPECT_EQ("Failed to call function Two of class ByName\nCalling function Two with no parameters but the function requires 2.", errors[2]);
    for (const FullLogEntry& entry : log.entries)
        EXPECT_EQ(behaviour->GetInstanceID(), entry.context);
}

TEST_F(BehaviourMessageTest, EnumeratorMethodCalledByNameRunsAsACoroutine)
{
    MonoBehaviour* behaviour = MakeReceiver("ByName");
    // Other coroutines may be alive in the process, so the count is compared with its value before
    // the call and not with zero.
    const int recordsBefore = GetLiveCoroutineCount();
    // With the argument 2 the first step runs inside the call and the second in the next frame.
    // The frame after that finds the end of the enumerator, and the coroutine's record goes away.
    EXPECT_NE(nullptr, behaviour->StartCoroutineByName("Steps", BoxInt(2)));
    EXPECT_EQ("step:1", TakeRecorded());
    RunFrame();
    EXPECT_EQ("step:2", TakeRecorded());
    RunFrame();
    EXPECT_EQ("", TakeRecorded());
    EXPECT_EQ(recordsBefore, GetLiveCoroutineCount());
}

TEST_F(BehaviourMessageTest, CallByNameFindsParameterlessMethodsOnly)
{
    MonoBehaviour* behaviour = MakeReceiver("ByName");
    EXPECT_TRUE(behaviour->CallMethodByName("NoParameters"));
    EXPECT_EQ("NoParameters", TakeRecorded());
    // A method that needs an argument is refused just like one that doesn't exist: the call
    // answers false and nothing runs.
    EXPECT_FALSE(behaviour->CallMethodByName("TakesInt"));
    EXPECT_FALSE(behaviour->CallMethodByName("Missing"));
    EXPECT_EQ(nullptr, behaviour->FindMethod("Missing"));
    EXPECT_EQ("", TakeRecorded());
}
