/*
 * Checks how clips with hashed bindings find their targets. Names are hashed to 32 bits, a type
 * tree is reduced to a table of the fields that can be animated, and the binding cache turns path,
 * class and attribute into a bound value that can be read and written. The fixture's helpers build
 * such bindings and type trees by hand. Several tests reuse one output binding, so they also show
 * that a failed bind clears what an earlier one left.
 */
#include <gtest/gtest.h>
#include <map>
#include <string>
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationBindingCache.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/GameObjectTestFixture.h"

namespace
{
    class GenericBindingTest : public HierarchyTest
    {
    protected:
        // The path is given as a hash, the attribute as text that is hashed here. Class and custom
        // type are narrowed to 16 and 8 bits, so larger numbers would be cut off.
        static GenericBinding Binding(uint32_t path, int classID, const char* attribute, int customType = 0)
        {
            GenericBinding binding;
            binding.path = path;
            binding.classID = uint16_t(classID);
            binding.attribute = AnimationNameHash(attribute);
            binding.customType = uint8_t(customType);
            return binding;
        }

        // The node is created inside the parent's list and then filled, so the returned reference
        // and the father pointers of its own children refer to the stored node, not to a copy.
        static TypeTree& Child(TypeTree& parent, const char* name, const char* type, int offset, int meta)
        {
            parent.m_Children.emplace_back();
            TypeTree& child = parent.m_Children.back();
            child.m_Name = name;
            child.m_Type = type;
            child.m_ByteOffset = offset;
            child.m_MetaFlag = meta;
            child.m_Father = &parent;
            return child;
        }
    };
}

TEST(AnimationNameHashTest, PathsHashAsTheirJoinedText)
{
    EXPECT_EQ(0x04D72634u, AnimationNameHash("A/B"));
    // The empty path hashes to 0, which is why a binding with path 0 means the root itself.
    EXPECT_EQ(0u, AnimationNameHash(""));
}

TEST(AnimationNameHashTest, RegisteredPathsKeepTheFirstPathOfAHash)
{
    std::map<uint32_t, std::string> paths;
    EXPECT_EQ(0x04D72634u, HashPathAndRegister(paths, "A/B"));
    EXPECT_EQ(0u, HashPathAndRegister(paths, ""));
    // "plumless" and "buckeroo" share a CRC-32.
    const uint32_t first = HashPathAndRegister(paths, "plumless");
    EXPECT_EQ(first, HashPathAndRegister(paths, "buckeroo"));
    // The second text with the same hash is not stored: the first one stays.
    EXPECT_EQ("plumless", paths[first]);
    EXPECT_EQ("A/B", paths[0x04D72634u]);
    // The three entries are "A/B", the empty path under 0, and "plumless".
    EXPECT_EQ(3u, paths.size());
}

TEST_F(GenericBindingTest, FieldTablesTakeFloatsBoolsAndFlagBytesOnly)
{
    TypeTree root;
    Child(root, "speed", "float", 8, 0);
    // The two byte fields differ in their meta flag, and only the one with 0x100 is taken. Further
    // down, 0x800000 rules out a float that would otherwise qualify, and so does a negative
    // offset.
    Child(root, "flag", "UInt8", 12, 0x100);
    Child(root, "byte", "UInt8", 13, 0);
    Child(root, "locked", "float", 16, 0x800000);
    Child(root, "count", "int", 20, 0);
    TypeTree& nested = Child(root, "inner", "Vector3f", 24, 0);
    // A nested field is listed under its dotted path, "inner.y", and its parent gets no entry of
    // its own.
    Child(nested, "y", "float", 28, 0);
    Child(root, "outside", "float", -1, 0);
    dynamic_array<BindingField> fields(kMemAnimation);
    CollectBindingFields(root, fields);
    std::vector<std::pair<uint32_t, int>> found;
    for (const BindingField& field : fields)
        found.push_back({ field.hash, field.offset });
    std::vector<std::pair<uint32_t, int>> expected = {
        { AnimationNameHash("speed"), 8 }, { AnimationNameHash("flag"), 12 }, { AnimationNameHash("inner.y"), 28 }
    };
    // Only the expected list is sorted here, so the collected table must already come out in order
    // of hash.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, found);
}

