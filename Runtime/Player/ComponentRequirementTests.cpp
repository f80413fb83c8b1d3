#include "Runtime/Objects/ObjectModelTestFixture.h"
#include "Runtime/Player/ComponentRequirement.h"

namespace
{
    typedef Duroz::GameObject GameObject;
    typedef Duroz::Component Component;

    class AddComponentTest : public ObjectModelTest
    {
    };
}

TEST_F(AddComponentTest, TheComponentIsCreatedResetAndAttached)
{
    GameObject* gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
    gameObject->SetHideFlags(1);
    core::string error("untouched");
    Component* transform = AddComponent(*gameObject, kClassID_Transform, &error);
    ASSERT_NE(nullptr, transform);
    EXPECT_EQ("untouched", error);
    EXPECT_EQ(kClassID_Transform, transform->GetClassID());
    EXPECT_LT(transform->GetInstanceID(), 0);
    EXPECT_EQ(transform, FindObjectByInstanceID(transform->GetInstanceID()));
    EXPECT_EQ(gameObject, transform->GetGameObject());
    EXPECT_EQ(0, gameObject->GetComponentIndex(transform));
    EXPECT_EQ(1, transform->GetHideFlags());
    EXPECT_EQ(Vector3f(1, 1, 1), static_cast<Transform*>(transform)->GetLocalScale());

    Component* collider = AddComponent(*gameObject, kClassID_BoxCollider, nullptr);
    EXPECT_EQ(1, gameObject->GetComponentIndex(collider));
}

TEST_F(AddComponentTest, ClassesThatCannotBeProducedAreRefused)
{
    struct Case { int classID; const char* message; };
    const Case cases[] = {
        { kClassID_Behaviour, "Can't add component because the component 'Behaviour' can't be produced." },
        { kClassID_Texture2D, "Can't add component because the component 'Texture2D' can't be produced." },
        { 3000, "Can't add component because the component '' can't be produced." },
    };
    GameObject* gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
    for (const Case& c : cases)
    {
        const int texturesBefore = FindObjectsOfType(kClassID_Texture2D, nullptr, false);
        core::string error;
        EXPECT_EQ(nullptr, AddComponent(*gameObject, c.classID, &error));
        EXPECT_EQ(c.message, error);
        EXPECT_EQ(0, gameObject->GetComponentCount());
        EXPECT_EQ(texturesBefore, FindObjectsOfType(kClassID_Texture2D, nullptr, false));
        EXPECT_EQ(nullptr, AddComponent(*gameObject, c.classID, nullptr));
    }
}
