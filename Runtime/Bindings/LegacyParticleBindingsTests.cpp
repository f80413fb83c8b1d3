// The legacy particle emitter's, animator's and renderer's internal calls, made by behaviour
// code in a hosted scene.
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Particles/ParticleAnimator.h"
#include "Runtime/Particles/ParticleEmitter.h"
#include "Runtime/Particles/ParticleRenderer.h"

namespace
{
    // Each test builds a native emitter and then works it through static methods of the managed
    // class LegacyParticleCalls, so what behaviour code reads can be held against the fields of
    // the native component.
    class LegacyParticleBindingsTest : public ScriptBehaviourTest
    {
    protected:
        // An ellipsoid emitter that does not emit by itself, with an animator and a renderer.
        ParticleEmitter* MakeEmitter()
        {
            GameObject* gameObject = MakeGameObject(false);
            ParticleEmitter* emitter = static_cast<ParticleEmitter*>(AddComponent(*gameObject, kClassID_EllipsoidParticleEmitter, nullptr));
            AddComponent(*gameObject, kClassID_ParticleAnimator, nullptr);
            AddComponent(*gameObject, kClassID_ParticleRenderer, nullptr);
            // Automatic emission is off before the object is activated, so the particle counts in
            // the tests come from the calls they make and not from time passing.
            emitter->SetEmit(false);
            emitter->minEnergy = emitter->maxEnergy = 10.0f;
            gameObject->Activate();
            return emitter;
        }
        template<class T>
        static T* Beside(ParticleEmitter& emitter)
        {
            return emitter.GetGameObject()->QueryComponent<T>();
        }

        static MonoString* Text(const char* text) { return CreateScriptingStringFromCString(text); }
        static std::string Call(const char* method, void** arguments, int count)
        {
            return ToText(CallTestStatic("LegacyParticleCalls", method, arguments, count));
        }
        // T has to be the exact type the managed method returns, because the unboxed pointer is
        // cast without a check: int for counts, float for settings. A null result is recorded as a
        // failure and gives T(), so the test goes on without unboxing null.
        template<class T>
        static T Value(const char* method, void** arguments, int count)
        {
            MonoObject* result = CallTestStatic("LegacyParticleCalls", method, arguments, count);
            EXPECT_NE(nullptr, result) << method;
            return result != nullptr ? *(T*)mono_object_unbox(result) : T();
        }
        static int CountAfter(const char* method, ParticleEmitter& emitter, int count)
        {
            // Value arguments go in by address, objects as the reference itself. `count` is a
            // by-value parameter, so its address holds for the length of this call.
            void* arguments[2] = { GetScriptingObject(&emitter), &count };
            return Value<int>(method, arguments, 2);
        }
    };
}

