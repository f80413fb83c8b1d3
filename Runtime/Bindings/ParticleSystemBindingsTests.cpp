// The particle system's and its renderer's internal calls, made by behaviour code in a hosted
// scene.
#include <gtest/gtest.h>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>
#include "Runtime/Core/Threads/JobScheduler.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/PlacedParticle.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Renderers/Mesh.h"
#include "Tests/Support/ScriptedPhysicsTestFixture.h"

namespace
{
    // A string goes into an argument slot as the managed object itself, whereas the ints and
    // floats in these tests go in as the address of a local variable.
    MonoString* Text(const char* text)
    {
        return CreateScriptingStringFromCString(text);
    }

    // Systems made from code that neither play on awake nor emit by themselves; every particle
    // starts at the origin.
    template<class Base>
    class ParticleScene : public Base
    {
    protected:
        using GameObject = Duroz::GameObject;

        void TearDown() override
        {
            // The order counts: jobs still running are finished while their scheduler is in place,
            // then the scheduler is taken away, and only then does the base fixture tear down its
            // part. Clearing it also keeps one test's scheduler out of the next.
            ParticleSystem::SyncJobs();
            ParticleSystem::SetJobSchedulerForTests(nullptr);
            Base::TearDown();
        }

        ParticleSystem* MakeSystem(const char* name = "system", GameObject* parent = nullptr)
        {
            // The object is made inactive so that every setting below is in place before the
            // system wakes. Were it active already, playOnAwake would be cleared too late.
            GameObject* gameObject = MakeNamed(name, parent, false);
            ParticleSystem* system = static_cast<ParticleSystem*>(AddComponent(*gameObject, kClassID_ParticleSystem, nullptr));
            system->GetReadOnlyState().playOnAwake = false;
            system->GetShapeModule().enabled = false;
            // With a rate of zero a playing system adds no particles of its own, so the counts in
            // the tests come only from what they emit or place.
            system->GetEmissionModule().GetRate().SetScalar(0.0f);
            // The long lifetime keeps emitted particles alive through the short frames and
            // simulations of these tests.
            system->GetInitialModule().GetStartLifetime().SetScalar(100.0f);
            gameObject->Activate();
            return system;
        }

        GameObject* MakeNamed(const char* name, GameObject* parent, bool active = true)
        {
            // Since the base class is a template parameter, inherited members need "this->" and
            // member templates need the "template" keyword. Name and parent are set while the
            // object is still inactive.
            GameObject* gameObject = this->MakeGameObject(false);
            gameObject->SetName(name);
            if (parent != nullptr)
                gameObject->template QueryComponent<Transform>()->SetParent(parent->template QueryComponent<Transform>());
            // MakeSystem passes false, because it still has a component to add and set up before
            // it activates the object itself.
            if (active)
                gameObject->Activate();
            return gameObject;
        }

        static ParticleSystemRenderer* RendererOf(ParticleSystem& system)
        {
            // MakeSystem adds no renderer, yet one is found here: it comes along with the particle
            // system.
            return system.GetGameObject()->QueryComponent<ParticleSystemRenderer>();
        }

        // count particles with seeds 1 to count.
        static void Fill(ParticleSystem& system, int count)
        {
            // The seed serves as a particle's identity: after eight are placed, a script that
            // reads them back lists seeds 1 to 8.
            std::vector<PlacedParticle> placed((size_t)count);
            for (int i = 0; i < count; i++)
                placed[(size_t)i].randomSeed = uint32_t(i + 1);
            PlaceParticles(system, placed);
        }

        void Frame(float dt)
        {
            // The clock moves first, so that the update sees a step of dt. Begin and End are
            // called back to back, which means the frame's results are complete when this returns;
            // the job test splits the two on purpose.
            this->m_Time->SetCurTime(this->m_Time->GetCurTime() + dt);
            ParticleSystem::BeginUpdateAll();
            ParticleSystem::EndUpdateAll();
        }

