// Trigger, collision and joint-break messages as behaviour scripts receive them after a step.
#include <gtest/gtest.h>
#include <string>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/Joint.h"
#include "Runtime/Physics/PhysicsStep.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/DestroyObject.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PhysicsTestFixture.h"
#include "Tests/Support/ScriptedPhysicsTestFixture.h"

// The runtime's own allocations stay until the process ends: only what mono itself holds is
// left out of the leak report.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libmonosgen-2.0\n";
}

// The receivers here call none of the test assembly's internal calls.
void RegisterTestInternalCalls()
{
}

namespace
{
    // The destruction test counts this text in the captured log, so it has to follow the wording
    // the runtime logs when it refuses an immediate destroy.
    const char* const kRefused = "Destroying components immediately is not permitted during physics trigger/contact, animation event callbacks or OnValidate. You must use Destroy instead.";

    // Tests reach the dispatcher by two routes. Some push records by hand and call
    // DispatchReports, which fixes the exact input without simulating; others run whole steps and
    // let the simulation produce the reports. Both end in TakeRecorded, where the scripts' records
    // are compared as one string joined by semicolons, so the order of delivery is tested along
    // with the content.
    class PhysicsMessageTest : public ScriptedPhysicsTest
    {
    protected:
        void SetUp() override
        {
            ScriptedPhysicsTest::SetUp();
            // A skip or fatal failure in the base SetUp only returns from that function, so it has
            // to be checked here before m_Time is used.
            if (IsSkipped() || HasFatalFailure())
                return;
            // Step counts below turn into time through this value: 30 steps are 0.6 seconds. The
            // direct Simulate call in the last test passes the same length.
            m_Time->SetFixedDeltaTime(0.02f);
        }

        // A receiver script of the class whose records carry the label.
        void Listen(GameObject* gameObject, const char* receiver, const char* label)
        {
            // The label is written straight into the managed field once the instance exists, so
            // anything the script records while being added would not carry it yet. A failed
            // assertion leaves only this helper, not the calling test.
            MonoBehaviour* behaviour = AddBehaviour(gameObject, MakeScript(receiver));
            MonoObject* instance = behaviour->GetInstance();
            ASSERT_NE(nullptr, instance) << receiver;
            // For a field of reference type, mono takes the object pointer itself as the value,
            // not the address of a variable holding it.
            mono_field_set_value(instance, mono_class_get_field_from_name(mono_object_get_class(instance), "label"), mono_string_new(mono_domain_get(), label));
        }

        static Transform* TransformOf(GameObject* gameObject) { return gameObject->QueryComponent<Transform>(); }
        // Expected strings are built from instance IDs because the trigger receivers record the ID
        // of the collider they are handed. That shows which collider arrived, not just that a
        // message did.
        static std::string Id(Object* object) { return std::to_string(object->GetInstanceID()); }

        // The tests expect status 1 to arrive as enter, 2 as exit and 4 as stay. The record's
        // order matters too: the trigger comes first, then the collider that met it.
        void Trigger(int status, Collider* trigger, Collider* other)
        {
            m_Physics->GetTriggerRecords().push_back(TriggerRecord{ status, trigger, other });
            PhysicsStep::DispatchReports(*m_Physics);
        }

        static void Step() { InstalledPhysicsHooks()->fixedStep(); }

    };
}

