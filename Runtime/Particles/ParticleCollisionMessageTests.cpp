// The collision messages of the frame update, received by behaviour scripts: the system's game
// object hears of every hit game object, each hit game object of the system.
#include <gtest/gtest.h>
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Particles/CollisionModule.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/WorldParticleCollider.h"
#include "Tests/Support/PlaneRaycast.h"

// The runtime's own allocations stay until the process ends: only what mono itself holds is
// left out of the leak report.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer looks this function up by its exact name, hence the C linkage. Each line of
    // the string is one pattern, matched against the stack of the leaked allocation.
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
            // With shape and emission off, the system makes no particles of its own accord; a test
            // adds them with Emit or only writes collision records.
            system->GetShapeModule().enabled = false;
            system->GetEmissionModule().enabled = false;
            return system;
        }

        static void Hit(ParticleSystem& system, Duroz::Component& hit)
        {
            // Writes the record that a colliding particle would leave, so message sending can be
            // tested without simulating. The fields not set here stay zero, and both IDs name the
            // same component.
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
    // Throws away whatever the receivers recorded during the setup, so that the later comparisons
    // see collision messages only.
    TakeRecorded();

    // Both switches are needed here: this one asks for the messages, the next lets the particles
    // keep the events that the messages are made from.
    system->GetCollisionModule().SetCollisionMessages(true);
    system->GetParticles().SetUsesCollisionEvents(true);
    system->Play();
    // Two particles hit A's transform, one hits B's: one message per hit component.
    Hit(*system, *hitA->QueryComponent<Transform>());
    Hit(*system, *hitB->QueryComponent<Transform>());
    Hit(*system, *hitA->QueryComponent<Transform>());
    // The hits went in as A, B, A, so A's two records are not neighbours until they are sorted.
    system->GetParticles().SortCollisionEvents();
    ParticleSystem::EndUpdateAll();
    EXPECT_EQ("OnParticleCollision(GameObject);OnParticleCollision(GameObject);OnParticleCollision(GameObject)", TakeRecorded())
        << "the system's object twice, A once, B has no receiver";
    // The events stay one per particle, three here, although A's two hits were told as one.
    EXPECT_EQ(3u, system->GetParticles().GetReadableCollisionEvents().size());

    // No hits were added since the last call, so this frame has nothing to tell and its readable
    // events are empty.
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

    // Events are kept but SetCollisionMessages is not called: a recorded hit alone must not reach
    // the scripts.
    system->GetParticles().SetUsesCollisionEvents(true);
    system->Play();
    Hit(*system, *hit->QueryComponent<Transform>());
    ParticleSystem::EndUpdateAll();
    EXPECT_EQ("", TakeRecorded());
    system->Stop();
}