        static std::string Call(const char* method, void** arguments, int count)
        {
            // For static methods of the script class ParticleCalls that return a string. Several
            // results are packed into one text, separated by bars, so that a single comparison
            // covers them.
            return Base::ToText(Base::CallTestStatic("ParticleCalls", method, arguments, count));
        }
        // T must be exactly the value type the script method returns, because the boxed bytes are
        // reinterpreted without a check. Reading an int result as a float would give a wrong
        // number and no error.
        template<class T>
        static T Value(const char* method, void** arguments, int count)
        {
            MonoObject* result = Base::CallTestStatic("ParticleCalls", method, arguments, count);
            EXPECT_NE(nullptr, result) << method;
            // A missing result fails the test with the method's name and yields a default value,
            // so the test can go on without dereferencing null.
            return result != nullptr ? *(T*)mono_object_unbox(result) : T();
        }
        static std::string Control(ParticleSystem& system, const char* call)
        {
            // The second argument names the call as a script would write it; "(false)" leaves the
            // children out. The answer is the state after the call, or "true" or "false" for
            // IsAlive.
            void* arguments[2] = { GetScriptingObject(&system), Text(call) };
            return Call("Control", arguments, 2);
        }
    };

    class ParticleSystemBindingsTest : public ParticleScene<ScriptBehaviourTest>
    {
    };

    // The same helpers on the physics fixture, since these tests need real colliders.
    class ParticleCollisionEventBindingsTest : public ParticleScene<ScriptedPhysicsTest>
    {
    };
}

TEST_F(ParticleSystemBindingsTest, SetParticlesTakesTheSizeOrTheWholeArray)
{
    struct Case
    {
        int length;  // -1 for a null array
        int size;
        int expected;
    };
    // -1 and 12 take all ten records, 3 takes three, and 0 empties the system. A null array sets
    // nothing, whatever size says.
    const Case cases[] = { { 10, -1, 10 }, { 10, 3, 3 }, { 10, 12, 10 }, { 10, 0, 0 }, { -1, 0, 0 }, { -1, 5, 0 } };
    ParticleSystem* system = MakeSystem();
    for (const Case& c : cases)
    {
        // Each case starts from four particles, a count that none of them expects, so a call that
        // did nothing would show.
        Fill(*system, 4);
        int length = c.length, size = c.size;
        void* arguments[3] = { GetScriptingObject(system), &length, &size };
        EXPECT_EQ(c.expected, Value<int>("CountAfterSet", arguments, 3)) << c.length << " " << c.size;
        // The script's count and the native one are both checked, so a wrong getter cannot hide a
        // wrong setter.
        EXPECT_EQ(c.expected, system->GetParticleCount());
    }
    // What was set is what the array held.
    Fill(*system, 0);
    int length = 10, size = 3;
    void* arguments[3] = { GetScriptingObject(system), &length, &size };
    Value<int>("CountAfterSet", arguments, 3);
    ASSERT_EQ(3, system->GetParticleCount());
    // Index 2 is the last of the three records taken. Its seed and lifetime show that the contents
    // arrived in order and not just the right number of them.
    EXPECT_EQ(102u, system->GetParticles().randomSeed[2]);
    EXPECT_FLOAT_EQ(3.0f, system->GetParticles().lifetime[2]);
}

TEST_F(ParticleSystemBindingsTest, SetParticlesLimitsLifetimesInTheScriptsArrayAndDropsTheDead)
{
    ParticleSystem* system = MakeSystem();
    void* arguments[1] = { GetScriptingObject(system) };
    EXPECT_EQ("2|2", Call("SetWithLimits", arguments, 1)) << "lifetime -1 is dropped; the array shows the limited lifetime";
    ParticleSystemParticles& store = system->GetParticles();
    ASSERT_EQ(2, system->GetParticleCount());
    // The two lifetimes are sorted before comparing, so the test does not depend on which slot a
    // particle has after the dead one was dropped.
    std::vector<float> lifetimes = { store.lifetime[0], store.lifetime[1] };
    std::sort(lifetimes.begin(), lifetimes.end());
    EXPECT_EQ((std::vector<float>{ 2.0f, 3.0f }), lifetimes);
}

TEST_F(ParticleSystemBindingsTest, GetParticlesFillsAtMostTheArrayAndLeavesTheRestAlone)
{
    ParticleSystem* system = MakeSystem();
    Fill(*system, 8);
    struct Case
    {
        int length;
        const char* expected;
    };
    // The text is the returned count, then the seeds now in the array. The 7s behind the 8 are
    // what the script's array held before the call, so they prove that the surplus records were
    // left alone. Length -1 stands for a null array.
    const Case cases[] = {
        { 5, "5|1,2,3,4,5" },
        { 20, "8|1,2,3,4,5,6,7,8,7,7,7,7,7,7,7,7,7,7,7,7" },
        { 0, "0|" },
        { -1, "0|" },
    };
    for (const Case& c : cases)
    {
        int length = c.length;
        void* arguments[2] = { GetScriptingObject(system), &length };
        EXPECT_EQ(c.expected, Call("GetInto", arguments, 2)) << c.length;
    }
    // Reading copies the particles out and removes none.
    EXPECT_EQ(8, system->GetParticleCount());
}