TEST_F(LegacyParticleBindingsTest, EmitterSettingsReadBackAndTheRangesStayAtOrAboveZero)
{
    ParticleEmitter* emitter = MakeEmitter();
    struct Case
    {
        const char* name;
        float value;
        float read;
        // Points at the native float behind the setting, so the loop can check both sides. It is
        // null for switches and vectors, which are checked natively after the loop.
        float ParticleEmitter::*field;
    };
    // Sizes, energies, emission counts and rndAngularVelocity stop at zero, so -3 reads back as 0,
    // while emitterVelocityScale and angularVelocity keep their sign and return -3. The rows share
    // one emitter and run in order: once `enabled` has been written as 0, the three velocity rows
    // show that a disabled emitter still takes settings.
    const Case cases[] = {
        { "minSize", -3.0f, 0.0f, &ParticleEmitter::minSize },
        { "maxSize", -3.0f, 0.0f, &ParticleEmitter::maxSize },
        { "minEnergy", -3.0f, 0.0f, &ParticleEmitter::minEnergy },
        { "maxEnergy", 2.5f, 2.5f, &ParticleEmitter::maxEnergy },
        { "minEmission", -1.0f, 0.0f, &ParticleEmitter::minEmission },
        { "maxEmission", 7.0f, 7.0f, &ParticleEmitter::maxEmission },
        { "rndAngularVelocity", -3.0f, 0.0f, &ParticleEmitter::rndAngularVelocity },
        { "emitterVelocityScale", -3.0f, -3.0f, &ParticleEmitter::emitterVelocityScale },
        { "angularVelocity", -3.0f, -3.0f, &ParticleEmitter::angularVelocity },
        { "useWorldSpace", 1.0f, 1.0f, nullptr },
        { "rndRotation", 1.0f, 1.0f, nullptr },
        { "enabled", 0.0f, 0.0f, nullptr },
        { "worldVelocity", -4.0f, -4.0f, nullptr },
        { "localVelocity", 5.0f, 5.0f, nullptr },
        { "rndVelocity", 6.0f, 6.0f, nullptr },
    };
    for (const Case& c : cases)
    {
        float value = c.value;
        void* arguments[3] = { GetScriptingObject(emitter), Text(c.name), &value };
        EXPECT_EQ(c.read, Value<float>("SettingAfter", arguments, 3)) << c.name;
        if (c.field != nullptr)
        {
            EXPECT_EQ(c.read, emitter->*c.field) << c.name;
        }
    }
    EXPECT_TRUE(emitter->useWorldSpace);
    EXPECT_TRUE(emitter->rndRotation);
    EXPECT_FALSE(emitter->GetEnabled());
    EXPECT_EQ(Vector3f(-4, 1, 2), emitter->worldVelocity);
    EXPECT_EQ(Vector3f(5, 1, 2), emitter->localVelocity);
    EXPECT_EQ(Vector3f(6, 1, 2), emitter->rndVelocity);

    // The table above left the emitter disabled, so this also shows that emit can be switched on
    // while enabled is false.
    float on = 1.0f;
    void* emitArguments[3] = { GetScriptingObject(emitter), Text("emit"), &on };
    EXPECT_EQ(1.0f, Value<float>("SettingAfter", emitArguments, 3));
    EXPECT_TRUE(emitter->IsEmitting());
}

TEST_F(LegacyParticleBindingsTest, WrittenParticlesKeepTheLivingInOrderWithDegreesAndFloatColours)
{
    ParticleEmitter* emitter = MakeEmitter();
    void* arguments[1] = { GetScriptingObject(emitter) };
    // Energies 1, 0, 2 and 5 (start energy 1): the second is dropped, the last starts at 5.
    const std::string read = Call("WriteThenRead", arguments, 1);
    EXPECT_EQ(0u, read.find("3|1,1,")) << read;
    // A colour channel is a float in behaviour code but a byte in the native particle, so it reads
    // back as 128/255 = 0.5019608 and not as an exact half.
    EXPECT_NE(std::string::npos, read.find(";2,2,0,0.5019608;5,5,0,0.5019608")) << read;
    const ParticleArray& particles = emitter->GetParticleArray();
    ASSERT_EQ(3u, particles.size());
    EXPECT_EQ(Vector3f(1, 0, 0), particles[0].position);
    EXPECT_EQ(Vector3f(2, 0, 0), particles[1].position);
    // The native rotation is in radians: 1.5707964 is half of pi, which behaviour code sees as 90
    // degrees.
    EXPECT_FLOAT_EQ(1.5707964f, particles[0].rotation);
    EXPECT_EQ(ColorRGBA32(255, 128, 0, 255), particles[0].color);
    // Six is the length of `3|1,1,`, so the number starts there and runs to the next comma. The
    // degrees have gone through radians and back in floats, hence the tolerance in place of an
    // exact match.
    const float degrees = std::stof(read.substr(6, read.find(',', 6) - 6));
    EXPECT_NEAR(90.0f, degrees, 1e-4f) << read;
}

TEST_F(LegacyParticleBindingsTest, WritingMoreThanTheCapLogsAndKeepsTheCap)
{
    ParticleEmitter* emitter = MakeEmitter();
    // The recorder adds up over its whole life, so the second count of 1 below means that writing
    // exactly 16250 logged nothing new.
    FullLogRecorder log;
    EXPECT_EQ(16250, CountAfter("CountAfterWriting", *emitter, 16300));
    EXPECT_EQ(1, log.Count("You are assigning more than 16250 particles")) << log.Describe();
    EXPECT_EQ(16250, CountAfter("CountAfterWriting", *emitter, 16250));
    EXPECT_EQ(1, log.Count("You are assigning more than 16250 particles"));
    // The emitter holds 16250 particles at this point, so 0 shows that they were cleared and not
    // left as they were.
    EXPECT_EQ(0, CountAfter("CountAfterWriting", *emitter, -1)) << "a null array empties the emitter";
}

