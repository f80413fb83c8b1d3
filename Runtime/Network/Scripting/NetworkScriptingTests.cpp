// RPCs and script state of network views with the runtime hosted: the session's far side is a
// bare kit peer on 127.0.0.1.
#include <gtest/gtest.h>
#include "Runtime/Mono/Host/MonoIncludes.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/ValueSerializer.h"
#include "Runtime/Player/DestroyObject.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/NetKitStandInProcess.h"
#include "Tests/Support/NetworkTestFixture.h"

// The runtime's own allocations stay until the process ends: only what mono itself holds is
// left out of the leak report.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libmonosgen-2.0\n";
}

// The behaviours used here call none of the test assembly's internal calls.
void RegisterTestInternalCalls()
{
}

namespace
{
    using NetworkTesting::KitPeer;

    struct Call
    {
        std::vector<uint8_t> payload;
        size_t bits;
    };

    class NetworkScriptingTest : public ScriptBehaviourTest
    {
    protected:
        void SetUp() override
        {
            ScriptBehaviourTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            m_Manager = Make<NetworkManager>();
            SetManagerPtrInContext(ManagerContext::kNetworkManager, m_Manager);
            ASSERT_EQ(0, m_Manager->InitializeServer(4, 0, false));
            m_Holder = MakeGameObject();
            m_Holder->SetName("Caller");
            m_Script = AddBehaviour(m_Holder, MakeScript("NetworkCalls"));
            m_View = static_cast<NetworkView*>(AddComponent(*m_Holder, kClassID_NetworkView, nullptr));
            m_View->SetViewID(m_Manager->AllocateViewID());
            m_Client.reset(new KitPeer(1));
            for (const char* name : { "Count", "Text", "Arrays", "Pair" })
            {
                m_Manager->RegisterRPC(name);
                m_Client->peer.RegisterRpc(name, [this](const netkit::RpcCall& call) {
                    m_Calls.push_back(Call{ std::vector<uint8_t>(call.payload, call.payload + (call.bitCount + 7) / 8), call.bitCount });
                });
            }
            ASSERT_TRUE(m_Client->peer.Connect("127.0.0.1", m_Manager->GetOwnAddress().port, "", 0));
            ASSERT_TRUE(Until([&]() { return m_Client->Find(netkit::kIdConnectionRequestAccepted) != nullptr; }));
            m_Server = m_Client->Find(netkit::kIdConnectionRequestAccepted)->sender;
            netkit::BitStream join;
            join.WriteUInt8(kIdJoinRequest);
            join.WriteInt32(1);
            m_Client->Send(join, m_Server);
            ASSERT_TRUE(Until([&]() { return m_Manager->GetConnectionCount() == 1; }));
            TakeRecorded();
        }
        void TearDown() override
        {
            if (m_Manager != nullptr)
            {
                m_Manager->Disconnect(0, true);
                SetManagerPtrInContext(ManagerContext::kNetworkManager, nullptr);
            }
            m_Client.reset();
            ScriptBehaviourTest::TearDown();
        }