TEST_F(ParticleSystemBindingsTest, EmittingFromScript)
{
    ParticleSystem* system = MakeSystem();
    void* self[1] = { GetScriptingObject(system) };
    // Zero and a negative count have to be harmless and leave the system empty.
    for (int count : { 0, -5 })
    {
        void* arguments[2] = { self[0], &count };
        EXPECT_EQ(0, Value<int>("CountAfterEmit", arguments, 2)) << count;
    }
    float lifetime = 0.0f;
    void* particleArguments[2] = { self[0], &lifetime };
    EXPECT_EQ(0, Value<int>("CountAfterEmitOf", particleArguments, 2)) << "a particle without lifetime is not emitted";

    // Nothing was emitted before this, so the particle lands in slot 0, which the native checks
    // below read.
    EXPECT_EQ("1|5|4|4|0|0.5|10,20,30,40", Call("EmitOne", self, 1));
    const ParticleSystemParticles& store = system->GetParticles();
    EXPECT_EQ(Vector3f(1, 2, 3), store.position[0]);
    EXPECT_EQ(0.0f, store.rotation[0]);
    EXPECT_TRUE(system->IsPlaying()) << "emitting starts the system";

    int three = 3;
    void* countArguments[2] = { self[0], &three };
    // One particle from EmitOne and three more make four, so emitting adds to what is there.
    EXPECT_EQ(4, Value<int>("CountAfterEmit", countArguments, 2));
}

TEST_F(ParticleSystemBindingsTest, AParticlesRotationIsDegreesToScriptsAndRadiansInTheStore)
{
    ParticleSystem* system = MakeSystem();
    float degrees = 90.0f;
    void* arguments[2] = { GetScriptingObject(system), &degrees };
    // The script writes and reads degrees, and the small tolerance allows for converting to
    // radians and back. The store is checked separately below: 90 degrees is half of pi, about
    // 1.5707964.
    EXPECT_NEAR(90.0f, Value<float>("EmitTurned", arguments, 2), 1e-5f);
    ASSERT_EQ(1, system->GetParticleCount());
    EXPECT_FLOAT_EQ(1.5707964f, system->GetParticles().rotation[0]);

    // The random value is the seed's bit pattern read as a float, not a numeric conversion:
    // 1065353216 is 0x3F800000, the bits of 1.0f. The other direction turns 2.0f into 0x40000000.
    uint32_t seed = 1065353216u;
    void* seedArguments[1] = { &seed };
    EXPECT_EQ(1.0f, Value<float>("RandomValueOf", seedArguments, 1));
    float value = 2.0f;
    void* valueArguments[1] = { &value };
    EXPECT_EQ(0x40000000u, Value<uint32_t>("SeedOf", valueArguments, 1));
}

TEST_F(ParticleSystemBindingsTest, TheStartColourIsStoredAsRoundedBytes)
{
    ParticleSystem* system = MakeSystem();
    // The red and blue values lie outside the range on purpose: 1.5 is limited to byte 255 and -1
    // to 0. Green gives 0.5 * 255 = 127.5, which rounds up to 128.
    float r = 1.5f, g = 0.5f, b = -1.0f, a = 1.0f;
    void* arguments[5] = { GetScriptingObject(system), &r, &g, &b, &a };
    const ColorRGBAf read = Value<ColorRGBAf>("StartColorAfter", arguments, 5);
    EXPECT_EQ(ColorRGBA32(255, 128, 0, 255), system->GetInitialModule().GetStartColor().maxColor);
    EXPECT_EQ(1.0f, read.r);
    // The script reads the stored byte and not the value it set, so 0.5 comes back as 128/255,
    // about 0.502.
    EXPECT_EQ(128 / 255.0f, read.g);
    EXPECT_EQ(0.0f, read.b);
    EXPECT_EQ(1.0f, read.a);
}

TEST_F(ParticleSystemBindingsTest, TheSimulationSpaceIsTheInverseOfMovingWithTheTransform)
{
    ParticleSystem* system = MakeSystem();
    struct Case
    {
        int space;
        int read;
        bool moveWithTransform;
    };
    // Only a flag is stored: 0 moves with the transform and any other number does not, so 7 reads
    // back as 1. It follows the 0 case so that the change from true to false shows that the write
    // took effect.
    const Case cases[] = { { 1, 1, false }, { 0, 0, true }, { 7, 1, false } };
    for (const Case& c : cases)
    {
        int space = c.space;
        void* arguments[2] = { GetScriptingObject(system), &space };
        EXPECT_EQ(c.read, Value<int>("SimulationSpaceAfter", arguments, 2)) << c.space;
        EXPECT_EQ(c.moveWithTransform, system->GetReadOnlyState().moveWithTransform) << c.space;
    }
}