TEST_F(ParticleCollisionMessageTest, ParticlesFallingOntoAColliderOfTheSceneSendOnePairPerHitComponentPerFrame)
{
    TimeManager* time = m_Time;
    GameObject* own = MakeGameObject();
    ParticleSystem* system = MakeSystem(own);
    AddBehaviour(own, MakeScript("MessageReceiver"));
    GameObject* ground = MakeGameObject();
    AddBehaviour(ground, MakeScript("MessageReceiver"));
    // The plane reports this transform's ID as the thing that was hit, which is how the message
    // finds its way to the ground object.
    const int groundID = ground->QueryComponent<Transform>()->GetInstanceID();
    PlaneRaycast scene;
    scene.Add(Vector3f(0.0f, 1.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f), 0, groundID, groundID);
    TakeRecorded();

    // Three particles falling from 0.25 at 10 per second all reach the ground in the second
    // frame of 0.02 s.
    CollisionModule& collision = system->GetCollisionModule();
    collision.enabled = true;
    collision.SetType(kCollisionWorld);
    collision.SetCollisionMessages(true);
    // The particles are simulated in world space, where the plane lies, and not relative to the
    // turned transform.
    system->GetReadOnlyState().moveWithTransform = false;
    system->GetInitialModule().GetStartSpeed().SetScalar(10.0f);
    system->GetInitialModule().GetStartLifetime().SetScalar(10.0f);
    // The quarter turn about x points the local z axis, along which the particles start, straight
    // down.
    own->QueryComponent<Transform>()->SetPositionAndRotation(Vector3f(0.0f, 0.25f, 0.0f), EulerToQuaternion(Vector3f(1.5707964f, 0.0f, 0.0f)));
    system->Play();
    system->Emit(3);
    std::string messages;
    for (int frame = 0; frame < 3; frame++)
    {
        // Each frame covers 0.02 s, or 0.2 units at speed 10: from 0.25 to 0.05 in frame 0, then
        // through the plane at 0 in frame 1.
        time->SetCurTime(time->GetCurTime() + 0.02f);
        ParticleSystem::BeginUpdateAll();
        ParticleSystem::EndUpdateAll();
        // The frame number goes in front of its messages, so the comparison also shows in which
        // frame they came.
        messages += std::to_string(frame) + ":" + TakeRecorded() + ";";
    }
    EXPECT_EQ("0:;1:OnParticleCollision(GameObject);OnParticleCollision(GameObject);2:;", messages)
        << "one for the system's object, one for the ground, however many particles hit";
    EXPECT_EQ(3, system->GetParticleCount());
    // An upward velocity shows that the particles really bounced, which is also why frame 2 has no
    // further hit.
    for (int i = 0; i < 3; i++)
        EXPECT_GT(system->GetParticles().velocity[i].y, 0.0f) << i;
    system->Stop();
}

TEST_F(ParticleCollisionMessageTest, TheLegacyColliderTellsBothObjectsOfEveryCollidingParticle)
{
    GameObject* own = MakeGameObject();
    ParticleEmitter* emitter = static_cast<ParticleEmitter*>(AddComponent(*own, kClassID_EllipsoidParticleEmitter, nullptr));
    WorldParticleCollider* collider = static_cast<WorldParticleCollider*>(AddComponent(*own, kClassID_WorldParticleCollider, nullptr));
    // The legacy collider has its own switch for messages, separate from the collision module's.
    collider->sendCollisionMessage = true;
    AddBehaviour(own, MakeScript("MessageReceiver"));
    GameObject* ground = MakeGameObject();
    AddBehaviour(ground, MakeScript("MessageReceiver"));
    const int groundID = ground->QueryComponent<Transform>()->GetInstanceID();
    PlaneRaycast scene;
    scene.Add(Vector3f(0.0f, 1.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f), 0, groundID, groundID);
    // Stops the emitter's own emission, leaving exactly the three particles added by hand below.
    emitter->SetEmit(false);
    TakeRecorded();

    // Two particles reach the ground this frame, one stays high up.
    const Vector3f down(0.0f, -10.0f, 0.0f);
    // At 10 units per second a step of 0.02 s covers 0.2, so the two from height 0.05 cross the
    // plane at 0 while the one from 50 only gets to 49.8.
    emitter->EmitOne(Vector3f(0.0f, 0.05f, 0.0f), down, 0.1f, 5.0f, ColorRGBA32(255, 255, 255, 255), 0.0f, 0.0f);
    emitter->EmitOne(Vector3f(1.0f, 0.05f, 0.0f), down, 0.1f, 5.0f, ColorRGBA32(255, 255, 255, 255), 0.0f, 0.0f);
    emitter->EmitOne(Vector3f(2.0f, 50.0f, 0.0f), down, 0.1f, 5.0f, ColorRGBA32(255, 255, 255, 255), 0.0f, 0.0f);
    emitter->UpdateParticleEmitter(0.02f);
    // Two colliding particles times two objects make four messages. Unlike the particle system,
    // the legacy collider does not merge hits on the same component.
    EXPECT_EQ("OnParticleCollision(GameObject);OnParticleCollision(GameObject);OnParticleCollision(GameObject);OnParticleCollision(GameObject)",
              TakeRecorded())
        << "each object once per colliding particle";
    // Colliding does not remove a particle here: the two that hit are still in the array beside
    // the third.
    EXPECT_EQ(3u, emitter->GetParticleArray().size());
}