        bool Until(const std::function<bool()>& done, double seconds = 5.0)
        {
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
            while (!done())
            {
                if (std::chrono::steady_clock::now() > giveUp)
                    return false;
                m_Manager->NetworkUpdate();
                m_Client->Pump();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            return true;
        }
        // What the scripts record by the time they recorded something (or 5 s passed).
        std::string UntilRecorded()
        {
            std::string recorded;
            Until([&]() {
                recorded += TakeRecorded();
                return !recorded.empty();
            });
            return recorded;
        }
        void Settle()
        {
            Until([]() { return false; }, 0.3);
        }

        // object[] of boxed values.
        static MonoArray* Arguments(std::initializer_list<MonoObject*> values)
        {
            MonoArray* array = mono_array_new(mono_domain_get(), mono_get_object_class(), values.size());
            int i = 0;
            for (MonoObject* value : values)
                mono_array_setref(array, i++, value);
            return array;
        }
        static MonoObject* Int(int32_t value) { return mono_value_box(mono_domain_get(), mono_get_int32_class(), &value); }
        static MonoObject* Float(float value) { return mono_value_box(mono_domain_get(), mono_get_single_class(), &value); }
        static MonoObject* Text(const std::string& text) { return reinterpret_cast<MonoObject*>(mono_string_new_len(mono_domain_get(), text.data(), unsigned(text.size()))); }

        // The payload a client sends: view ID, mode, then what write adds.
        netkit::BitStream Payload(int mode, const std::function<void(ValueSerializer&)>& write)
        {
            netkit::BitStream stream;
            WriteViewID(m_View->GetViewID(), stream);
            stream.WriteBits(uint64_t(mode), 3);
            ValueSerializer serializer(stream, false);
            write(serializer);
            return stream;
        }
        void Send(const char* name, const netkit::BitStream& payload)
        {
            ASSERT_TRUE(m_Client->peer.CallRpc(name, payload, netkit::kHighPriority, netkit::kReliableOrdered, 0, m_Server, false, true));
        }

        // One probe of the scripting classes (Tests/Managed/Behaviours/NetworkApiCalls.cs).
        static std::string Probe(const char* method, void** arguments = nullptr, int count = 0)
        {
            return ToText(CallTestStatic("NetworkApiCalls", method, arguments, count));
        }

        NetworkManager* m_Manager = nullptr;
        GameObject* m_Holder = nullptr;
        MonoBehaviour* m_Script = nullptr;
        NetworkView* m_View = nullptr;
        std::unique_ptr<KitPeer> m_Client;
        netkit::SystemAddress m_Server;
        std::vector<Call> m_Calls;
    };
}

TEST_F(NetworkScriptingTest, ArgumentsAreCheckedBeforeAnythingIsSent)
{
    struct Case
    {
        const char* method;
        std::function<MonoArray*()> arguments;
        const char* logged;
    };
    const Case kCases[] = {
        { "Count", [] { return Arguments({}); }, "Sending RPC 'Count' failed because the number of supplied parameters doesn't match the rpc declaration. Expected 2 but got 0 parameters." },
        { "Pair", [] { return Arguments({ Int(1) }); }, "Sending RPC 'Pair' failed because the number of supplied parameters doesn't match the RPC declaration. Expected 2 but got 1 parameters." },
        { "Count", [] { return Arguments({ Float(1.0f) }); }, "Sending RPC failed because 'Count' parameter 0 didn't match the RPC declaration. Expected 'Int32' but got 'Single'" },
        { "Count", [] { return Arguments({ nullptr }); }, "Sending RPC failed because 'Count' parameter 0 was null" },
        { "Strings", [] { return Arguments({ reinterpret_cast<MonoObject*>(mono_array_new(mono_domain_get(), mono_get_string_class(), 1)) }); },
          "Sending RPC failed because 'Strings' parameter 0 (String[]) is not supported." },
        { "Unmarked", [] { return Arguments({ Int(1) }); },
          "RPC call failed because the function 'Unmarked' in 'NetworkCalls' does not have the RPC attribute. You need to add the RPC attribute in front of the function declaration" },
        { "Missing", [] { return Arguments({}); }, "RPC call failed because the function 'Missing' does not exist in the any script attached to'Caller'" },
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.logged);
        LogEntryCapture log;
        m_View->RPCCall(c.method, NetworkManager::kRPCOthers, c.arguments());
        EXPECT_EQ(1, log.Count(c.logged)) << log.Describe();
    }
    Settle();
    EXPECT_TRUE(m_Calls.empty()) << "nothing was sent";
}