TEST_F(ParticleSystemBindingsTest, SettingsReadBackAndOnlySomeMarkTheSystemChanged)
{
    ParticleSystem* system = MakeSystem();
    struct Case
    {
        const char* name;
        float value;
        bool marks;
    };
    // All values travel as floats, including the switches and the counts. The last column says
    // whether setting the value has to raise invalidateProcedural.
    const Case cases[] = {
        { "emissionRate", 12.5f, true },  { "startSpeed", 3.0f, true },    { "startLifetime", 2.5f, true },  { "gravityModifier", 0.5f, true },
        { "enableEmission", 0.0f, true }, { "startSize", 4.0f, false },    { "startRotation", 1.5f, false }, { "time", 0.75f, false },
        { "startDelay", 2.0f, false },    { "playbackSpeed", 3.0f, false }, { "maxParticles", -3.0f, false }, { "randomSeed", 77.0f, false },
        { "loop", 0.0f, false },          { "playOnAwake", 1.0f, false },
    };
    for (const Case& c : cases)
    {
        // The flag is cleared for each case; otherwise a mark left by an earlier setting would
        // pass as this one's.
        system->GetState().invalidateProcedural = false;
        float value = c.value;
        void* arguments[3] = { GetScriptingObject(system), Text(c.name), &value };
        EXPECT_EQ(c.value, Value<float>("SettingAfter", arguments, 3)) << c.name;
        EXPECT_EQ(c.marks, system->GetState().invalidateProcedural) << c.name;
    }
    // Each landed in its own field; the curves' evaluation follows the new constants.
    InitialModule& initial = system->GetInitialModule();
    // The values are read natively too, since a getter and a setter that shared the same wrong
    // field would still agree with each other.
    EXPECT_EQ(12.5f, system->GetEmissionModule().GetRate().GetScalar());
    EXPECT_FALSE(system->GetEmissionModule().enabled);
    // Evaluating the curve, and not only reading its scalar, shows that it was rebuilt for the new
    // constant. For a constant the arguments make no difference.
    EXPECT_EQ(4.0f, initial.GetStartSize().Evaluate(0.5f, 0.5f));
    EXPECT_EQ(1.5f, initial.GetStartRotation().Evaluate(0.5f, 0.5f));
    EXPECT_EQ(2.5f, initial.GetStartLifetime().Evaluate(0.5f, 0.5f));
    EXPECT_EQ(0.5f, initial.GetGravityModifier());
    EXPECT_EQ(-3, initial.GetMaxNumParticles()) << "stored as given";
    EXPECT_EQ(0.75f, system->GetTime());
    EXPECT_FALSE(system->IsPlaying()) << "the time changes nothing else";
    EXPECT_EQ(77u, system->GetReadOnlyState().randomSeed);
    EXPECT_FALSE(system->GetReadOnlyState().looping);
    EXPECT_EQ(3.0f, system->GetReadOnlyState().speed);
    EXPECT_EQ(2.0f, system->GetReadOnlyState().startDelay);

    EXPECT_EQ(1, *(MonoBoolean*)mono_object_unbox(CallTestStatic("ParticleCalls", "DurationIsReadOnly"))) << "duration has no setter";
}

TEST_F(ParticleSystemBindingsTest, APlaybackSpeedFromScriptStaysFinite)
{
    ParticleSystem* system = MakeSystem();
    const struct
    {
        float value;
        float read;
    } cases[] = { { INFINITY, FLT_MAX }, { -INFINITY, -FLT_MAX }, { NAN, 0.0f }, { 1e30f, 1e30f }, { -2.0f, -2.0f } };
    for (const auto& c : cases)
    {
        float value = c.value;
        void* arguments[3] = { GetScriptingObject(system), Text("playbackSpeed"), &value };
        EXPECT_EQ(c.read, Value<float>("SettingAfter", arguments, 3)) << c.value;
    }
}

