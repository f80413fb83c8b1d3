// 2D collision and trigger messages as behaviour scripts receive them after a step.
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>
#include <box2d/box2d.h>
#include "Runtime/Mono/Host/ScriptingInternalCalls.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

// The runtime's own allocations stay until the process ends: only what mono itself holds is
// left out of the leak report.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer looks this hook up by its C name, hence the C linkage. Each line of the text
    // is one rule, and a leak is left out when a function, source file or module in its allocation
    // stack matches.
    return "leak:libmonosgen-2.0\n";
}

// The receivers here call none of the test assembly's internal calls.
void RegisterTestInternalCalls()
{
}

namespace
{
    // Adds a 2D physics module and its settings to the scripting fixture. The message and probe
    // tests drop what was recorded during set-up, then step or attach a probe script and search
    // the recorded text. The search is by substring, so the order of the lines and any additional
    // ones do not matter.
    class Collision2DMessageTest : public ScriptBehaviourTest
    {
    protected:
        void SetUp() override
        {
            ScriptBehaviourTest::SetUp();
            // A skip or fatal failure in the base SetUp returns from that function alone, so this
            // override has to ask for it before it builds on the base.
            if (IsSkipped() || HasFatalFailure())
                return;
            InitializePhysics2DModule();
            m_Time->SetFixedDeltaTime(0.02f);
            m_Settings = Make<Physics2DSettings>();
            m_Settings->Reset();
            SetManagerPtrInContext(ManagerContext::kPhysics2DSettings, m_Settings);
            m_Settings->AwakeFromLoad(kAwakeCreatedByCode);
        }

        void TearDown() override
        {
            // The slot is emptied before the base teardown, so that it does not keep pointing at
            // the settings of a finished test. The module is cleaned up after the base has run.
            SetManagerPtrInContext(ManagerContext::kPhysics2DSettings, nullptr);
            ScriptBehaviourTest::TearDown();
            CleanupPhysics2DModule();
        }

        // Makes a box with a receiver script whose label starts the lines it records, as in
        // F:enter. Without a body the collider stands alone, and the other side's message then
        // reports body=null.
        GameObject* Box(const Vector3f& position, bool body, const char* label)
        {
            GameObject* gameObject = MakeGameObject();
            gameObject->QueryComponent<Transform>()->SetPosition(position);
            AddComponent(*gameObject, kClassID_BoxCollider2D, nullptr);
            if (body)
                AddComponent(*gameObject, kClassID_Rigidbody2D, nullptr);
            MonoBehaviour* behaviour = AddBehaviour(gameObject, MakeScript("Collision2DReceiver"));
            MonoObject* instance = behaviour->GetInstance();
            // The ASSERT macros return void and cannot be used in a function that returns a value,
            // so a missing instance is noted as a failure and the if below keeps null from mono.
            EXPECT_NE(nullptr, instance);
            // For a field of reference type mono_field_set_value takes the object pointer itself,
            // so the new string is passed directly and not by address.
            if (instance != nullptr)
                mono_field_set_value(instance, mono_class_get_field_from_name(mono_object_get_class(instance), "label"),
                                     mono_string_new(mono_domain_get(), label));
            return gameObject;
        }

        static std::string Id(Object* object) { return std::to_string(object->GetInstanceID()); }
        // Calls the manager directly instead of waiting for a clock, so the number of steps is
        // exact: 30 steps of 0.02 are 0.6 seconds.
        static void Steps(int count)
        {
            for (int i = 0; i < count; i++)
                GetPhysics2DManager()->FixedUpdate();
        }

        Physics2DSettings* m_Settings = nullptr;
    };
}

// One contact gives two views. In each, other, body and transform belong to the opposite object,
// this is the receiver's own collider and that the opposite one. The normal changes sign between
// them: 0.00,1.00 for F on top, 0.00,-1.00 for G below.
TEST_F(Collision2DMessageTest, EachSideSeesTheOtherAndItsOwnColliderFirstWithTheNormalTowardsItself)
{
    GameObject* ground = Box(Vector3f(0.0f, 0.0f, 0.0f), false, "G");
    // The ground is 1 high, so its top is at 0.50, and the falling unit box starts with its lower
    // edge at 1.20 - 0.50 = 0.70. The gap of 0.20 makes the contact begin during the steps.
    ground->QueryComponent<BoxCollider2D>()->SetSize(Vector2f(10.0f, 1.0f));
    GameObject* falling = Box(Vector3f(0.0f, 1.2f, 0.0f), true, "F");
    TakeRecorded();
    Steps(30);
    const std::string recorded = TakeRecorded();
    Object* groundCollider = ground->QueryComponent<BoxCollider2D>();
    Object* fallingCollider = falling->QueryComponent<BoxCollider2D>();
    // The ground has no Rigidbody2D, hence body=null here, while groundSees carries an ID. The two
    // contacts are the ends of the face on which the box lands flat.
    const std::string fallingSees = "F:enter other=" + Id(groundCollider) + " body=null transform=" + Id(ground->QueryComponent<Transform>()) +
                                    " contacts=2 this=" + Id(fallingCollider) + " that=" + Id(groundCollider) + " normal=0.00,1.00";
    const std::string groundSees = "G:enter other=" + Id(fallingCollider) + " body=" + Id(falling->QueryComponent<Rigidbody2D>()) +
                                   " transform=" + Id(falling->QueryComponent<Transform>()) + " contacts=2 this=" + Id(groundCollider) +
                                   " that=" + Id(fallingCollider) + " normal=0.00,-1.00";
    EXPECT_NE(std::string::npos, recorded.find(fallingSees)) << recorded;
    EXPECT_NE(std::string::npos, recorded.find(groundSees)) << recorded;
}

