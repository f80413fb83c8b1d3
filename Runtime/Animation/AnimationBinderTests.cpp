/*
 * Checks curve hashing and numbering, attribute parsing, binding against real transforms and the
 * writes that follow. The lookup tests need no scene, while the fixture tests build a small
 * hierarchy and bind through a binder of their own, so no type tree cache is shared between them.
 * CurveID keeps only text pointers, so tests that build paths at run time hold the strings in a
 * vector for as long as the ids are used.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Shaders/Properties/FastPropertyName.h"
#include "Tests/Support/GameObjectTestFixture.h"

namespace
{
    class AnimationBinderTest : public HierarchyTest
    {
    protected:
        bool Bind(int classID, Object& target, const char* attribute, void*& address, int& bindType)
        {
            return binder.GetBinding(classID, target, attribute, address, bindType);
        }
        AnimationBinder binder;
    };

    // Cut to 24 bits, the width the property index has inside a packed bind type.
    int PropertyID(const char* name)
    {
        ShaderLab::FastPropertyName property;
        property.Init(name);
        return int(uint32_t(property.index) & 0xFFFFFFu);
    }
}

TEST(CurveIDTest, HashesPathAndAttributeOnly)
{
    CurveID arm("Arm", 4, "m_LocalRotation", 0, 0);
    arm.CalculateHash();
    EXPECT_EQ(0x05F1F607u, arm.hash);
    // Same texts but another class and script: the hashes must agree while equality still fails.
    CurveID other("Arm", 23, "m_LocalRotation", 7, 0);
    other.CalculateHash();
    EXPECT_EQ(arm.hash, other.hash);
    EXPECT_FALSE(arm == other);
    // Never one of the set's markers.
    CurveID empty("", 4, "", 0, 0);
    empty.CalculateHash();
    // Two empty texts both hash to 0, so the constant alone remains: 0 ^ 4 ^ 0 = 4.
    EXPECT_GE(empty.hash, 4u);
}

TEST(CurveIDLookupTest, NumbersDistinctTargetsInOrderOfFirstInsertion)
{
    CurveIDLookup lookup;
    lookup.Init();
    // c differs from a in class alone, so both start at the same bucket and the probe has to tell
    // them apart.
    CurveID a("Arm", 4, "m_LocalPosition", 0, 0), b("Arm", 4, "m_LocalRotation", 0, 0), c("Arm", 23, "m_LocalPosition", 0, 0);
    for (CurveID* id : { &a, &b, &c })
        id->CalculateHash();
    EXPECT_EQ(0, lookup.Insert(a));
    EXPECT_EQ(1, lookup.Insert(b));
    // A repeated target returns its first number and uses up none, which is why c gets 2 next.
    EXPECT_EQ(0, lookup.Insert(a));
    EXPECT_EQ(2, lookup.Insert(c));
    EXPECT_EQ(3, lookup.size());
}

TEST(CurveIDLookupTest, GrowsAndKeepsItsIndices)
{
    // Init is left out on purpose of this path: the first Insert creates 32 buckets, so 100
    // targets force several rehashes.
    CurveIDLookup lookup;
    std::vector<std::string> paths;
    for (int i = 0; i < 100; i++)
        paths.push_back("p" + std::to_string(i));
    // The second round inserts the same targets again and must get the same numbers, although the
    // entries have moved since.
    for (int round = 0; round < 2; round++)
    {
        for (int i = 0; i < 100; i++)
        {
            CurveID id(paths[size_t(i)].c_str(), 4, "m_LocalScale", 0, 0);
            id.CalculateHash();
            EXPECT_EQ(i, lookup.Insert(id));
        }
    }
    EXPECT_EQ(100, lookup.size());
    // The 17th, 33rd and 65th targets grow the table to 64, 128 and 256 buckets, and 256 has room
    // for all 100.
    EXPECT_GE(lookup.GetBucketCount(), 256);
}

TEST_F(AnimationBinderTest, MaterialAttributesNameAPropertyAndAComponent)
{
    // Parsing a material attribute never looks at the target, so any object serves, even one that
    // is no renderer.
    GameObject* owner = MakeGameObject("owner");
    // Colour rows such as ".ya" and ".green" show that the first letter decides, while ".rx" shows
    // the stricter rule for r. Expected offsets are components 2 and 3, scales 0 and 1.
    const struct
    {
        const char* attribute;
        bool bound;
        int kind, component, material;
        const char* property;
    } cases[] = {
        { "[1]._MainTex.offset.y", true, kBindMaterialScaleOffset, 3, 1, "_MainTex" },
        { "_MainTex.offset.x", true, kBindMaterialScaleOffset, 2, 0, "_MainTex" },
        { "_MainTex.scale.x", true, kBindMaterialScaleOffset, 0, 0, "_MainTex" },
        { "_MainTex.scale.y", true, kBindMaterialScaleOffset, 1, 0, "_MainTex" },
        { "_Color.r", true, kBindMaterialColor, 0, 0, "_Color" },
        { "_Color.ya", true, kBindMaterialColor, 1, 0, "_Color" },
        { "_Color.green", true, kBindMaterialColor, 1, 0, "_Color" },
        { "_Color.a", true, kBindMaterialColor, 3, 0, "_Color" },
        { "_Shininess", true, kBindMaterialFloat, 0, 0, "_Shininess" },
        { "_Color.rx", false, 0, 0, 0, "" },
        { "_Color.q", false, 0, 0, 0, "" },
        { "[-1]._Color.x", false, 0, 0, 0, "" },
        { "[x]._Color.x", false, 0, 0, 0, "" },
    };
    for (const auto& c : cases)
    {
        void* address = nullptr;
        int bindType = 0;
        ASSERT_EQ(c.bound, Bind(21, *owner, c.attribute, address, bindType)) << c.attribute;
        if (!c.bound)
            continue;
        EXPECT_EQ(c.kind, bindType & 0xF) << c.attribute;
        EXPECT_EQ(c.component, (uint32_t(bindType) >> 28) & 3u) << c.attribute;
        EXPECT_EQ(PropertyID(c.property), int((uint32_t(bindType) >> 4) & 0xFFFFFFu)) << c.attribute;
        // For materials the address is the index itself, so "[1]." yields 1 and a missing prefix
        // 0.
        EXPECT_EQ(c.material, int(intptr_t(address))) << c.attribute;
    }
}

TEST_F(AnimationBinderTest, TransformAndActiveAttributesBindDirectly)
{
    Transform* root = MakeTransform("root");
    Transform* child = MakeTransform("child", root);
    BoundCurve curve;
    // The hash of 2 is a filler: BindCurve reads path, class, attribute and script but not the
    // hash.
    ASSERT_TRUE(binder.BindCurve(CurveID("child", 4, "m_LocalScale", 0, 2), curve, *root));
    EXPECT_EQ(kBindTransformScale, curve.bindType);
    EXPECT_EQ(&child->GetLocalScale(), curve.target);
    EXPECT_EQ(child->GetInstanceID(), curve.targetInstanceID);

    ASSERT_TRUE(binder.BindCurve(CurveID("child", 1, "m_IsActive", 0, 2), curve, *root));
    EXPECT_EQ(kBindGameObjectActive, curve.bindType);
    // The write succeeds, yet 0.0005 lies within 0.001 of zero and so switches the object off.
    // Below, -0.002 lies outside and switches it on.
    EXPECT_TRUE(SetBoundCurveFloatValue(curve, 0.0005f));
    EXPECT_FALSE(child->GetGameObject()->IsActive());
    EXPECT_TRUE(SetBoundCurveFloatValue(curve, -0.002f));
    EXPECT_TRUE(child->GetGameObject()->IsActive());

    // curve still holds the earlier active binding here, so the two checks after this prove that a
    // failed bind clears it.
    EXPECT_FALSE(binder.BindCurve(CurveID("missing", 4, "m_LocalScale", 0, 2), curve, *root));
    EXPECT_EQ(0, curve.bindType);
    EXPECT_EQ(nullptr, curve.targetObject);
    EXPECT_FALSE(binder.BindCurve(CurveID("child", 20, "m_FieldOfView", 0, 2), curve, *root));
    // Transform kinds belong to the blender.
    ASSERT_TRUE(binder.BindCurve(CurveID("", 4, "m_LocalPosition", 0, 2), curve, *root));
    EXPECT_FALSE(SetBoundCurveFloatValue(curve, 1.0f));
}

TEST_F(AnimationBinderTest, FloatFieldsBindThroughTheTypeTree)
{
    Transform* root = MakeTransform("root");
    BoundCurve curve;
    // The component suffix misses the exact transform names, so the type tree resolves it to one
    // float inside the transform.
    ASSERT_TRUE(binder.BindCurve(CurveID("", 4, "m_LocalPosition.y", 0, 2), curve, *root));
    EXPECT_EQ(kBindFloat, curve.bindType);
    EXPECT_TRUE(SetBoundCurveFloatValue(curve, 2.5f));
    // The value shows up in the getter at once because the write went into the transform's own
    // memory.
    EXPECT_EQ(2.5f, root->GetLocalPosition().y);
    EXPECT_FALSE(binder.BindCurve(CurveID("", 4, "m_LocalPosition.q", 0, 2), curve, *root));
}

TEST_F(AnimationBinderTest, NestedAnimatedTransformsListTheTopOne)
{
    Transform* root = MakeTransform("root");
    Transform* a = MakeTransform("A", root);
    Transform* b = MakeTransform("B", a);
    Transform* c = MakeTransform("C", root);
    (void)b;
    std::vector<std::string> storage = { "A", "A/B", "C" };
    CurveIDLookup lookup;
    lookup.Init();
    for (const char* attribute : { "m_LocalRotation", "m_LocalScale" })
    {
        // By reference, since a copied string would die with each pass and leave the stored id
        // with a dangling path.
        for (const std::string& path : storage)
        {
            CurveID id(path.c_str(), 4, attribute, 0, 0);
            id.CalculateHash();
            lookup.Insert(id);
        }
    }
    dynamic_array<BoundCurve> curves(kMemAnimation);
    std::vector<Transform*> animated;
    int mask = 0;
    binder.BindCurves(lookup, *root, curves, animated, mask);
    // Three paths times two attributes, each a distinct target.
    EXPECT_EQ(6u, curves.size());
    // B is animated too but lies below A, so only A and C are listed, in child order.
    EXPECT_EQ((std::vector<Transform*>{ a, c }), animated);
    // Rotation adds 2 and scale 8; the position bit stays clear as no curve animates it.
    EXPECT_EQ(2 | 8, mask);
}