TEST_F(ParticleSystemBindingsTest, PlayingPausingAndStopping)
{
    ParticleSystem* system = MakeSystem();
    EXPECT_EQ("false", Control(*system, "IsAlive(false)")) << "never played";
    EXPECT_EQ("playing", Control(*system, "Play(false)"));
    EXPECT_EQ("paused", Control(*system, "Pause"));
    // Leaving the active list is what keeps the frame update from touching a paused system.
    EXPECT_FALSE(system->IsInActiveList()) << "a paused system freezes";
    EXPECT_EQ("true", Control(*system, "IsAlive")) << "paused counts as alive";
    EXPECT_EQ("playing", Control(*system, "Play"));
    Fill(*system, 2);
    // The default lifetime of 100 would outlast the test. With 0.05 the particles are gone within
    // the three frames of 0.05 run below, which also gives the system time to notice that it has
    // finished.
    system->GetParticles().lifetime[0] = system->GetParticles().lifetime[1] = 0.05f;
    // Stopping with two live particles still reads as playing; it becomes "stopped" only after the
    // frames have used them up.
    EXPECT_EQ("playing", Control(*system, "Stop")) << "its particles play out first";
    EXPECT_EQ("true", Control(*system, "IsAlive"));
    for (int i = 0; i < 3; i++)
        Frame(0.05f);
    EXPECT_EQ(0, system->GetParticleCount());
    void* self[1] = { GetScriptingObject(system) };
    EXPECT_EQ("stopped", Call("States", self, 1));
    EXPECT_EQ("false", Control(*system, "IsAlive"));

    // Clear after a stop request ends the playing at once.
    EXPECT_EQ("playing", Control(*system, "Play(false)"));
    // These keep their long lifetime, so only Clear can be what ends the playing below.
    Fill(*system, 3);
    EXPECT_EQ("playing", Control(*system, "Stop(false)"));
    EXPECT_EQ("stopped", Control(*system, "Clear"));
    EXPECT_EQ(0, system->GetParticleCount());
}

TEST_F(ParticleSystemBindingsTest, CallsWaitForTheFramesJobsExceptTheCollisionReads)
{
    JobScheduler scheduler(2, 16);
    // With a scheduler set, the update's work runs as jobs, which gives this test a frame that is
    // started but not finished.
    ParticleSystem::SetJobSchedulerForTests(&scheduler);
    ParticleSystem* busy = MakeSystem("busy");
    busy->Play();
    // Particles are needed so that the bounds change when the frame completes.
    busy->Emit(3);
    ParticleSystem* idle = MakeSystem("idle");
    // This is a copy, so it still holds the old bounds once the renderer has received new ones.
    const AABB before = RendererOf(*busy)->GetLocalBounds();

    m_Time->SetCurTime(m_Time->GetCurTime() + 0.02f);
    // There is no EndUpdateAll yet: the frame stays open across the following calls.
    ParticleSystem::BeginUpdateAll();
    // As a LateUpdate would while the jobs run: the collision read does not wait...
    int length = 4;
    void* eventArguments[3] = { GetScriptingObject(idle), GetScriptingObject(idle->GetGameObject()), &length };
    EXPECT_EQ("0||", Call("Events", eventArguments, 3));
    // Turning an instance ID into a collider does not wait either, so this can run while the frame
    // is open without spoiling the next check.
    EXPECT_EQ(1, *(MonoBoolean*)mono_object_unbox(CallTestStatic("ParticleCalls", "DefaultEventHasNoCollider"))) << "instance ID 0 is no collider";
    // The renderer gets its bounds when the frame is finished, so unchanged extents prove that the
    // event read did not finish it.
    EXPECT_EQ(before.m_Extent, RendererOf(*busy)->GetLocalBounds().m_Extent) << "nothing finished yet";
    // ...any other call, on any system, sees every system finished.
    void* arguments[1] = { GetScriptingObject(idle) };
    // The call is made on the idle system, yet the checks below are on the busy one: the wait
    // covers all systems.
    EXPECT_EQ("stopped", Call("States", arguments, 1));
    EXPECT_NEAR(0.02f, busy->GetTime(), 1e-6f);
    EXPECT_NE(before.m_Extent, RendererOf(*busy)->GetLocalBounds().m_Extent) << "finished: the bounds reached the renderer";
    ParticleSystem::EndUpdateAll();
    EXPECT_TRUE(busy->IsPlaying());
    // The frame was already completed by the script's call. Had ending it here applied the step a
    // second time, the time would be 0.04.
    EXPECT_NEAR(0.02f, busy->GetTime(), 1e-6f) << "finished once";
}