TEST_F(LegacyParticleBindingsTest, EmittingByCount)
{
    ParticleEmitter* emitter = MakeEmitter();
    EXPECT_EQ(16250, CountAfter("CountAfterEmit", *emitter, 20000)) << "up to the cap";
    EXPECT_EQ(16250, CountAfter("CountAfterEmit", *emitter, 5));
    void* self[1] = { GetScriptingObject(emitter) };
    EXPECT_EQ(0, Value<int>("CountAfterClear", self, 1));

    EXPECT_EQ(10, CountAfter("CountAfterEmit", *emitter, 10));
    for (int count : { 0, -5 })
        EXPECT_EQ(10, CountAfter("CountAfterEmit", *emitter, count)) << count << ": nothing emitted, nothing lost";

    emitter->ClearParticles();
    // Equal ends take the chance out of the random count: the pick can only be 3.7, which becomes
    // 3 particles, not 4.
    float minimum = 3.7f, maximum = 3.7f;
    void* arguments[3] = { GetScriptingObject(emitter), &minimum, &maximum };
    EXPECT_EQ(3, Value<int>("CountAfterRandomEmit", arguments, 3)) << "truncated toward zero";
    // `arguments` holds the addresses of both variables, so assigning them is enough for the next
    // call. The 3 is the count from before, not a new batch.
    minimum = maximum = -0.5f;
    EXPECT_EQ(3, Value<int>("CountAfterRandomEmit", arguments, 3)) << "stored as 0: nothing";
}

TEST_F(LegacyParticleBindingsTest, EmittingOneParticle)
{
    ParticleEmitter* emitter = MakeEmitter();
    MonoBoolean turned = 0;
    void* arguments[2] = { GetScriptingObject(emitter), &turned };
    EXPECT_EQ("3,3,0,0", Call("EmitOne", arguments, 2)) << "energy and start energy equal; no turn";
    ASSERT_EQ(1u, emitter->GetParticleArray().size());
    // `plain` refers into the emitter's particle array. The next EmitOne adds to that array and
    // may move its storage, so the reads through `plain` are done first and the second particle is
    // fetched afresh by index.
    const Particle& plain = emitter->GetParticleArray()[0];
    EXPECT_EQ(0.0f, plain.rotation);
    EXPECT_EQ(0.0f, plain.angularVelocity);
    EXPECT_EQ(Vector3f(1, 2, 3), plain.position);
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 255), plain.color);
    EXPECT_EQ(0.5f, plain.size);

    turned = 1;
    const std::string read = Call("EmitOne", arguments, 2);
    EXPECT_EQ(0u, read.find("3,3,")) << read;
    ASSERT_EQ(2u, emitter->GetParticleArray().size());
    // Half of pi and a quarter of pi, which are 90 and 45 degrees.
    EXPECT_FLOAT_EQ(1.5707964f, emitter->GetParticleArray()[1].rotation);
    EXPECT_FLOAT_EQ(0.7853982f, emitter->GetParticleArray()[1].angularVelocity);
}

TEST_F(LegacyParticleBindingsTest, SimulateAdvancesTheEmitterWithItsAnimator)
{
    ParticleEmitter* emitter = MakeEmitter();
    // Emitted natively with energy 1 and no velocity, so that one step of 0.25 has a plain result:
    // 1 - 0.25 = 0.75.
    emitter->EmitOne(Vector3f(0, 0, 0), Vector3f(0, 0, 0), 1.0f, 1.0f, ColorRGBA32(255, 255, 255, 255), 0.0f, 0.0f);
    float dt = 0.25f;
    void* arguments[2] = { GetScriptingObject(emitter), &dt };
    EXPECT_NEAR(0.75f, Value<float>("SimulateAndReadEnergy", arguments, 2), 1e-5f);
    // A second step that counted would give 0.5, so an unchanged 0.75 shows it was ignored.
    emitter->SetEnabled(false);
    EXPECT_NEAR(0.75f, Value<float>("SimulateAndReadEnergy", arguments, 2), 1e-5f) << "a disabled emitter stands still";
}

