#include <optional>
#include <string>
#include <vector>
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Objects/CloneObject.h"
#include "Tests/Support/GameObjectTestFixture.h"
#include "Runtime/Serialization/SerializationTestObjects.h"
#include "Runtime/Shaders/Material.h"

namespace
{
    // Lets the registry produce a test class in place of a class's placeholder body, so that
    // clones of the test class are made through the registry as the engine's are.
    class ScopedFactoryOverride
    {
    public:
        ScopedFactoryOverride(int classID, ObjectFactory factory)
            : m_Record(const_cast<RTTI*>(ClassIDToRTTI(classID)))
            , m_Previous(m_Record->factory)
        {
            m_Record->factory = factory;
        }
        ~ScopedFactoryOverride() { m_Record->factory = m_Previous; }

    private:
        RTTI* m_Record;
        ObjectFactory m_Previous;
    };

    // A component with a value and two references, which checks at its awake that what it
    // refers to already has its fields.
    class CloneTestLink : public Pipeline
    {
    public:
        CloneTestLink(MemoryLabel label, CreationMode mode)
            : Pipeline(label, mode) {}

        void AwakeFromLoad(AwakeFromLoadMode mode) override
        {
            Pipeline::AwakeFromLoad(mode);
            awakeModes.push_back(mode);
            CloneTestLink* partner = static_cast<CloneTestLink*>(m_Partner.Resolve());
            partnerValueAtAwake = partner != nullptr ? partner->m_Value : -1;
        }

        int32_t m_Value = 0;
        PPtr<Duroz::Component> m_Partner;
        PPtr<Object> m_Asset;
        std::vector<int> awakeModes;
        int partnerValueAtAwake = -1;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            Pipeline::Transfer(transfer);
            TRANSFER(m_Value);
            TRANSFER(m_Partner);
            TRANSFER(m_Asset);
        }
        DUROZ_IMPLEMENT_TEST_SERIALIZE()
    };

    // A named asset with a value and a reference to itself.
    class CloneTestAsset : public Avatar
    {
    public:
        CloneTestAsset(MemoryLabel label, CreationMode mode)
            : Avatar(label, mode) {}

        int32_t m_Value = 0;
        PPtr<Object> m_Self;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The name only: the avatar's own fields are not what this asset tests.
            NamedObject::Transfer(transfer);
            TRANSFER(m_Value);
            TRANSFER(m_Self);
        }
        DUROZ_IMPLEMENT_TEST_SERIALIZE()
    };

    class CloneTest : public HierarchyTest
    {
    protected:
        void SetUp() override
        {
            HierarchyTest::SetUp();
            // Restored when the fixture goes, after TearDown has destroyed the objects.
            m_LinkFactory.emplace(kClassID_Pipeline, &ProduceObject<CloneTestLink>);
            m_AssetFactory.emplace(kClassID_Avatar, &ProduceObject<CloneTestAsset>);
        }

        static CloneTestLink* AddLink(GameObject* gameObject, int value)
        {
            CloneTestLink* link = static_cast<CloneTestLink*>(CreateObjectFromClassID(kClassID_Pipeline, 0, kMemBaseObject, kCreateObjectDefault));
            link->m_Value = value;
            gameObject->AddComponentInternal(*link);
            link->awakeModes.clear();
            return link;
        }

        static CloneTestLink* LinkOf(GameObject* gameObject)
        {
            for (int i = 0; i < gameObject->GetComponentCount(); i++)
            {
                if (gameObject->GetComponentClassIDAtIndex(i) == kClassID_Pipeline)
                    return static_cast<CloneTestLink*>(gameObject->GetComponentPtrAtIndex(i));
            }
            return nullptr;
        }

        static std::vector<std::string> ChildNames(Transform* transform)
        {
            std::vector<std::string> names;
            for (int i = 0; i < transform->GetChildCount(); i++)
                names.push_back(transform->GetChild(i)->GetName());
            return names;
        }

        static std::vector<int> ComponentClassIDs(GameObject* gameObject)
        {
            std::vector<int> classIDs;
            for (int i = 0; i < gameObject->GetComponentCount(); i++)
                classIDs.push_back(gameObject->GetComponentClassIDAtIndex(i));
            return classIDs;
        }

        static int LiveObjectCount() { return FindObjectsOfType(kClassID_Object, nullptr, false); }

        std::optional<ScopedFactoryOverride> m_LinkFactory;
        std::optional<ScopedFactoryOverride> m_AssetFactory;
    };

    using Names = std::vector<std::string>;
}