TEST_F(ParticleSystemBindingsTest, TheWithChildrenFormsWalkSystemsDepthFirstAndSkipBranchesWithoutOne)
{
    ParticleSystem* root = MakeSystem("root");
    // An object without a system stands between the root and "hidden". The script's walk goes no
    // further at such an object, so "hidden" must stay out of every call made on the root.
    GameObject* plain = MakeNamed("plain", root->GetGameObject());
    ParticleSystem* hidden = MakeSystem("hidden", plain);
    ParticleSystem* kid = MakeSystem("kid", root->GetGameObject());
    ParticleSystem* grandkid = MakeSystem("grandkid", kid->GetGameObject());
    ParticleSystem* kid2 = MakeSystem("kid2", root->GetGameObject());

    void* arguments[1] = { GetScriptingObject(root) };
    EXPECT_EQ("root,kid,grandkid,kid2", Call("Family", arguments, 1)) << "parents before children, siblings in order";

    EXPECT_EQ("playing", Control(*root, "Play"));
    for (ParticleSystem* system : { kid, grandkid, kid2 })
        EXPECT_TRUE(system->IsPlaying());
    EXPECT_FALSE(hidden->IsPlaying()) << "below a child without a system";

    EXPECT_EQ("paused", Control(*root, "Pause"));
    EXPECT_TRUE(grandkid->IsPaused());
    EXPECT_TRUE(hidden->IsStopped());

    kid->Emit(2);
    // The hidden system is started directly, so that it has particles and a playing state that a
    // call on the root could wrongly disturb.
    hidden->Play();
    hidden->Emit(2);
    // The family was paused above, and clearing it removes the particles without resuming it.
    EXPECT_EQ("paused", Control(*root, "Clear"));
    EXPECT_EQ(0, kid->GetParticleCount());
    EXPECT_EQ(2, hidden->GetParticleCount());

    EXPECT_EQ("paused", Control(*root, "Simulate")) << "a simulated system waits, paused";
    // Each system ends near 0.5. The tolerance leaves room for the time being reached in steps.
    for (ParticleSystem* system : { root, kid, grandkid, kid2 })
        EXPECT_NEAR(0.5f, system->GetTime(), 1e-3f) << "restarted and advanced";
    EXPECT_NEAR(0.0f, hidden->GetTime(), 1e-6f);
    // The time is moved to 0.25 first, so that a restart shows: it ends at 0.5, where continuing
    // would give 0.75.
    kid->SetTime(0.25f);
    EXPECT_EQ("paused", Control(*kid, "Simulate(false)"));
    EXPECT_NEAR(0.5f, kid->GetTime(), 1e-3f) << "restarted again";

    EXPECT_EQ("stopped", Control(*root, "Stop"));
    for (ParticleSystem* system : { root, kid, grandkid, kid2 })
        EXPECT_TRUE(system->GetState().stopped);
    // The hidden system never received the stop request that reached the other four.
    EXPECT_FALSE(hidden->GetState().stopEmitting) << "still emitting";

    // A finished parent with a child still emitting is alive.
    root->Clear();
    root->Stop();
    root->Clear();
    // The rest depends on the root being finished by itself. Otherwise a "true" below could come
    // from the root and not from its child.
    ASSERT_FALSE(root->IsAlive());
    kid2->Play();
    EXPECT_EQ("true", Control(*root, "IsAlive"));
    EXPECT_EQ("false", Control(*root, "IsAlive(false)"));

    // The native objects are gone after this, but the managed wrapper in arguments[0] remains, and
    // that is what a script would still hold.
    DestroyObjectImmediate(root->GetGameObject());
    MonoObject* dead = (MonoObject*)arguments[0];
    for (const char* call : { "Play", "Stop", "Pause", "Clear", "IsAlive", "Simulate" })
    {
        void* failure[2] = { dead, Text(call) };
        // Finding the text at position 0 checks which exception it is and leaves open what
        // follows.
        EXPECT_EQ(0u, ToText(CallTestStatic("ParticleCalls", "Failure", failure, 2)).find("NullReferenceException: ")) << call;
    }
    // Asking for the systems of a destroyed root gives null and not an exception, unlike the calls
    // above.
    EXPECT_EQ("null", Call("Family", arguments, 1));
}

