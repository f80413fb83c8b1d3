/*
 * Checks the tree builder, the tree operations and the rename registry. Small structs with known
 * fields are walked by BuildTree, and the resulting nodes are compared with sizes, offsets, flags
 * and indices worked out by hand. The later tree tests reuse such built trees as input for
 * comparing, copying and path lookup. The rename test works on global state, so it clears the
 * registry at both ends.
 */
#include <gtest/gtest.h>
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

namespace
{
    // Two 4-byte ids under a custom type string, which gives a nested node of fixed size 8.
    struct Reference
    {
        int32_t fileID = 0;
        int32_t pathID = 0;
        static const char* GetTypeString() { return "PPtr<GameObject>"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(fileID, "m_FileID", kHideInEditorMask);
            transfer.Transfer(pathID, "m_PathID", kHideInEditorMask);
        }
    };

    struct ComponentLike
    {
        Reference m_GameObject;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer) { TRANSFER(m_GameObject); }
    };

    // The string sits between two fixed-size fields, so the tests can see that its variable size
    // and alignment reach the father but not the field after it.
    struct Named
    {
        int32_t m_Count = 0;
        std::string m_Name;
        float m_Weight = 0;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(m_Count);
            TRANSFER(m_Name);
            TRANSFER(m_Weight);
        }
    };

    struct Mixed
    {
        bool m_Enabled = false;
        std::vector<int> m_Values;
        std::map<int, float> m_Table;
        unsigned m_Typeless = 0;
        int16_t m_Hidden = 0;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // No field is open at this point, so the version lands on the root node.
            transfer.SetVersion(3);
            TRANSFER(m_Enabled);
            // Marks m_Enabled, the last child finished so far.
            transfer.Align();
            TRANSFER(m_Values);
            TRANSFER(m_Table);
            transfer.TransferTypeless(&m_Typeless, "m_Image");
            // Adds no node, which is why the root ends up with five children and not six.
            transfer.TransferTypelessData(m_Typeless, nullptr);
            TRANSFER_WITH_META(m_Hidden, kNoIndexMetaFlag);
        }
    };

    // Opens the root by hand because its type name comes from the caller and not from traits. The
    // nodes keep pointers into object, so it has to outlive any use of m_DirectPtr.
    template<class T>
    void BuildTree(T& object, const char* className, TypeTree& tree, int flags = 0)
    {
        TypeTreeBuildTransfer transfer(tree, flags, &object, sizeof(T));
        transfer.BeginTransfer("Base", className, &object, 0);
        object.Transfer(transfer);
        transfer.EndTransfer();
    }

    // The index must be below the number of children, as std::advance does not check for the end.
    // In an array node, 0 is "size" and 1 is the element.
    const TypeTree& Child(const TypeTree& node, size_t index)
    {
        TypeTree::TypeTreeList::const_iterator i = node.m_Children.begin();
        std::advance(i, index);
        return *i;
    }
}

TEST(TypeTreeBuild, ReferenceFieldLayoutAndIndices)
{
    ComponentLike object;
    TypeTree tree;
    BuildTree(object, "Component", tree);
    EXPECT_EQ("Base", tree.m_Name);
    EXPECT_EQ("Component", tree.m_Type);
    // Two ids of 4 bytes add up to 8 in m_GameObject, and that 8 is passed on to the root.
    EXPECT_EQ(8, tree.m_ByteSize);
    EXPECT_EQ(0, tree.m_Index);
    EXPECT_EQ(nullptr, tree.m_Father);
    ASSERT_EQ(1u, tree.m_Children.size());
    const TypeTree& reference = Child(tree, 0);
    EXPECT_EQ("m_GameObject", reference.m_Name);
    EXPECT_EQ("PPtr<GameObject>", reference.m_Type);
    EXPECT_EQ(8, reference.m_ByteSize);
    // Numbering runs in walk order: root 0, m_GameObject 1, m_FileID 2, m_PathID 3.
    EXPECT_EQ(1, reference.m_Index);
    EXPECT_EQ(&tree, reference.m_Father);
    EXPECT_EQ(0, reference.m_ByteOffset);
    ASSERT_EQ(2u, reference.m_Children.size());
    const char* names[] = { "m_FileID", "m_PathID" };
    for (size_t i = 0; i < 2; i++)
    {
        const TypeTree& id = Child(reference, i);
        EXPECT_EQ(names[i], id.m_Name);
        EXPECT_EQ("int", id.m_Type);
        EXPECT_EQ(4, id.m_ByteSize);
        EXPECT_EQ(static_cast<int>(2 + i), id.m_Index);
        EXPECT_EQ(kHideInEditorMask, id.m_MetaFlag);
        // Offsets count from the start of the whole object. They are 0 and 4 here because
        // m_GameObject itself starts at 0.
        EXPECT_EQ(static_cast<int>(4 * i), id.m_ByteOffset);
    }
}

