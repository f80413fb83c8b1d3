// 2D collision and trigger messages as behaviour scripts receive them after a step.
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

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
    class Collision2DMessageTest : public ScriptBehaviourTest
    {
    protected:
        void SetUp() override
        {
            ScriptBehaviourTest::SetUp();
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
            SetManagerPtrInContext(ManagerContext::kPhysics2DSettings, nullptr);
            ScriptBehaviourTest::TearDown();
            CleanupPhysics2DModule();
        }

        GameObject* Box(const Vector3f& position, bool body, const char* label)
        {
            GameObject* gameObject = MakeGameObject();
            gameObject->QueryComponent<Transform>()->SetPosition(position);
            AddComponent(*gameObject, kClassID_BoxCollider2D, nullptr);
            if (body)
                AddComponent(*gameObject, kClassID_Rigidbody2D, nullptr);
            MonoBehaviour* behaviour = AddBehaviour(gameObject, MakeScript("Collision2DReceiver"));
            MonoObject* instance = behaviour->GetInstance();
            EXPECT_NE(nullptr, instance);
            if (instance != nullptr)
                mono_field_set_value(instance, mono_class_get_field_from_name(mono_object_get_class(instance), "label"),
                                     mono_string_new(mono_domain_get(), label));
            return gameObject;
        }

        static std::string Id(Object* object) { return std::to_string(object->GetInstanceID()); }
        static void Steps(int count)
        {
            for (int i = 0; i < count; i++)
                GetPhysics2DManager()->FixedUpdate();
        }

        Physics2DSettings* m_Settings = nullptr;
    };
}

TEST_F(Collision2DMessageTest, EachSideSeesTheOtherAndItsOwnColliderFirstWithTheNormalTowardsItself)
{
    GameObject* ground = Box(Vector3f(0.0f, 0.0f, 0.0f), false, "G");
    ground->QueryComponent<BoxCollider2D>()->SetSize(Vector2f(10.0f, 1.0f));
    GameObject* falling = Box(Vector3f(0.0f, 1.2f, 0.0f), true, "F");
    TakeRecorded();
    Steps(30);
    const std::string recorded = TakeRecorded();
    Object* groundCollider = ground->QueryComponent<BoxCollider2D>();
    Object* fallingCollider = falling->QueryComponent<BoxCollider2D>();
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
        boxes[i]->QueryComponent<Transform>()->SetPosition(Vector3f(3.0f * i, 0.0f, 0.0f));
        AddComponent(*boxes[i], kClassID_BoxCollider2D, nullptr);
    }
    boxes[2]->SetLayer(2);
    auto collider = [&](int i) { return Id(boxes[i]->QueryComponent<BoxCollider2D>()); };
    TakeRecorded();
    AddBehaviour(MakeGameObject(), MakeScript("Physics2DQueryProbe"));
    const std::string recorded = TakeRecorded();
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
