// Game objects and their components as behaviour code meets them: lookups, adding, shortcuts,
// tags and layers, activation, searches, messages, and a component without a game object.
#include <gtest/gtest.h>
#include "Runtime/Bindings/ObjectCallsTestFixture.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Serialization/TransferUtility.h"

namespace
{
    // Drives the bindings from managed test methods and compares what they report with the native
    // objects. A test builds objects natively, passes their wrappers to a managed method by name,
    // and reads back native objects, a wrapper or a text in which a raised exception appears as
    // "type|message". Wrappers of objects about to be destroyed have to be taken beforehand.
    // Messages are checked through a shared record that TakeRecorded reads and empties, so tests
    // call it once before sending to drop what setup left there.
    class GameObjectBindingsTest : public ObjectCallsTest
    {
    protected:
        static std::vector<Object*> InChildren(GameObject* gameObject, MonoClass* klass, bool includeInactive)
        {
            // Mono takes value type arguments by address, so the flag needs a variable that lives
            // through the call.
            MonoBoolean include = includeInactive ? 1 : 0;
            return Natives(Call("InChildren", { W(gameObject), TypeOf(klass), &include }));
        }
        static std::string Activity(GameObject* gameObject) { return Text("Activity", { W(gameObject) }); }
        static std::string Enabled(Behaviour* behaviour) { return Text("Enabled", { W(behaviour) }); }
        // Gives the managed instance of a script, for comparing with a call's raw result.
        static MonoObject* InstanceOf(MonoBehaviour* behaviour) { return behaviour->GetInstance(); }
    };
}

// The two ways to fail are told apart: a null type is a caller's mistake and raises, while an
// unknown class name is an ordinary miss and gives null.
TEST_F(GameObjectBindingsTest, GetComponentRefusesANullTypeAndFindsNothingByAnUnknownName)
{
    GameObject* gameObject = Named("Holder");
    MonoBehaviour* probe = Probe(gameObject, "ProbeDerived");
    EXPECT_EQ("System.ArgumentException|Type cannot be null.", Text("GetComponentNull", { W(gameObject) }));
    EXPECT_EQ("System.ArgumentException|Type cannot be null.", Text("GetComponentFromComponentNull", { InstanceOf(probe) }));
    EXPECT_EQ(nullptr, Call("ByName", { W(gameObject), Str("Foo") }));
    // The short class name, without its namespace, is enough to find a component.
    EXPECT_EQ(W(gameObject->QueryComponent<Transform>()), Call("ByName", { W(gameObject), Str("Transform") }));
    EXPECT_EQ("camera null, loose null, transform True", Text("Generic", { W(gameObject) }));
}

// GetComponent<T> answers from the wrappers the engine holds where it can, and through the typed
// lookup where it cannot (no wrapper yet, references read back and not resolved yet, a script
// class): either way, from either side, inlined or through shared code, it finds what
// GetComponent(typeof(T)) finds.
TEST_F(GameObjectBindingsTest, GenericLookupsFindWhatTheTypedLookupFinds)
{
    GameObject* gameObject = Named("Holder");
    Transform* transform = gameObject->QueryComponent<Transform>();
    MonoBehaviour* base = Probe(gameObject, "ProbeBase");
    Light* light = Attach<Light>(gameObject);
    Object* box = AddComponent(*gameObject, kClassID_BoxCollider, nullptr);
    Probe(gameObject, "ProbeDerived");
    // The light must have no wrapper yet, or the first round would not cover the path that has to
    // create one. Calling W(light) above this line would spoil the test.
    ASSERT_EQ(nullptr, light->GetCachedScriptingObject());
    struct Case
    {
        const char* className;
        Object* found;
    };
    // Each expected object is the first match in component order: transform, ProbeBase, Light,
    // BoxCollider, ProbeDerived. So "Behaviour" gives the ProbeBase script, not the light after
    // it, and "ProbeBase" gives the same script, not the derived one at the end.
    const Case cases[] = {
        { "Light", light },
        { "Transform", transform },
        { "Behaviour", base },
        { "Component", transform },
        { "MonoBehaviour", base },
        { "Collider", box },
        { "BoxCollider", box },
        { "Camera", nullptr },
        { "ProbeBase", base },
    };
    for (const char* round : { "as made", "read back" })
    {
        if (std::string(round) == "read back")
        {
            // Each object is written out and read back over itself, which replaces its references
            // to other objects with unresolved ones while the objects themselves stay alive.
            for (Object* object : { static_cast<Object*>(gameObject), static_cast<Object*>(transform) })
            {
                dynamic_array<uint8_t> data(kMemTempAlloc);
                WriteObjectToBuffer(*object, data);
                ReadObjectFromBuffer(*object, data);
            }
            // Index 2 is the light, after the transform and the first script. If it were already
            // resolved, the second round would only repeat the first.
            ASSERT_FALSE(gameObject->GetComponentContainer()[2].component.IsResolved());
        }
        // The managed method returns five answers, one for each way of asking, and all must agree.
        // For "Camera" that means five nulls.
        for (const Case& c : cases)
            EXPECT_EQ(std::vector<Object*>(5, c.found), Natives(Call("GenericLookups", { W(gameObject), Str(c.className) }))) << c.className << ", " << round;
    }
    EXPECT_EQ(light, Native(light->GetCachedScriptingObject())) << "the typed lookup made the wrapper the first time";
}

