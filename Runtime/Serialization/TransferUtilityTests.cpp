#include <gtest/gtest.h>
#include "Tests/Support/StoredBytes.h"
#include "Tests/Support/LogCapture.h"
#include "Runtime/Serialization/SerializationTestObjects.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"

namespace
{
    const TypeTree& TreeChild(const TypeTree& node, size_t index)
    {
        TypeTree::TypeTreeList::const_iterator i = node.m_Children.begin();
        std::advance(i, index);
        return *i;
    }

    int32_t Int32At(const dynamic_array<uint8_t>& bytes, size_t at)
    {
        int32_t value = 0;
        memcpy(&value, bytes.data() + at, 4);
        return value;
    }
}

TEST(WriteObjectToBuffer, EmptiesTheBufferAndHoldsExactlyTheWalksBytes)
{
    TestObjects objects;
    TestScript* script = objects.Create<TestScript>();
    script->m_FieldCount = 3;
    script->m_Fields[0] = 7;
    script->m_Fields[2] = -1;
    dynamic_array<uint8_t> buffer;
    buffer.resize_initialized(100, 0xEE);
    ScopedLogCapture log;
    WriteObjectToBuffer(*script, buffer);
    ASSERT_EQ(12u, buffer.size());
    EXPECT_EQ(7, Int32At(buffer, 0));
    EXPECT_EQ(0, Int32At(buffer, 4));
    EXPECT_EQ(-1, Int32At(buffer, 8));
    EXPECT_EQ("", log.Text());
}

TEST(WriteObjectToBuffer, ReferencesOutsideSerializedFilesAreTheInstanceIDAndZero)
{
    TestObjects objects;
    TestNode* node = objects.Create<TestNode>();
    TestNode* next = objects.Create<TestNode>();
    node->m_Next = next;
    node->m_Weak = PPtr<Object>::FromInstanceID(-4242);
    dynamic_array<uint8_t> buffer;
    WriteObjectToBuffer(*node, buffer);
    // m_Name (4, empty), m_Value (4), m_Next (8), m_Others (4), m_Weak (8), m_Blob (4).
    ASSERT_EQ(32u, buffer.size());
    EXPECT_EQ(next->GetInstanceID(), Int32At(buffer, 8));
    EXPECT_EQ(0, Int32At(buffer, 12));
    EXPECT_EQ(-4242, Int32At(buffer, 20));
    EXPECT_EQ(0, Int32At(buffer, 24));
    // Writing does not resolve an unresolved reference.
    EXPECT_FALSE(node->m_Weak.IsResolved());
}

TEST(ReadObjectFromBuffer, RestoresFieldsWithUnresolvedReferences)
{
    TestObjects objects;
    TestNode* source = objects.Create<TestNode>();
    TestNode* next = objects.Create<TestNode>();
    source->m_Name = "source name";
    source->m_Value = 99;
    source->m_Next = next;
    source->m_Others = { PPtr<Object>(next), PPtr<Object>() };
    const uint8_t blob[] = { 1, 2, 3, 4, 5 };
    source->m_Blob.assign(blob, blob + 5);
    dynamic_array<uint8_t> buffer;
    WriteObjectToBuffer(*source, buffer);

    TestNode* target = objects.Create<TestNode>();
    ScopedLogCapture log;
    ReadObjectFromBuffer(*target, buffer);
    EXPECT_EQ("", log.Text());
    EXPECT_EQ("source name", target->m_Name);
    EXPECT_EQ(99, target->m_Value);
    EXPECT_FALSE(target->m_Next.IsResolved());
    EXPECT_EQ(next, target->m_Next.Resolve());
    ASSERT_EQ(2u, target->m_Others.size());
    // A null reference reads as the word 1 and resolves to null.
    EXPECT_EQ(1u, target->m_Others[1].GetWord());
    EXPECT_EQ(nullptr, target->m_Others[1].Resolve());
    EXPECT_EQ(0u, target->m_Others[1].GetWord());
    EXPECT_EQ(ToBytes(source->m_Blob), ToBytes(target->m_Blob));
}