TEST(TypeTreeBuild, StringMakesItsAncestorsVariableAndAligned)
{
    Named object;
    TypeTree tree;
    BuildTree(object, "Named", tree);
    // 4 for m_Count plus a variable string gives -1, and the 4 of m_Weight that follows does not
    // bring a number back.
    EXPECT_EQ(-1, tree.m_ByteSize);
    EXPECT_NE(0, tree.m_MetaFlag & kAnyChildUsesAlignBytesFlag);
    ASSERT_EQ(3u, tree.m_Children.size());
    EXPECT_EQ(4, Child(tree, 0).m_ByteSize);
    const TypeTree& name = Child(tree, 1);
    EXPECT_EQ("string", name.m_Type);
    EXPECT_EQ(-1, name.m_ByteSize);
    // The string node carries only the mark for something aligned below it; the alignment bit
    // itself is on its Array child.
    EXPECT_EQ(kAnyChildUsesAlignBytesFlag, name.m_MetaFlag);
    EXPECT_EQ(static_cast<int>(offsetof(Named, m_Name)), name.m_ByteOffset);
    ASSERT_EQ(1u, name.m_Children.size());
    const TypeTree& array = Child(name, 0);
    EXPECT_EQ("Array", array.m_Name);
    EXPECT_EQ("Array", array.m_Type);
    EXPECT_EQ(1, array.m_IsArray);
    EXPECT_EQ(kAlignBytesFlag, array.m_MetaFlag);
    // Array nodes are begun with a null address, so they have no offset even though the string
    // around them has one.
    EXPECT_EQ(-1, array.m_ByteOffset);
    ASSERT_EQ(2u, array.m_Children.size());
    EXPECT_EQ("size", Child(array, 0).m_Name);
    EXPECT_EQ("int", Child(array, 0).m_Type);
    EXPECT_EQ("data", Child(array, 1).m_Name);
    EXPECT_EQ("char", Child(array, 1).m_Type);
    EXPECT_EQ(1, Child(array, 1).m_ByteSize);
    // The alignment is marked after the array's children exist: they do not inherit it.
    EXPECT_EQ(0, Child(array, 1).m_MetaFlag);
    EXPECT_EQ(4, Child(tree, 2).m_ByteSize);
    // By now the root already has the aligned-below mark from m_Name, so a zero here shows that
    // the mark is not handed down to later siblings.
    EXPECT_EQ(0, Child(tree, 2).m_MetaFlag);
}