TEST_F(NetworkScriptingTest, CallsArePackedOnceAndInvokedWithTheMessageInformation)
{
    AddBehaviour(m_Holder, MakeScript("NetworkCallsSecond"));
    TakeRecorded();
    m_View->RPCCall("Count", NetworkManager::kRPCOthers, Arguments({ Int(5) }));
    ASSERT_TRUE(Until([&]() { return m_Calls.size() == 1; }));
    netkit::BitStream expected = Payload(NetworkManager::kRPCOthers, [](ValueSerializer& s) {
        int32_t value = 5;
        s.Serialize(value);
    });
    EXPECT_EQ(expected.GetNumberOfBitsUsed(), m_Calls[0].bits) << "the int alone, no message information";
    EXPECT_EQ(NetworkTesting::Hex(expected.GetData(), expected.GetNumberOfBytesUsed()), NetworkTesting::Hex(m_Calls[0].payload.data(), m_Calls[0].payload.size()));

    // Mode "all" runs here first, as a local call.
    m_View->RPCCall("Count", NetworkManager::kRPCAll, Arguments({ Int(3) }));
    EXPECT_EQ("Count(3 from -1 stamped)", TakeRecorded()) << "only the first script with the method runs";

    Send("Count", Payload(NetworkManager::kRPCServer, [](ValueSerializer& s) {
        int32_t value = 9;
        s.Serialize(value);
    }));
    EXPECT_EQ("Count(9 from 1 stamped)", UntilRecorded());
}

TEST_F(NetworkScriptingTest, StringsArraysCoroutinesAndMismatches)
{
    LogEntryCapture log;
    m_View->RPCCall("Text", NetworkManager::kRPCAll, Arguments({ Text(std::string(5000, 'a')) }));
    EXPECT_EQ(1, log.Count("Strings sent via RPC calls may not be larger than 4096 UTF8 characters"));
    EXPECT_EQ("Text(4096)", TakeRecorded());

    Send("Arrays", Payload(NetworkManager::kRPCServer, [](ValueSerializer& s) {
        int32_t count = 3;
        int32_t numbers[] = { 1, 2, 3 };
        s.Serialize(count);
        s.Serialize(reinterpret_cast<uint8_t*>(numbers), sizeof(numbers));
        int32_t points = 2;
        float xyz[] = { 1.5f, 0, 0, 2.0f, 0, 0 };
        s.Serialize(points);
        s.Serialize(reinterpret_cast<uint8_t*>(xyz), sizeof(xyz));
    }));
    EXPECT_EQ("Arrays(6 3.5)", UntilRecorded());

    Send("Arrays", Payload(NetworkManager::kRPCServer, [](ValueSerializer& s) {
        int32_t count = 1000;
        s.Serialize(count);
    }));
    ASSERT_TRUE(Until([&]() { return log.Count("Failed to invoke arriving RPC method because the parameters didn't match the function declaration. 'Arrays' of 'NetworkCalls'.") == 1; }))
        << log.Describe();
    EXPECT_EQ("", TakeRecorded());

    m_View->RPCCall("Later", NetworkManager::kRPCAll, Arguments({}));
    EXPECT_EQ("Later:1", TakeRecorded()) << "an IEnumerator method starts as a coroutine";
    RunFrame();
    EXPECT_EQ("Later:2", TakeRecorded());

    m_View->RPCCall("Throws", NetworkManager::kRPCAll, Arguments({ Int(4) }));
    bool thrown = false;
    for (const LogEntryCapture::Entry& entry : log.Entries())
        thrown = thrown || (entry.message.find("thrown 4") != std::string::npos && entry.context == m_Script->GetInstanceID());
    EXPECT_TRUE(thrown) << log.Describe();
}

TEST_F(NetworkScriptingTest, AScriptSerializesItsOwnState)
{
    m_View->SetObserved(m_Script);
    netkit::BitStream stream;
    netkit::ByteBuffer recorded;
    EXPECT_TRUE(m_View->PackState(stream, &recorded, nullptr, 0, kIdViewStateFull));
    EXPECT_EQ("write 7 -1", TakeRecorded());
    EXPECT_EQ(4u, recorded.size());

    // Read back into another value.
    int32_t zero = 0;
    mono_field_set_value(m_Script->GetInstance(), mono_class_get_field_from_name(m_Script->GetClass(), "state"), &zero);
    uint8_t stamp = 0, id = 0;
    uint64_t time = 0;
    NetworkViewID viewID;
    ASSERT_TRUE(stream.ReadUInt8(stamp) && stream.ReadUInt64(time) && stream.ReadUInt8(id) && ReadViewID(stream, viewID));
    NetworkMessageInfo info;
    info.sender = 3;
    info.viewID = viewID;
    m_View->ReceiveState(stream, info, kIdViewStateFull);
    EXPECT_EQ("read 7 3", TakeRecorded());
}

