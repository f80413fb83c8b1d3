// Equality, text form, clones, destruction, type searches, names and hide flags, as behaviour
// code meets them.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include "Runtime/Bindings/ObjectCallsTestFixture.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/Host/ScriptingInternalCalls.h"
#include "Runtime/Shaders/Material.h"

namespace
{
    class ObjectBindingsTest : public ObjectCallsTest
    {
    protected:
        static std::string Liveness(MonoObject* wrapper) { return Text("Liveness", { wrapper }); }
        static std::string LivenessText(bool dead, int id)
        {
            const std::string number = std::to_string(id);
            return std::string(dead ? "== True, != False, bool False" : "== False, != True, bool True") + ", id " + number + ", hash " + number;
        }
        static bool AreEqual(MonoObject* a, MonoObject* b) { return Value<MonoBoolean>("AreEqual", { a, b }) != 0; }
        static int LiveObjectCount()
        {
            dynamic_array<Object*> live(kMemTempAlloc);
            FindObjectsOfType(kClassID_Object, &live, false);
            return (int)live.size();
        }
        static std::vector<int> IDsOf(MonoObject* array)
        {
            std::vector<int> ids;
            for (Object* object : Natives(array))
                ids.push_back(object != nullptr ? object->GetInstanceID() : 0);
            return ids;
        }
    };
}

TEST_F(ObjectBindingsTest, ADestroyedObjectEqualsNullAndKeepsItsID)
{
    GameObject* box = Named("Box");
    MonoObject* wrapper = W(box);
    const int id = box->GetInstanceID();
    EXPECT_EQ(LivenessText(false, id), Liveness(wrapper));

    Call("Destroy", { wrapper });
    EXPECT_NE(nullptr, FindObjectByInstanceID(id)) << "Destroy waits for the frame";
    RunFrame();
    ASSERT_EQ(nullptr, FindObjectByInstanceID(id));
    EXPECT_EQ(LivenessText(true, id), Liveness(wrapper));

    GameObject* other = Named("Other");
    MonoObject* otherWrapper = W(other);
    DestroyObjectImmediate(other);
    GameObject* live = Named("Live");
    MonoObject* liveWrapper = W(live);
    EXPECT_TRUE(AreEqual(wrapper, otherWrapper)) << "two destroyed objects";
    EXPECT_FALSE(AreEqual(wrapper, liveWrapper)) << "destroyed and live";
    EXPECT_TRUE(AreEqual(liveWrapper, liveWrapper));

    // A second managed object naming the same engine object, as a stale copy would.
    MonoObject* second = InstantiateScriptingObject(EngineClass("GameObject"));
    SetInstanceIDOnScriptingWrapper(second, live->GetInstanceID());
    EXPECT_TRUE(AreEqual(liveWrapper, second));

    EXPECT_FALSE(Value<MonoBoolean>("EqualsText", { liveWrapper })) << "a text is no engine object";
    EXPECT_TRUE(Value<MonoBoolean>("EqualsText", { wrapper })) << "a dead object equals what counts as null";
    EXPECT_EQ("id 0, == null True, equals null True", Text("NewBehaviour"));
}

TEST_F(ObjectBindingsTest, TheTextFormNamesTheTypeOrSaysNull)
{
    GameObject* box = Named("Box");
    MonoBehaviour* probe = Probe(box, "ProbeBase");
    EXPECT_EQ("Box (RivizAdudiv.GameObject)", Text("Text", { W(box) }));
    EXPECT_EQ("Box (DurozTests.ProbeBase)", Text("Text", { probe->GetInstance() })) << "a behaviour shows its script class";
    EXPECT_EQ("Box (RivizAdudiv.Transform)", Text("Text", { W(box->QueryComponent<Transform>()) }));

    MonoObject* wrapper = W(box);
    DestroyObjectImmediate(box);
    EXPECT_EQ("null", Text("Text", { wrapper }));

    // A null `this` reaches the engine only from native callers.
    MonoString* (*toString)(MonoObject*) = nullptr;
    for (const ScriptingInternalCall& call : GetRegisteredScriptingInternalCalls())
    {
        if (std::string(call.name) == "RivizAdudiv.Object::ToString")
            toString = reinterpret_cast<MonoString* (*)(MonoObject*)>(const_cast<void*>(call.function));
    }
    ASSERT_NE(nullptr, toString);
    EXPECT_EQ("null", ToText((MonoObject*)toString(nullptr)));
}