TEST_F(Collision2DMessageTest, TriggersPassTheOtherColliderAndAnEmptyRecordHasNoTransform)
{
    GameObject* zone = Box(Vector3f(5.0f, 0.0f, 0.0f), false, "T");
    zone->QueryComponent<BoxCollider2D>()->SetIsTrigger(true);
    // The crate spans heights 0.00 to 1.00 and the zone -0.50 to 0.50, so they overlap from the
    // start and one step is enough.
    GameObject* crate = Box(Vector3f(5.0f, 0.5f, 0.0f), true, "C");
    TakeRecorded();
    Steps(1);
    const std::string recorded = TakeRecorded();
    EXPECT_NE(std::string::npos, recorded.find("T:trigger other=" + Id(crate->QueryComponent<BoxCollider2D>()))) << recorded;
    EXPECT_NE(std::string::npos, recorded.find("C:trigger other=" + Id(zone->QueryComponent<BoxCollider2D>()))) << recorded;
    EXPECT_EQ(std::string::npos, recorded.find(":enter")) << "no collision message for a trigger";

    AddBehaviour(MakeGameObject(), MakeScript("EmptyCollision2DProbe"));
    EXPECT_NE(std::string::npos, TakeRecorded().find("probe:NullReferenceException"));
}

TEST_F(Collision2DMessageTest, BehaviourCodeCastsAndOverlapsThroughTheQueries)
{
    GameObject* boxes[5];
    for (int i = 0; i < 5; i++)
    {
        boxes[i] = MakeGameObject();
        // Centres lie at x = 0, 3, 6, 9 and 12, so unit boxes leave gaps of 2 and neighbours do
        // not touch.
        boxes[i]->QueryComponent<Transform>()->SetPosition(Vector3f(3.0f * i, 0.0f, 0.0f));
        AddComponent(*boxes[i], kClassID_BoxCollider2D, nullptr);
    }
    // On this layer box 2 drops out of the "all" line, which lists 0, 1, 3 and 4, while the "every
    // layer" line still counts 5.
    boxes[2]->SetLayer(2);
    auto collider = [&](int i) { return Id(boxes[i]->QueryComponent<BoxCollider2D>()); };
    TakeRecorded();
    AddBehaviour(MakeGameObject(), MakeScript("Physics2DQueryProbe"));
    const std::string recorded = TakeRecorded();
    // The top of a box is at 0.50, so a hit distance of 4.50 belongs to a downward ray from height
    // 5.00.
    const std::string expected[] = {
        "down:hit collider=" + collider(0) + " fraction=4.50 distance=4.50 point=0.50 normal=1.00 transform=" +
            Id(boxes[0]->QueryComponent<Transform>()),
        "all:4 " + collider(0) + " " + collider(1) + " " + collider(3) + " " + collider(4),
        "every layer:5",
        "nonalloc:2 " + collider(0) + " " + collider(1),
        "none:0",
        "miss:false 0.00 0.00 True True compare=1,-1,1",
        "overlap:0 first=" + collider(1) + " area=2",
        "null array:NullReferenceException",
        "ignore:False",
        "gravity:1.00,-2.00",
    };
    for (const std::string& line : expected)
        EXPECT_NE(std::string::npos, recorded.find(line)) << line << "\n" << recorded;
}