TEST_F(GenericBindingTest, TheActiveFlagBindsBelowTheRootOnly)
{
    Transform* root = MakeTransform("root");
    Transform* child = MakeTransform("child", root);
    GenericBoundCurve out;
    // For path 0 the active flag is refused, and the output is left with bind type 0.
    EXPECT_EQ(kUnboundProperty, GetAnimationBindingCache().BindGenericBinding(Binding(0, 1, "m_IsActive"), *root, out));
    EXPECT_EQ(0, out.bindType);
    ASSERT_EQ(kBoundBoolProperty, GetAnimationBindingCache().BindGenericBinding(Binding(AnimationNameHash("child"), 1, "m_IsActive"), *child, out));
    // A value counts as on when its magnitude exceeds 0.001. Exactly 0.001 switches the object
    // off, and -0.0011 switches it on again.
    SetGenericBoundCurveValue(out, 0.001f);
    EXPECT_FALSE(child->GetGameObject()->IsSelfActive());
    EXPECT_EQ(0.0f, GetGenericBoundCurveValue(out));
    SetGenericBoundCurveValue(out, -0.0011f);
    EXPECT_TRUE(child->GetGameObject()->IsSelfActive());
}

TEST_F(GenericBindingTest, EngineFieldsBindThroughTheirClassTable)
{
    Transform* root = MakeTransform("root");
    GenericBoundCurve out;
    // Class 4 is the transform; the write below shows up in its local position without any further
    // step.
    ASSERT_EQ(kBoundFloatProperty, GetAnimationBindingCache().BindGenericBinding(Binding(0, 4, "m_LocalPosition.z"), *root, out));
    EXPECT_TRUE(IsFieldBinding(out));
    SetGenericBoundCurveValue(out, 4.0f);
    EXPECT_EQ(4.0f, root->GetLocalPosition().z);

    Animation* animation = static_cast<Animation*>(AddComponent(*root->GetGameObject(), Animation::kClassID, nullptr));
    ASSERT_EQ(kBoundBoolProperty, GetAnimationBindingCache().BindGenericBinding(Binding(0, Animation::kClassID, "m_Enabled"), *root, out));
    SetGenericBoundCurveValue(out, 0.0f);
    EXPECT_FALSE(animation->GetEnabled());
    // There is no component q. The output still held the valid binding from above, and the failure
    // must reset it.
    EXPECT_EQ(kUnboundProperty, GetAnimationBindingCache().BindGenericBinding(Binding(0, 4, "m_LocalPosition.q"), *root, out));
    EXPECT_EQ(0, out.bindType);
}

TEST_F(GenericBindingTest, AnimatorReferenceAndOutOfRangeBindingsStayUnbound)
{
    Transform* root = MakeTransform("root");
    GenericBoundCurve out;
    // Class 95 reports a float property but leaves the bind type at 0, so the return value alone
    // does not prove that a target was bound.
    EXPECT_EQ(kBoundFloatProperty, GetAnimationBindingCache().BindGenericBinding(Binding(0, 95, "x"), *root, out));
    EXPECT_EQ(0, out.bindType);
    // The attribute is a float, so it cannot be bound as an object reference.
    EXPECT_EQ(kUnboundProperty, GetAnimationBindingCache().BindPPtrGenericBinding(Binding(0, 4, "m_LocalPosition.x"), *root, out));
    // Custom types index 25 slots; classes index 236 tables.
    EXPECT_EQ(kUnboundProperty, GetAnimationBindingCache().BindGenericBinding(Binding(0, 4, "m_LocalPosition.x", 200), *root, out));
    // 21 lies within the 25 slots, unlike 200, and still stays unbound. On the next line class 300
    // is past the 236 tables.
    EXPECT_EQ(kUnboundProperty, GetAnimationBindingCache().BindGenericBinding(Binding(0, 4, "m_LocalPosition.x", 21), *root, out));
    EXPECT_EQ(kUnboundProperty, GetAnimationBindingCache().BindGenericBinding(Binding(0, 300, "m_LocalPosition.x"), *root, out));
}