TEST_F(GameObjectBindingsTest, GenericLookupsAndTransformRaiseForADestroyedOrDetachedThis)
{
    GameObject* gone = Named("Gone");
    // Both wrappers are taken while the objects live, as there is nothing left to wrap once the
    // game object is destroyed. The light goes with it.
    MonoObject* goneObject = W(gone);
    MonoObject* goneLight = W(Attach<Light>(gone));
    DestroyObjectImmediate(gone);
    // Nothing follows the bar because this exception is raised without a message.
    const std::string null = "System.NullReferenceException|";
    EXPECT_EQ("GameObject.GetComponent<T> " + null + "; Component.GetComponent<T> " + null + "; transform " + null, Text("GenericOrRaised", { goneObject, goneLight }));

    // The detached light is still a live object, so it gets the engine's own exception and not the
    // null reference of the destroyed one. The holder's lookup merely finds no component and gives
    // null.
    const std::string detached = "RivizAdudiv.DevorIdezodera|The component is not attached to any game object!";
    EXPECT_EQ("GameObject.GetComponent<T> null; Component.GetComponent<T> " + detached + "; transform " + detached,
              Text("GenericOrRaised", { W(Named("Holder")), W(Make<Light>()) }));
}

TEST_F(GameObjectBindingsTest, ComponentListsIncludeInactiveObjectsOnlyWhenAsked)
{
    GameObject* inactive = Named("Inactive", false);
    Camera* camera = Attach<Camera>(inactive);
    EXPECT_EQ((std::vector<Object*>{ camera }), Natives(Call("All", { W(inactive), TypeOf(EngineClass("Camera")) })))
        << "GetComponents looks at an inactive object too";
    // The generic form must return an array whose element class is Camera; an array of Component
    // holding the same objects could not be cast to Camera[].
    MonoObject* typed = Call("Cameras", { W(inactive) });
    EXPECT_EQ(EngineClass("Camera"), mono_class_get_element_class(mono_object_get_class(typed)));
    EXPECT_EQ((std::vector<Object*>{ camera }), Natives(typed));
    EXPECT_EQ((std::vector<Object*>{ camera }), Natives(Call("CamerasOfComponent", { W(inactive->QueryComponent<Transform>()) })));
    // The in-children search applies the activity filter to the starting object too, so the camera
    // on it is missed until inactive objects are asked for.
    EXPECT_TRUE(InChildren(inactive, EngineClass("Camera"), false).empty());
    EXPECT_EQ((std::vector<Object*>{ camera }), InChildren(inactive, EngineClass("Camera"), true));
}

