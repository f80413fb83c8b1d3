/*
 * Checks avatar constants by sending them through storage and back: fixtures are read and compared
 * with the manifest that describes them, then written again and compared byte for byte where the
 * manifest asks for it. Read is the common way in; it runs ReadAvatarConstant over a byte array
 * and leaves the result in the caller's allocator, which must therefore outlive the constant.
 * ExpectSameConstant compares two constants by what their pointers lead to, so a constant can be
 * checked against a byte copy or a placed blob at another address.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>
#include "Runtime/Animator/vavizav/AvatarConstant.h"
#include "Runtime/Animator/vavizav/ConstantBlob.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Tests/Support/FieldTransfer.h"
#include "Tests/Support/FixtureFolders.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/StoredBytes.h"
#include "Tests/Support/VavizavChecks.h"

using namespace vavizav;
using namespace vavizav::animation;
using vavizav::math::xform;
using VavizavChecks::Identical;

namespace
{
    using nlohmann::json;

    // Parses the file afresh on each call. If it cannot be opened, the expectation first reports
    // the folder, and the parse of the empty stream then throws, which ends the test.
    json Manifest()
    {
        std::ifstream in(AvatarConstantFixtureFolder() + "/manifest.json");
        EXPECT_TRUE(in.good()) << AvatarConstantFixtureFolder();
        return json::parse(in);
    }

    // Finds one avatar entry by name and returns a copy, since the manifest it came from is local.
    // An unknown name records a failure and gives a null json, on which the callers' get for a
    // string throws.
    json FixtureCase(const char* name)
    {
        const json manifest = Manifest();
        for (const json& entry : manifest["avatars"])
        {
            if (entry["name"] == name)
                return entry;
        }
        ADD_FAILURE() << name;
        return json();
    }

    // Returns the constant, null when refused; consumed is how far the read went.
    AvatarConstant* Read(const dynamic_array<uint8_t>& bytes, memory::ChainedAllocator& allocator, size_t* consumed = nullptr)
    {
        // The read runs over a copy, so the caller's bytes stay as they were for later comparison.
        // The copy, the reader and the transfer end with this function; the constant does not, as
        // it lives in the allocator.
        dynamic_array<uint8_t> in(kMemTempAlloc);
        in.assign(bytes.begin(), bytes.end());
        MemoryCacheReader source(in);
        BinaryReadTransfer transfer(0);
        transfer.GetCachedReader().InitRead(source, 0, in.size());
        AvatarConstant* constant = ReadAvatarConstant(transfer, allocator);
        // Asked for after a refused read as well, so consumed is set even when the result is null.
        const size_t end = transfer.GetCachedReader().End();
        if (consumed != nullptr)
            *consumed = end;
        return constant;
    }

    // Compares the elements as raw bytes, which is stricter than comparing floats: 0.0 and -0.0
    // count as different. One count serves both arrays, so both must hold at least that many
    // elements.
    template<class T>
    bool SameArray(uint32_t count, const OffsetPtr<T>& a, const OffsetPtr<T>& b)
    {
        // With no elements there is nothing to compare but whether both pointers are null or both
        // are set.
        if (count == 0)
            return a.IsNull() == b.IsNull();
        return !a.IsNull() && !b.IsNull() && memcmp(static_cast<const void*>(a.Get()), static_cast<const void*>(b.Get()), sizeof(T) * count) == 0;
    }

    bool SameSkeleton(const OffsetPtr<skeleton::Skeleton>& a, const OffsetPtr<skeleton::Skeleton>& b)
    {
        // Two null skeletons are the same, but a null one differs from an empty one.
        if (a.IsNull() || b.IsNull())
            return a.IsNull() == b.IsNull();
        // The counts are compared first, and && stops at a difference, so the array comparisons
        // never run past the shorter side.
        return a->m_Count == b->m_Count && a->m_AxesCount == b->m_AxesCount && SameArray(a->m_Count, a->m_Node, b->m_Node) &&
               SameArray(a->m_Count, a->m_ID, b->m_ID) && SameArray(a->m_AxesCount, a->m_AxesArray, b->m_AxesArray);
    }

    // Works as SameSkeleton does: null equals null, a null pose differs from one with no entries,
    // and the counts must agree before the entries are read.
    bool SamePose(const OffsetPtr<skeleton::SkeletonPose>& a, const OffsetPtr<skeleton::SkeletonPose>& b)
    {
        if (a.IsNull() || b.IsNull())
            return a.IsNull() == b.IsNull();
        return a->m_Count == b->m_Count && SameArray(a->m_Count, a->m_X, b->m_X);
    }

    // Every field of both, followed through every pointer.
    void ExpectSameConstant(const AvatarConstant& a, const AvatarConstant& b)
    {
        EXPECT_TRUE(SameSkeleton(a.m_AvatarSkeleton, b.m_AvatarSkeleton));
        EXPECT_TRUE(SamePose(a.m_AvatarSkeletonPose, b.m_AvatarSkeletonPose));
        EXPECT_TRUE(SamePose(a.m_DefaultPose, b.m_DefaultPose));
        EXPECT_EQ(a.m_SkeletonNameIDCount, b.m_SkeletonNameIDCount);
        EXPECT_TRUE(SameArray(a.m_SkeletonNameIDCount, a.m_SkeletonNameIDArray, b.m_SkeletonNameIDArray));
        // Fatal on purpose: it leaves this helper before the human of one side is dereferenced
        // while the other is null. The calling test still goes on, with the failure recorded.
        ASSERT_EQ(a.m_Human.IsNull(), b.m_Human.IsNull());
        if (!a.m_Human.IsNull())
        {
            const human::Human& x = *a.m_Human;
            const human::Human& y = *b.m_Human;
            EXPECT_TRUE(Identical(x.m_RootX, y.m_RootX));
            EXPECT_TRUE(SameSkeleton(x.m_Skeleton, y.m_Skeleton));
            EXPECT_TRUE(SamePose(x.m_SkeletonPose, y.m_SkeletonPose));
            // Either both hands are null or all 15 finger indices agree. The null test on one side
            // is enough for the memcmp, because the equality before it has settled the other.
            EXPECT_TRUE(x.m_LeftHand.IsNull() == y.m_LeftHand.IsNull() &&
                        (x.m_LeftHand.IsNull() || memcmp(x.m_LeftHand.Get(), y.m_LeftHand.Get(), sizeof(human::Hand)) == 0));
            EXPECT_TRUE(x.m_RightHand.IsNull() == y.m_RightHand.IsNull() &&
                        (x.m_RightHand.IsNull() || memcmp(x.m_RightHand.Get(), y.m_RightHand.Get(), sizeof(human::Hand)) == 0));
            EXPECT_EQ(x.m_ColliderCount, y.m_ColliderCount);
            EXPECT_TRUE(SameArray(x.m_ColliderCount, x.m_ColliderArray, y.m_ColliderArray));
            // These arrays lie inside the record, so sizeof gives the whole array, 24 entries of 4
            // bytes, and not the size of a pointer.
            EXPECT_EQ(0, memcmp(x.m_HumanBoneIndex, y.m_HumanBoneIndex, sizeof(x.m_HumanBoneIndex)));
            EXPECT_EQ(0, memcmp(x.m_HumanBoneMass, y.m_HumanBoneMass, sizeof(x.m_HumanBoneMass)));
            EXPECT_EQ(0, memcmp(x.m_ColliderIndex, y.m_ColliderIndex, sizeof(x.m_ColliderIndex)));
            EXPECT_EQ(x.m_Scale, y.m_Scale);
            EXPECT_EQ(x.m_HasLeftHand, y.m_HasLeftHand);
            EXPECT_EQ(x.m_HasRightHand, y.m_HasRightHand);
        }
        EXPECT_TRUE(SameArray(a.m_HumanSkeletonIndexCount, a.m_HumanSkeletonIndexArray, b.m_HumanSkeletonIndexArray));
        EXPECT_TRUE(SameArray(a.m_HumanSkeletonReverseIndexCount, a.m_HumanSkeletonReverseIndexArray, b.m_HumanSkeletonReverseIndexArray));
        EXPECT_EQ(a.m_RootMotionBoneIndex, b.m_RootMotionBoneIndex);
        EXPECT_TRUE(Identical(a.m_RootMotionBoneX, b.m_RootMotionBoneX));
        EXPECT_TRUE(SameSkeleton(a.m_RootMotionSkeleton, b.m_RootMotionSkeleton));
        EXPECT_TRUE(SamePose(a.m_RootMotionSkeletonPose, b.m_RootMotionSkeletonPose));
        EXPECT_TRUE(SameArray(a.m_RootMotionSkeletonIndexCount, a.m_RootMotionSkeletonIndexArray, b.m_RootMotionSkeletonIndexArray));
    }
}

// Pins the values a record has before anything is read into it. They matter beyond construction,
// since a stored staticvector that is too short leaves the remaining entries at these values.
TEST(AvatarConstantTest, NewRecordsHaveTheirNewValues)
{
    const AvatarConstant constant;
    EXPECT_TRUE(constant.m_AvatarSkeleton.IsNull());
    EXPECT_TRUE(constant.m_Human.IsNull());
    EXPECT_TRUE(constant.m_RootMotionSkeletonPose.IsNull());
    EXPECT_EQ(0u, constant.m_SkeletonNameIDCount);
    EXPECT_EQ(0u, constant.m_RootMotionSkeletonIndexCount);
    EXPECT_EQ(-1, constant.m_RootMotionBoneIndex);
    EXPECT_TRUE(Identical(xform(), constant.m_RootMotionBoneX));
    EXPECT_FALSE(constant.IsHuman());

    const human::Human human;
    EXPECT_TRUE(Identical(xform(), human.m_RootX));
    // The last bone index and the first collider index are sampled, the two ends of the
    // constructor's loop.
    EXPECT_EQ(-1, human.m_HumanBoneIndex[23]);
    EXPECT_EQ(-1, human.m_ColliderIndex[0]);
    float total = 0.0f;
    for (float mass : human.m_HumanBoneMass)
        total += mass;
    // Each mass is rounded when it is divided by the total, so the sum is close to 1 but need not
    // equal it.
    EXPECT_NEAR(1.0f, total, 1e-5f);
    // 82.5 is the sum of the default table, so this pins both the first entry, 12, and the
    // division by the total.
    EXPECT_FLOAT_EQ(12.0f / 82.5f, human.m_HumanBoneMass[0]);
    EXPECT_EQ(0.05f, human.m_LegStretch);
    EXPECT_EQ(0.5f, human.m_ForeArmTwist);
    EXPECT_FALSE(human.m_HasLeftHand);
    EXPECT_EQ(-1, human::Hand().m_HandBoneIndex[14]);

    const human::Handle handle;
    EXPECT_EQ(0xffffffffu, handle.m_ParentHumanIndex);
    EXPECT_EQ(1u, human::Collider().m_Type);
    const skeleton::Axes axes;
    EXPECT_EQ(3u, axes.m_Type);
    // The minimum starts at 1 and the maximum at -1 in the components read here, so exchanged
    // defaults would show.
    EXPECT_EQ(1.0f, axes.m_Limit.m_Min.z);
    EXPECT_EQ(-1.0f, axes.m_Limit.m_Max.x);
}

// Runs through the avatars of the manifest and compares each with what its entry says. Optional
// keys choose the extra checks: parents brings those for a generic rig, human_nodes those for a
// human one. An ASSERT that fails ends the whole test, not just the current avatar.
TEST(AvatarConstantTest, StoredConstantsReadAsTheGeneratorWroteThem)
{
    const json manifest = Manifest();
    int checked = 0;
    for (const json& c : manifest["avatars"])
    {
        const std::string name = c["name"].get<std::string>();
        SCOPED_TRACE(name);
        const dynamic_array<uint8_t> bytes = VavizavChecks::ReadAvatarFixture(c["file"].get<std::string>());
        ASSERT_FALSE(bytes.empty());
        memory::ChainedAllocator allocator;
        LogEntryCapture log;
        size_t consumed = 0;
        const AvatarConstant* constant = Read(bytes, allocator, &consumed);
        // Counted before the branch for refused constants, so that these are part of the total at
        // the end.
        checked++;
        if (!c["valid"].get<bool>())
        {
            // The manifest marks this avatar as one that must be refused. There is no constant to
            // look into, so the remaining checks are skipped.
            EXPECT_EQ(nullptr, constant);
            continue;
        }
        ASSERT_NE(nullptr, constant);
        // A read that stops early or runs on would show here even if the fields happened to look
        // right.
        EXPECT_EQ(bytes.size(), consumed);
        EXPECT_EQ(c["human"].get<bool>(), constant->IsHuman());
        // Fatal, because the loop below uses this count to index the manifest's lists.
        ASSERT_EQ(c["nodes"].get<uint32_t>(), constant->m_AvatarSkeleton->m_Count);
        if (c.contains("parents"))
        {
            for (uint32_t i = 0; i < constant->m_AvatarSkeleton->m_Count; i++)
            {
                EXPECT_EQ(c["parents"][i].get<int32_t>(), constant->m_AvatarSkeleton->m_Node[i].m_ParentId) << i;
                EXPECT_EQ(c["ids"][i].get<uint32_t>(), constant->m_AvatarSkeleton->m_ID[i]) << i;
                EXPECT_EQ(c["name_ids"][i].get<uint32_t>(), constant->m_SkeletonNameIDArray[i]) << i;
            }
            EXPECT_EQ(c["root_motion_bone"].get<int32_t>(), constant->m_RootMotionBoneIndex);
            EXPECT_EQ(c["root_motion_y"].get<float>(), constant->m_RootMotionBoneX.t.y);
            const std::vector<int32_t> chain = c["chain"].get<std::vector<int32_t>>();
            ASSERT_EQ(chain.size(), constant->m_RootMotionSkeleton->m_Count);
            for (size_t i = 0; i < chain.size(); i++)
            {
                // The chain is a straight line, each node the child of the one before: node 0 has
                // parent -1, node 1 has 0, node 2 has 1.
                EXPECT_EQ(int32_t(i) - 1, constant->m_RootMotionSkeleton->m_Node[i].m_ParentId);
                // Entry i of the index array leads from chain node i to its node in the full
                // skeleton.
                EXPECT_EQ(chain[i], constant->m_RootMotionSkeletonIndexArray[i]);
            }
            // Stored without a pose: read back as a pose of no entries.
            ASSERT_FALSE(constant->m_RootMotionSkeletonPose.IsNull());
            EXPECT_EQ(0u, constant->m_RootMotionSkeletonPose->m_Count);
            // The generic rig's stored human is a new one with an empty skeleton.
            ASSERT_FALSE(constant->m_Human.IsNull());
            EXPECT_EQ(0u, constant->m_Human->m_Skeleton->m_Count);
            for (int i = 0; i < human::kLastBone; i++)
                EXPECT_EQ(c["masses"][i].get<float>(), constant->m_Human->m_HumanBoneMass[i]) << i;
        }
        if (c.contains("human_nodes"))
        {
            const human::Human& human = *constant->m_Human;
            EXPECT_EQ(c["human_nodes"].get<uint32_t>(), human.m_Skeleton->m_Count);
            // Has to match before element 1 of the axes array is read below.
            ASSERT_EQ(c["axes_count"].get<uint32_t>(), human.m_Skeleton->m_AxesCount);
            EXPECT_EQ(c["axes_type"].get<uint32_t>(), human.m_Skeleton->m_AxesArray[1].m_Type);
            EXPECT_EQ(c["axes_post_y"].get<float>(), human.m_Skeleton->m_AxesArray[1].m_PostQ.y);
            EXPECT_EQ(c["scale"].get<float>(), human.m_Scale);
            EXPECT_TRUE(human.m_HasLeftHand);
            EXPECT_FALSE(human.m_HasRightHand);
            // A short staticvector keeps the new values past the stored ones; a long one's
            // surplus is consumed and dropped.
            const std::vector<int32_t> left = c["left"].get<std::vector<int32_t>>();
            const std::vector<int32_t> right = c["right"].get<std::vector<int32_t>>();
            // The vectors must agree in length too, so the manifest lists all 15 entries,
            // including those the stored hand did not supply.
            EXPECT_EQ(left, std::vector<int32_t>(human.m_LeftHand->m_HandBoneIndex, human.m_LeftHand->m_HandBoneIndex + 15));
            EXPECT_EQ(right, std::vector<int32_t>(human.m_RightHand->m_HandBoneIndex, human.m_RightHand->m_HandBoneIndex + 15));
            ASSERT_EQ(2u, human.m_ColliderCount);
            EXPECT_EQ(1u, human.m_ColliderArray[1].m_Type);
            EXPECT_EQ(c["bones"].get<std::vector<int32_t>>(),
                      std::vector<int32_t>(human.m_HumanBoneIndex, human.m_HumanBoneIndex + human::kLastBone));
        }
        // Not each readable avatar can give its own bytes back: surplus entries dropped on reading
        // are gone when it is written. The manifest says which ones can.
        if (c["round_trip"].get<bool>())
        {
            // The cast is needed because Transfer is a non-const member, the same one for reading
            // and writing.
            EXPECT_EQ(ToBytes(bytes), ToBytes(WriteFields(const_cast<AvatarConstant&>(*constant))));
        }
    }
    // Without this count a manifest with an empty or shortened list would pass unnoticed. It has
    // to change when fixtures are added or removed.
    EXPECT_EQ(17, checked);
}

// Builds a two-node rig without a human, stores it and reads it back. Storage has no null for the
// human, so an empty one comes back, and IsHuman must still say no.
TEST(AvatarConstantTest, AGenericConstantGainsAnEmptyHumanWhenStoredAndStaysGeneric)
{
    memory::ChainedAllocator allocator;
    AvatarConstant* built = transfer::AllocateRecords<AvatarConstant>(allocator, 1);
    built->m_AvatarSkeleton = skeleton::CreateSkeleton(2, 0, allocator);
    // Node 1 hangs from node 0, the one parent it may have besides -1, as a parent's index must be
    // below its child's.
    built->m_AvatarSkeleton->m_Node[1].m_ParentId = 0;
    built->m_AvatarSkeleton->m_ID[1] = 5;
    // Both poses are needed: with two nodes, a missing pose or one of another length would make
    // the read below return null.
    built->m_AvatarSkeletonPose = skeleton::CreateSkeletonPose(built->m_AvatarSkeleton.Get(), allocator);
    built->m_DefaultPose = skeleton::CreateSkeletonPose(built->m_AvatarSkeleton.Get(), allocator);
    // A human rig without fingers: null hands, both flags false.
    const dynamic_array<uint8_t> stored = WriteFields(*built);
    // Writing must leave the source alone: the empty human appears in the stored bytes, not in the
    // constant that was written.
    EXPECT_TRUE(built->m_Human.IsNull());

    // A second allocator keeps the constant read back apart from the built one.
    memory::ChainedAllocator readBack;
    AvatarConstant* read = Read(stored, readBack);
    ASSERT_NE(nullptr, read);
    ASSERT_FALSE(read->m_Human.IsNull());
    EXPECT_FALSE(read->IsHuman());
    EXPECT_EQ(0u, read->m_Human->m_Skeleton->m_Count);
    ASSERT_FALSE(read->m_Human->m_LeftHand.IsNull());
    // The hands come back in the same way as the human, as new records with their indices at -1,
    // although the flags say there are none.
    EXPECT_EQ(-1, read->m_Human->m_LeftHand->m_HandBoneIndex[0]);
    EXPECT_EQ(-1, read->m_Human->m_RightHand->m_HandBoneIndex[14]);
    EXPECT_FALSE(read->m_Human->m_HasLeftHand);
    EXPECT_FALSE(read->m_Human->m_HasRightHand);
    EXPECT_EQ(2u, read->m_DefaultPose->m_Count);
    EXPECT_EQ(5u, read->m_AvatarSkeleton->m_ID[1]);
    // The null human and the empty one that replaced it give the same bytes, so storing again
    // changes nothing further.
    EXPECT_EQ(ToBytes(stored), ToBytes(WriteFields(*read)));
}

// Builds the type tree from an empty constant and looks fields up by path. The null pointers and
// empty arrays do not matter, as the tree must describe the records behind them all the same.
TEST(AvatarConstantTest, TypeTreeNamesTheRecordsAndRenamedOldFields)
{
    AvatarConstant constant;
    TypeTree tree;
    TypeTreeBuildTransfer transfer(tree, 0, &constant, sizeof(constant));
    transfer.Transfer(constant, "m_Avatar");
    EXPECT_EQ("AvatarConstant", tree.m_Type);
    // In these paths data steps through an OffsetPtr to its record, and Array.data steps to the
    // element type of a vector. The path m_Human.data.m_Handles.Array.data therefore ends at the
    // Handle type.
    const struct
    {
        const char* path;
        const char* type;
    } cases[] = {
        { "m_AvatarSkeleton", "OffsetPtr" },
        { "m_AvatarSkeleton.data", "Skeleton" },
        { "m_AvatarSkeleton.data.m_Node.Array.data", "Node" },
        { "m_AvatarSkeleton.data.m_AxesArray.Array.data.m_Limit", "Limit" },
        { "m_AvatarSkeletonPose.data.m_X.Array.data", "xform" },
        { "m_AvatarSkeletonPose.data.m_X.Array.data.q", "float4" },
        { "m_Human.data", "Human" },
        { "m_Human.data.m_LeftHand.data", "Hand" },
        { "m_Human.data.m_LeftHand.data.m_HandBoneIndex", "staticvector" },
        { "m_Human.data.m_Handles.Array.data", "Handle" },
        { "m_Human.data.m_ColliderArray.Array.data", "Collider" },
        { "m_Human.data.m_HumanBoneMass", "staticvector" },
        { "m_Human.data.m_HasRightHand", "bool" },
        { "m_SkeletonNameIDArray", "vector" },
        { "m_SkeletonNameIDArray.Array.data", "unsigned int" },
        { "m_RootMotionBoneIndex", "int" },
        { "m_RootMotionBoneX", "xform" },
    };
    for (const auto& c : cases)
    {
        const TypeTree* node = FindTypeTreeByPath(tree, c.path);
        // Fatal, since the next line dereferences the node; the path in the message tells which
        // row was not found.
        ASSERT_NE(nullptr, node) << c.path;
        EXPECT_EQ(c.type, node->m_Type) << c.path;
    }
    // m_HasRightHand is the last field before the human's Align call, so the flag is recorded on
    // it. The two bools before that point take two bytes, which leaves the next field unaligned
    // without padding.
    EXPECT_NE(0, FindTypeTreeByPath(tree, "m_Human.data.m_HasRightHand")->m_MetaFlag & kAlignBytesFlag);
    // The count is handed to BlobVector together with its array and is not a field of its own in
    // the tree.
    EXPECT_EQ(nullptr, FindTypeTreeByPath(tree, "m_SkeletonNameIDCount"));
}

// Moves a human constant in two ways, as a raw copy of its memory and as a native blob placed in a
// buffer, and expects the same contents and a valid constant after each.
TEST(AvatarConstantTest, AByteCopyResolvesIntoTheCopyAndANativeBlobWorksInPlace)
{
    const dynamic_array<uint8_t> bytes = VavizavChecks::ReadAvatarFixture(FixtureCase("human")["file"].get<std::string>());
    memory::ChainedAllocator allocator;
    // Reserving ahead keeps the constant in a single block. The raw copy below takes just one
    // block, so a pointer into a second one would lead nowhere useful.
    ASSERT_NE(nullptr, allocator.Reserve(64 * 1024));
    const AvatarConstant* constant = Read(bytes, allocator);
    ASSERT_NE(nullptr, constant);
    ASSERT_EQ(nullptr, allocator.GetHead()->next) << "the whole constant in one block";

    // A byte copy of the block: every pointer of the copy lands in the copy.
    const memory::ChainedAllocator::Block* block = allocator.GetHead();
    // The bytes handed out so far, from the start of the block's data to the allocator's cursor.
    const size_t used = size_t(allocator.GetCursor() - block->dataStart);
    std::vector<uint8_t, stl_allocator<uint8_t, kMemTempAlloc>> copyBytes(used + 16);
    // Rounds up to a multiple of 16: an address ending in 0x09 moves on 7 bytes to one ending in
    // 0x10. At most 15 bytes are skipped, which the 16 extra bytes of the buffer cover.
    uint8_t* copyStart = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(copyBytes.data()) + 15) & ~uintptr_t(15));
    memcpy(copyStart, block->dataStart, used);
    // The constant lies as far into the copy as it did into the block.
    const AvatarConstant* copy = reinterpret_cast<const AvatarConstant*>(copyStart + (reinterpret_cast<const uint8_t*>(constant) - block->dataStart));
    const uint8_t* skeletonAt = reinterpret_cast<const uint8_t*>(copy->m_Human->m_Skeleton->m_AxesArray.Get());
    // The offsets are relative, so the copy's pointers must land inside the copy. Comparing
    // contents alone would not show a pointer that still led to the original block.
    EXPECT_TRUE(skeletonAt >= copyStart && skeletonAt < copyStart + used);
    ExpectSameConstant(*constant, *copy);
    EXPECT_TRUE(IsValidAvatarConstant(*copy));

    // Every record's blob size is its size in memory.
    EXPECT_EQ(sizeof(AvatarConstant), BlobSizeTransfer::SizeOf(const_cast<AvatarConstant&>(*constant), -2));
    EXPECT_EQ(sizeof(human::Human), BlobSizeTransfer::SizeOf(*constant->m_Human, -2));
    EXPECT_EQ(sizeof(skeleton::Skeleton), BlobSizeTransfer::SizeOf(*constant->m_AvatarSkeleton, -2));
    EXPECT_EQ(sizeof(skeleton::Axes), BlobSizeTransfer::SizeOf(constant->m_Human->m_Skeleton->m_AxesArray[0], -2));
    EXPECT_EQ(sizeof(human::Collider), BlobSizeTransfer::SizeOf(constant->m_Human->m_ColliderArray[0], -2));

    dynamic_array<uint8_t> blob(kMemTempAlloc);
    ASSERT_TRUE(WriteConstantBlob(const_cast<AvatarConstant&>(*constant), blob, false));
    // The blob begins with the constant itself, laid out as in memory, so offsetof finds its
    // fields. memcpy is used because the byte array need not be aligned for a direct read.
    uint32_t stored = 0;
    memcpy(&stored, blob.data() + offsetof(AvatarConstant, m_SkeletonNameIDCount), 4);
    EXPECT_EQ(constant->m_SkeletonNameIDCount, stored);
    int32_t bone = 0;
    memcpy(&bone, blob.data() + offsetof(AvatarConstant, m_RootMotionBoneIndex), 4);
    EXPECT_EQ(constant->m_RootMotionBoneIndex, bone);

    // The 16 extra bytes leave room for aligning the start of the blob within the buffer.
    std::vector<uint8_t, stl_allocator<uint8_t, kMemTempAlloc>> buffer(blob.size() + 16);
    memory::InPlaceAllocator place(buffer.data(), buffer.size());
    const AvatarConstant* placed = PlaceConstantBlob<AvatarConstant>(blob, place);
    ASSERT_NE(nullptr, placed);
    ExpectSameConstant(*constant, *placed);
    EXPECT_TRUE(placed->IsHuman());
    EXPECT_TRUE(IsValidAvatarConstant(*placed));
}

// Writes the same constant with and without sharing of equal arrays, and checks that sharing saves
// space without changing what is read through the pointers.
TEST(AvatarConstantTest, ReduceCopyStoresARepeatedArrayOnce)
{
    const dynamic_array<uint8_t> bytes = VavizavChecks::ReadAvatarFixture(FixtureCase("generic")["file"].get<std::string>());
    memory::ChainedAllocator allocator;
    AvatarConstant* constant = Read(bytes, allocator);
    ASSERT_NE(nullptr, constant);
    // The generator stores the default pose equal to the reference pose.
    ASSERT_TRUE(SamePose(constant->m_AvatarSkeletonPose, constant->m_DefaultPose));

    dynamic_array<uint8_t> plain(kMemTempAlloc);
    dynamic_array<uint8_t> shared(kMemTempAlloc);
    ASSERT_TRUE(WriteConstantBlob(*constant, plain, false));
    ASSERT_TRUE(WriteConstantBlob(*constant, shared, true));
    // Sharing must save at least four transforms. It is a lower bound, so other repeated arrays
    // may be shared as well without failing the test.
    EXPECT_LE(shared.size() + 4 * sizeof(xform), plain.size());

    std::vector<uint8_t, stl_allocator<uint8_t, kMemTempAlloc>> buffer(shared.size() + 16);
    memory::InPlaceAllocator place(buffer.data(), buffer.size());
    const AvatarConstant* placed = PlaceConstantBlob<AvatarConstant>(shared, place);
    ASSERT_NE(nullptr, placed);
    // Equal addresses, not just equal contents: both poses use one array, so a write through one
    // would change the other.
    EXPECT_EQ(placed->m_AvatarSkeletonPose->m_X.Get(), placed->m_DefaultPose->m_X.Get());
    // The later pose points back to the earlier copy.
    EXPECT_LT(placed->m_DefaultPose->m_X.GetOffset(), 0);
    // Seen through its pointers, the shared form must not differ from the constant it was written
    // from.
    ExpectSameConstant(*constant, *placed);
}