TEST_F(LegacyParticleBindingsTest, AnimatorSettingsAndColours)
{
    ParticleEmitter* emitter = MakeEmitter();
    ParticleAnimator* animator = Beside<ParticleAnimator>(*emitter);
    void* arguments[1] = { GetScriptingObject(animator) };
    EXPECT_EQ("11|0.25,0.75|3,4,1,1|5,0.5019608,1,0.5019608", Call("AnimatorAfter", arguments, 1));
    EXPECT_EQ(1, animator->GetAutodestructState()) << "true is stored as 1";
    EXPECT_TRUE(animator->doesAnimateColor);
    EXPECT_EQ(Vector3f(1, 2, 3), animator->force);
    EXPECT_EQ(Vector3f(4, 5, 6), animator->rndForce);
    // 64 is a quarter of 255, 63.75, rounded to the nearest byte, and 128 is 127.5 rounded up.
    EXPECT_EQ(ColorRGBA32(64, 255, 0, 128), animator->colorAnimation[1]);
    EXPECT_EQ(ColorRGBA32(255, 255, 0, 128), animator->colorAnimation[4]);
}

TEST_F(LegacyParticleBindingsTest, RendererSettingsTilesAndOlderNames)
{
    ParticleEmitter* emitter = MakeEmitter();
    ParticleRenderer* renderer = Beside<ParticleRenderer>(*emitter);
    int xTile = 0;
    float cycles = -1.0f;
    void* arguments[3] = { GetScriptingObject(renderer), &xTile, &cycles };
    EXPECT_EQ("1,1,0|3|1.5,2.5,3.5,4.5", Call("RendererAfter", arguments, 3)) << "tiles below 1 become 1, cycles below 0 become 0";
    EXPECT_EQ(1, renderer->uvAnimation.xTile);
    EXPECT_EQ(0.0f, renderer->uvAnimation.cycles);
    EXPECT_EQ(3, renderer->renderMode);
    EXPECT_EQ(4.5f, renderer->maxParticleSize);

    void* self[1] = { GetScriptingObject(renderer) };
    EXPECT_EQ("3,0.5,3,0.5|null,null,null", Call("OlderNames", self, 1));
    EXPECT_EQ(3, renderer->uvAnimation.xTile);
    EXPECT_EQ(3u, renderer->GetUVFrames().size()) << "a changed tiling rebuilds the frames";

    int count = 2;
    void* tileArguments[2] = { GetScriptingObject(renderer), &count };
    // The text holds the number of tiles and then four numbers for each, the first being the
    // tile's index, which tells the two apart.
    EXPECT_EQ("2|0,0.5,0.25,2;1,0.5,0.25,2", Call("TilesAfter", tileArguments, 2));
    ASSERT_EQ(2u, renderer->GetUVFrames().size());
    EXPECT_EQ(1.0f, renderer->GetUVFrames()[1].x);
    // An empty array is accepted and leaves no tiles, unlike a null one, which raises in the table
    // of the next test.
    count = 0;
    EXPECT_EQ("0|", Call("TilesAfter", tileArguments, 2));
}