TEST_F(NetworkScriptingTest, IdentityTypesCompareHashAndPrint)
{
    LogEntryCapture log;
    EXPECT_EQ("player 5\n"
              "minus one differs from default True\n"
              "boxed player equal True other type False\n"
              "from address 0\n"
              "unassigned True self True hash 0\n"
              "swapped hash alike True xor 7\n"
              "other type False boxed True\n"
              "text SceneID: 7 Level Prefix: 3",
              Probe("Identities"));
    EXPECT_EQ(1u, log.Size()) << "the address constructor's error: " << log.Describe();
}

TEST_F(NetworkScriptingTest, HostDataStreamsAndPingsAsScriptsSeeThem)
{
    LogEntryCapture log;
    EXPECT_EQ("useNat stored 1\n"
              "seven reads True\n"
              "null host NullReferenceException\n"
              "no addresses EmptyConnectTarget\n"
              "empty list 0\n"
              "detached NullReferenceException CHECK_PTR",
              Probe("HostsAndStreams"));
    EXPECT_EQ(1, log.Count("Empty host IP list given in Connect\n")) << "a host without addresses is an empty list: " << log.Describe();
    EXPECT_EQ("ip 127.0.0.1 time -1\n"
              "destroyed done False time -1 ip ''",
              Probe("Pings"));
}

TEST_F(NetworkScriptingTest, ThreeErrorPathsLogAndCarryOn)
{
    GameObject* plain = MakeGameObject();
    plain->SetName("Plain");
    void* arguments[] = { GetScriptingObject(plain) };
    LogEntryCapture log;
    EXPECT_EQ("info view True", Probe("Errors", arguments, 1));
    EXPECT_EQ(1, log.Count("Couldn't close connection because the player is not connected.")) << log.Describe();
    EXPECT_EQ(1, log.Count("Couldn't destroy game object because no network view is attached to it.", kLogModeScriptingError)) << log.Describe();
    EXPECT_EQ(1, log.Count("No NetworkView is assigned to this NetworkMessageInfo object. Note that this is expected in OnNetworkInstantiate().", kLogModeScriptingError))
        << log.Describe();
    bool withContext = false;
    for (const LogEntryCapture::Entry& entry : log.Entries())
        withContext |= entry.message.find("no network view is attached") != std::string::npos && entry.context == plain->GetInstanceID();
    EXPECT_TRUE(withContext) << "the game object is the error's context";
}

TEST_F(NetworkScriptingTest, AServersSessionThroughTheScriptingClasses)
{
    void* arguments[] = { GetScriptingObject(m_View) };
    EXPECT_EQ("server True client False type Server player 0\n"
              "mine True owner 0 found True\n"
              "group 3 sync ReliableDeltaCompressed\n"
              "send rate 20 connections 1\n"
              "facilitator 127.0.0.5:4321",
              Probe("Session", arguments, 1));
    EXPECT_EQ(3, m_View->GetGroup());
    EXPECT_EQ(20.0f, m_Manager->GetSendRate());
}