// Lists keep the order of the components on the object, with scripts and engine components mixed.
// The light stands between the two scripts so that a search handling the two kinds separately
// would return them in the wrong order.
TEST_F(GameObjectBindingsTest, EngineBaseClassesFindBehavioursAndEngineComponentsAlike)
{
    GameObject* gameObject = Named("Holder");
    MonoBehaviour* first = Probe(gameObject, "ProbeBase");
    Light* light = Attach<Light>(gameObject);
    MonoBehaviour* second = Probe(gameObject, "ProbeDerived");
    Transform* transform = gameObject->QueryComponent<Transform>();
    EXPECT_EQ((std::vector<Object*>{ transform, first, light, second }), Natives(Call("All", { W(gameObject), TypeOf(EngineClass("Component")) })));
    // The transform drops out because it is a component but no behaviour; the light stays because
    // it is one.
    EXPECT_EQ((std::vector<Object*>{ first, light, second }), Natives(Call("All", { W(gameObject), TypeOf(EngineClass("Behaviour")) })));
    EXPECT_EQ((std::vector<Object*>{ first, second }), Natives(Call("All", { W(gameObject), TypeOf(EngineClass("MonoBehaviour")) })));
    EXPECT_EQ((std::vector<Object*>{ light }), Natives(Call("All", { W(gameObject), TypeOf(EngineClass("Light")) })));
    EXPECT_EQ((std::vector<Object*>{ transform }), Natives(Call("All", { W(gameObject), TypeOf(EngineClass("Transform")) })));
}

// GetComponentInChildren visits an inactive object's children but none of them is active in the
// hierarchy; GetComponentInParent passes over inactive ancestors and climbs on.
TEST_F(GameObjectBindingsTest, InChildrenAndInParentTakeOnlyObjectsActiveInTheHierarchy)
{
    GameObject* root = Named("Root");
    MonoBehaviour* onRoot = Probe(root, "ProbeBase");
    // This one inactive object is what the test turns on: its child keeps its own active flag but
    // is inactive in the hierarchy, while the sibling branch stays active.
    GameObject* parent = ChildOf(root, "Parent", false);
    Probe(parent, "ProbeDerived");
    GameObject* child = ChildOf(parent, "Child");
    MonoBehaviour* onChild = Probe(child, "ProbeDerived");
    GameObject* sibling = ChildOf(root, "Sibling");
    GameObject* leaf = ChildOf(sibling, "Leaf");
    MonoBehaviour* onLeaf = Probe(leaf, "ProbeDerived");
    // Confirms the setup: the child's own flag and its state in the hierarchy must differ, or the
    // checks below could pass for the wrong reason.
    ASSERT_TRUE(child->IsSelfActive());
    ASSERT_FALSE(child->IsActive());

    EXPECT_EQ(nullptr, Call("InChild", { W(parent), TypeOf(TestClass("ProbeBase")) })) << "an active-looking child under an inactive parent";
    // The leaf carries a ProbeDerived and is found when asking for ProbeBase, so subclasses count
    // as matches.
    EXPECT_EQ(InstanceOf(onLeaf), Call("InChild", { W(sibling), TypeOf(TestClass("ProbeBase")) }));
    EXPECT_EQ(InstanceOf(onRoot), Call("ProbeInChild", { W(root->QueryComponent<Transform>()) })) << "this object first";
    EXPECT_EQ(W(leaf->QueryComponent<Transform>()), Call("InChild", { W(leaf), TypeOf(EngineClass("Transform")) }));

    // The climb starts at the child, which is itself inactive in the hierarchy, goes past the
    // parent and ends at the root's probe.
    EXPECT_EQ(InstanceOf(onRoot), Call("InParent", { W(child), TypeOf(TestClass("ProbeBase")) })) << "the inactive parent is passed over";
    EXPECT_EQ(InstanceOf(onLeaf), Call("ProbeInParent", { InstanceOf(onLeaf) }));
    EXPECT_EQ(nullptr, Call("InParent", { W(child), TypeOf(EngineClass("Camera")) }));

    MonoBoolean no = 0, yes = 1;
    // Without inactive objects only the root's probe remains. With them the count is 3: the
    // child's, the parent's and the root's.
    EXPECT_EQ((std::vector<Object*>{ onRoot }), Natives(Call("ProbesInParent", { InstanceOf(onChild), &no })));
    EXPECT_EQ(3u, Natives(Call("ProbesInParent", { InstanceOf(onChild), &yes })).size());
    // The probes of the inactive parent and its child are left out, which leaves the root and then
    // the leaf.
    EXPECT_EQ((std::vector<Object*>{ onRoot, onLeaf }), Natives(Call("ProbesInChildren", { InstanceOf(onRoot) })));
    EXPECT_EQ("System.ArgumentException|Type cannot be null.", Text("InChildOrRaised", { W(root) }));
}

