/*
 * Checks that animation clips survive being written to bytes and read back, and that packed
 * rotation curves lose no more than their bit widths allow. The input is either stored fixture
 * objects with JSON expectations or clips built in memory by the helpers below. A typical path
 * writes a clip to a buffer, reads the buffer into another clip and compares curves, bindings or
 * allocator state there. Other tests put a clip through the type tree generator and the reference
 * remapper, or call the curve packing functions directly. The last test swaps a callback in the
 * shared message forwarder and puts the original back at its end.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <list>
#include <nlohmann/json.hpp>
#include <vector>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/CompressedAnimationCurve.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectModelTestFixture.h"
#include "Tests/Support/SerializedFixtureObjects.h"

namespace
{
    using nlohmann::json;

    // One 9-bit step over [-1, 1]: the coarsest quantisation of a stored quaternion component.
    const float kQuaternionCodeStep = 2.0f / 511.0f;

    // Copies into a std::vector so that byte buffers can be compared with the expected vectors in
    // one EXPECT_EQ, which compares element by element and prints both sides on a mismatch.
    std::vector<uint8_t> Bytes(const dynamic_array<uint8_t>& data)
    {
        return std::vector<uint8_t>(data.begin(), data.end());
    }

    class AnimationClipSerializationTest : public ObjectModelTest
    {
    protected:
        // Gives a clip that has been through AwakeFromLoad before any data reaches it. The stored
        // clip test calls Create itself instead, because there the awake step has to follow the
        // read.
        AnimationClip* NewClip()
        {
            AnimationClip* clip = Create<AnimationClip>();
            clip->AwakeFromLoad(kAwakeFromLoadQueue);
            return clip;
        }

        // Keys are added one by one with AddKey from (time, value) pairs. The slopes are left to
        // whatever the Keyframe constructor sets, so callers should not depend on them.
        static AnimationCurve Curve(std::initializer_list<std::pair<float, float>> keys)
        {
            AnimationCurve curve;
            for (const auto& key : keys)
                curve.AddKey(Keyframe(key.first, key.second));
            return curve;
        }

        // An empty clip read from bytes with m_Compressed set (the byte after the empty name
        // and the animation type).
        AnimationClip* CompressedClip()
        {
            dynamic_array<uint8_t> bytes(kMemTempAlloc);
            // There is no setter in use here for the compressed flag, so it is switched on in the
            // serialized bytes and read back in.
            WriteObjectToBuffer(*NewClip(), bytes);
            EXPECT_EQ(0u, bytes[0]) << "the offset below needs an empty name";
            // An empty name takes four bytes, a length of 0, and the animation type takes the next
            // four, which puts the flag at 4 + 4 = 8. Adding a field ahead of m_Compressed or
            // giving new clips a name would make this line overwrite something else.
            bytes[8] = 1;
            AnimationClip* copy = NewClip();
            ReadObjectFromBuffer(*copy, bytes);
            return copy;
        }

        // Looks at direct children only and returns the first match, or null. The pointer refers
        // to an element inside the node, so it is valid only while that tree lives and its child
        // list is unchanged.
        static const TypeTree* Child(const TypeTree& node, const char* name)
        {
            for (const TypeTree& child : node.m_Children)
            {
                if (child.m_Name == name)
                    return &child;
            }
            return nullptr;
        }
    };

    // Keys go straight into the key array in the order given, with no sorting here, so callers
    // must list them in ascending time.
    QuaternionCurve RotationCurve(std::initializer_list<KeyframeTpl<Quaternionf>> keys)
    {
        QuaternionCurve record;
        record.path = "root";
        for (const KeyframeTpl<Quaternionf>& key : keys)
            record.curve.GetKeys().push_back(key);
        return record;
    }

    // Both slopes default to zero, so a key made without them has equal in and out slopes, which
    // is the case where packing stores one slope per key instead of two.
    KeyframeTpl<Quaternionf> QuatKey(float time, const Quaternionf& value, const Quaternionf& inSlope = Quaternionf(0, 0, 0, 0),
                                     const Quaternionf& outSlope = Quaternionf(0, 0, 0, 0))
    {
        KeyframeTpl<Quaternionf> key;
        key.time = time;
        key.value = value;
        key.inSlope = inSlope;
        key.outSlope = outSlope;
        return key;
    }

    struct VisitedReference
    {
        int32_t instanceID;
        int metaFlags;
    };

    // Logs each reference in visiting order and answers with the ID plus 100. The changed ID makes
    // the write-back visible: a field that held 10 must hold 110 afterwards, while a field that
    // was merely read would still hold 10.
    class RecordingFunctor : public GenerateIDFunctor
    {
    public:
        int32_t GenerateInstanceID(int32_t instanceID, int metaFlags) override
        {
            visited.push_back({ instanceID, metaFlags });
            return instanceID + 100;
        }
        std::vector<VisitedReference> visited;
    };
}

// The generator lays the clips out field by field; the engine reads each and writes the plain
// ones back byte for byte.
TEST_F(AnimationClipSerializationTest, StoredClipsRoundTripDropBadCurvesOrFail)
{
    std::vector<SerializedFixtureObject> objects;
    std::string error;
    ASSERT_TRUE(ReadSerializedFixtureObjects("v9_le_clips", objects, error)) << error;
    int checked = 0;
    for (const SerializedFixtureObject& fixture : objects)
    {
        const std::string& what = fixture.note;
        const json object = json::parse(fixture.entry);
        const json& expected = object["clip"];
        const dynamic_array<uint8_t>& bytes = fixture.bytes;

        // Must exist before the read, since the messages checked below are logged while the clip
        // is loaded. A new capture for each fixture keeps the counts from adding up across clips.
        ScopedLogCapture log;
        AnimationClip* clip = Create<AnimationClip>();
        ReadObjectFromBuffer(*clip, bytes);
        clip->AwakeFromLoad(kAwakeFromLoadQueue);
        const bool corrupt = expected["read"].get<std::string>() == "corrupt";
        EXPECT_EQ(corrupt, log.Contains("is corrupted!")) << what << "\n"
                                                          << log.Text();
        EXPECT_EQ(expected["dropped"].get<int>(), log.Count("is corrupt; the curve is dropped.")) << what;
        // Counted ahead of the early continue, so corrupt fixtures are included in the total
        // checked after the loop.
        checked++;
        if (corrupt)
            continue;

        const std::vector<float> times = expected["rotation_keys"].get<std::vector<float>>();
        // An empty list means the fixture states nothing about rotations. It does not assert that
        // the clip has none.
        if (!times.empty())
        {
            ASSERT_EQ(1u, clip->GetRotationCurves().size()) << what;
            const AnimationCurveQuat& curve = clip->GetRotationCurves()[0].curve;
            ASSERT_EQ(int(times.size()), curve.GetKeyCount()) << what;
            for (size_t i = 0; i < times.size(); i++)
                EXPECT_FLOAT_EQ(times[i], curve.GetKey(int(i)).time) << what << " key " << i;
            if (expected.contains("rotation_values"))
            {
                for (size_t i = 0; i < times.size(); i++)
                {
                    const std::vector<float> value = expected["rotation_values"][i].get<std::vector<float>>();
                    // The components are compared with their signs, so a quaternion returned as
                    // its negation fails even though it stands for the same rotation.
                    for (int c = 0; c < 4; c++)
                        EXPECT_NEAR(value[c], curve.GetKey(int(i)).value[c], kQuaternionCodeStep) << what << " key " << i;
                }
            }
        }
        if (expected.contains("length"))
        {
            EXPECT_FLOAT_EQ(expected["length"].get<float>(), clip->GetLength()) << what;
        }
        if (expected.contains("index_last"))
        {
            // The array is fixed in size, so its last element is right only if the whole array
            // before it was read at the right width and alignment.
            const ClipMuscleConstant* muscle = clip->GetMuscleClip();
            ASSERT_NE(nullptr, muscle) << what;
            EXPECT_EQ(expected["index_last"].get<int>(), muscle->m_IndexArray[ClipMuscleConstant::kIndexArraySize - 1]) << what;
        }
        if (expected.contains("stats"))
        {
            AnimationClipStats stats;
            clip->GetStats(stats);
            // The order has to match the order of the "stats" list in the fixture entry, because
            // the two are compared by position and not by name.
            const int got[11] = { stats.size, stats.positionCurves, stats.rotationCurves, stats.scaleCurves, stats.muscleCurves,
                                  stats.genericCurves, stats.pptrCurves, stats.totalCurves, stats.constantCurves,
                                  stats.denseCurves, stats.streamCurves };
            EXPECT_EQ(expected["stats"].get<std::vector<int>>(), std::vector<int>(got, got + 11)) << what;
        }
        AnimationClipStats stats;
        clip->GetStats(stats);
        const vavizav::memory::ChainedAllocator::Block* head = clip->GetClipAllocator().GetHead();
        ASSERT_NE(nullptr, head) << what;
        // The size in the stats can be larger than the object it was read from. In that case the
        // first allocator block must be bounded by the real byte count, so that a small object
        // with a huge stored size does not reserve a huge block. Clips whose size fits skip the
        // check.
        if (size_t(stats.size) > bytes.size())
        {
            EXPECT_LE(head->capacity, bytes.size()) << what << ": a stored size past the object's bytes reserves no more than they";
        }
        // Not each readable clip is expected to reproduce its bytes. One that lost a curve on
        // reading, for example, has less to write than it was read from, so the fixture decides.
        if (expected["round_trip"].get<bool>())
        {
            dynamic_array<uint8_t> written(kMemTempAlloc);
            WriteObjectToBuffer(*clip, written);
            EXPECT_EQ(Bytes(bytes), Bytes(written)) << what;
        }
    }
    // Without a fixed total, an empty or shortened fixture set would let the loop pass with
    // nothing checked. Change the number together with the fixture set.
    EXPECT_EQ(9, checked);
}

TEST_F(AnimationClipSerializationTest, ALoadedAnimatorClipKeepsItsMuscleClipInItsAllocator)
{
    std::vector<SerializedFixtureObject> objects;
    std::string error;
    ASSERT_TRUE(ReadSerializedFixtureObjects("v9_le_clips", objects, error)) << error;
    // The test depends on the second object in the set, so this stops it before the index below
    // could run past the end. Reordering the fixtures breaks the values expected here.
    ASSERT_LT(1u, objects.size());
    const dynamic_array<uint8_t>& bytes = objects[1].bytes;
    AnimationClip* clip = NewClip();
    ReadObjectFromBuffer(*clip, bytes);
    const ClipMuscleConstant* muscle = clip->GetMuscleClip();
    ASSERT_NE(nullptr, muscle);
    EXPECT_TRUE(muscle->m_LoopTime);
    EXPECT_EQ(133, muscle->m_IndexArray[133]);
    ASSERT_EQ(1u, muscle->m_ValueArrayDeltaCount);
    EXPECT_FLOAT_EQ(1.0f, muscle->m_ValueArrayDelta[0].m_Stop);
    ASSERT_NE(nullptr, muscle->m_Clip);
    ASSERT_NE(nullptr, muscle->m_Clip->m_Binding);
    ASSERT_EQ(1u, muscle->m_Clip->m_Binding->m_Count);
    EXPECT_EQ(11u, muscle->m_Clip->m_Binding->m_ValueArray[0].m_ID);
    // The array size is asserted before the last sample is read, since index 5 exists only when
    // there are six samples.
    ASSERT_EQ(6u, muscle->m_Clip->m_DenseClip.m_SampleArraySize);
    EXPECT_FLOAT_EQ(6.0f, muscle->m_Clip->m_DenseClip.m_SampleArray[5]);
    EXPECT_EQ(5u, clip->GetBindingConstant().genericBindings.size());
    EXPECT_EQ(8, clip->GetBindingConstant().genericBindings[2].script);

    // A change drops the muscle clip and frees its blocks.
    clip->ClearCurves();
    // The clip has to be asked again here. The pointer taken earlier referred to memory in the
    // allocator whose blocks are now gone, so it must not be followed after the clear.
    EXPECT_EQ(nullptr, clip->GetMuscleClip());
    EXPECT_EQ(nullptr, clip->GetClipAllocator().GetHead());
    EXPECT_TRUE(clip->GetBindingConstant().genericBindings.empty());
}

TEST_F(AnimationClipSerializationTest, TypeTreeDescribesTheStoredFields)
{
    AnimationClip* clip = NewClip();
    TypeTree tree;
    GenerateTypeTree(*clip, tree);
    EXPECT_EQ("Base", tree.m_Name);
    EXPECT_EQ("AnimationClip", tree.m_Type);
    EXPECT_EQ(4, tree.m_Version);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name.c_str());
    // The order matters as much as the names, because it is the order of the fields in the stored
    // bytes. The tests that patch or read bytes at fixed offsets rely on the first few entries.
    const std::vector<std::string> expected = { "m_Name", "m_AnimationType", "m_Compressed", "m_UseHighQualityCurve", "m_RotationCurves",
                                                "m_CompressedRotationCurves", "m_PositionCurves", "m_ScaleCurves", "m_FloatCurves",
                                                "m_PPtrCurves", "m_SampleRate", "m_WrapMode", "m_Bounds", "m_MuscleClipSize",
                                                "m_MuscleClip", "m_ClipBindingConstant", "m_Events" };
    EXPECT_EQ(expected, names);

    const TypeTree* compressed = Child(tree, "m_Compressed");
    ASSERT_NE(nullptr, compressed);
    EXPECT_EQ("bool", compressed->m_Type);
    EXPECT_EQ(16, compressed->m_MetaFlag & 16);
    // Alignment sits on the second of two adjacent one-byte flags. They take bytes 8 and 9 of a
    // clip with an empty name, and the padding moves the next field to byte 12.
    EXPECT_EQ(kAlignBytesFlag, Child(tree, "m_UseHighQualityCurve")->m_MetaFlag & kAlignBytesFlag);
    EXPECT_EQ(1, Child(tree, "m_Events")->m_MetaFlag & 1);

    // m_RotationCurves / Array / data (QuaternionCurve) / curve (AnimationCurve, version 2) /
    // m_Curve / Array / data (Keyframe) / value (Quaternionf, meta 0x200000).
    const TypeTree& rotationRecord = Child(tree, "m_RotationCurves")->m_Children.front().m_Children.back();
    EXPECT_EQ("QuaternionCurve", rotationRecord.m_Type);
    const TypeTree* curve = Child(rotationRecord, "curve");
    ASSERT_NE(nullptr, curve);
    EXPECT_EQ("AnimationCurve", curve->m_Type);
    EXPECT_EQ(2, curve->m_Version);
    const TypeTree& key = Child(*curve, "m_Curve")->m_Children.front().m_Children.back();
    EXPECT_EQ("Keyframe", key.m_Type);
    const TypeTree* value = Child(key, "value");
    ASSERT_NE(nullptr, value);
    EXPECT_EQ("Quaternionf", value->m_Type);
    EXPECT_EQ(0x200000, value->m_MetaFlag & 0x200000);

    const TypeTree& binding = Child(*Child(tree, "m_ClipBindingConstant"), "genericBindings")->m_Children.front().m_Children.back();
    EXPECT_EQ("GenericBinding", binding.m_Type);
    // This is the size of one element, and it agrees with the 40 extra bytes that two bindings add
    // in the binding test further down.
    EXPECT_EQ(20, binding.m_ByteSize);

    const TypeTree* muscle = Child(tree, "m_MuscleClip");
    EXPECT_EQ("ClipMuscleConstant", muscle->m_Type);
    EXPECT_EQ(2, muscle->m_Version);
    EXPECT_EQ("staticvector", Child(*muscle, "m_IndexArray")->m_Type);
    const TypeTree* offset = Child(*muscle, "m_Clip");
    EXPECT_EQ("OffsetPtr", offset->m_Type);
    ASSERT_EQ(1u, offset->m_Children.size());
    EXPECT_EQ("data", offset->m_Children.front().m_Name);
    EXPECT_EQ("Clip", offset->m_Children.front().m_Type);
    EXPECT_EQ(nullptr, clip->GetClipAllocator().GetHead()) << "describing the clip allocates nothing";

    std::list<TypeTreeString, stl_allocator<TypeTreeString, kMemTypeTree>> oldNames;
    // The field has one registered rename, which is what ties data stored under the other name to
    // m_Compressed.
    ASSERT_TRUE(GetFieldRenames("AnimationClip", "m_Compressed", oldNames));
    ASSERT_EQ(1u, oldNames.size());
    EXPECT_EQ("m_UseCompression", oldNames.front());
}

TEST_F(AnimationClipSerializationTest, RotationsPackTimesValuesAndSlopes)
{
    // One input curve with what packing should make of it. An empty timeData or valueData means
    // the bytes are not compared for that case, not that they must be empty.
    struct Case
    {
        const char* what;
        std::vector<KeyframeTpl<Quaternionf>> keys;
        uint8_t timeBits;
        std::vector<uint8_t> timeData;
        std::vector<uint8_t> valueData;
        uint32_t slopeCount;
    };
    // With this value in y and w the squares add up to 1. The packed form leaves one component out
    // and rebuilds it from unit length, so the input quaternions have to be normalized.
    const float half = std::sqrt(0.5f);
    const Quaternionf identity(0, 0, 0, 1);
    const Quaternionf slope(0.5f, 0, 0, 0);
    const Case cases[] = {
        { "no keys", {}, 0, {}, {}, 0 },
        { "one key at 0", { QuatKey(0, identity) }, 0, {}, { 0xFB, 0xF7, 0xDF, 0x7F }, 4 },
        { "0, 0.5, 1", { QuatKey(0, identity), QuatKey(0.5f, identity), QuatKey(1, identity) }, 6, { 0x80, 0x2C, 0x03 }, {}, 12 },
        { "equal slopes", { QuatKey(0, identity, slope, slope), QuatKey(1, Quaternionf(0, half, 0, half), slope, slope) }, 7, {}, {}, 8 },
        { "one differing slope", { QuatKey(0, identity, slope, slope), QuatKey(1, identity, slope, Quaternionf(0, 0, 0, 0)) }, 7, {}, {}, 16 },
    };
    for (const Case& c : cases)
    {
        QuaternionCurve record;
        record.path = c.what;
        for (const KeyframeTpl<Quaternionf>& key : c.keys)
            record.curve.GetKeys().push_back(key);
        // The two modes get different values so that swapping them on the way in or out would
        // show.
        record.curve.SetPreInfinityInternal(0);
        record.curve.SetPostInfinityInternal(1);
        CompressedAnimationCurve packed;
        CompressedAnimationCurve::CompressQuatCurve(packed, record);
        EXPECT_EQ(c.keys.size(), packed.m_Times.m_NumItems) << c.what;
        // The value vector counts whole quaternions, one per key, whereas the slope vector checked
        // below counts single components. Both conventions matter when the counts are compared
        // during unpacking.
        EXPECT_EQ(c.keys.size(), packed.m_Values.m_NumItems) << c.what;
        EXPECT_EQ(c.timeBits, packed.m_Times.m_BitSize) << c.what;
        if (!c.timeData.empty())
        {
            EXPECT_EQ(c.timeData, Bytes(packed.m_Times.m_Data)) << c.what;
        }
        if (!c.valueData.empty())
        {
            EXPECT_EQ(c.valueData, Bytes(packed.m_Values.m_Data)) << c.what;
        }
        EXPECT_EQ(c.slopeCount, packed.m_Slopes.m_NumItems) << c.what;

        QuaternionCurve back;
        ASSERT_TRUE(CompressedAnimationCurve::DecompressQuatCurve(packed, back)) << c.what;
        EXPECT_EQ(record.path, back.path);
        EXPECT_EQ(0, back.curve.GetPreInfinityInternal()) << c.what;
        EXPECT_EQ(1, back.curve.GetPostInfinityInternal()) << c.what;
        ASSERT_EQ(int(c.keys.size()), back.curve.GetKeyCount()) << c.what;
        for (size_t i = 0; i < c.keys.size(); i++)
        {
            const KeyframeTpl<Quaternionf>& key = back.curve.GetKey(int(i));
            EXPECT_FLOAT_EQ(c.keys[i].time, key.time) << c.what;
            for (int k = 0; k < 4; k++)
            {
                // One step of the narrowest stored component is allowed. The component rebuilt
                // from the others carries their errors, and it has to stay within the same bound.
                EXPECT_NEAR(c.keys[i].value[k], key.value[k], kQuaternionCodeStep) << c.what << " key " << i;
                // Six bits over the slopes' range.
                EXPECT_NEAR(c.keys[i].inSlope[k], key.inSlope[k], 0.5f / 63.0f) << c.what << " key " << i;
                EXPECT_NEAR(c.keys[i].outSlope[k], key.outSlope[k], 0.5f / 63.0f) << c.what << " key " << i;
            }
        }
    }
}

TEST_F(AnimationClipSerializationTest, ANegativeRotationKeepsItsSign)
{
    QuaternionCurve record = RotationCurve({ QuatKey(0, Quaternionf(0, 0, 0, -1)) });
    CompressedAnimationCurve packed;
    CompressedAnimationCurve::CompressQuatCurve(packed, record);
    ASSERT_EQ(4u, packed.m_Values.m_Data.size());
    // The low two bits name the component left out, 3 for w, and the next bit is its sign: 3 + 4 =
    // 7. The sign has to be stored because w is rebuilt as a square root, which is never negative.
    EXPECT_EQ(7, packed.m_Values.m_Data[0] & 7);
    QuaternionCurve back;
    ASSERT_TRUE(CompressedAnimationCurve::DecompressQuatCurve(packed, back));
    // The tolerance can be far tighter than a code step because w is rebuilt, not stored. An error
    // of 0.002 in a component near zero moves the root by about half its square, or 0.000002.
    EXPECT_NEAR(-1.0f, back.curve.GetKey(0).value.w, 1e-5f);
    EXPECT_NEAR(0.0f, back.curve.GetKey(0).value.x, kQuaternionCodeStep);
}

TEST_F(AnimationClipSerializationTest, DecompressingRefusesDisagreeingVectorsAndClampsTheRoot)
{
    // Two keys with equal slopes pack into 2 times, 2 values in 8 bytes, and 8 slope components.
    // Each block below copies this curve and disturbs it, so a refusal can be traced to that
    // change.
    QuaternionCurve record = RotationCurve({ QuatKey(0, Quaternionf(0, 0, 0, 1)), QuatKey(1, Quaternionf(0, 0, 0, 1)) });
    CompressedAnimationCurve good;
    CompressedAnimationCurve::CompressQuatCurve(good, record);
    QuaternionCurve back;

    CompressedAnimationCurve fewValues = good;
    fewValues.m_Values.m_NumItems = 1;
    EXPECT_FALSE(CompressedAnimationCurve::DecompressQuatCurve(fewValues, back));
    // A refused curve leaves no keys behind in the output, which started out empty.
    EXPECT_EQ(0, back.curve.GetKeyCount());

    CompressedAnimationCurve shortValueData = good;
    // Two values need 2 * 4 = 8 bytes, so 7 cuts the last one short while the item count still
    // claims two.
    shortValueData.m_Values.m_Data.resize_uninitialized(7);
    EXPECT_FALSE(CompressedAnimationCurve::DecompressQuatCurve(shortValueData, back));

    CompressedAnimationCurve oddSlopes = good;
    // With two keys the slope count can be 8, shared by both sides, or 16, separate. Six fits
    // neither.
    oddSlopes.m_Slopes.m_NumItems = 6;
    EXPECT_FALSE(CompressedAnimationCurve::DecompressQuatCurve(oddSlopes, back));

    // Times claiming far more keys than the values hold are refused before anything is sized.
    CompressedAnimationCurve manyTimes = good;
    manyTimes.m_Times.m_NumItems = 0x7FFFFFFF;
    // At a width of 0 bits any number of times needs no data, so a check on the byte length alone
    // would let this count through. It has to be compared with the number of values.
    manyTimes.m_Times.m_BitSize = 0;
    EXPECT_FALSE(CompressedAnimationCurve::DecompressQuatCurve(manyTimes, back));

    // Three stored components at their largest: 1 - sum of squares is -2; the root is 0, not NaN.
    CompressedAnimationCurve overfull = good;
    // The low 3 bits hold 3, which leaves w out with a positive sign. Above them sit x in 9 bits
    // and y and z in 10 bits each, 32 bits in total, and a full code of 511 or 1023 unpacks to 1.
    const uint32_t word = 3u | (511u << 3) | (1023u << 12) | (1023u << 22);
    for (int i = 0; i < 2; i++)
        memcpy(overfull.m_Values.m_Data.data() + 4 * i, &word, 4);
    ASSERT_TRUE(CompressedAnimationCurve::DecompressQuatCurve(overfull, back));
    EXPECT_EQ(0.0f, back.curve.GetKey(0).value.w);
    EXPECT_FLOAT_EQ(1.0f, back.curve.GetKey(0).value.x);
}

TEST_F(AnimationClipSerializationTest, CompressedWritesLogNegativeTimesOncePerWriteAndStoreNoPlainRotations)
{
    AnimationClip* clip = CompressedClip();
    ASSERT_TRUE(clip->GetCompressed());
    // The second curve has a negative key too, so that a message logged per curve would show up as
    // four instead of two.
    clip->GetRotationCurves().push_back(RotationCurve({ QuatKey(-1, Quaternionf(0, 0, 0, 1)), QuatKey(1, Quaternionf(0, 0, 0, 1)) }));
    clip->GetRotationCurves().push_back(RotationCurve({ QuatKey(-1, Quaternionf(0, 0, 0, 1)) }));

    ScopedLogCapture log;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBuffer(*clip, bytes);
    WriteObjectToBuffer(*clip, bytes);
    EXPECT_EQ(2, log.Count("contains negative time keys")) << "two curves from -1, two writes: one message each";
    // The two spaces after "Clip" are where the clip's empty name goes.
    EXPECT_TRUE(log.Contains("Animation Clip  contains negative time keys. This may cause your animation to look wrong, as negative "
                             "time keys are not supported in compressed animation clips!"));

    // Empty name, type, two flags and align: then the plain list (empty), then the compressed one.
    int32_t plainCount = -1, compressedCount = -1;
    // The offset is 4 bytes of name length, 4 of type, 2 of flags and 2 of padding, 12 in all. The
    // plain list is then just its count of 0, so the compressed count follows at 16.
    memcpy(&plainCount, bytes.data() + 12, 4);
    memcpy(&compressedCount, bytes.data() + 16, 4);
    EXPECT_EQ(0, plainCount);
    EXPECT_EQ(2, compressedCount);

    AnimationClip* back = NewClip();
    ReadObjectFromBuffer(*back, bytes);
    // The curves were stored in the compressed list but come back through the ordinary rotation
    // curves, because reading unpacks them.
    ASSERT_EQ(2u, back->GetRotationCurves().size());
    const AnimationCurveQuat& shifted = back->GetRotationCurves()[0].curve;
    ASSERT_EQ(2, shifted.GetKeyCount());
    EXPECT_FLOAT_EQ(0.0f, shifted.GetKey(0).time) << "negative times read back shifted";
    // The first key lands on 0 and the gap between the keys is kept, so times -1 and 1 become 0
    // and 2.
    EXPECT_FLOAT_EQ(2.0f, shifted.GetKey(1).time);
}

TEST_F(AnimationClipSerializationTest, EachGenericBindingTakesTwentyBytes)
{
    AnimationClip* clip = NewClip();
    dynamic_array<uint8_t> without(kMemTempAlloc), with(kMemTempAlloc);
    WriteObjectToBuffer(*clip, without);
    // The fields of this binding all differ, so two of them exchanged between writing and reading
    // would be noticed.
    clip->GetBindingConstant().genericBindings.push_back({ 0x11223344, 2, 8, kClassID_Transform, 3, 1 });
    clip->GetBindingConstant().genericBindings.push_back({ 5, 6, 0, 114, 0, 0 });
    WriteObjectToBuffer(*clip, with);
    ASSERT_EQ(without.size() + 40, with.size());

    AnimationClip* back = NewClip();
    ReadObjectFromBuffer(*back, with);
    const auto& bindings = back->GetBindingConstant().genericBindings;
    ASSERT_EQ(2u, bindings.size());
    EXPECT_EQ(0x11223344u, bindings[0].path);
    EXPECT_EQ(2u, bindings[0].attribute);
    EXPECT_EQ(8, bindings[0].script);
    EXPECT_EQ(kClassID_Transform, bindings[0].classID);
    EXPECT_EQ(3, bindings[0].customType);
    EXPECT_EQ(1, bindings[0].isPPtrCurve);
    EXPECT_EQ(114, bindings[1].classID);
}

TEST_F(AnimationClipSerializationTest, RemapVisitsEveryReferenceInFieldOrder)
{
    AnimationClip* clip = NewClip();
    FloatCurve floatRecord;
    floatRecord.script = 2;
    // Each reference in this test gets its own ID, so the recorded list shows exactly which field
    // was visited when.
    clip->GetFloatCurves().push_back(floatRecord);
    PPtrCurve pptr;
    pptr.script = 8;
    pptr.curve.push_back({ 0.0f, 10 });
    pptr.curve.push_back({ 0.5f, 12 });
    pptr.curve.push_back({ 1.0f, 14 });
    clip->GetPPtrCurves().push_back(pptr);
    clip->GetBindingConstant().genericBindings.push_back({ 1, 2, 20, 114, 0, 0 });
    clip->GetBindingConstant().pptrCurveMapping.push_back(22);
    AnimationEvent event;
    event.objectReferenceParameter = 24;
    clip->AddEvent(event);

    RecordingFunctor functor;
    PPtrRemapTransfer transfer(0, &functor, true);
    clip->VirtualRedirectTransfer(transfer);
    // The float curve's script comes first, then the three keys of the object curve ahead of its
    // own script 8, then the binding's script, the curve mapping and the event. Moving a field in
    // the transfer code changes this list.
    const std::vector<int32_t> expectedIDs = { 2, 10, 12, 14, 8, 20, 22, 24 };
    // The two zeros belong to the binding constant, 20 and 22, whose references are passed without
    // the lowest flag bit. The other references carry it.
    const std::vector<int> expectedFlags = { 1, 1, 1, 1, 1, 0, 0, 1 };
    std::vector<int32_t> ids;
    std::vector<int> flags;
    for (const VisitedReference& visit : functor.visited)
    {
        ids.push_back(visit.instanceID);
        flags.push_back(visit.metaFlags & 1);
    }
    EXPECT_EQ(expectedIDs, ids);
    EXPECT_EQ(expectedFlags, flags);
    EXPECT_EQ(110, clip->GetPPtrCurves()[0].curve[0].value) << "written back";
    EXPECT_EQ(108, clip->GetPPtrCurves()[0].script);
    EXPECT_EQ(120, clip->GetBindingConstant().genericBindings[0].script);
    EXPECT_EQ(124, clip->GetEvents()[0].objectReferenceParameter);
}

TEST_F(AnimationClipSerializationTest, ReadingSizesRecordArraysExactly)
{
    AnimationClip* source = NewClip();
    for (const char* attribute : { "a", "b", "c" })
    {
        const AnimationCurve curve = Curve({ { 0.0f, 1.0f }, { 1.0f, 2.0f } });
        // Three attributes on a renderer give three separate float curves, in the order they were
        // set.
        source->SetCurve("body", kClassID_Renderer, 0, attribute, &curve);
    }
    dynamic_array<uint8_t> threeFloats(kMemTempAlloc), empty(kMemTempAlloc);
    WriteObjectToBuffer(*source, threeFloats);
    WriteObjectToBuffer(*NewClip(), empty);

    AnimationClip* clip = NewClip();
    ReadObjectFromBuffer(*clip, threeFloats);
    ASSERT_EQ(3u, clip->GetFloatCurves().size());
    // Capacity equal to the size shows that the array was sized once from the stored count and not
    // grown step by step, which could leave spare room.
    EXPECT_EQ(3u, clip->GetFloatCurves().capacity());
    EXPECT_EQ("c", clip->GetFloatCurves()[2].attribute);
    EXPECT_EQ(0u, clip->GetFloatCurves()[0].hash) << "new records have no hash";
    EXPECT_EQ(2, clip->GetFloatCurves()[1].curve.GetKeyCount());

    // The hash is not part of the stored data, so this mark survives the second read only if the
    // existing record is filled in place and not replaced by a new one.
    clip->GetFloatCurves()[0].hash = 77;
    ReadObjectFromBuffer(*clip, threeFloats);
    EXPECT_EQ(77u, clip->GetFloatCurves()[0].hash) << "a record read in place keeps its hash";

    ReadObjectFromBuffer(*clip, empty);
    EXPECT_TRUE(clip->GetFloatCurves().empty());
    EXPECT_EQ(0u, clip->GetFloatCurves().capacity()) << "a stored count of 0 frees the storage";
}

TEST_F(AnimationClipSerializationTest, UsersHearOfChangesLastFirst)
{
    // Record in the animator's place.
    MessageForwarder& forwarder = const_cast<MessageForwarder&>(*GetMessageHandler().GetForwarder(kClassID_Animator));
    // The original callback is kept because the forwarder is shared beyond this test. The null
    // check comes before the replacement, so a failure there leaves the handler as it was.
    const MessageCallback original = forwarder.GetHandler(kOnDidModifyMotion.messageID);
    ASSERT_NE(nullptr, original);
    // The list is static because the callback is a plain function pointer: a lambda converted to
    // one cannot capture locals. Being static it outlives the test body, hence the clear before
    // use.
    static std::vector<Object*> told;
    told.clear();
    forwarder.RegisterMessageCallback(
        kOnDidModifyMotion.messageID, [](Object* receiver, int, MessageData*) { told.push_back(receiver); }, 0);

    AnimationClip* clip = NewClip();
    Object* first = CreateObjectFromClassID(kClassID_Animator, 0, kMemBaseObject, kCreateObjectDefault);
    Object* second = CreateObjectFromClassID(kClassID_Animator, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(nullptr, second);
    UserList firstUser(first), secondUser(second);
    clip->AddUser(firstUser);
    clip->AddUser(secondUser);
    const AnimationCurve curve = Curve({ { 0.0f, 1.0f } });
    clip->SetCurve("", kClassID_Transform, 0, "localRotation.q", &curve);
    // A single SetCurve tells each user once, and the one added last hears first.
    EXPECT_EQ(std::vector<Object*>({ second, first }), told);

    told.clear();
    // Both calls act on the clip itself, yet the list must stay empty: changing the sample rate or
    // fixing quaternion continuity does not count as a modified motion for the users.
    clip->SetSampleRate(24.0f);
    clip->EnsureQuaternionContinuity();
    EXPECT_TRUE(told.empty()) << "neither tells the users";
    forwarder.RegisterMessageCallback(kOnDidModifyMotion.messageID, original, 0);
}