// Nothing is simulated here: the objects stand apart and every message comes from a hand-made
// record. Each listener has its own label, so a missing, doubled or misrouted message changes the
// string.
TEST_F(PhysicsMessageTest, TriggerMessagesReachBothSidesAndTheirBodiesOnce)
{
    GameObject* zone = Placed(Vector3f(0.0f, 0.0f, 0.0f));
    BoxCollider* trigger = Add<BoxCollider>(zone);
    trigger->SetIsTrigger(true);
    Listen(zone, "TriggerReceiver", "T");

    // The other collider's body on its own object: one message to each side.
    GameObject* crate = Placed(Vector3f(0.0f, 0.0f, 10.0f));
    BoxCollider* crateBox = Add<BoxCollider>(crate);
    Add<Rigidbody>(crate);
    Listen(crate, "TriggerReceiver", "O");
    // Each side is handed the opposite collider: T records the crate's box and O records the
    // trigger.
    Trigger(1, trigger, crateBox);
    EXPECT_EQ("T:OnTriggerEnter(" + Id(crateBox) + ");O:OnTriggerEnter(" + Id(trigger) + ")", TakeRecorded());

    // The other collider's body on a parent: the parent hears it, the collider's own object only
    // while the collider is a trigger.
    GameObject* cart = Placed(Vector3f(0.0f, 0.0f, 20.0f));
    Add<Rigidbody>(cart);
    Listen(cart, "TriggerReceiver", "P");
    GameObject* wheel = Placed(Vector3f(0.0f, 0.0f, 21.0f), TransformOf(cart));
    BoxCollider* wheelBox = Add<BoxCollider>(wheel);
    Listen(wheel, "TriggerReceiver", "O");
    // The wheel's own listener O must stay silent here, since its collider is not a trigger and
    // the body sits on the cart.
    Trigger(2, trigger, wheelBox);
    EXPECT_EQ("T:OnTriggerExit(" + Id(wheelBox) + ");P:OnTriggerExit(" + Id(trigger) + ")", TakeRecorded());
    // The same pair again with only this flag changed: O now joins in, after the body's object P.
    wheelBox->SetIsTrigger(true);
    Trigger(4, trigger, wheelBox);
    EXPECT_EQ("T:OnTriggerStay(" + Id(wheelBox) + ");P:OnTriggerStay(" + Id(trigger) + ");O:OnTriggerStay(" + Id(trigger) + ")", TakeRecorded());

    // The trigger's body on a parent: that parent hears it too.
    GameObject* carrier = Placed(Vector3f(0.0f, 0.0f, 30.0f));
    Add<Rigidbody>(carrier);
    Listen(carrier, "TriggerReceiver", "Q");
    GameObject* sensor = Placed(Vector3f(0.0f, 0.0f, 31.0f), TransformOf(carrier));
    BoxCollider* sensorBox = Add<BoxCollider>(sensor);
    sensorBox->SetIsTrigger(true);
    Listen(sensor, "TriggerReceiver", "T2");
    GameObject* wall = Placed(Vector3f(0.0f, 0.0f, 40.0f));
    BoxCollider* wallBox = Add<BoxCollider>(wall);
    Listen(wall, "TriggerReceiver", "S");
    // The wall has no body, so its own object S hears the message although its collider is no
    // trigger. The trigger's body Q comes last and is handed the wall's box, the same argument T2
    // gets.
    Trigger(1, sensorBox, wallBox);
    EXPECT_EQ("T2:OnTriggerEnter(" + Id(wallBox) + ");S:OnTriggerEnter(" + Id(sensorBox) + ");Q:OnTriggerEnter(" + Id(wallBox) + ")", TakeRecorded());
    // Dispatching has to empty the queue; otherwise each later call above would also repeat the
    // earlier records.
    EXPECT_TRUE(m_Physics->GetTriggerRecords().empty());
}

TEST_F(PhysicsMessageTest, ABodyInATriggerHearsEnterStayAndExitThroughTheStepsEvenWithTimeStopped)
{
    GameObject* zone = Placed(Vector3f(0.0f, 0.0f, 0.0f));
    BoxCollider* trigger = Add<BoxCollider>(zone);
    trigger->SetSize(Vector3f(4.0f, 4.0f, 4.0f));
    trigger->SetIsTrigger(true);
    Listen(zone, "TriggerReceiver", "T");
    GameObject* crate = Placed(Vector3f(0.0f, 0.5f, 0.0f));
    BoxCollider* crateBox = Add<BoxCollider>(crate);
    Rigidbody* body = Add<Rigidbody>(crate);
    // Without gravity the crate stays inside the zone between steps, so only the move below can
    // end the overlap.
    body->SetUseGravity(false);
    Listen(crate, "TriggerReceiver", "O");
    InstalledPhysicsHooks()->timeStopped();
    EXPECT_EQ("T:OnTriggerEnter(" + Id(crateBox) + ");O:OnTriggerEnter(" + Id(trigger) + ")", TakeRecorded()) << "a zero-length step still reports";
    // The overlap already reported by the zero-length step must be remembered: this step gives
    // stay, not a second enter.
    Step();
    EXPECT_EQ("T:OnTriggerStay(" + Id(crateBox) + ");O:OnTriggerStay(" + Id(trigger) + ")", TakeRecorded());
    body->SetPosition(Vector3f(0.0f, 50.0f, 0.0f));
    Step();
    EXPECT_EQ("T:OnTriggerExit(" + Id(crateBox) + ");O:OnTriggerExit(" + Id(trigger) + ")", TakeRecorded());
}