TEST_F(CloneTest, CloningAChildComponentCopiesItsSubtreeAndNotItsParents)
{
    Transform* root = MakeTransform("root");
    Transform* middle = MakeTransform("middle", root);
    Transform* first = MakeTransform("first", middle);
    MakeTransform("second", middle);
    MakeTransform("grandchild", first);
    CloneTestLink* link = AddLink(middle->GetGameObject(), 7);
    AddRenderer(middle->GetGameObject());
    const int before = LiveObjectCount();

    Object* result = CloneObject(*link);
    ASSERT_NE(nullptr, result);
    ASSERT_EQ(kClassID_Pipeline, result->GetClassID());
    EXPECT_LT(result->GetInstanceID(), 0);
    GameObject* clone = static_cast<CloneTestLink*>(result)->GetGameObject();
    ASSERT_NE(nullptr, clone);
    EXPECT_NE(middle->GetGameObject(), clone);
    EXPECT_EQ(ComponentClassIDs(middle->GetGameObject()), ComponentClassIDs(clone));
    EXPECT_EQ(7, static_cast<CloneTestLink*>(result)->m_Value);

    // Four game objects with a Transform each, the link and the renderer.
    EXPECT_EQ(before + 10, LiveObjectCount());
    Transform* cloneTransform = TransformOf(clone);
    EXPECT_EQ(nullptr, cloneTransform->GetParent());
    EXPECT_EQ((Names{ "first", "second" }), ChildNames(cloneTransform));
    Transform* firstClone = cloneTransform->GetChild(0);
    EXPECT_NE(first, firstClone);
    EXPECT_EQ(cloneTransform, firstClone->GetParent());
    EXPECT_EQ((Names{ "grandchild" }), ChildNames(firstClone));
    EXPECT_EQ(firstClone, firstClone->GetChild(0)->GetParent());
    Transform* grandchildClone = firstClone->GetChild(0);
    EXPECT_EQ(grandchildClone, TransformOf(grandchildClone->GetGameObject()));
    EXPECT_STRNE("grandchild(Clone)", grandchildClone->GetName());

    // Only the result is renamed; the source keeps its shape.
    EXPECT_STREQ("middle(Clone)", clone->GetName());
    EXPECT_STREQ("middle", middle->GetName());
    EXPECT_EQ((Names{ "first", "second" }), ChildNames(middle));
    EXPECT_EQ(root, middle->GetParent());
    EXPECT_EQ(1, root->GetChildCount());
}

TEST_F(CloneTest, ReferencesIntoTheCopyFollowItAndOthersStayShared)
{
    Transform* root = MakeTransform("root");
    Transform* middle = MakeTransform("middle", root);
    Transform* child = MakeTransform("child", middle);
    CloneTestLink* outside = AddLink(root->GetGameObject(), 1);
    CloneTestLink* inside = AddLink(middle->GetGameObject(), 2);
    CloneTestLink* below = AddLink(child->GetGameObject(), 3);
    Object* material = Create<Duroz::Material>();
    inside->m_Partner = below;
    inside->m_Asset = material;
    below->m_Partner = outside;
    below->m_Asset = middle->GetGameObject();

    GameObject* clone = static_cast<GameObject*>(CloneObject(*middle->GetGameObject()));
    ASSERT_NE(nullptr, clone);
    CloneTestLink* insideClone = LinkOf(clone);
    CloneTestLink* belowClone = LinkOf(TransformOf(clone)->GetChild(0)->GetGameObject());
    ASSERT_NE(nullptr, insideClone);
    ASSERT_NE(nullptr, belowClone);
    EXPECT_EQ(belowClone, insideClone->m_Partner.Resolve());
    EXPECT_EQ(material, insideClone->m_Asset.Resolve());
    EXPECT_EQ(outside, belowClone->m_Partner.Resolve());
    EXPECT_EQ(clone, belowClone->m_Asset.Resolve());
    // The source's references are untouched.
    EXPECT_EQ(below, inside->m_Partner.Resolve());
    EXPECT_EQ(middle->GetGameObject(), below->m_Asset.Resolve());
}