TEST_F(GameObjectBindingsTest, AddComponentByNameLogsRefusalsWithTheObjectAsContext)
{
    GameObject* gameObject = Named("Holder");
    // A name with its namespace is accepted as well as a short one.
    Object* camera = Native(Call("Add", { W(gameObject), Str("RivizAdudiv.Camera") }));
    ASSERT_NE(nullptr, camera);
    EXPECT_EQ(kClassID_Camera, camera->GetClassID());
    EXPECT_EQ(camera, gameObject->QueryComponentExactType(kClassID_Camera));

    // The recorder starts after the successful add, so the two entries counted below belong to the
    // two refusals.
    FullLogRecorder log;
    EXPECT_EQ(nullptr, Call("Add", { W(gameObject), Str("Foo") }));
    // Material names a real engine class that is no component, which takes a different refusal
    // from a name that does not exist.
    EXPECT_EQ(nullptr, Call("Add", { W(gameObject), Str("Material") }));
    ASSERT_EQ(2u, log.entries.size()) << log.Describe();
    EXPECT_EQ("Can't add component because class 'Foo' doesn't exist!", log.entries[0].text);
    EXPECT_EQ("Can't add component because 'Material' is not derived from Component.", log.entries[1].text);
    for (const FullLogEntry& entry : log.entries)
    {
        // A refusal is an ordinary log entry, not an error, and its context is the game object
        // that the component was meant for.
        EXPECT_EQ(kLogModeLog, entry.mode);
        EXPECT_EQ(gameObject->GetInstanceID(), entry.context);
    }
}

TEST_F(GameObjectBindingsTest, TheConstructorsTypeListAddsInOrderAndANullListRaisesAfterTheObjectExists)
{
    // Three slots are made but only 0 and 2 are filled; the null left at index 1 checks that a gap
    // neither raises nor stops the elements after it.
    MonoArray* types = CreateScriptingArray(mono_class_from_name(mono_get_corlib(), "System", "Type"), 3);
    ScriptingArraySetObject(types, 0, (MonoObject*)GetScriptingTypeObject(EngineClass("Light")));
    ScriptingArraySetObject(types, 2, (MonoObject*)GetScriptingTypeObject(EngineClass("Camera")));
    EXPECT_NE(std::string::npos, Text("MakeWithComponents", { Str("Listed"), types }).find("Listed (RivizAdudiv.GameObject)"));
    Transform* listed = Transform::FindGameObjectByPath("Listed");
    ASSERT_NE(nullptr, listed);
    GameObject* made = listed->GetGameObject();
    // Three components for two types: the transform that the object is made with is at index 0, so
    // the listed types start at index 1.
    ASSERT_EQ(3, made->GetComponentCount()) << "the transform, then the array in order; the null element adds nothing";
    EXPECT_EQ(kClassID_Light, made->GetComponentClassIDAtIndex(1));
    EXPECT_EQ(kClassID_Camera, made->GetComponentClassIDAtIndex(2));

    // Position 0 means that the text begins with the exception, so the constructor raised and
    // returned no object.
    EXPECT_EQ(0u, Text("MakeWithComponents", { Str("G"), nullptr }).find("System.NullReferenceException|"));
    EXPECT_NE(nullptr, Transform::FindGameObjectByPath("G")) << "the game object was made before the array was read";
}

TEST_F(GameObjectBindingsTest, ShortcutsFindTheirClassFromTheGameObjectAndFromItsComponents)
{
    GameObject* gameObject = Named("Holder");
    Attach<Light>(gameObject);
    AddComponent(*gameObject, kClassID_BoxCollider, nullptr);
    EXPECT_EQ("light True, camera True, collider BoxCollider, renderer True, gameObject True, self True", Text("Shortcuts", { W(gameObject) }));
}