// Whether a body's contacts report stays depends on the scripts around it, so two pairs are
// compared: one without a stay handler and one with it on both sides.
TEST_F(PhysicsMessageTest, ABodyOnTheGroundAndTheGroundHearOfTheContact)
{
    GameObject* ground = Placed(Vector3f(0.0f, -0.5f, 0.0f));
    BoxCollider* groundBox = Add<BoxCollider>(ground);
    // One unit thick and centred at -0.5, the ground has its top face at y = 0, just below the
    // crate.
    groundBox->SetSize(Vector3f(20.0f, 1.0f, 20.0f));
    Listen(ground, "CollisionReceiver", "G");
    GameObject* crate = Placed(Vector3f(0.0f, 0.6f, 0.0f));
    Add<BoxCollider>(crate);
    Rigidbody* body = Add<Rigidbody>(crate);
    Listen(crate, "CollisionReceiver", "B");
    // The script was added after the body, so the actor's group has to reflect handlers that
    // arrive later.
    EXPECT_EQ(1, PhysicsKit::GetActorGroup(body->GetActor())) << "enter and exit only";
    std::string heard;
    // Stops at the first step that records anything, so the string holds that step's messages
    // alone. If nothing lands within 30 steps it stays empty and the comparison fails.
    for (int i = 0; i < 30 && heard.empty(); i++)
    {
        Step();
        heard = TakeRecorded();
    }
    EXPECT_EQ("B:OnCollisionEnter(Collision);G:OnCollisionEnter(Collision)", heard) << "the body first, then the ground, each with a Collision record";
    for (int i = 0; i < 5; i++)
        Step();
    EXPECT_EQ("", TakeRecorded()) << "no stay handler: no stay reports";

    // A body with a stay handler on a ground with one: both hear every message.
    GameObject* pad = Placed(Vector3f(40.0f, -0.5f, 0.0f));
    // The pad spans x from 35 to 45 and the first ground from -10 to 10, so the two pairs cannot
    // touch each other.
    Add<BoxCollider>(pad)->SetSize(Vector3f(10.0f, 1.0f, 10.0f));
    Listen(pad, "CollisionStayReceiver", "H");
    GameObject* other = Placed(Vector3f(40.0f, 0.6f, 0.0f));
    Add<BoxCollider>(other);
    Rigidbody* staying = Add<Rigidbody>(other);
    Listen(other, "CollisionStayReceiver", "S");
    EXPECT_EQ(2, PhysicsKit::GetActorGroup(staying->GetActor()));
    for (int i = 0; i < 10; i++)
        Step();
    const std::string stayed = TakeRecorded();
    // Only the start is pinned, because the number of stays that follow depends on the step in
    // which the body lands.
    EXPECT_EQ(0u, stayed.find("S:OnCollisionEnter(Collision);H:OnCollisionEnter(Collision);S:OnCollisionStay(Collision);H:OnCollisionStay(Collision)")) << stayed;
    EXPECT_EQ(std::string::npos, stayed.find("G:")) << "the crate and the first ground hear no stays";

    body->SetUseGravity(false);
    body->SetPosition(Vector3f(0.0f, 30.0f, 0.0f));
    // Speed gathered earlier is cleared so the lifted bodies stay clear of the ground. One step is
    // then enough for both exits.
    body->SetVelocity(Vector3f());
    staying->SetUseGravity(false);
    staying->SetPosition(Vector3f(40.0f, 30.0f, 0.0f));
    staying->SetVelocity(Vector3f());
    Step();
    const std::string left = TakeRecorded();
    // The two pairs are searched for separately, leaving the order between them open; within a
    // pair the body still comes before its ground.
    EXPECT_NE(std::string::npos, left.find("B:OnCollisionExit(Collision);G:OnCollisionExit(Collision)")) << left;
    EXPECT_NE(std::string::npos, left.find("S:OnCollisionExit(Collision);H:OnCollisionExit(Collision)")) << left;
}

