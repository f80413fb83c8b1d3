/*
 * Checks the component-adding rules on engine classes: the rule tables, the order in which
 * requirements are created, and the exact text of refusals. The tests build a game object, add
 * components through AddComponent or AddComponentByName, and compare the resulting components and
 * error string with expected values. Two steps below that entry are also called directly:
 * ProduceComponent with classes it cannot make, and CollectComponentsToAdd with a prepared visited
 * list. Refusals are checked for side effects as well, since a refused add must leave the object
 * as it was.
 */
#include "Tests/Support/GameObjectTestFixture.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Player/ComponentRequirement.h"

namespace
{
    using GameObject = Duroz::GameObject;
    using Component = Duroz::Component;

    class AddComponentTest : public HierarchyTest
    {
    };
}

TEST_F(AddComponentTest, TheComponentIsCreatedResetAndAttached)
{
    // An object made this way starts without components, while MakeGameObject delivers one that
    // already has a Transform. That is why the Transform added here lands at index 0.
    GameObject* gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
    // Set before the add, so that the check below shows the new component taking over the object's
    // hide flags.
    gameObject->SetHideFlags(1);
    // A successful add must not write to error; the preset text would reveal both clearing and
    // replacing.
    core::string error("untouched");
    Component* transform = AddComponent(*gameObject, kClassID_Transform, &error);
    ASSERT_NE(nullptr, transform);
    EXPECT_EQ("untouched", error);
    EXPECT_EQ(kClassID_Transform, transform->GetClassID());
    // The new component has a negative instance ID and can already be found by it when
    // AddComponent returns.
    EXPECT_LT(transform->GetInstanceID(), 0);
    EXPECT_EQ(transform, FindObjectByInstanceID(transform->GetInstanceID()));
    EXPECT_EQ(gameObject, transform->GetGameObject());
    EXPECT_EQ(0, gameObject->GetComponentIndex(transform));
    EXPECT_EQ(1, transform->GetHideFlags());
    // A scale of one in each axis shows that the Transform was reset to its default values and not
    // merely allocated.
    EXPECT_EQ(Vector3f(1, 1, 1), static_cast<Transform*>(transform)->GetLocalScale());

    // The required Transform is already there, so the collider is the only component appended and
    // gets index 1.
    Component* collider = AddComponent(*gameObject, kClassID_BoxCollider, nullptr);
    EXPECT_EQ(1, gameObject->GetComponentIndex(collider));
}

TEST_F(AddComponentTest, ClassesThatCannotBeProducedAreRefused)
{
    GameObject* gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
    // Counted before the refusals, so that a texture created and then forgotten would show in the
    // comparison at the end.
    const int texturesBefore = FindObjectsOfType(kClassID_Texture2D, nullptr, false);
    // Texture2D is not a component at all, and Behaviour is a base class of components.
    // ProduceComponent gives both the same message, while AddComponent has a separate one for a
    // class that is not derived from Component.
    for (int classID : { kClassID_Texture2D, kClassID_Behaviour })
    {
        core::string error;
        EXPECT_EQ(nullptr, ProduceComponent(*gameObject, classID, nullptr, &error));
        EXPECT_EQ(Format("Can't add component because the component '%s' can't be produced.", ClassIDToString(classID)), error);
        EXPECT_EQ(nullptr, ProduceComponent(*gameObject, classID, nullptr, nullptr));
    }
    EXPECT_EQ(0, gameObject->GetComponentCount());
    EXPECT_EQ(texturesBefore, FindObjectsOfType(kClassID_Texture2D, nullptr, false));
}

TEST_F(AddComponentTest, RuleTables)
{
    // Entered for the class and everything derived from it, sorted.
    EXPECT_EQ((std::vector<int>{ kClassID_Transform }), std::vector<int>(GetRequiredComponentClasses(kClassID_SkinnedMeshRenderer).begin(), GetRequiredComponentClasses(kClassID_SkinnedMeshRenderer).end()));
    const dynamic_array<int>& textMesh = GetRequiredComponentClasses(kClassID_TextMesh);
    // The vectors are compared element by element, so this checks the sorting by class ID as well
    // as the contents.
    EXPECT_EQ((std::vector<int>{ kClassID_Transform, kClassID_MeshRenderer }), std::vector<int>(textMesh.begin(), textMesh.end()));
    const dynamic_array<int>& hinge2D = GetRequiredComponentClasses(kClassID_HingeJoint2D);
    EXPECT_EQ((std::vector<int>{ kClassID_Transform, kClassID_Rigidbody2D }), std::vector<int>(hinge2D.begin(), hinge2D.end()));
    EXPECT_TRUE(GetRequiredComponentClasses(kClassID_Transform).empty());
    // Symmetric conflicts, without duplicates.
    const dynamic_array<int>& sprite = GetConflictingComponentClasses(kClassID_SpriteRenderer);
    EXPECT_EQ((std::vector<int>{ kClassID_MeshRenderer, kClassID_MeshFilter }), std::vector<int>(sprite.begin(), sprite.end()));
    const dynamic_array<int>& box2D = GetConflictingComponentClasses(kClassID_BoxCollider2D);
    // Base classes stand for what derives from them: a Collider entry is enough to cover a
    // BoxCollider, which is how the refusals further down can name a BoxCollider as the
    // conflicting component.
    EXPECT_EQ((std::vector<int>{ kClassID_Rigidbody, kClassID_Collider, kClassID_Joint, kClassID_ConstantForce }), std::vector<int>(box2D.begin(), box2D.end()));
    // Exact membership only.
    EXPECT_TRUE(DoesComponentAllowMultipleInclusion(kClassID_BoxCollider));
    EXPECT_TRUE(DoesComponentAllowMultipleInclusion(kClassID_MonoBehaviour));
    // Permission does not pass between base and derived class: BoxCollider may be repeated
    // although its base Collider is not entered.
    EXPECT_FALSE(DoesComponentAllowMultipleInclusion(kClassID_Collider));
    EXPECT_FALSE(DoesComponentAllowMultipleInclusion(kClassID_Joint));
    EXPECT_FALSE(DoesComponentAllowMultipleInclusion(kClassID_CharacterController));
}