TEST_F(ParticleSystemBindingsTest, TheRenderersSettingsAndMesh)
{
    ParticleSystem* system = MakeSystem();
    ParticleSystemRenderer* renderer = RendererOf(*system);
    ASSERT_NE(nullptr, renderer);
    // The smallest useful mesh, one triangle, is enough here: the test looks at which mesh is set
    // and never draws it.
    Mesh* mesh = Make<Mesh>();
    const Vector3f positions[3] = { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0) };
    const uint32_t indices[3] = { 0, 1, 2 };
    mesh->SetVertices(positions, 3);
    ASSERT_TRUE(mesh->SetTriangles(indices, 3, 0, kPrimitiveTriangles));

    MonoObject* managedMesh = GetScriptingObject(mesh);
    void* arguments[2] = { GetScriptingObject(renderer), managedMesh };
    // Setting and reading back has to give the very same managed object, not a second wrapper for
    // the same mesh.
    EXPECT_EQ(managedMesh, CallTestStatic("ParticleCalls", "MeshAfter", arguments, 2));
    EXPECT_EQ(mesh->GetInstanceID(), renderer->GetMesh(0).GetInstanceID());
    EXPECT_EQ(mesh, renderer->GetCachedMesh(0).mesh) << "the mesh cache was refreshed";
    // Null empties the slot, and the cache must follow. A stale entry there would still point to
    // the old mesh.
    arguments[1] = nullptr;
    EXPECT_EQ(nullptr, CallTestStatic("ParticleCalls", "MeshAfter", arguments, 2));
    EXPECT_EQ(nullptr, renderer->GetCachedMesh(0).mesh);

    // Numbers outside any sensible range are included to show that the mode is kept as given,
    // without limiting.
    for (int mode : { 4, 77, -2 })
    {
        void* modeArguments[2] = { GetScriptingObject(renderer), &mode };
        EXPECT_EQ(mode, Value<int>("RenderModeAfter", modeArguments, 2));
        EXPECT_EQ(mode, renderer->GetRenderMode());
    }
    void* self[1] = { GetScriptingObject(renderer) };
    EXPECT_EQ("1.5,2.5,3.5,4.5", Call("RendererScales", self, 1));
    // The four values differ, so two settings that were mixed up would be noticed.
    EXPECT_EQ(1.5f, renderer->GetLengthScale());
    EXPECT_EQ(2.5f, renderer->GetVelocityScale());
    EXPECT_EQ(3.5f, renderer->GetCameraVelocityScale());
    EXPECT_EQ(4.5f, renderer->GetMaxParticleSize());
}

TEST_F(ParticleSystemBindingsTest, CallsOnADestroyedSystemOrRendererRaiseANullReferenceWithoutMessage)
{
    // A bare name reads the property and one ending in "=" sets it. A new internal call should get
    // its name here, so that its behaviour on a destroyed system is covered.
    const char* systemCalls[] = {
        "startDelay",     "startDelay=",      "loop",          "loop=",          "playOnAwake",     "playOnAwake=",     "duration",
        "playbackSpeed",  "playbackSpeed=",   "randomSeed",    "randomSeed=",    "simulationSpace", "simulationSpace=", "time",
        "time=",          "enableEmission",   "enableEmission=", "emissionRate", "emissionRate=",   "startSpeed",       "startSpeed=",
        "startLifetime",  "startLifetime=",   "startSize",     "startSize=",     "startRotation",   "startRotation=",   "startColor",
        "startColor=",    "gravityModifier",  "gravityModifier=", "maxParticles", "maxParticles=",  "isPlaying",        "isStopped",
        "isPaused",       "particleCount",    "safeCollisionEventSize", "SetParticles", "GetParticles", "GetCollisionEvents",
        "Simulate(false)", "Play(false)",     "Stop(false)",   "Pause(false)",   "Clear(false)",    "IsAlive(false)",   "Emit(int)",
        "Emit(Particle)",
    };
    const char* rendererCalls[] = {
        "renderMode",          "renderMode=",          "lengthScale",     "lengthScale=",     "velocityScale", "velocityScale=",
        "cameraVelocityScale", "cameraVelocityScale=", "maxParticleSize", "maxParticleSize=", "mesh",          "mesh=",
    };
    const auto check = [this](MonoObject* target, const char* call, const char* expected) {
        void* arguments[2] = { target, Text(call) };
        // The whole text is compared, so nothing may follow "NullReferenceException: ", which
        // means the message has to be empty.
        EXPECT_EQ(expected, ToText(CallTestStatic("ParticleCalls", "Failure", arguments, 2))) << call;
    };
    for (const char* call : systemCalls)
    {
        // Each call gets a system of its own, since the previous one was destroyed.
        ParticleSystem* system = MakeSystem();
        MonoObject* managed = GetScriptingObject(system);
        // The live call comes first and must raise nothing; this shows that the later exception
        // comes from the destruction and not from the call itself.
        check(managed, call, "none");
        DestroyObjectImmediate(system->GetGameObject());
        check(managed, call, "NullReferenceException: ");
    }
    for (const char* call : rendererCalls)
    {
        ParticleSystem* system = MakeSystem();
        // The wrapper has to be fetched while the renderer exists. Destroying the game object then
        // takes the renderer along with the system.
        MonoObject* managed = GetScriptingObject(RendererOf(*system));
        check(managed, call, "none");
        DestroyObjectImmediate(system->GetGameObject());
        check(managed, call, "NullReferenceException: ");
    }
}