TEST_F(PhysicsMessageTest, EachRecordsEventsGoInOrderToBothSidesAndDestructionWaits)
{
    GameObject* first = Placed(Vector3f(0.0f, 0.0f, 0.0f));
    BoxCollider* firstBox = Add<BoxCollider>(first);
    Rigidbody* firstBody = Add<Rigidbody>(first);
    Listen(first, "CollisionStayReceiver", "A");
    GameObject* second = Placed(Vector3f(0.0f, 0.0f, 5.0f));
    BoxCollider* secondBox = Add<BoxCollider>(second);
    Listen(second, "CollisionStayReceiver", "B");
    ContactRecord record;
    // Three event bits in one record give six messages. Each event goes to both sides before the
    // next begins, in the order enter, exit, stay.
    record.events = 2 | 4 | 8;
    record.side = 0;
    record.rigidbodies[0] = firstBody;
    // The second side has no body, so B must be reached through its collider's object.
    record.rigidbodies[1] = nullptr;
    record.colliders[0] = firstBox;
    record.colliders[1] = secondBox;
    m_Physics->GetContactRecords().push_back(record);
    PhysicsStep::DispatchReports(*m_Physics);
    EXPECT_EQ("A:OnCollisionEnter(Collision);B:OnCollisionEnter(Collision);A:OnCollisionExit(Collision);B:OnCollisionExit(Collision);A:OnCollisionStay(Collision);B:OnCollisionStay(Collision)",
              TakeRecorded());
    EXPECT_TRUE(m_Physics->GetContactRecords().empty());

    MonoBehaviour* destroying = AddBehaviour(second, MakeScript("DestroyingReceiver"));
    const int destroyingID = destroying->GetInstanceID();
    record.events = 2;
    m_Physics->GetContactRecords().push_back(record);
    // The capture has to exist before the dispatch, as the refusal is logged while the message is
    // being delivered.
    LogEntryCapture log;
    PhysicsStep::DispatchReports(*m_Physics);
    EXPECT_NE(std::string::npos, TakeRecorded().find("asked"));
    EXPECT_EQ(1, log.Count(kRefused)) << log.Describe();
    // Looked up by ID, since the pointer could not be used if the component had been destroyed
    // after all.
    EXPECT_NE(nullptr, FindObjectByInstanceID(destroyingID)) << "refused inside the message";
    // Were this flag left set, immediate destruction would stay refused after the dispatch,
    // including that of broken joints.
    EXPECT_FALSE(GetDisableImmediateDestruction()) << "allowed again afterwards";
}