TEST(TypeTreeBuild, ContainersTypelessVersionsAndHiddenIndices)
{
    Mixed object;
    TypeTree tree;
    // With this flag, fields marked kNoIndexMetaFlag get index -1; the second build further down
    // omits it for contrast.
    BuildTree(object, "Mixed", tree, kSkipIndexOfHiddenFields);
    EXPECT_EQ(3, tree.m_Version);
    ASSERT_EQ(5u, tree.m_Children.size());
    EXPECT_EQ(kAlignBytesFlag, Child(tree, 0).m_MetaFlag);

    const TypeTree& values = Child(tree, 1);
    EXPECT_EQ("vector", values.m_Type);
    // The path is vector, then its Array node, then child 1, the element. The vector is empty, so
    // the "int" comes from the default-made element.
    EXPECT_EQ("int", Child(Child(values, 0), 1).m_Type);

    const TypeTree& table = Child(tree, 2);
    EXPECT_EQ("map", table.m_Type);
    const TypeTree& pair = Child(Child(table, 0), 1);
    EXPECT_EQ("pair", pair.m_Type);
    // The element pair is fixed at 4 + 4 = 8 bytes, although the map around it is variable.
    EXPECT_EQ(8, pair.m_ByteSize);
    EXPECT_EQ("first", Child(pair, 0).m_Name);
    EXPECT_EQ("float", Child(pair, 1).m_Type);

    const TypeTree& image = Child(tree, 3);
    EXPECT_EQ("m_Image", image.m_Name);
    EXPECT_EQ("TypelessData", image.m_Type);
    // Typeless data is itself the array node, with no separate "Array" child between it and its
    // "size" and "data".
    EXPECT_EQ(1, image.m_IsArray);
    EXPECT_EQ(-1, image.m_ByteSize);
    EXPECT_EQ(kAlignBytesFlag, image.m_MetaFlag);
    EXPECT_EQ("UInt8", Child(image, 1).m_Type);

    const TypeTree& hidden = Child(tree, 4);
    EXPECT_EQ("SInt16", hidden.m_Type);
    EXPECT_EQ(2, hidden.m_ByteSize);
    EXPECT_EQ(-1, hidden.m_Index);

    TypeTree indexed;
    BuildTree(object, "Mixed", indexed);
    EXPECT_NE(-1, Child(indexed, 4).m_Index);
    // The two trees differ in the index of m_Hidden at least, and comparison ignores indices.
    EXPECT_TRUE(IsEqualTypeTree(tree, indexed));
}

// With no child to mark, Align must not put the aligned-below flag on the open node either. The
// size is 0 and not -1, because beginning a node resets it and nothing was added.
TEST(TypeTreeBuild, AlignWithoutChildrenChangesNothing)
{
    TypeTree tree;
    int dummy = 0;
    TypeTreeBuildTransfer transfer(tree, 0, &dummy, sizeof(dummy));
    transfer.BeginTransfer("Base", "Empty", &dummy, 0);
    transfer.Align();
    transfer.EndTransfer();
    EXPECT_EQ(0, tree.m_MetaFlag);
    EXPECT_EQ(0, tree.m_ByteSize);
}

TEST(TypeTree, ComparisonIgnoresIndexOffsetAndOtherMetaBits)
{
    Named object;
    TypeTree a;
    BuildTree(object, "Named", a);
    TypeTree b;
    b = a;
    EXPECT_TRUE(IsEqualTypeTree(a, b));

    // One change to a copied tree and whether the copy should still equal the original. The
    // lambdas capture nothing, so they convert to plain function pointers.
    struct Edit
    {
        void (*change)(TypeTree&);
        bool equal;
    };
    // Most edits touch the first child, m_Count, so they are noticed only if the comparison
    // recurses. Setting its size to 8 leaves the root at -1 in both trees, and removing the last
    // child is likewise caught by the child count, not by the root's size.
    const Edit edits[] = {
        { [](TypeTree& t) { t.m_Children.front().m_Index = 77; }, true },
        { [](TypeTree& t) { t.m_Children.front().m_ByteOffset = 12; }, true },
        { [](TypeTree& t) { t.m_Children.front().m_MetaFlag |= kHideInEditorMask; }, true },
        { [](TypeTree& t) { t.m_Children.front().m_IsArray = 1; }, true },
        { [](TypeTree& t) { t.m_Children.front().m_Version = 2; }, false },
        { [](TypeTree& t) { t.m_Children.front().m_ByteSize = 8; }, false },
        { [](TypeTree& t) { t.m_Children.front().m_Name = "m_Counts"; }, false },
        { [](TypeTree& t) { t.m_Children.front().m_Type = "float"; }, false },
        { [](TypeTree& t) { t.m_Children.front().m_MetaFlag |= kAlignBytesFlag; }, false },
        { [](TypeTree& t) { t.m_Children.pop_back(); }, false },
    };
    for (size_t i = 0; i < sizeof(edits) / sizeof(edits[0]); i++)
    {
        // A fresh copy for each row keeps the edits from adding up.
        TypeTree changed(a);
        edits[i].change(changed);
        EXPECT_EQ(edits[i].equal, IsEqualTypeTree(a, changed)) << "edit " << i;
    }
}