TEST_F(Collision2DMessageTest, BehaviourCodeDrivesABodyAndMakesAMaterial)
{
    GameObject* gameObject = MakeGameObject();
    AddComponent(*gameObject, kClassID_BoxCollider2D, nullptr);
    AddComponent(*gameObject, kClassID_Rigidbody2D, nullptr);
    TakeRecorded();
    AddBehaviour(gameObject, MakeScript("Rigidbody2DProbe"));
    const std::string recorded = TakeRecorded();
    // The test runs no step, so the lines show what the calls leave behind at once. Box2D applies
    // an impulse to the velocity immediately, divided by the mass, whereas a force waits for the
    // next step; this fits force:0.00 beside impulse:2.00 at mass=1.00.
    const std::string expected[] = {
        "interpolation:7",
        "force:0.00",
        "impulse:2.00 mass=1.00",
        "pose:3.00,4.00 rotation=90.00",
        "material:True 0.40 m",
        "bounciness:0.50",
        "gone:NullReferenceException ''",
    };
    for (const std::string& line : expected)
        EXPECT_NE(std::string::npos, recorded.find(line)) << line << "\n" << recorded;
    EXPECT_EQ(7, gameObject->QueryComponent<Rigidbody2D>()->GetInterpolation()) << "stored until a load corrects it";
}

TEST_F(Collision2DMessageTest, BehaviourCodeEditsTheFourColliderShapes)
{
    GameObject* gameObject = MakeGameObject();
    AddComponent(*gameObject, kClassID_BoxCollider2D, nullptr);
    TakeRecorded();
    // The recorder has to exist before the probe is attached, because the probe's calls log the
    // errors counted below.
    FullLogRecorder log;
    AddBehaviour(gameObject, MakeScript("Collider2DProbe"));
    const std::string recorded = TakeRecorded();
    // Some values follow by arithmetic: an edge of 3 points has 2 segments, and a box of 2.00 by
    // 1.00 has half sizes 1.00 and 0.50 in its bounds. Path index -1 raises an ArgumentException,
    // while other refusals show up as logged errors.
    const std::string expected[] = {
        "box:2.00,1.00 0.50,0.00 bounds=0.50,1.00,0.50 overlap=True,False shapes=1 error=None body=True",
        "trigger:True",
        "material:slippery",
        "circle:2.00 0.00,1.00 overlap=True material=True",
        "edge:3 2 last=2.00,1.00 shapes=1,1",
        "edge copy:0.00,0.00",
        "paths:2 8 second=1.00,1.00",
        "get -1:ArgumentException 'Path -1 does not exist; negative path index is invalid.'",
        "get 2:ArgumentException 'Path 2 does not exist.'",
        "set -1:ArgumentException 'Path -1 does not exist; negative path index is invalid.'",
        "negative count:2",
        "no paths:0",
        "created:1 -0.50,0.50",
        "out of bounds:1 -0.50,0.50",
        "refused:4",
        "too many sides:4",
        "hexagon:6 0.00,1.00 same=True shapes=True",
        "points:1 4",
        "gone:NullReferenceException ''",
    };
    for (const std::string& line : expected)
        EXPECT_NE(std::string::npos, recorded.find(line)) << line << "\n" << recorded;
    const char* errors[] = {
        "Invalid points assigned to 2D edge collider.",
        "Failed setting path. Index is out of bounds.",
        "Cannot create a 2D polygon primitive collider with less than two sides.",
        "Cannot create a 2D polygon primitive collider with an axis scale less than or equal to zero.",
    };
    // An exact count makes a repeated report fail as well as a missing one. The message about too
    // many sides is checked apart because it is expected twice.
    for (const char* error : errors)
        EXPECT_EQ(1, log.Count(error)) << error << "\n" << log.Describe();
    EXPECT_EQ(2, log.Count("Cannot create a 2D polygon primitive collider with more than 4096 sides.")) << log.Describe();

    // The material waits for the next build of the shapes.
    BoxCollider2D* box = gameObject->QueryComponent<BoxCollider2D>();
    // ASSERT stops the test here, since the fixture is indexed and the material dereferenced
    // below.
    ASSERT_EQ(1u, box->GetFixtures().size());
    ASSERT_NE(nullptr, box->GetMaterial().Resolve());
    EXPECT_FLOAT_EQ(0.9f, box->GetMaterial().Resolve()->GetFriction());
    // Box2D copies friction into a fixture when it is created, so the fixture keeps 0.4 while the
    // material already says 0.9, until RecreateShapes builds a new one.
    EXPECT_FLOAT_EQ(0.4f, box->GetFixtures()[0]->GetFriction());
    box->RecreateShapes(true, nullptr);
    EXPECT_FLOAT_EQ(0.9f, box->GetFixtures()[0]->GetFriction());
}