TEST_F(LegacyParticleBindingsTest, CallsOnDestroyedComponentsRaiseANullReferenceWithoutMessageAfterTheArrayChecks)
{
    struct Case
    {
        int classID;
        const char* call;
        // `live` is the expected answer while the component exists, `dead` the one after its game
        // object is destroyed.
        const char* live;
        const char* dead;
    };
    const char* none = "none";
    // The type name followed by an empty message, which sets a destroyed component apart from the
    // null array below, whose message is `(null)`.
    const char* noMessage = "NullReferenceException: ";
    const char* nullArray = "NullReferenceException: (null)";
    const char* wrongLength = "DevorIdezodera:  Array needs to contain exactly 5 Colors for colorAnimation.";
    // A trailing `=` marks a write. The two bad colorAnimation writes give the same answer dead or
    // alive, because the array is checked before the component. `uvTiles=null` works the other way
    // round: a destroyed renderer is noticed first, so its answer changes. `Emit(0)` raises on a
    // destroyed emitter too, although it has nothing to emit.
    const Case cases[] = {
        { kClassID_ParticleEmitter, "emit", none, noMessage },
        { kClassID_ParticleEmitter, "emit=", none, noMessage },
        { kClassID_ParticleEmitter, "enabled", none, noMessage },
        { kClassID_ParticleEmitter, "enabled=", none, noMessage },
        { kClassID_ParticleEmitter, "minSize", none, noMessage },
        { kClassID_ParticleEmitter, "minSize=", none, noMessage },
        { kClassID_ParticleEmitter, "maxEnergy", none, noMessage },
        { kClassID_ParticleEmitter, "maxEnergy=", none, noMessage },
        { kClassID_ParticleEmitter, "angularVelocity", none, noMessage },
        { kClassID_ParticleEmitter, "angularVelocity=", none, noMessage },
        { kClassID_ParticleEmitter, "worldVelocity", none, noMessage },
        { kClassID_ParticleEmitter, "worldVelocity=", none, noMessage },
        { kClassID_ParticleEmitter, "useWorldSpace", none, noMessage },
        { kClassID_ParticleEmitter, "useWorldSpace=", none, noMessage },
        { kClassID_ParticleEmitter, "particles", none, noMessage },
        { kClassID_ParticleEmitter, "particles=", none, noMessage },
        { kClassID_ParticleEmitter, "particleCount", none, noMessage },
        { kClassID_ParticleEmitter, "ClearParticles", none, noMessage },
        { kClassID_ParticleEmitter, "Emit(int)", none, noMessage },
        { kClassID_ParticleEmitter, "Emit(0)", none, noMessage },
        { kClassID_ParticleEmitter, "Emit(args)", none, noMessage },
        { kClassID_ParticleEmitter, "Simulate", none, noMessage },
        { kClassID_ParticleAnimator, "doesAnimateColor", none, noMessage },
        { kClassID_ParticleAnimator, "doesAnimateColor=", none, noMessage },
        { kClassID_ParticleAnimator, "force", none, noMessage },
        { kClassID_ParticleAnimator, "force=", none, noMessage },
        { kClassID_ParticleAnimator, "damping", none, noMessage },
        { kClassID_ParticleAnimator, "damping=", none, noMessage },
        { kClassID_ParticleAnimator, "autodestruct", none, noMessage },
        { kClassID_ParticleAnimator, "autodestruct=", none, noMessage },
        { kClassID_ParticleAnimator, "colorAnimation", none, noMessage },
        { kClassID_ParticleAnimator, "colorAnimation=", none, noMessage },
        { kClassID_ParticleAnimator, "colorAnimation=4", wrongLength, wrongLength },
        { kClassID_ParticleAnimator, "colorAnimation=null", nullArray, nullArray },
        { kClassID_ParticleRenderer, "particleRenderMode", none, noMessage },
        { kClassID_ParticleRenderer, "particleRenderMode=", none, noMessage },
        { kClassID_ParticleRenderer, "maxParticleSize", none, noMessage },
        { kClassID_ParticleRenderer, "maxParticleSize=", none, noMessage },
        { kClassID_ParticleRenderer, "uvAnimationXTile", none, noMessage },
        { kClassID_ParticleRenderer, "uvAnimationXTile=", none, noMessage },
        { kClassID_ParticleRenderer, "uvAnimationCycles", none, noMessage },
        { kClassID_ParticleRenderer, "uvAnimationCycles=", none, noMessage },
        { kClassID_ParticleRenderer, "uvTiles", none, noMessage },
        { kClassID_ParticleRenderer, "uvTiles=", none, noMessage },
        { kClassID_ParticleRenderer, "uvTiles=null", nullArray, noMessage },
    };
    for (const Case& c : cases)
    {
        // Each row destroys its game object at the end, so the next one needs a fresh set.
        ParticleEmitter* emitter = MakeEmitter();
        Object* target = c.classID == kClassID_ParticleEmitter ? static_cast<Object*>(emitter)
                         : c.classID == kClassID_ParticleAnimator ? static_cast<Object*>(Beside<ParticleAnimator>(*emitter))
                                                                  : static_cast<Object*>(Beside<ParticleRenderer>(*emitter));
        void* arguments[2] = { GetScriptingObject(target), Text(c.call) };
        EXPECT_EQ(c.live, Call("Failure", arguments, 2)) << c.call;
        // The components go with their game object, while `arguments` still holds the managed
        // wrapper from before. The second call therefore reaches the binding with a `this` whose
        // native side is gone.
        DestroyObjectImmediate(emitter->GetGameObject());
        EXPECT_EQ(c.dead, Call("Failure", arguments, 2)) << c.call;
    }
}