TEST_F(CloneTest, AClonesAwakeComesOnceAfterEveryCloneHasItsFields)
{
    Transform* parent = MakeTransform("parent");
    Transform* child = MakeTransform("child", parent);
    CloneTestLink* first = AddLink(parent->GetGameObject(), 11);
    CloneTestLink* second = AddLink(child->GetGameObject(), 22);
    first->m_Partner = second;
    second->m_Partner = first;

    GameObject* clone = static_cast<GameObject*>(CloneObject(*parent->GetGameObject()));
    CloneTestLink* firstClone = LinkOf(clone);
    CloneTestLink* secondClone = LinkOf(TransformOf(clone)->GetChild(0)->GetGameObject());
    EXPECT_EQ((std::vector<int>{ kAwakeCreatedByCode }), firstClone->awakeModes);
    EXPECT_EQ((std::vector<int>{ kAwakeCreatedByCode }), secondClone->awakeModes);
    EXPECT_EQ(22, firstClone->partnerValueAtAwake);
    EXPECT_EQ(11, secondClone->partnerValueAtAwake);
    EXPECT_TRUE(first->awakeModes.empty());
}

TEST_F(CloneTest, AnAssetClonesAloneWithItsOwnReferencesFollowingIt)
{
    Object* mesh = CreateObjectFromClassID(kClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault);
    mesh->SetName("mesh");
    CloneTestAsset* asset = static_cast<CloneTestAsset*>(CreateObjectFromClassID(kClassID_Avatar, 0, kMemBaseObject, kCreateObjectDefault));
    asset->SetName("asset");
    asset->m_Value = 5;
    asset->m_Self = asset;
    const int before = LiveObjectCount();

    Object* meshClone = CloneObject(*mesh);
    ASSERT_NE(nullptr, meshClone);
    EXPECT_EQ(kClassID_Mesh, meshClone->GetClassID());
    EXPECT_STREQ("mesh(Clone)", meshClone->GetName());
    EXPECT_STREQ("mesh", mesh->GetName());
    EXPECT_EQ(before + 1, LiveObjectCount());

    CloneTestAsset* assetClone = static_cast<CloneTestAsset*>(CloneObject(*asset));
    ASSERT_NE(nullptr, assetClone);
    EXPECT_EQ(before + 2, LiveObjectCount());
    EXPECT_STREQ("asset(Clone)", assetClone->GetName());
    EXPECT_EQ(5, assetClone->m_Value);
    EXPECT_EQ(assetClone, assetClone->m_Self.Resolve());
    EXPECT_EQ(asset, asset->m_Self.Resolve());
}

TEST_F(CloneTest, AnObjectTheRegistryCannotProduceGivesNullAndNoObjects)
{
    // Answers the abstract class Behaviour, which has no factory.
    struct AbstractBehaviour : public Behaviour
    {
        AbstractBehaviour()
            : Behaviour(kMemBaseObject, kCreateObjectDefault) {}
    };
    Object* orphan = AllocateNextLowestInstanceID(DUROZ_NEW(AbstractBehaviour, kMemBaseObject)());
    GameObject* holder = MakeGameObject("holder");
    Object* held = AllocateNextLowestInstanceID(DUROZ_NEW(AbstractBehaviour, kMemBaseObject)());
    holder->AddComponentInternal(*static_cast<Behaviour*>(held));
    const int before = LiveObjectCount();

    EXPECT_EQ(nullptr, CloneObject(*orphan));
    EXPECT_EQ(before, LiveObjectCount());
    // Its game object and Transform could be produced, but are of no use without it.
    EXPECT_EQ(nullptr, CloneObject(*held));
    EXPECT_EQ(before, LiveObjectCount());
    CloneRemapTable remap;
    EXPECT_EQ(nullptr, InstantiateObjectNoAwake(*held, Vector3f(), Quaternionf(), remap));
    EXPECT_TRUE(remap.empty());
    EXPECT_EQ(before, LiveObjectCount());
}