// No step runs here, so the joints have built up no impulse: the reaction and motor values are
// 0.00 and the limit state is Inactive.
TEST_F(Collision2DMessageTest, BehaviourCodeSetsAndReadsTheJoints)
{
    GameObject* gameObject = MakeGameObject();
    AddComponent(*gameObject, kClassID_Rigidbody2D, nullptr);
    TakeRecorded();
    AddBehaviour(gameObject, MakeScript("Joint2DProbe"));
    const std::string recorded = TakeRecorded();
    const std::string expected[] = {
        "hinge limits:-30.00,45.00 use=True",
        "hinge motor:True 90.00,50.00",
        "hinge body:True anchor=2.00 connected=-1.00 collide=True",
        "hinge reaction:0.00,0.00 torque=0.00 motor=0.00 state=Inactive",
        "hinge unconnected:True",
        "slider:30.00 -1.00,2.00 use=True,True speed=90.00",
        "wheel:0.50,3.00,45.00 motor=True",
        "spring:2.50,0.25,4.00",
        "distance:3.00 True",
    };
    for (const std::string& line : expected)
        EXPECT_NE(std::string::npos, recorded.find(line)) << line << "\n" << recorded;
}

// The colliders' and joints' calls follow one another in this order, each once.
TEST_F(Collision2DMessageTest, TheColliderAndJointCallsAreRegisteredInTheirOrder)
{
    const char* groups[] = {
        "Collider2D get_isTrigger set_isTrigger get_attachedRigidbody get_shapeCount INTERNAL_get_bounds get_errorState "
        "INTERNAL_CALL_OverlapPoint get_sharedMaterial set_sharedMaterial",
        "CircleCollider2D INTERNAL_get_center INTERNAL_set_center get_radius set_radius",
        "BoxCollider2D INTERNAL_get_center INTERNAL_set_center INTERNAL_get_size INTERNAL_set_size",
        "EdgeCollider2D Reset get_edgeCount get_pointCount get_points set_points",
        "PolygonCollider2D get_points set_points GetPath SetPath get_pathCount set_pathCount GetTotalPointCount INTERNAL_CALL_CreatePrimitive",
        "Joint2D get_connectedBody set_connectedBody get_collideConnected set_collideConnected",
        "AnchoredJoint2D INTERNAL_get_anchor INTERNAL_set_anchor INTERNAL_get_connectedAnchor INTERNAL_set_connectedAnchor",
        "SpringJoint2D get_distance set_distance get_dampingRatio set_dampingRatio get_frequency set_frequency "
        "SpringJoint2D_CUSTOM_INTERNAL_GetReactionForce INTERNAL_CALL_GetReactionTorque",
        "DistanceJoint2D get_distance set_distance get_maxDistanceOnly set_maxDistanceOnly DistanceJoint2D_CUSTOM_INTERNAL_GetReactionForce "
        "INTERNAL_CALL_GetReactionTorque",
        "HingeJoint2D get_useMotor set_useMotor get_useLimits set_useLimits INTERNAL_get_motor INTERNAL_set_motor INTERNAL_get_limits "
        "INTERNAL_set_limits get_limitState get_referenceAngle get_jointAngle get_jointSpeed HingeJoint2D_CUSTOM_INTERNAL_GetReactionForce "
        "INTERNAL_CALL_GetReactionTorque INTERNAL_CALL_GetMotorTorque",
        "SliderJoint2D get_angle set_angle get_useMotor set_useMotor get_useLimits set_useLimits INTERNAL_get_motor INTERNAL_set_motor "
        "INTERNAL_get_limits INTERNAL_set_limits get_limitState get_referenceAngle get_jointTranslation get_jointSpeed INTERNAL_CALL_GetMotorForce",
        "WheelJoint2D INTERNAL_get_suspension INTERNAL_set_suspension get_useMotor set_useMotor INTERNAL_get_motor INTERNAL_set_motor "
        "get_jointTranslation get_jointSpeed INTERNAL_CALL_GetMotorTorque",
    };
    // The first word of a group is the class and the rest are its methods: "Collider2D
    // get_isTrigger" gives RivizAdudiv.Collider2D::get_isTrigger.
    std::vector<std::string> expected;
    for (const char* group : groups)
    {
        std::istringstream words(group);
        std::string className, method;
        words >> className;
        while (words >> method)
            expected.push_back("RivizAdudiv." + className + "::" + method);
    }
    ASSERT_EQ(91u, expected.size());

    const ScriptingInternalCallList& registered = GetRegisteredScriptingInternalCalls();
    // The list size stands for "not found". On a second match first already holds an index below
    // the size, so the check in the loop fails.
    size_t first = registered.size();
    for (size_t i = 0; i < registered.size(); i++)
    {
        if (expected[0] == registered[i].name)
        {
            EXPECT_EQ(registered.size(), first) << "registered twice";
            first = i;
        }
    }
    // If the first name is not found, first + 91 exceeds the list size and the test stops here,
    // before the loop below could read past the end.
    ASSERT_LE(first + expected.size(), registered.size());
    for (size_t i = 0; i < expected.size(); i++)
        EXPECT_EQ(expected[i], registered[first + i].name) << "at " << i;
}