TEST_F(ObjectBindingsTest, InstantiateCopiesTheWholeObjectAwokenAndPlacesItWhenAsked)
{
    GameObject* box = Named("Box");
    MonoBehaviour* probe = Probe(box, "CloneProbe");
    int32_t sourceWeight = 7;
    mono_field_set_value(probe->GetInstance(), mono_class_get_field_from_name(TestClass("CloneProbe"), "weight"), &sourceWeight);
    Attach<Light>(box);
    GameObject* lid = ChildOf(box, "Lid");
    Probe(lid, "CloneProbe");
    TakeRecorded();

    GameObject* clone = dynamic_cast<GameObject*>(Native(Call("Clone", { W(box) })));
    ASSERT_NE(nullptr, clone);
    EXPECT_NE(box, clone);
    EXPECT_STREQ("Box(Clone)", clone->GetName());
    ASSERT_EQ(box->GetComponentCount(), clone->GetComponentCount());
    for (int i = 0; i < box->GetComponentCount(); i++)
        EXPECT_EQ(box->GetComponentClassIDAtIndex(i), clone->GetComponentClassIDAtIndex(i)) << i;
    Transform* cloneTransform = clone->QueryComponent<Transform>();
    ASSERT_EQ(1, cloneTransform->GetChildCount());
    GameObject* lidClone = cloneTransform->GetChild(0)->GetGameObject();
    EXPECT_NE(lid, lidClone);
    EXPECT_STREQ("Lid", lidClone->GetName());
    const std::string awoken = TakeRecorded();
    EXPECT_NE(std::string::npos, awoken.find("Awake Box(Clone)")) << awoken;
    EXPECT_NE(std::string::npos, awoken.find("Awake Lid")) << awoken;
    MonoBehaviour* probeClone = static_cast<MonoBehaviour*>(clone->QueryComponentExactType(kClassID_MonoBehaviour));
    ASSERT_NE(nullptr, probeClone);
    int32_t weight = 0;
    mono_field_get_value(probeClone->GetInstance(), mono_class_get_field_from_name(TestClass("CloneProbe"), "weight"), &weight);
    EXPECT_EQ(7, weight) << "the behaviour's fields are copied";

    Vector3f position(1.0f, 2.0f, 3.0f);
    Quaternionf rotation(0.0f, 0.70710677f, 0.0f, 0.70710677f);
    GameObject* placed = dynamic_cast<GameObject*>(Native(Call("CloneAt", { W(box), &position, &rotation })));
    ASSERT_NE(nullptr, placed);
    const Vector3f at = placed->QueryComponent<Transform>()->GetPosition();
    EXPECT_NEAR(1.0f, at.x, 1e-5f);
    EXPECT_NEAR(2.0f, at.y, 1e-5f);
    EXPECT_NEAR(3.0f, at.z, 1e-5f);
    const Quaternionf turned = placed->QueryComponent<Transform>()->GetRotation();
    EXPECT_NEAR(0.70710677f, std::fabs(turned.y), 1e-5f);
    EXPECT_NEAR(0.70710677f, std::fabs(turned.w), 1e-5f);

    // A component stands for its whole game object; the clone of the component comes back.
    MonoObject* lightClone = Call("Clone", { W(box->QueryComponentExactType(kClassID_Light)) });
    Object* lightNative = Native(lightClone);
    ASSERT_NE(nullptr, lightNative);
    EXPECT_EQ(kClassID_Light, lightNative->GetClassID());
    EXPECT_STREQ("Box(Clone)", lightNative->GetName());
}

TEST_F(ObjectBindingsTest, InstantiateRefusesNullAndDestroyedSources)
{
    const int before = LiveObjectCount();
    EXPECT_EQ("System.ArgumentException|The thing you want to instantiate is null.", Text("CloneOrRaised", { nullptr }));
    EXPECT_EQ("System.ArgumentException|The thing you want to instantiate at a position is null.", Text("CloneAtOrRaised", { nullptr }));
    EXPECT_EQ(before, LiveObjectCount()) << "nothing was made";

    GameObject* gone = Named("Gone");
    MonoObject* wrapper = W(gone);
    DestroyObjectImmediate(gone);
    EXPECT_EQ("System.NullReferenceException|", Text("CloneOrRaised", { wrapper }));
    EXPECT_EQ("System.NullReferenceException|", Text("CloneAtOrRaised", { wrapper }));
    EXPECT_EQ(before, LiveObjectCount());
}

TEST_F(ObjectBindingsTest, DestroyOfNothingIsQuietAndTheAssetsFlagChangesNothing)
{
    FullLogRecorder log;
    EXPECT_EQ("none", Text("DestroyNothing"));
    RunFrame();
    EXPECT_TRUE(log.entries.empty()) << log.Describe();

    GameObject* gameObject = Named("Doomed");
    const int id = gameObject->GetInstanceID();
    MonoBoolean yes = 1;
    Call("DestroyImmediate", { W(gameObject), &yes });
    EXPECT_EQ(nullptr, FindObjectByInstanceID(id)) << "gone at once, as without the flag";
    MonoObject* wrapper = W(Named("Twice"));
    Call("DestroyImmediate", { wrapper, &yes });
    Call("DestroyImmediate", { wrapper, &yes });
    EXPECT_TRUE(log.entries.empty()) << "a destroyed object does nothing: " << log.Describe();
}