// Each shortcut of both classes finds a component of its class, a subclass where it takes them.
TEST_F(GameObjectBindingsTest, EveryShortcutFindsItsClassOnEitherSide)
{
    struct Case
    {
        const char* property;
        int attached;
    };
    // Where a shortcut takes subclasses, the row attaches one: MeshRenderer for renderer,
    // SphereCollider for collider, CircleCollider2D for collider2D, GUITexture for guiElement and
    // EllipsoidParticleEmitter for particleEmitter.
    const Case cases[] = {
        { "transform", kClassID_Transform },
        { "rigidbody", kClassID_Rigidbody },
        { "rigidbody2D", kClassID_Rigidbody2D },
        { "camera", kClassID_Camera },
        { "light", kClassID_Light },
        { "animation", kClassID_Animation },
        { "constantForce", kClassID_ConstantForce },
        { "renderer", kClassID_MeshRenderer },
        { "audio", kClassID_AudioSource },
        { "guiText", kClassID_GUIText },
        { "networkView", kClassID_NetworkView },
        { "guiElement", kClassID_GUITexture },
        { "guiTexture", kClassID_GUITexture },
        { "collider", kClassID_SphereCollider },
        { "collider2D", kClassID_CircleCollider2D },
        { "hingeJoint", kClassID_HingeJoint },
        { "particleEmitter", kClassID_EllipsoidParticleEmitter },
        { "particleSystem", kClassID_ParticleSystem },
    };
    for (const Case& c : cases)
    {
        GameObject* gameObject = Named(c.property);
        // The transform comes with the game object, so it is fetched here and not added.
        Object* component = c.attached == kClassID_Transform ? gameObject->QueryComponent<Transform>() : AddComponent(*gameObject, c.attached, nullptr);
        ASSERT_NE(nullptr, component) << c.property;
        GameObject* without = Named("Without");
        for (const char* side : { "GameObject", "Component" })
        {
            // The properties are found by name through reflection, so one loop covers both
            // classes. The assertion catches a name that a class does not have before it is
            // called.
            MonoProperty* property = mono_class_get_property_from_name(EngineClass(side), c.property);
            ASSERT_NE(nullptr, property) << side << "." << c.property;
            auto get = [&](GameObject* holder) {
                // On the component side the transform acts as `this`, since each object has one
                // whatever else is attached.
                MonoObject* self = std::string(side) == "GameObject" ? W(holder) : W(holder->QueryComponent<Transform>());
                MonoObject* raised = nullptr;
                // The exception is handed back through the last argument, so a failure is reported
                // with the shortcut's name.
                MonoObject* value = mono_property_get_value(property, self, nullptr, &raised);
                EXPECT_EQ(nullptr, raised) << side << "." << c.property;
                return value;
            };
            EXPECT_EQ(W(component), get(gameObject)) << side << "." << c.property;
            // The transform row is left out of the empty case, as an object without a transform is
            // not available here.
            if (c.attached != kClassID_Transform)
            {
                EXPECT_EQ(nullptr, get(without)) << side << "." << c.property;
            }
        }
    }
}

// The component is alive but belongs to no object. Whatever needs the object raises, while
// gameObject answers null and active answers False, so scripts can ask those two without an
// exception.
TEST_F(GameObjectBindingsTest, AComponentWithoutGameObjectRaisesTheEngineExceptionButForGameObjectAndActive)
{
    Light* detached = Make<Light>();
    ASSERT_EQ(nullptr, detached->GetGameObject());
    const std::string raised = "RivizAdudiv.DevorIdezodera|The component is not attached to any game object!";
    EXPECT_EQ("transform " + raised + "; light " + raised + "; rigidbody " + raised + "; GetComponent " + raised + "; GetComponents " + raised + "; tag " + raised +
                  "; set tag " + raised + "; SendMessage " + raised + "; BroadcastMessage " + raised + "; set active " + raised + "; gameObject null; active False",
              Text("Detached", { W(detached) }));
    // Both problems are present in this call, an unknown tag and no game object, and the tag is
    // the one reported. The next line uses a known tag, so the missing object shows.
    EXPECT_EQ("RivizAdudiv.DevorIdezodera|Tag: Nope is not defined!", Text("CompareTag", { W(detached), Str("Nope") })) << "the tag is checked first";
    EXPECT_EQ(raised, Text("CompareTag", { W(detached), Str("Player") }));
}