TEST_F(AddComponentTest, RequirementsAreCreatedFirst)
{
    GameObject* textObject = MakeGameObject("text");
    Component* textMesh = AddComponent(*textObject, kClassID_TextMesh, nullptr);
    ASSERT_NE(nullptr, textMesh);
    // The caller gets the component it asked for, not the MeshRenderer that was created on its
    // behalf.
    EXPECT_EQ(kClassID_TextMesh, textMesh->GetClassID());
    // The Transform was there before and is reused; a second one would appear as a fourth entry.
    // MeshRenderer stands before TextMesh because requirements are created first.
    EXPECT_EQ((std::vector<int>{ kClassID_Transform, kClassID_MeshRenderer, kClassID_TextMesh }), ClassesOf(*textObject));

    GameObject* jointObject = MakeGameObject("joint");
    ASSERT_NE(nullptr, AddComponent(*jointObject, kClassID_HingeJoint, nullptr));
    EXPECT_EQ((std::vector<int>{ kClassID_Transform, kClassID_Rigidbody, kClassID_HingeJoint }), ClassesOf(*jointObject));

    // Deepest requirement first: a bare object gets the Transform before the Rigidbody2D.
    GameObject* bare = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
    ASSERT_NE(nullptr, AddComponent(*bare, kClassID_HingeJoint2D, nullptr));
    // HingeJoint2D lists Transform as a requirement of its own, as RuleTables shows, yet only one
    // Transform is created.
    EXPECT_EQ((std::vector<int>{ kClassID_Transform, kClassID_Rigidbody2D, kClassID_HingeJoint2D }), ClassesOf(*bare));
}

TEST_F(AddComponentTest, RefusalsChangeNothing)
{
    GameObject* colliderObject = MakeGameObject("Box");
    AddComponent(*colliderObject, kClassID_BoxCollider, nullptr);
    GameObject* plain = MakeGameObject("Plain");
    GameObject* renderers = MakeGameObject("Renderers");
    // Serves two cases below: a second MeshRenderer, and a SpriteRenderer that conflicts with it.
    AddComponent(*renderers, kClassID_MeshRenderer, nullptr);
    GameObject* prefab = MakeGameObject("Prefab");
    // Persistence and these hide flags together put the object in the state that AddComponent
    // reports as a generated prefab. A Light can be added to an ordinary object, as AddingByName
    // shows, so the refusal comes from this state alone.
    prefab->SetIsPersistent(true);
    prefab->SetHideFlags(8);

    struct Case
    {
        GameObject* gameObject;
        int classID;
        const char* message;
    };
    // The AudioLowPassFilter row has a requirement that either of two classes would meet, so no
    // choice is made for the caller and the message names both. The Collider row asks for an
    // abstract class directly and gets different words.
    const Case cases[] = {
        { colliderObject, kClassID_Rigidbody2D, "Can't add component 'Rigidbody2D' to Box because it conflicts with the existing 'BoxCollider' derived component!" },
        // Every 2D joint conflicts with 3D colliders.
        { colliderObject, kClassID_HingeJoint2D, "Can't add component 'HingeJoint2D' to Box because it conflicts with the existing 'BoxCollider' derived component!" },
        { plain, kClassID_AudioLowPassFilter, "Adding component failed. Add required component of type 'AudioListener' or 'AudioSource' to the game object 'Plain' first." },
        { plain, kClassID_Texture2D, "Can't add component because 'Texture2D' is not derived from Component." },
        { plain, kClassID_Collider, "Cannot add component of type 'Collider' because it is abstract. Add component of type that is derived from 'Collider' instead." },
        { renderers, kClassID_MeshRenderer, "Can't add component 'MeshRenderer' to Renderers because such a component is already added to the game object!" },
        { renderers, kClassID_SpriteRenderer, "Can't add component 'SpriteRenderer' to Renderers because it conflicts with the existing 'MeshRenderer' derived component!" },
        { prefab, kClassID_Light, "Can't add component 'Light' to Prefab because the game object is a generated prefab and can only be modified through an AssetPostprocessor." },
    };
    for (const Case& c : cases)
    {
        // Taken anew for each case, because several cases share one game object.
        const std::vector<int> before = ClassesOf(*c.gameObject);
        core::string error;
        EXPECT_EQ(nullptr, AddComponent(*c.gameObject, c.classID, &error)) << c.message;
        EXPECT_EQ(c.message, error);
        EXPECT_EQ(before, ClassesOf(*c.gameObject)) << c.message;
    }
    // Taken back before the test ends, so that the fixture's cleanup does not meet a persistent
    // object.
    prefab->SetIsPersistent(false);
}