TEST_F(PhysicsMessageTest, ABrokenJointIsToldWhenActiveAndDestroyedEitherWay)
{
    GameObject* hinged = Placed(Vector3f());
    Duroz::Component* joint = AddComponent(*hinged, kClassID_HingeJoint, nullptr);
    AddBehaviour(hinged, MakeScript("MessageReceiver"));
    const int jointID = joint->GetInstanceID();
    m_Physics->GetJointBreakRecords().push_back(JointBreakRecord{ 2.5f, jointID });
    // An ID of 0 matches no joint, so this record must add nothing to the single message expected.
    m_Physics->GetJointBreakRecords().push_back(JointBreakRecord{ 1.0f, 0 });
    PhysicsStep::DispatchReports(*m_Physics);
    EXPECT_EQ("OnJointBreak(2.5)", TakeRecorded());
    EXPECT_EQ(nullptr, FindObjectByInstanceID(jointID)) << "destroyed at once";
    EXPECT_TRUE(m_Physics->GetJointBreakRecords().empty());

    GameObject* asleep = Placed(Vector3f());
    Duroz::Component* quiet = AddComponent(*asleep, kClassID_HingeJoint, nullptr);
    AddBehaviour(asleep, MakeScript("MessageReceiver"));
    asleep->Deactivate(0);
    const int quietID = quiet->GetInstanceID();
    m_Physics->GetJointBreakRecords().push_back(JointBreakRecord{ 3.0f, quietID });
    // This joint was destroyed in the first half. Records hold an ID rather than a pointer, so a
    // late one simply finds nothing.
    m_Physics->GetJointBreakRecords().push_back(JointBreakRecord{ 3.0f, jointID });
    PhysicsStep::DispatchReports(*m_Physics);
    EXPECT_EQ("", TakeRecorded()) << "inactive: no message; gone: skipped";
    EXPECT_EQ(nullptr, FindObjectByInstanceID(quietID)) << "destroyed all the same";
}

TEST_F(PhysicsMessageTest, AJointPulledPastItsBreakForceIsToldWithTheForceAndDestroyedForGood)
{
    // Two bodies hung from the world, each by a weak fixed joint; one object is inactive by
    // the time its joint breaks.
    GameObject* told = Placed(Vector3f(0.0f, 5.0f, 0.0f));
    Add<BoxCollider>(told);
    Rigidbody* toldBody = Add<Rigidbody>(told);
    FixedJoint* toldJoint = Add<FixedJoint>(told);
    AddBehaviour(told, MakeScript("MessageReceiver"));
    // The ID is kept now because the joint pointer dangles once the break has been dispatched.
    const int toldID = toldJoint->GetInstanceID();
    PhysicsKit::Joint* kitJoint = toldJoint->GetKitJoint();
    ASSERT_NE(nullptr, kitJoint);
    toldJoint->SetBreakForce(200.0f);
    Step();
    EXPECT_EQ("", TakeRecorded()) << "its weight does not break it";
    toldBody->AddForce(Vector3f(0.0f, -5000.0f, 0.0f), 0);
    Step();
    const std::string recorded = TakeRecorded();
    // This has to be a fatal check: on an empty string the substr below would throw.
    ASSERT_EQ(0u, recorded.find("OnJointBreak(")) << recorded;
    // "OnJointBreak(" is 13 characters long, so the number starts at index 13, and stof stops at
    // the closing bracket.
    EXPECT_GT(std::stof(recorded.substr(13)), 200.0f) << "the force that broke it";
    EXPECT_EQ(nullptr, FindObjectByInstanceID(toldID)) << "destroyed at once";
    EXPECT_EQ(0, PhysicsKit::GetJointCount(GetDynamicsScene())) << "and never made again";
    Step();
    EXPECT_EQ("", TakeRecorded());

    // On an inactive object a broken joint goes silently.
    GameObject* quiet = Placed(Vector3f(6.0f, 5.0f, 0.0f));
    Rigidbody* quietBody = Add<Rigidbody>(quiet);
    FixedJoint* quietJoint = Add<FixedJoint>(quiet);
    AddBehaviour(quiet, MakeScript("MessageReceiver"));
    quietJoint->SetBreakForce(1.0f);
    quietBody->AddForce(Vector3f(0.0f, -5000.0f, 0.0f), 0);
    const int quietID = quietJoint->GetInstanceID();
    // Discards whatever was recorded so far, so the empty result expected below speaks for the
    // dispatch alone.
    TakeRecorded();
    // Broken in the kit, told after the step to an object made inactive meanwhile.
    PhysicsKit::Simulate(GetDynamicsScene(), 0.02f);
    // Calling the kit directly instead of Step leaves the break undelivered, which makes room to
    // deactivate the object between the break and its dispatch.
    quiet->Deactivate(0);
    PhysicsStep::DispatchReports(*m_Physics);
    EXPECT_EQ("", TakeRecorded());
    EXPECT_EQ(nullptr, FindObjectByInstanceID(quietID));
}