TEST_F(GameObjectBindingsTest, TagsAreNamedDefinedAndSearchedAmongActiveObjects)
{
    GameObject* player = Named("Hero");
    GameObject* second = Named("Sidekick");
    GameObject* hidden = Named("Resting", false);
    Light* light = Attach<Light>(player);
    EXPECT_EQ("none", Text("SetTag", { W(player), Str("Player") }));
    EXPECT_EQ("none", Text("SetComponentTag", { W(second->QueryComponent<Transform>()), Str("Player") }));
    // The tag is set natively, so the inactive object is a real candidate for the search below and
    // is left out for its inactivity alone.
    hidden->SetTag(TagManager::StringToTag("Player"));
    EXPECT_EQ("Player", Text("Tag", { W(player) }));
    EXPECT_EQ("Player", Text("ComponentTag", { W(light) }));
    EXPECT_EQ("True", Text("CompareGameObjectTag", { W(player), Str("Player") }));
    EXPECT_EQ("False", Text("CompareTag", { W(light), Str("Untagged") }));
    // The text gives the result of the single search first, then the whole list in brackets.
    EXPECT_EQ("Hero [Hero,Sidekick]", Text("Tagged", { Str("Player") })) << "inactive objects are never found";
    EXPECT_EQ("none []", Text("Tagged", { Str("Untagged") })) << "untagged objects are not in the tagged list";

    const std::string undefined = "RivizAdudiv.DevorIdezodera|Tag: Nope is not defined!";
    EXPECT_EQ(undefined, Text("SetTag", { W(player), Str("Nope") }));
    // The failed assignment just before must not have altered the tag.
    EXPECT_EQ("Player", Text("Tag", { W(player) })) << "kept";
    EXPECT_EQ(undefined, Text("CompareGameObjectTag", { W(player), Str("Nope") }));
    EXPECT_EQ(undefined, Text("TaggedOrRaised", { Str("Nope") }));

    // The wrapper outlives the native object; it is what a script would still hold after the
    // destruction.
    MonoObject* gone = W(second);
    DestroyObjectImmediate(second);
    EXPECT_EQ(undefined, Text("CompareGameObjectTag", { gone, Str("Nope") })) << "the tag before `this`";
    EXPECT_EQ("System.NullReferenceException|", Text("CompareGameObjectTag", { gone, Str("Player") }));

    // The native setter takes a number that has no name in the tag manager. Reading it back gives
    // an empty name, which the tag getter turns into the exception, from the object and from its
    // component.
    player->SetTag(12345);
    EXPECT_EQ("RivizAdudiv.DevorIdezodera|GameObject has undefined tag!", Text("Tag", { W(player) }));
    EXPECT_EQ("RivizAdudiv.DevorIdezodera|GameObject has undefined tag!", Text("ComponentTag", { W(light) }));
}

TEST_F(GameObjectBindingsTest, LayersOutOfRangeAreRefusedAndStaticFlagsAreNotKept)
{
    GameObject* gameObject = Named("Layered");
    int layer = 9;
    // Layer 9 is stored first so that the refusals below have a known value to preserve.
    EXPECT_EQ(9, Value<int32_t>("LayerAfter", { W(gameObject), &layer }));
    // 32 is the first number past the end. The binding casts -1 to unsigned, giving 4294967295, so
    // one upper bound check refuses both.
    for (int refused : { 32, -1 })
    {
        // A new recorder for each value keeps the first value's error out of the second
        // comparison.
        FullLogRecorder log;
        layer = refused;
        EXPECT_EQ(9, Value<int32_t>("LayerAfter", { W(gameObject), &layer })) << refused;
        EXPECT_EQ((std::vector<std::string>{ "A game object can only be in one layer. The layer needs to be in the range [0...31]" }), log.Texts(kLogModeError))
            << refused;
    }
    EXPECT_EQ("False False", Text("StaticAfterSet", { W(gameObject) }));
}