TEST_F(AddComponentTest, AConflictAmongComponentsAboutToBeAddedIsRefused)
{
    // Asked directly: the Rigidbody2D waiting to be created conflicts with a Rigidbody.
    GameObject* gameObject = MakeGameObject("Pending");
    AddComponentList toAdd(kMemTempAlloc);
    AddComponentList visited(kMemTempAlloc);
    // The object itself holds no Rigidbody2D, so the conflict can only be found by looking through
    // the visited list.
    visited.push_back(AddComponentPair{ kClassID_Rigidbody2D, nullptr });
    core::string error;
    EXPECT_FALSE(CollectComponentsToAdd(*gameObject, kClassID_Rigidbody, nullptr, toAdd, visited, &error));
    // The text lacks the word "existing", which sets a conflict with a waiting component apart
    // from one with a component already on the object.
    EXPECT_EQ("Can't add component 'Rigidbody' to Pending because it conflicts with the 'Rigidbody2D' derived component!", error);
    // The refusal must come before anything is appended, since the caller creates whatever this
    // list holds.
    EXPECT_TRUE(toAdd.empty());
}

TEST_F(AddComponentTest, MultipleInclusionCountsOnlyDerivedClasses)
{
    GameObject* gameObject = MakeGameObject("g");
    EXPECT_NE(nullptr, AddComponent(*gameObject, kClassID_BoxCollider, nullptr));
    EXPECT_NE(nullptr, AddComponent(*gameObject, kClassID_BoxCollider, nullptr));
    EXPECT_NE(nullptr, AddComponent(*gameObject, kClassID_MeshRenderer, nullptr));
    // SkinnedMeshRenderer is not derived from MeshRenderer, so the one already there does not
    // count as the same component.
    EXPECT_NE(nullptr, AddComponent(*gameObject, kClassID_SkinnedMeshRenderer, nullptr));
    EXPECT_TRUE(CanAddComponent(*gameObject, kClassID_SphereCollider));
    // Here the class itself is already present and is not one that may be repeated; the same holds
    // for the Transform.
    EXPECT_FALSE(CanAddComponent(*gameObject, kClassID_MeshRenderer));
    EXPECT_FALSE(CanAddComponent(*gameObject, kClassID_Transform));
    // Transform, two BoxColliders, MeshRenderer and SkinnedMeshRenderer make five: the
    // CanAddComponent calls only ask and add nothing.
    EXPECT_EQ(5, gameObject->GetComponentCount());
}

TEST_F(AddComponentTest, AddingByName)
{
    GameObject* gameObject = MakeGameObject("Lamp");
    core::string error;
    Component* light = AddComponentByName(*gameObject, "RivizAdudiv.Light", &error);
    ASSERT_NE(nullptr, light);
    EXPECT_EQ(kClassID_Light, light->GetClassID());
    // The same class without the namespace: a second one is refused.
    EXPECT_EQ(nullptr, AddComponentByName(*gameObject, "Light", &error));
    EXPECT_EQ("Can't add component 'Light' to Lamp because such a component is already added to the game object!", error);

    struct Case
    {
        const char* name;
        const char* message;
    };
    // The namespace is matched with its exact case, so the lower-case spelling is an unknown class
    // and does not fall back to Light. Texture2D is a known engine class and therefore fails for
    // another reason than NoSuchClass.
    const Case cases[] = {
        { "NoSuchClass", "Can't add component because class 'NoSuchClass' doesn't exist!" },
        { "Texture2D", "Can't add component because 'Texture2D' is not derived from Component." },
        { "rivizadudiv.Light", "Can't add component because class 'rivizadudiv.Light' doesn't exist!" },
        { "", "Can't add component because class '' doesn't exist!" },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(nullptr, AddComponentByName(*gameObject, c.name, &error));
        // The same string is passed to each call without being cleared, so a refusal has to
        // replace the earlier text and not append to it.
        EXPECT_EQ(c.message, error);
    }
    // A null name is refused with a null result like an unknown one; its message is not checked
    // here.
    EXPECT_EQ(nullptr, AddComponentByName(*gameObject, nullptr, &error));
    // The Transform and the one Light that was accepted.
    EXPECT_EQ(2, gameObject->GetComponentCount());
}