TEST(CopySerialized, DifferentClassesAreRefusedAndNothingChanges)
{
    Object* texture = CreateObjectFromClassID(28, 0, kMemBaseObject, kCreateObjectDefault);
    Object* mesh = CreateObjectFromClassID(43, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(nullptr, texture);
    ASSERT_NE(nullptr, mesh);
    TestObjects objects;
    objects.Adopt(texture);
    objects.Adopt(mesh);
    {
        ScopedLogCapture log;
        CopySerialized(*texture, *mesh);
        EXPECT_TRUE(log.Contains("Source and Destination Types do not match"));
    }
    TestNode* node = objects.Create<TestNode>();
    TestScript* script = objects.Create<TestScript>();
    node->m_Name = "kept";
    ScopedLogCapture log;
    CopySerialized(*script, *node);
    EXPECT_TRUE(log.Contains("Source and Destination Types do not match"));
    EXPECT_EQ("kept", node->m_Name);
    EXPECT_EQ(-1, node->m_AwakeMode);
}

TEST(CopySerialized, CopiesFieldsAndAwakesAsCreatedByCode)
{
    TestObjects objects;
    TestNode* source = objects.Create<TestNode>();
    TestNode* target = objects.Create<TestNode>();
    source->m_Name = "copy me";
    source->m_Value = 5;
    source->m_Next = target;
    ScopedLogCapture log;
    CopySerialized(*source, *target);
    EXPECT_EQ("", log.Text());
    EXPECT_EQ("copy me", target->m_Name);
    EXPECT_EQ(5, target->m_Value);
    EXPECT_EQ(target, target->m_Next.Resolve());
    EXPECT_EQ(kAwakeCreatedByCode, target->m_AwakeMode);
}

TEST(CopySerialized, PerInstanceLayoutsMustMatch)
{
    TestObjects objects;
    TestScript* source = objects.Create<TestScript>();
    TestScript* sameLayout = objects.Create<TestScript>();
    TestScript* otherLayout = objects.Create<TestScript>();
    source->m_FieldCount = 3;
    source->m_Fields[2] = 33;
    sameLayout->m_FieldCount = 3;
    otherLayout->m_FieldCount = 4;
    {
        ScopedLogCapture log;
        CopySerialized(*source, *otherLayout);
        EXPECT_TRUE(log.Contains("Source and Destination Types do not match"));
        EXPECT_EQ(0, otherLayout->m_Fields[2]);
        EXPECT_EQ(-1, otherLayout->m_AwakeMode);
    }
    ScopedLogCapture log;
    CopySerialized(*source, *sameLayout);
    EXPECT_EQ("", log.Text());
    EXPECT_EQ(33, sameLayout->m_Fields[2]);
    EXPECT_EQ(kAwakeCreatedByCode, sameLayout->m_AwakeMode);
}

TEST(CollectReferencedObjects, FollowsStrongReferencesOnceEach)
{
    TestObjects objects;
    TestNode* a = objects.Create<TestNode>();
    TestNode* b = objects.Create<TestNode>();
    TestNode* c = objects.Create<TestNode>();
    TestNode* weak = objects.Create<TestNode>();
    TestNode* behindWeak = objects.Create<TestNode>();
    a->m_Next = b;
    b->m_Next = a;
    a->m_Others = { PPtr<Object>(c), PPtr<Object>::FromInstanceID(-999998), PPtr<Object>(b) };
    a->m_Weak = weak;
    weak->m_Next = behindWeak;

    InstanceIDSet collected;
    CollectReferencedObjects(*a, collected);
    const InstanceIDSet expected = { a->GetInstanceID(), b->GetInstanceID(), c->GetInstanceID() };
    EXPECT_EQ(expected, collected);
}

TEST(PPtrRemapTransfer, WriteBackStoresTheNewIDUnresolved)
{
    TestObjects objects;
    TestNode* node = objects.Create<TestNode>();
    TestNode* next = objects.Create<TestNode>();
    node->m_Next = next;
    node->m_Others = { PPtr<Object>::FromInstanceID(-30) };
    RemapFunctorTempRemapTable::RemapTable table = { { next->GetInstanceID(), 1234 } };
    RemapFunctorTempRemapTable functor(table);

    PPtrRemapTransfer readOnly(0, &functor, false);
    node->VirtualRedirectTransfer(readOnly);
    EXPECT_TRUE(node->m_Next.IsResolved());
    EXPECT_EQ(next, node->m_Next.Resolve());

    PPtrRemapTransfer writeBack(0, &functor, true);
    node->VirtualRedirectTransfer(writeBack);
    EXPECT_FALSE(node->m_Next.IsResolved());
    EXPECT_EQ(1234u | 1u, node->m_Next.GetWord());
    EXPECT_EQ(1234, node->m_Next.GetInstanceID());
    // IDs outside the table stay, re-stored in their unresolved form.
    EXPECT_EQ(-30, node->m_Others[0].GetInstanceID());
}

TEST(GenerateTypeTree, DescribesTheWalkWithOffsetsIntoTheObject)
{
    TestObjects objects;
    TestNode* node = objects.Create<TestNode>();
    TypeTree tree;
    tree.m_Name = "stale";
    tree.m_Children.push_back(TypeTree());
    GenerateTypeTree(*node, tree);
    EXPECT_EQ("Base", tree.m_Name);
    EXPECT_EQ("TestNode", tree.m_Type);
    EXPECT_EQ(-1, tree.m_ByteSize);
    ASSERT_EQ(6u, tree.m_Children.size());
    const char* names[] = { "m_Name", "m_Value", "m_Next", "m_Others", "m_Weak", "m_Blob" };
    const char* types[] = { "string", "int", "PPtr<Object>", "vector", "PPtr<Object>", "TypelessData" };
    for (size_t i = 0; i < 6; i++)
    {
        EXPECT_EQ(names[i], TreeChild(tree, i).m_Name);
        EXPECT_EQ(types[i], TreeChild(tree, i).m_Type);
    }
    const char* base = reinterpret_cast<const char*>(static_cast<Object*>(node));
    EXPECT_EQ(reinterpret_cast<const char*>(&node->m_Value) - base, TreeChild(tree, 1).m_ByteOffset);
    EXPECT_EQ(&node->m_Value, TreeChild(tree, 1).m_DirectPtr);
    const TypeTree& next = TreeChild(tree, 2);
    EXPECT_EQ(8, next.m_ByteSize);
    EXPECT_EQ(kStrongPPtrMask, next.m_MetaFlag);
    ASSERT_EQ(2u, next.m_Children.size());
    EXPECT_EQ("m_FileID", TreeChild(next, 0).m_Name);
    EXPECT_EQ(kStrongPPtrMask | kHideInEditorMask, TreeChild(next, 1).m_MetaFlag);
    EXPECT_EQ("PPtr<Object>", TreeChild(TreeChild(TreeChild(tree, 3), 0), 1).m_Type);
}

TEST(GenerateTypeTree, EveryRegisteredClassIsBuiltComparedAndCopied)
{
    int built = 0;
    for (int classID = 0; classID < GetClassCount(); classID++)
    {
        const RTTI* rtti = ClassIDToRTTI(classID);
        if (rtti == nullptr || rtti->isAbstract || rtti->factory == nullptr)
            continue;
        Object* first = CreateObjectFromClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
        Object* second = CreateObjectFromClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
        ASSERT_NE(nullptr, first) << classID;
        ASSERT_NE(nullptr, second) << classID;
        TestObjects objects;
        objects.Adopt(first);
        objects.Adopt(second);
        first->Reset();
        second->Reset();

        TypeTree tree;
        GenerateTypeTree(*first, tree);
        EXPECT_EQ("Base", tree.m_Name) << classID;
        EXPECT_EQ(rtti->className, tree.m_Type) << classID;
        EXPECT_EQ(0, tree.m_Index) << classID;

        TypeTree copy;
        copy = tree;
        EXPECT_TRUE(IsEqualTypeTree(tree, copy)) << classID;
        TypeTree other;
        GenerateTypeTree(*second, other);
        EXPECT_TRUE(IsEqualTypeTree(tree, other)) << classID;

        ScopedLogCapture log;
        CopySerialized(*first, *second);
        EXPECT_EQ("", log.Text()) << classID;
        built++;
    }
    EXPECT_GE(built, 100);
}