TEST_F(GameObjectBindingsTest, ActivationOwnFlagsHierarchyAndEnabledFlags)
{
    GameObject* parent = Named("A", false);
    GameObject* child = ChildOf(parent, "B");
    GameObject* grandchild = ChildOf(child, "C");
    // The child's own flag is untouched by its inactive parent; the other two answers follow the
    // hierarchy.
    EXPECT_EQ("self True, hierarchy False, active False", Activity(child));
    EXPECT_EQ("none", Text("Find", { Str("/A/B") })) << "inactive objects are not found";

    MonoBoolean yes = 1, no = 0;
    Call("SetActive", { W(parent), &yes });
    EXPECT_EQ("self True, hierarchy True, active True", Activity(child));
    EXPECT_EQ("B", Text("Find", { Str("/A/B") }));
    // The same objects are reached with a path that has no leading slash.
    EXPECT_EQ("C", Text("Find", { Str("A/B/C") }));
    // B exists and is active by now, so the miss comes only from its not being a root.
    EXPECT_EQ("none", Text("Find", { Str("/B") })) << "a rooted path starts at a root";

    // All three own flags are cleared, not just the parent's, which is checked natively below
    // since a hierarchy answer would be false either way.
    Call("SetActiveRecursively", { W(parent), &no });
    EXPECT_FALSE(parent->IsSelfActive());
    EXPECT_FALSE(child->IsSelfActive());
    EXPECT_FALSE(grandchild->IsSelfActive());
    Call("SetComponentActive", { W(child->QueryComponent<Transform>()), &yes });
    // Setting the flag through the component reached the child's own flag, but the parent is still
    // off, so the child stays inactive in the hierarchy.
    EXPECT_EQ("self True, hierarchy False, active False", Activity(child));

    GameObject* active = Named("Active");
    Light* disabled = Attach<Light>(active);
    Call("SetEnabled", { W(disabled), &no });
    EXPECT_EQ("False", Enabled(disabled));
    EXPECT_FALSE(disabled->GetEnabled());
    // The parent was switched off above, so this light is enabled on an inactive object.
    Light* onInactive = Attach<Light>(parent);
    EXPECT_EQ("True", Enabled(onInactive)) << "the stored flag, whatever the game object";
    // Only the component is destroyed here, while its game object lives on; reading the flag must
    // still raise.
    MonoObject* gone = W(disabled);
    DestroyObjectImmediate(disabled);
    EXPECT_EQ("System.NullReferenceException|", Text("Enabled", { gone }));
}

TEST_F(GameObjectBindingsTest, MessagesReachEveryBehaviourOfAnActiveObjectOnly)
{
    GameObject* gameObject = Named("Target");
    MonoBehaviour* first = Probe(gameObject, "MessageProbe");
    MonoBehaviour* disabled = Probe(gameObject, "MessageProbe", false);
    // Empties the record, so that only what the sends below cause is compared.
    TakeRecorded();
    FullLogRecorder log;
    Call("Send", { W(gameObject), Str("M") });
    // The order of the ids is the order of the components, and the disabled script comes second
    // because it was added second.
    EXPECT_EQ("M " + std::to_string(first->GetInstanceID()) + ";M " + std::to_string(disabled->GetInstanceID()), TakeRecorded())
        << "disabled behaviours receive it";
    Call("SendValue", { W(gameObject), Str("V"), Str("v") });
    EXPECT_EQ("V " + std::to_string(first->GetInstanceID()) + " v;V " + std::to_string(disabled->GetInstanceID()) + " v", TakeRecorded());
    // No script has a method of this name. The send finds no receiver and must stay silent, from
    // the object and from its component alike.
    Call("Send", { W(gameObject), Str("Nobody") });
    Call("SendFromComponent", { W(gameObject->QueryComponent<Transform>()), Str("Nobody") });
    EXPECT_EQ("", TakeRecorded());
    EXPECT_TRUE(log.entries.empty()) << "a missing receiver is not reported: " << log.Describe();

    GameObject* inactive = Named("Asleep", false);
    Probe(inactive, "MessageProbe");
    Call("Send", { W(inactive), Str("M") });
    EXPECT_EQ("", TakeRecorded()) << "an inactive object invokes nothing";
}

