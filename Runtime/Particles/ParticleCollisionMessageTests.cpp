// The collision messages of the frame update, received by behaviour scripts: the system's game
// object hears of every hit game object, each hit game object of the system.
#include <gtest/gtest.h>
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Particles/CollisionModule.h"
#include "Runtime/Particles/ParticleSystem.h"

// The runtime's own allocations stay until the process ends: only what mono itself holds is
// left out of the leak report.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libmonosgen-2.0\n";
}

// The receiver used here calls none of the test assembly's internal calls.
void RegisterTestInternalCalls()
{
}

namespace
{
    class ParticleCollisionMessageTest : public ScriptBehaviourTest
    {
    protected:
        ParticleSystem* MakeSystem(GameObject* gameObject)
        {
            ParticleSystem* system = static_cast<ParticleSystem*>(AddComponent(*gameObject, kClassID_ParticleSystem, nullptr));
            system->GetShapeModule().enabled = false;
            system->GetEmissionModule().enabled = false;
            return system;
        }

        static void Hit(ParticleSystem& system, Duroz::Component& hit)
        {
            ParticleCollisionEventRecord record = {};
            record.intersection = Vector3f(0.0f, 1.0f, 0.0f);
            record.normal = Vector3f(0.0f, 1.0f, 0.0f);
            record.hitInstanceID = hit.GetInstanceID();
            record.colliderInstanceID = hit.GetInstanceID();
            system.GetParticles().AddCollisionEvent(record);
        }
    };
}

TEST_F(ParticleCollisionMessageTest, TheSystemAndEachHitGameObjectReceiveOnParticleCollisionOnce)
{
    GameObject* own = MakeGameObject();
    ParticleSystem* system = MakeSystem(own);
    AddBehaviour(own, MakeScript("MessageReceiver"));
    GameObject* hitA = MakeGameObject();
    AddBehaviour(hitA, MakeScript("MessageReceiver"));
    GameObject* hitB = MakeGameObject();
    TakeRecorded();

    system->GetCollisionModule().SetCollisionMessages(true);
    system->GetParticles().SetUsesCollisionEvents(true);
    system->Play();
    // Two particles hit A's transform, one hits B's: one message per hit component.
    Hit(*system, *hitA->QueryComponent<Transform>());
    Hit(*system, *hitB->QueryComponent<Transform>());
    Hit(*system, *hitA->QueryComponent<Transform>());
    system->GetParticles().SortCollisionEvents();
    ParticleSystem::EndUpdateAll();
    EXPECT_EQ("OnParticleCollision(GameObject);OnParticleCollision(GameObject);OnParticleCollision(GameObject)", TakeRecorded())
        << "the system's object twice, A once, B has no receiver";
    EXPECT_EQ(3u, system->GetParticles().GetReadableCollisionEvents().size());

    ParticleSystem::EndUpdateAll();
    EXPECT_EQ("", TakeRecorded()) << "the events of a frame are told once";
    EXPECT_EQ(0u, system->GetParticles().GetReadableCollisionEvents().size());
    system->Stop();
}

TEST_F(ParticleCollisionMessageTest, WithoutCollisionMessagesNothingIsSent)
{
    GameObject* own = MakeGameObject();
    ParticleSystem* system = MakeSystem(own);
    AddBehaviour(own, MakeScript("MessageReceiver"));
    GameObject* hit = MakeGameObject();
    AddBehaviour(hit, MakeScript("MessageReceiver"));
    TakeRecorded();

    system->GetParticles().SetUsesCollisionEvents(true);
    system->Play();
    Hit(*system, *hit->QueryComponent<Transform>());
    ParticleSystem::EndUpdateAll();
    EXPECT_EQ("", TakeRecorded());
    system->Stop();
}