TEST(TypeTree, CopyRelinksChildrenAndKeepsTheReceiversOwnPlace)
{
    Named object;
    TypeTree source;
    BuildTree(object, "Named", source);

    TypeTree holder;
    holder.m_Children.push_back(TypeTree());
    // List nodes do not move, so this reference stays valid while holder keeps the element.
    TypeTree& target = holder.m_Children.back();
    target.m_Father = &holder;
    // 40 differs from the source root's offset of 0, so an assignment that copied the offset would
    // show up.
    target.m_ByteOffset = 40;
    target = source;
    EXPECT_EQ(&holder, target.m_Father);
    EXPECT_EQ(40, target.m_ByteOffset);
    // The source root points at object, but the receiver keeps its own pointer, which was null.
    EXPECT_EQ(nullptr, target.m_DirectPtr);
    EXPECT_TRUE(IsEqualTypeTree(source, target));
    // Checks two levels, because each level's father links are set by a separate assignment call.
    for (const TypeTree& child : target.m_Children)
    {
        EXPECT_EQ(&target, child.m_Father);
        for (const TypeTree& grandChild : child.m_Children)
            EXPECT_EQ(&child, grandChild.m_Father);
    }
    // Copying a subtree of itself into a node is safe.
    TypeTree self(source);
    // The source is a child of the receiver and is destroyed by the time the assignment returns.
    // m_Weight is a leaf, so the result has no children left.
    self = self.m_Children.back();
    EXPECT_EQ("m_Weight", self.m_Name);
    EXPECT_TRUE(self.m_Children.empty());
}

TEST(TypeTree, FindByPathMatchesWholeNames)
{
    Named object;
    TypeTree tree;
    BuildTree(object, "Named", tree);
    const TypeTree* array = FindTypeTreeByPath(tree, "m_Name.Array");
    ASSERT_NE(nullptr, array);
    EXPECT_EQ("Array", array->m_Type);
    const TypeTree* data = FindTypeTreeByPath(tree, "m_Name.Array.data");
    ASSERT_NE(nullptr, data);
    EXPECT_EQ("char", data->m_Type);
    // The first is a prefix of a real name and the second is a prefix in the last component;
    // neither may match.
    EXPECT_EQ(nullptr, FindTypeTreeByPath(tree, "m_Nam"));
    EXPECT_EQ(nullptr, FindTypeTreeByPath(tree, "m_Name.Arr"));
    // A path that fails at its last step gives null, not the deepest node reached.
    EXPECT_EQ(nullptr, FindTypeTreeByPath(tree, "m_Name.Array.missing"));
    // Comparing addresses shows that the lookup returns the node inside the tree and not a copy.
    EXPECT_EQ(&Child(tree, 2), FindTypeTreeByPath(tree, "m_Weight"));
}

TEST(TypeTreeRenames, DuplicatesFollowTheRegistryRules)
{
    ClearRenames();
    std::list<TypeTreeString, stl_allocator<TypeTreeString, kMemTypeTree>> found;
    RegisterFieldRename("Camera", "is ortho graphic", "orthographic");
    RegisterFieldRename("Camera", "is ortho graphic", "orthographic");
    ASSERT_TRUE(GetFieldRenames("Camera", "orthographic", found));
    // Both registrations share one key and one old name, so the set holds a single entry.
    EXPECT_EQ(1u, found.size());
    // The lookup is by new name, so asking with the old one finds nothing.
    EXPECT_FALSE(GetFieldRenames("Camera", "is ortho graphic", found));

    RegisterTypeRenames();
    GetTypeRenames("Generic Mono", found);
    // Three rows share this first name. The count also relies on the table being registered once
    // since the clear, because a second pass would make it six.
    ASSERT_EQ(3u, found.size());
    EXPECT_EQ("GUIStyle", found.front());
    EXPECT_EQ("GUIStyleState", found.back());
    GetTypeRenames("PPtr<FileTexture>", found);
    EXPECT_EQ(2u, found.size());

    ClearRenames();
    // The list still holds two names from the query before, so an empty result also shows that the
    // query clears its output.
    GetTypeRenames("Generic Mono", found);
    EXPECT_TRUE(found.empty());
    EXPECT_FALSE(GetFieldRenames("Camera", "orthographic", found));
}