TEST_F(ParticleCollisionEventBindingsTest, EventsAreReadPerGameObjectAndTurnBackIntoTheirColliders)
{
    ParticleSystem* system = MakeSystem();
    GameObject* a = MakeNamed("A", nullptr);
    GameObject* b = MakeNamed("B", nullptr);
    BoxCollider* colliderA = static_cast<BoxCollider*>(AddComponent(*a, kClassID_BoxCollider, nullptr));
    BoxCollider* colliderB = static_cast<BoxCollider*>(AddComponent(*b, kClassID_BoxCollider, nullptr));
    ASSERT_NE(nullptr, colliderA);
    ASSERT_NE(nullptr, colliderB);
    ParticleSystemParticles& particles = system->GetParticles();
    // Recording is switched on before events are added, as the update would do for a system that
    // collides.
    particles.SetUsesCollisionEvents(true);
    const auto hit = [&particles](Collider& collider, float x) {
        ParticleCollisionEventRecord record = {};
        record.intersection = Vector3f(x, 0.0f, 0.0f);
        record.normal = Vector3f(0.0f, 1.0f, 0.0f);
        // Both ID fields name the collider and none names its game object, so a read by game
        // object has to get from the one to the other.
        record.colliderInstanceID = collider.GetInstanceID();
        record.hitInstanceID = collider.GetInstanceID();
        particles.AddCollisionEvent(record);
    };
    // The hits on A stand on either side of the one on B, so a read for A has to bring together
    // events that were not neighbours.
    hit(*colliderA, 1.0f);
    hit(*colliderB, 2.0f);
    hit(*colliderA, 3.0f);
    // Sorting comes before swapping: the events are put in order in the buffer just written, and
    // the swap then makes it the one that scripts read.
    particles.SortCollisionEvents();
    particles.SwapCollisionEvents();

    const auto events = [this, system](GameObject* go, int length) {
        void* arguments[3] = { GetScriptingObject(system), GetScriptingObject(go), &length };
        return Call("Events", arguments, 3);
    };
    const std::string idA = std::to_string(colliderA->GetInstanceID());
    const std::string idB = std::to_string(colliderB->GetInstanceID());
    const std::string forA = events(a, 5);
    // Two hits on the same collider may come in either order, so both texts are accepted.
    EXPECT_TRUE(forA == "2|A:" + idA + ",A:" + idA + "|1,3" || forA == "2|A:" + idA + ",A:" + idA + "|3,1") << forA;
    // Only the beginning is compared, because either of the two events may be the one that fits.
    EXPECT_EQ(0u, events(a, 1).find("1|A:" + idA + "|")) << "up to the array's length";
    EXPECT_EQ("1|B:" + idB + "|2", events(b, 5));
    EXPECT_EQ("0||", events(a, -1)) << "a null array holds nothing";
    EXPECT_EQ("0||", events(system->GetGameObject(), 5));
    void* self[1] = { GetScriptingObject(system) };
    // The safe size counts all three recorded events, though A has two and B one, so an array of
    // that size is enough for any object.
    EXPECT_EQ(3, Value<int>("SafeEventSize", self, 1));

    void* nullArguments[2] = { GetScriptingObject(system), nullptr };
    EXPECT_EQ("NullReferenceException: ", ToText(CallTestStatic("ParticleCalls", "EventsFailure", nullArguments, 2)));
    // The wrapper is fetched before the object is destroyed, so that the call below gets a dead
    // object and not null. Both cases raise the same exception.
    MonoObject* managedB = GetScriptingObject(b);
    DestroyObjectImmediate(b);
    void* deadArguments[2] = { GetScriptingObject(system), managedB };
    EXPECT_EQ("NullReferenceException: ", ToText(CallTestStatic("ParticleCalls", "EventsFailure", deadArguments, 2)));
}