TEST_F(CloneTest, CopiedFieldsIncludeStateAndEnabledFlags)
{
    Transform* source = MakeTransform("source");
    source->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    Transform* hidden = MakeTransform("hidden", source);
    hidden->GetGameObject()->SetActive(false);
    Behaviour* light = static_cast<Behaviour*>(AddComponent(*source->GetGameObject(), kClassID_Light, nullptr));
    light->SetEnabled(false);

    GameObject* clone = static_cast<GameObject*>(CloneObject(*source->GetGameObject()));
    Transform* cloneTransform = TransformOf(clone);
    ExpectVector3Near(Vector3f(1.0f, 2.0f, 3.0f), cloneTransform->GetLocalPosition(), 1e-6f);
    EXPECT_TRUE(clone->IsActive());
    EXPECT_FALSE(cloneTransform->GetChild(0)->GetGameObject()->IsActive());
    Behaviour* lightClone = static_cast<Behaviour*>(clone->QueryComponentExactType(kClassID_Light));
    ASSERT_NE(nullptr, lightClone);
    EXPECT_FALSE(lightClone->GetEnabled());
}

TEST_F(CloneTest, InstantiatePlacesTheCloneAtTheWorldPose)
{
    Transform* parent = MakeTransform("parent");
    parent->SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    Transform* child = MakeTransform("child", parent);
    CloneTestLink* link = AddLink(child->GetGameObject(), 1);
    const Quaternionf turn(0.0f, 0.70710677f, 0.0f, 0.70710677f);

    CloneTestLink* clone = static_cast<CloneTestLink*>(InstantiateObject(*link, Vector3f(1.0f, 2.0f, 3.0f), turn));
    ASSERT_NE(nullptr, clone);
    Transform* transform = TransformOf(clone->GetGameObject());
    ExpectVector3Near(Vector3f(1.0f, 2.0f, 3.0f), transform->GetPosition(), 1e-5f);
    const Quaternionf rotation = transform->GetRotation();
    EXPECT_NEAR(turn.y, rotation.y, 1e-5f);
    EXPECT_NEAR(turn.w, rotation.w, 1e-5f);
    EXPECT_STREQ("child(Clone)", clone->GetName());
    EXPECT_EQ((std::vector<int>{ kAwakeCreatedByCode }), clone->awakeModes);
}

TEST_F(CloneTest, WithoutAwakeTheCallerAwakesLaterWithHideFlagsCleared)
{
    Transform* source = MakeTransform("source");
    CloneTestLink* link = AddLink(source->GetGameObject(), 4);

    CloneRemapTable remap;
    CloneTestLink* clone = static_cast<CloneTestLink*>(InstantiateObjectNoAwake(*link, Vector3f(), Quaternionf(), remap));
    ASSERT_NE(nullptr, clone);
    EXPECT_EQ(3u, remap.size());
    for (size_t i = 1; i < remap.size(); i++)
        EXPECT_LT(remap[i - 1].first, remap[i].first);
    EXPECT_TRUE(clone->awakeModes.empty());
    EXPECT_STREQ("source(Clone)", clone->GetName());
    // As network instantiation may, before the awake.
    clone->GetGameObject()->SetHideFlags(1);
    source->GetGameObject()->SetHideFlags(1);

    AwakeAndActivateClonedObjects(remap);
    EXPECT_EQ((std::vector<int>{ kAwakeCreatedByCode }), clone->awakeModes);
    EXPECT_EQ(0, clone->GetHideFlags());
    EXPECT_EQ(0, clone->GetGameObject()->GetHideFlags());
    EXPECT_EQ(0, TransformOf(clone->GetGameObject())->GetHideFlags());
    EXPECT_EQ(1, link->GetHideFlags());
}

TEST(CloneCasts, GameObjectAndComponentByDerivation)
{
    StartObjectModelOnce();
    Object* gameObject = CreateObjectFromClassID(kClassID_GameObject, 0, kMemBaseObject, kCreateObjectDefault);
    Object* renderer = CreateObjectFromClassID(kClassID_MeshRenderer, 0, kMemBaseObject, kCreateObjectDefault);
    Object* material = CreateObjectFromClassID(kClassID_Material, 0, kMemBaseObject, kCreateObjectDefault);
    EXPECT_EQ(gameObject, DynamicCastToGameObject(gameObject));
    EXPECT_EQ(nullptr, DynamicCastToGameObject(renderer));
    EXPECT_EQ(renderer, DynamicCastToComponent(renderer));
    EXPECT_EQ(nullptr, DynamicCastToComponent(material));
    EXPECT_EQ(nullptr, DynamicCastToComponent(nullptr));
    DestroySingleObject(gameObject);
    DestroySingleObject(renderer);
    DestroySingleObject(material);
}