TEST_F(GameObjectBindingsTest, AThrowingReceiverIsLoggedWithItsBehaviourAndTheNextStillReceives)
{
    GameObject* gameObject = Named("Target");
    MonoBehaviour* first = Probe(gameObject, "MessageProbe");
    MonoBehaviour* second = Probe(gameObject, "MessageProbe");
    TakeRecorded();
    FullLogRecorder log;
    // Both scripts throw. The second id in the record shows that the first exception did not end
    // the walk.
    Call("Send", { W(gameObject), Str("Throw") });
    EXPECT_EQ("Throw " + std::to_string(first->GetInstanceID()) + ";Throw " + std::to_string(second->GetInstanceID()), TakeRecorded());
    ASSERT_EQ(2u, log.entries.size()) << log.Describe();
    EXPECT_NE(std::string::npos, log.entries[0].text.find("thrown by the receiver")) << log.entries[0].text;
    // The context of each entry is the script that threw, not the game object, so two scripts of
    // the same class can be told apart.
    EXPECT_EQ(first->GetInstanceID(), log.entries[0].context);
    EXPECT_EQ(second->GetInstanceID(), log.entries[1].context);
}

TEST_F(GameObjectBindingsTest, ACoroutineReceiverStartsACoroutine)
{
    GameObject* gameObject = Named("Target");
    Probe(gameObject, "CoroutineProbe");
    TakeRecorded();
    Call("Send", { W(gameObject), Str("M") });
    // The first step runs within the send itself, before any frame has passed. The second needs
    // the frame run below.
    EXPECT_EQ("step 1", TakeRecorded());
    RunFrame();
    EXPECT_EQ("step 2", TakeRecorded());
}

// A receiver removes the component after it and adds one at the end: the walk indexes the list
// afresh before each step, so the removed one is not called and the added one is.
TEST_F(GameObjectBindingsTest, TheMessageWalkFollowsComponentsChangedByAReceiver)
{
    GameObject* gameObject = Named("Target");
    Probe(gameObject, "ChurningProbe");
    MonoBehaviour* doomed = Probe(gameObject, "MessageProbe");
    MonoClass* churning = TestClass("ChurningProbe");
    // The managed script reads its victim from a static field, which must be set before the
    // message is sent. For a reference field Mono takes the object pointer itself, not its
    // address.
    mono_field_static_set_value(mono_class_vtable(mono_domain_get(), churning), mono_class_get_field_from_name(churning, "doomed"), InstanceOf(doomed));
    // The id is saved now because the native object is gone after the send and must not be touched
    // then.
    const int doomedID = doomed->GetInstanceID();
    TakeRecorded();
    Call("Send", { W(gameObject), Str("M") });
    EXPECT_EQ(nullptr, FindObjectByInstanceID(doomedID));
    // The list starts as transform, churning script, doomed script. One is removed and one added
    // at the end, so the count is again 3 and index 2 now holds the new script.
    ASSERT_EQ(3, gameObject->GetComponentCount());
    MonoBehaviour* added = static_cast<MonoBehaviour*>(gameObject->GetComponentPtrAtIndex(2));
    // The doomed script's id is absent, and the new script, which took its index, received the
    // message within the same send.
    EXPECT_EQ("churn;M " + std::to_string(added->GetInstanceID()), TakeRecorded());
}

TEST_F(GameObjectBindingsTest, TheAnimationCallsOnlyLogEvenOnADestroyedObject)
{
    GameObject* gameObject = Named("Old");
    MonoObject* wrapper = W(gameObject);
    // The object is destroyed first to show that `this` is never resolved: other calls on this
    // wrapper would raise a null reference, while these two only log.
    DestroyObjectImmediate(gameObject);
    FullLogRecorder log;
    EXPECT_EQ("none none", Text("Animations", { wrapper }));
    EXPECT_EQ((std::vector<std::string>{ "gameObject.PlayAnimation(); is not supported anymore. Use animation.Stop();",
                                         "gameObject.StopAnimation(); is not supported anymore. Use animation.Stop();" }),
              log.Texts(kLogModeError));
}