TEST_F(NetworkScriptingTest, BufferedCallsGoByPlayerAndGroupMasks)
{
    netkit::BitStream payload;
    payload.WriteUInt8(1);
    for (std::pair<int, uint32_t> entry : { std::make_pair(0, 1u), std::make_pair(0, 2u), std::make_pair(1, 1u), std::make_pair(1, 2u) })
        m_Manager->AddToRPCBuffer("Count", entry.first, m_View->GetViewID(), entry.second, payload);
    auto remaining = [&]() {
        std::string text;
        for (const NetworkManager::BufferedRPC& call : m_Manager->GetRPCBuffer())
            text += std::to_string(call.sender) + "/" + std::to_string(call.group) + " ";
        return text;
    };
    const char* const kAfter[] = { "0/2 1/1 1/2 ", "1/1 ", "" };
    for (int step = 0; step < 3; step++)
    {
        SCOPED_TRACE(step);
        void* arguments[] = { &step };
        CallTestStatic("NetworkApiCalls", "RemoveBuffered", arguments, 1);
        EXPECT_EQ(kAfter[step], remaining()) << "player 0 and group 33 (bit 2), then group 2 of anyone, then all of player 1";
    }
}

TEST_F(NetworkScriptingTest, AListedHostIsReachedByGUIDOnlyWithNAT)
{
    NetKitStandInProcess facilitator({ "facilitator" });
    ASSERT_TRUE(facilitator.IsRunning()) << "the stand-in program is built with the tests";
    MonoBoolean nat = 1;
    int32_t port = facilitator.GetPort();
    void* arguments[] = { Text("123"), &nat, &port };
    EXPECT_EQ("NoError nat True", Probe("ConnectHost", arguments, 3));
    ASSERT_TRUE(Until([&]() { return facilitator.Said("UNKNOWN 123"); })) << "the facilitator got the request for 123";

    nat = 0;
    EXPECT_EQ("NoError nat False", Probe("ConnectHost", arguments, 3)) << "by the address list: no facilitator";
    Settle();
    EXPECT_EQ(1u, facilitator.Lines("GOT 70 ").size());

    void* text[] = { Text("abc") };
    EXPECT_EQ("NoError", Probe("ConnectGuidText", text, 1));
    ASSERT_TRUE(Until([&]() { return facilitator.Said("UNKNOWN 0"); })) << "a text that is no number is identifier 0";
    EXPECT_EQ(0, facilitator.Stop());
}

TEST_F(NetworkScriptingTest, ADestroyedViewRaises)
{
    GameObject* other = MakeGameObject();
    Duroz::Component* view = AddComponent(*other, kClassID_NetworkView, nullptr);
    void* arguments[] = { GetScriptingObject(view) };
    DestroyObjectImmediate(view);
    EXPECT_EQ("NullReferenceException", Probe("DestroyedView", arguments, 1));
}

TEST_F(NetworkScriptingTest, TheMasterServerStandInListsTheRegisteredHostFieldForField)
{
    NetKitStandInProcess standIn({ "master" });
    ASSERT_TRUE(standIn.IsRunning()) << "the stand-in program is built with the tests";
    MasterServerInterface* master = Make<MasterServerInterface>();
    SetManagerPtrInContext(ManagerContext::kMasterServerInterface, master);
    EXPECT_EQ("", Probe("Hosts")) << "nothing before an answer";
    int32_t port = standIn.GetPort();
    void* arguments[] = { &port };
    CallTestStatic("NetworkApiCalls", "UseMasterServer", arguments, 1);
    const bool registered = Until([&]() {
        master->NetworkUpdate();
        return master->GetRowID() > 0;
    });
    if (registered)
    {
        CallTestStatic("NetworkApiCalls", "AskHosts");
        EXPECT_TRUE(Until([&]() {
            master->NetworkUpdate();
            return !master->PollHostList().empty();
        }));
    }
    char addresses[kMaxInterfaceAddresses][kInterfaceAddressLength];
    const std::string expected = "False town My game " + std::to_string(m_Manager->GetConnectionCount() + 1) + " 5 " + std::to_string(GetIPs(addresses)) + " " +
                                 std::to_string(m_Manager->GetOwnAddress().port) + " False hi " + std::to_string(m_Manager->GetPeer().GetGuid().value);
    const std::string hosts = Probe("Hosts");
    SetManagerPtrInContext(ManagerContext::kMasterServerInterface, nullptr);
    ASSERT_TRUE(registered);
    EXPECT_EQ(expected, hosts);
    EXPECT_EQ(0, standIn.Stop());
}