TEST_F(ObjectBindingsTest, FindObjectsOfTypeListsLiveSceneObjectsByAscendingID)
{
    MonoBehaviour* first = Probe(Named("First"), "ProbeBase");
    MonoBehaviour* disabled = Probe(Named("Disabled"), "ProbeDerived", false);
    MonoBehaviour* derived = Probe(Named("Derived"), "ProbeDerived");
    Probe(Named("Inactive", false), "ProbeBase");
    GameObject* hidden = Named("Hidden");
    hidden->SetHideFlags(4);
    Probe(hidden, "ProbeBase");
    Probe(Named("Unrelated"), "MessageProbe");

    std::vector<int> expected = { first->GetInstanceID(), disabled->GetInstanceID(), derived->GetInstanceID() };
    std::sort(expected.begin(), expected.end());
    const std::vector<int> found = IDsOf(Call("FindProbes"));
    EXPECT_EQ(expected, found) << "enabled and disabled behaviours of the base type and derived ones, inactive and hidden ones left out";
    EXPECT_EQ(expected.front(), GetInstanceIDFromScriptingWrapper(Call("FindProbe")));
}

TEST_F(ObjectBindingsTest, FindObjectsOfTypeSkipsHiddenInactiveAndLoadedObjects)
{
    GameObject* shown = Named("Shown");
    GameObject* hidden = Named("Hidden");
    hidden->SetHideFlags(4);
    GameObject* inactive = Named("Inactive", false);
    GameObject* loaded = Named("Loaded");
    loaded->SetIsPersistent(true);
    Duroz::Material* runtimeMaterial = Make<Duroz::Material>();
    Duroz::Material* storedMaterial = Make<Duroz::Material>();
    storedMaterial->SetIsPersistent(true);

    const std::vector<Object*> gameObjects = Natives(Call("FindAll", { TypeOf(EngineClass("GameObject")) }));
    auto has = [&](const std::vector<Object*>& list, Object* object) { return std::find(list.begin(), list.end(), object) != list.end(); };
    EXPECT_TRUE(has(gameObjects, shown));
    EXPECT_FALSE(has(gameObjects, hidden)) << "hide flag 4";
    EXPECT_FALSE(has(gameObjects, inactive));
    EXPECT_FALSE(has(gameObjects, loaded)) << "a loaded object is no scene object";
    const std::vector<Object*> materials = Natives(Call("FindAll", { TypeOf(EngineClass("Material")) }));
    EXPECT_TRUE(has(materials, runtimeMaterial));
    EXPECT_FALSE(has(materials, storedMaterial));
    loaded->SetIsPersistent(false);
    storedMaterial->SetIsPersistent(false);
}

TEST_F(ObjectBindingsTest, TypeSearchesRefuseOtherTypesAndFindNothingQuietly)
{
    FullLogRecorder log;
    EXPECT_EQ(nullptr, Call("FindAll", { TypeOf(mono_get_string_class()) }));
    EXPECT_EQ((std::vector<std::string>{ "FindAllObjectsOfType: The type has to be derived from RivizAdudiv.Object. Type is String." }), log.Texts(kLogModeError));

    FullLogRecorder quiet;
    EXPECT_EQ("null", Text("FindOne", { TypeOf(TestClass("ProbeDerived")) })) << "none, and nothing raised";
    EXPECT_EQ(nullptr, Call("FindProbe"));
    EXPECT_TRUE(quiet.entries.empty()) << quiet.Describe();
}

TEST_F(ObjectBindingsTest, NamesAndHideFlags)
{
    GameObject* gameObject = Named("Before");
    Light* light = Attach<Light>(gameObject);
    EXPECT_EQ("A", Text("Rename", { W(light), Str("A") }));
    EXPECT_STREQ("A", gameObject->GetName()) << "a component renames its game object";
    EXPECT_EQ("B", Text("Rename", { W(gameObject), Str("B") }));
    // A NUL inside a name is kept, for game objects, their components and named assets.
    Duroz::Material* material = Make<Duroz::Material>();
    for (const core::string& name : { core::string("a\0b", 3), core::string("\xc3\xa9\0b", 4) })
    {
        for (MonoObject* holder : { W(gameObject), W(light), W(material) })
            EXPECT_EQ("same", Text("NameRoundTrip", { holder, CreateScriptingString(name) })) << name.size();
        EXPECT_EQ(name.size(), gameObject->GetNameLength());
    }
    EXPECT_EQ("same", Text("NameRoundTrip", { W(gameObject), Str("plain") }));
    EXPECT_STREQ("plain", gameObject->GetName());

    int flags = 4;
    EXPECT_EQ(4, Value<int32_t>("HideFlagsAfter", { W(gameObject), &flags }));
    EXPECT_EQ(4, light->GetHideFlags());
    EXPECT_EQ(4, gameObject->QueryComponent<Transform>()->GetHideFlags()) << "every component of the game object";
    flags = 1;
    EXPECT_EQ(1, Value<int32_t>("HideFlagsAfter", { W(light), &flags }));
    EXPECT_EQ(4, gameObject->GetHideFlags()) << "a component's flags are its own";

    MonoObject* wrapper = W(gameObject);
    DestroyObjectImmediate(gameObject);
    EXPECT_EQ("System.NullReferenceException|", Text("NameOrRaised", { wrapper }));
}
