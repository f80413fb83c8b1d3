/*
 * Checks the value array functions against numbers worked out by hand. A test usually builds a
 * constant from a list of kinds, makes arrays and masks sized by that constant, runs an operation
 * and reads single elements back. With one entry of each stored kind, a section has just element
 * 0, so most expectations index 0. Several tests call operations in sequence on the same output,
 * so a later expectation depends on what the earlier calls left there. The last test instead
 * compares long float sections with a per-element formula.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "Runtime/Animator/vavizav/ConstantBlob.h"
#include "Runtime/Animator/vavizav/ValueArray.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Tests/Support/VavizavChecks.h"

using namespace vavizav;
using vavizav::math::float4;
using VavizavChecks::ExpectNear;

namespace
{
    // One entry of each stored kind: bool, int, float, position, quaternion, scale.
    const uint32_t kEachKind[] = { kBoolType, kIntType, kFloatType, kPositionType, kQuaternionType, kScaleType };

    // Constants, arrays and masks made through the helpers share one allocator that lives as long
    // as the test. Tests therefore keep plain pointers and destroy none of them singly.
    class ValueArrayTest : public ::testing::Test
    {
    protected:
        ~ValueArrayTest() override { m_Allocator.Release(); }

        // The vector is taken by value so that a braced list can be passed. Its storage ends with
        // the call, so the kinds are readable only while the constant is being made.
        ValueArrayConstant* Kinds(std::vector<uint32_t> kinds) { return CreateValueArrayConstant(kinds.data(), uint32_t(kinds.size()), m_Allocator); }
        // The count must match the length of kEachKind. No two of these kinds share storage, so
        // each entry gets slot 0.
        ValueArrayConstant* EachKind() { return CreateValueArrayConstant(kEachKind, 6, m_Allocator); }
        ValueArray* Values(const ValueArrayConstant* constant) { return CreateValueArray(constant, m_Allocator); }
        // A new mask has its flags cleared, so it has to be set before an operation touches
        // anything. The boolean section stays empty even here.
        ValueArrayMask* AllSet(const ValueArrayConstant* constant)
        {
            ValueArrayMask* mask = CreateValueArrayMask(constant, m_Allocator);
            SetValueArrayMask(mask, true);
            return mask;
        }
        // Fills one element of each section.
        ValueArray* Filled(const ValueArrayConstant* constant, int32_t i, float f, const float4& p, const float4& q, const float4& s)
        {
            // The constant needs at least one entry of the int, float, position, quaternion and
            // scale kinds, because element 0 is written without looking at the counts. The boolean
            // keeps its starting false.
            ValueArray* values = Values(constant);
            values->m_IntValues[0] = i;
            values->m_FloatValues[0] = f;
            values->m_PositionValues[0] = p;
            values->m_QuaternionValues[0] = q;
            values->m_ScaleValues[0] = s;
            return values;
        }

        memory::ChainedAllocator m_Allocator;
    };

    // A quarter turn about x, stored as x, y, z, w: the sine and cosine of 45 degrees are both
    // 0.7071. Multiplied by itself it gives a half turn, which the rotation expectations build on.
    const float4 kQuarterX(0.70710677f, 0.0f, 0.0f, 0.70710677f);
}

TEST_F(ValueArrayTest, ConstantsNumberTheirEntriesPerStorage)
{
    const ValueArrayConstant* mixed = Kinds({ 4, 9, 1, 4, 2, 1 });
    std::vector<uint32_t> indices;
    for (uint32_t i = 0; i < mixed->m_Count; i++)
        indices.push_back(mixed->m_ValueArray[i].m_Index);
    // Slots count up per storage, not per entry. Booleans and the trigger share one run, so kinds
    // 4, 9, 4 get 0, 1, 2, and the two floats get 0 and 1. Kind 2 has no storage and stays at 0.
    EXPECT_EQ((std::vector<uint32_t>{ 0, 1, 0, 2, 0, 1 }), indices);
    EXPECT_EQ(0u, mixed->m_ValueArray[0].m_ID);

    // A single kind instead of a pointer selects the overload that gives all entries that kind,
    // here with slots 0, 1 and 2.
    const ValueArrayConstant* uniform = CreateValueArrayConstant(kPositionType, 3, m_Allocator);
    ASSERT_EQ(3u, uniform->m_Count);
    EXPECT_EQ(6u, uniform->m_ValueArray[2].m_Type);
    EXPECT_EQ(2u, uniform->m_ValueArray[2].m_Index);
    EXPECT_EQ(0u, uniform->m_ValueArray[2].m_TypeID);
    const ValueConstant fresh;
    EXPECT_EQ(10u, fresh.m_Type);
    EXPECT_EQ(0u, fresh.m_Index);
    // A count of zero leaves the pointer null, so code that reads entries has to go by the count.
    EXPECT_TRUE(CreateValueArrayConstant(kFloatType, 0, m_Allocator)->m_ValueArray.IsNull());

    // The count may be smaller than the source's: only the first three of six entries are taken,
    // and the last of them is the float.
    ValueArrayConstant* copy = CopyValueArrayConstant(mixed, 3, m_Allocator);
    ASSERT_EQ(3u, copy->m_Count);
    EXPECT_EQ(1u, copy->m_ValueArray[2].m_Type);

    ValueArrayConstant* named = Kinds({ 1, 1, 1 });
    named->m_ValueArray[0].m_ID = 5;
    named->m_ValueArray[1].m_ID = 7;
    named->m_ValueArray[2].m_ID = 7;
    // Ids may repeat. The search runs from the front, so entry 1 hides entry 2.
    EXPECT_EQ(1, FindValueIndex(named, 7));
    EXPECT_EQ(-1, FindValueIndex(named, 8));
    EXPECT_EQ(-1, FindValueIndex(nullptr, 7));

    EXPECT_TRUE(IsValidValueArrayConstant(mixed));
    // Three float entries make a section of three, with slots 0 to 2. Slot 3 is the first one past
    // the end, so the constant is rejected.
    named->m_ValueArray[2].m_Index = 3;
    EXPECT_FALSE(IsValidValueArrayConstant(named));
    EXPECT_FALSE(IsValidValueArrayConstant(nullptr));

    // A separate allocator exercises destroying one constant by itself; destroying null does
    // nothing.
    memory::VavizavAllocator heap;
    ValueArrayConstant* freed = CreateValueArrayConstant(kFloatType, 4, heap);
    DestroyValueArrayConstant(freed, heap);
    DestroyValueArrayConstant(nullptr, heap);
}

TEST_F(ValueArrayTest, ArraysAndMasksStartFromTheirNewValues)
{
    // Ten entries give two booleans (one is the trigger), one int, one float, one position, one
    // quaternion and two scales. Kinds 0 and 5 take no room in any section.
    const ValueArrayConstant* constant = Kinds({ 4, 9, 3, 1, 6, 7, 8, 8, 0, 5 });
    const ValueArray* values = Values(constant);
    EXPECT_EQ(2u, values->m_BoolCount);
    EXPECT_FALSE(values->m_BoolValues[1]);
    EXPECT_EQ(0, values->m_IntValues[0]);
    EXPECT_EQ(0.0f, values->m_FloatValues[0]);
    ExpectNear(float4(0.0f), values->m_PositionValues[0], 0.0f, "position");
    // New values are neutral for their kind: a rotation starts as the identity and a scale as one,
    // since zero would be no valid rotation and would collapse the scale.
    ExpectNear(float4(0.0f, 0.0f, 0.0f, 1.0f), values->m_QuaternionValues[0], 0.0f, "quaternion");
    ASSERT_EQ(2u, values->m_ScaleCount);
    ExpectNear(float4(1.0f), values->m_ScaleValues[1], 0.0f, "scale");
    // A vector section must start on a 16 byte boundary, the size of one float4.
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(values->m_ScaleValues.Get()) % 16);

    const ValueArray* empty = Values(Kinds({ 1 }));
    EXPECT_EQ(0u, empty->m_PositionCount);
    EXPECT_TRUE(empty->m_PositionValues.IsNull());

    const ValueArrayMask* mask = CreateValueArrayMask(constant, m_Allocator);
    // The constant has two booleans, yet the mask has none, so code must not index a mask's
    // boolean section by the array's count.
    EXPECT_EQ(0u, mask->m_BoolCount);
    EXPECT_TRUE(mask->m_BoolValues.IsNull());
    ASSERT_EQ(2u, mask->m_ScaleCount);
    EXPECT_FALSE(mask->m_ScaleValues[1]);
}

TEST_F(ValueArrayTest, StoredFormsNameTheSections)
{
    ValueArray values;
    TypeTree tree;
    // The tree is built from an array with no elements, so the element types must come from the
    // declared types and not from stored values.
    TypeTreeBuildTransfer transfer(tree, 0, &values, sizeof(values));
    transfer.Transfer(values, "m_DefaultValues");
    EXPECT_EQ("ValueArray", tree.m_Type);
    const char* const names[][2] = { { "m_BoolValues", "bool" },   { "m_IntValues", "int" },        { "m_FloatValues", "float" },
                                     { "m_PositionValues", "float4" }, { "m_QuaternionValues", "float4" }, { "m_ScaleValues", "float4" } };
    // Six children rather than twelve: the counts do not appear as nodes of their own. The
    // assertion also keeps the iterator below from running past the end.
    ASSERT_EQ(6u, tree.m_Children.size());
    auto child = tree.m_Children.begin();
    for (const auto& name : names)
    {
        EXPECT_EQ(name[0], child->m_Name);
        EXPECT_EQ("vector", child->m_Type);
        EXPECT_EQ(name[1], FindTypeTreeByPath(*child, "Array.data")->m_Type) << name[0];
        ++child;
    }

    // The blob has the record's own layout: each count, then its pointer.
    const ValueArrayConstant* constant = EachKind();
    ValueArray* filled = Filled(constant, 3, 2.5f, float4(1.0f), kQuarterX, float4(2.0f));
    EXPECT_EQ(sizeof(ValueArray), BlobSizeTransfer::SizeOf(*filled, -2));
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    ASSERT_TRUE(WriteConstantBlob(*filled, blob, false));
    // The placed record and its sections have to fit in this buffer, and it is aligned to 16 for
    // the float4 sections. The buffer must outlive every read through the placed pointer.
    alignas(16) uint8_t buffer[512];
    memory::InPlaceAllocator place(buffer, sizeof(buffer));
    const ValueArray* placed = PlaceConstantBlob<ValueArray>(blob, place);
    ASSERT_NE(nullptr, placed);
    EXPECT_EQ(1u, placed->m_IntCount);
    EXPECT_EQ(3, placed->m_IntValues[0]);
    EXPECT_EQ(2.5f, placed->m_FloatValues[0]);
    ExpectNear(kQuarterX, placed->m_QuaternionValues[0], 0.0f, "placed");
    EXPECT_EQ(sizeof(ValueArrayMask), BlobSizeTransfer::SizeOf(*AllSet(constant), -2));
}

TEST_F(ValueArrayTest, CopiesTakeTheShorterLengthTheMaskAndTheMaps)
{
    const ValueArrayConstant* three = CreateValueArrayConstant(kFloatType, 3, m_Allocator);
    const ValueArrayConstant* two = CreateValueArrayConstant(kFloatType, 2, m_Allocator);
    ValueArray* longer = Values(three);
    ValueArray* shorter = Values(two);
    for (uint32_t i = 0; i < 3; i++)
        longer->m_FloatValues[i] = float(i + 1);
    // Only the common length is copied: 1 and 2 arrive and the third value has no place.
    ValueArrayCopy(longer, shorter);
    EXPECT_EQ(2.0f, shorter->m_FloatValues[1]);
    shorter->m_FloatValues[0] = 9.0f;
    // Copying back writes 9 and 2, and element 2 keeps its 3 because the source ends before it.
    ValueArrayCopy(shorter, longer);
    EXPECT_EQ(9.0f, longer->m_FloatValues[0]);
    EXPECT_EQ(3.0f, longer->m_FloatValues[2]);

    // The mask: booleans are never masked, so they stay.
    const ValueArrayConstant* constant = EachKind();
    ValueArray* source = Filled(constant, 4, 1.5f, float4(2.0f), kQuarterX, float4(3.0f));
    source->m_BoolValues[0] = true;
    ValueArray* destination = Values(constant);
    ValueArrayMask* mask = CreateValueArrayMask(constant, m_Allocator);
    mask->m_FloatValues[0] = true;
    mask->m_ScaleValues[0] = true;
    // Only the float and the scale are flagged. The source's true boolean must not arrive, which
    // shows that the masked copy leaves that section out altogether.
    ValueArrayMaskCopy(source, destination, mask);
    EXPECT_FALSE(destination->m_BoolValues[0]);
    EXPECT_EQ(0, destination->m_IntValues[0]);
    EXPECT_EQ(1.5f, destination->m_FloatValues[0]);
    ExpectNear(float4(0.0f), destination->m_PositionValues[0], 0.0f, "unmasked");
    ExpectNear(float4(3.0f), destination->m_ScaleValues[0], 0.0f, "masked");

    // Maps: -1 and kind mismatches are skipped; kinds 0, 2 and 5 live nowhere.
    const ValueArrayConstant* from = Kinds({ 1, 3, 1, 2 });
    // Entries and slots differ here: source entries 0 and 2 are float slots 0 and 1, and source
    // entry 1 is int slot 0. In the destination, entries 0 and 1 are the floats and entry 2 is the
    // int.
    const ValueArrayConstant* to = Kinds({ 1, 1, 3, 5 });
    ValueArray* fromValues = Values(from);
    fromValues->m_FloatValues[0] = 10.0f;
    fromValues->m_FloatValues[1] = 20.0f;
    fromValues->m_IntValues[0] = 7;
    ValueArray* toValues = Values(to);
    // Indexed by destination entry, holding source entries. Entry 0 takes source 2, which is 20;
    // entry 1 asks for the int and is skipped; entry 2 takes the int 7; entry 3 pairs two kinds
    // without storage.
    const int32_t destinationMap[4] = { 2, 1, 1, 3 };
    ValueArrayCopyByDestinationMap(from, fromValues, to, toValues, destinationMap);
    EXPECT_EQ(20.0f, toValues->m_FloatValues[0]);
    EXPECT_EQ(0.0f, toValues->m_FloatValues[1]) << "an integer is no float";
    EXPECT_EQ(7, toValues->m_IntValues[0]);

    ValueArray* bySource = Values(to);
    // Indexed the other way, by source entry. Source 0 writes its 10 to destination entry 1,
    // source 1 its 7 to entry 2, and source 2 goes nowhere, so float slot 0 keeps its starting 0.
    const int32_t sourceMap[4] = { 1, 2, -1, 3 };
    ValueArrayCopyBySourceMap(from, fromValues, to, bySource, sourceMap);
    EXPECT_EQ(10.0f, bySource->m_FloatValues[1]);
    EXPECT_EQ(7, bySource->m_IntValues[0]);
    EXPECT_EQ(0.0f, bySource->m_FloatValues[0]);
}

TEST_F(ValueArrayTest, MaskOperationsCoverTheFiveMaskedSections)
{
    const ValueArrayConstant* constant = Kinds({ 3, 1, 1, 6, 7, 8 });
    ValueArrayMask* a = CreateValueArrayMask(constant, m_Allocator);
    ValueArrayMask* b = CreateValueArrayMask(constant, m_Allocator);
    a->m_FloatValues[0] = true;
    b->m_FloatValues[1] = true;
    b->m_FloatValues[0] = true;
    // The first mask is both operand and result. Floats {1, 0} and {1, 1} give {1, 0} here, and
    // the following union gives {1, 1}.
    AndValueArrayMask(a, b);
    EXPECT_TRUE(a->m_FloatValues[0]);
    EXPECT_FALSE(a->m_FloatValues[1]);
    OrValueArrayMask(a, b);
    EXPECT_TRUE(a->m_FloatValues[1]);
    // Flags in the other sections were still clear, so inverting sets them while both floats
    // become clear.
    InvertValueArrayMask(a);
    EXPECT_FALSE(a->m_FloatValues[0]);
    EXPECT_TRUE(a->m_IntValues[0]);
    EXPECT_TRUE(a->m_ScaleValues[0]);
    CopyValueArrayMask(a, b);
    EXPECT_FALSE(a->m_ScaleValues[0]);
    EXPECT_TRUE(a->m_FloatValues[1]);
    SetValueArrayMask(a, true);
    EXPECT_TRUE(a->m_PositionValues[0] && a->m_QuaternionValues[0] && a->m_IntValues[0]);
}

TEST_F(ValueArrayTest, BlendWeighsTheInputsAndFillsUpWithTheDefaults)
{
    const ValueArrayConstant* constant = EachKind();
    const ValueArrayMask* mask = AllSet(constant);
    const ValueArray* defaults = Filled(constant, 9, 10.0f, float4(10.0f, 0.0f, 0.0f, 0.0f), math::quatIdentity(), float4(1.0f));
    const ValueArray* a = Filled(constant, 1, 1.0f, float4(1.0f, 2.0f, 0.0f, 0.0f), kQuarterX, float4(2.0f, 3.0f, 1.0f, 1.0f));
    const ValueArray* b = Filled(constant, 2, 3.0f, float4(3.0f, 0.0f, 0.0f, 0.0f), -kQuarterX, float4(-2.0f, 3.0f, 1.0f, 1.0f));
    const ValueArray* inputs[2] = { a, b };
    ValueArray* out = Values(constant);

    const float partial[2] = { 0.3f, 0.3f };
    ValueArrayBlend(defaults, out, inputs, partial, 2, mask);
    // The weights sum to 0.6, so the defaults supply the missing 0.4: 0.3 * 1 + 0.3 * 3 + 0.4 * 10
    // = 5.2.
    EXPECT_NEAR(0.3f + 0.9f + 4.0f, out->m_FloatValues[0], 1e-5f);
    EXPECT_NEAR(0.3f + 0.9f + 4.0f, out->m_PositionValues[0].x, 1e-5f);
    // An integer cannot be mixed, so the input with the largest weight supplies it. The default's
    // share of 0.4 is larger than either weight but does not compete, or this would be 9.
    EXPECT_EQ(1, out->m_IntValues[0]) << "equal weights: the earlier input";
    // Without defaults the missing weight is neither filled nor normalized: the result is 1.2, not
    // the average 2.
    ValueArrayBlend(nullptr, out, inputs, partial, 2, mask);
    EXPECT_NEAR(1.2f, out->m_FloatValues[0], 1e-6f);

    const float halves[2] = { 0.5f, 0.5f };
    // The weights sum to one, so the defaults add nothing. The two quaternions are the same
    // rotation with opposite signs; summed as they stand, they would cancel to zero.
    ValueArrayBlend(defaults, out, inputs, halves, 2, mask);
    EXPECT_NEAR(2.0f, out->m_FloatValues[0], 1e-6f);
    // q and -q: the second is flipped, giving q.
    ExpectNear(kQuarterX, out->m_QuaternionValues[0], 1e-5f, "opposite hemispheres");
    // The geometric mean, with the last factor's sign.
    ExpectNear(float4(-2.0f, 3.0f, 1.0f, 1.0f), out->m_ScaleValues[0], 1e-5f, "scale");

    const float uneven[2] = { 0.25f, 0.75f };
    ValueArrayBlend(defaults, out, inputs, uneven, 2, mask);
    EXPECT_EQ(2, out->m_IntValues[0]);

    // No inputs: integers keep what they hold.
    out->m_IntValues[0] = 42;
    // With a total weight of zero the float is wholly the default, 10, but no input exists to pick
    // an integer from.
    ValueArrayBlend(defaults, out, inputs, uneven, 0, mask);
    EXPECT_EQ(42, out->m_IntValues[0]);
    EXPECT_NEAR(10.0f, out->m_FloatValues[0], 1e-6f);
}

TEST_F(ValueArrayTest, LayerBlendOverridesAddsAndClearsPendingElements)
{
    const ValueArrayConstant* constant = EachKind();
    const ValueArrayMask* layerMask = AllSet(constant);
    const ValueArray* defaults = Filled(constant, 1, 1.0f, float4(1.0f), math::quatIdentity(), float4(2.0f, 2.0f, 2.0f, 1.0f));
    const ValueArray* layer = Filled(constant, 5, 3.0f, float4(3.0f), kQuarterX, float4(-8.0f, 8.0f, 8.0f, 1.0f));
    ValueArray* out = Values(constant);
    ValueArrayMask* pending = AllSet(constant);

    // Weight 0 still writes the base (the default while pending) and clears the flag.
    ValueArrayLayerBlend(defaults, layer, layerMask, 0.0f, false, out, pending);
    // The output held 0, so the 1 can only come from the default: 0 * 3 + 1 * 1.
    EXPECT_EQ(1.0f, out->m_FloatValues[0]);
    EXPECT_EQ(1, out->m_IntValues[0]);
    ExpectNear(float4(2.0f, 2.0f, 2.0f, 1.0f), out->m_ScaleValues[0], 1e-6f, "base scale");
    // Clearing the flag is what makes the next layer build on the output instead of starting again
    // from the defaults.
    EXPECT_FALSE(pending->m_FloatValues[0] || pending->m_ScaleValues[0] || pending->m_IntValues[0]);

    // A second layer blends against the first's result, not the default.
    out->m_FloatValues[0] = 5.0f;
    // Gives 0.5 * 3 + 0.5 * 5 = 4; starting from the default would give 2.
    ValueArrayLayerBlend(defaults, layer, layerMask, 0.5f, false, out, pending);
    EXPECT_NEAR(4.0f, out->m_FloatValues[0], 1e-6f);
    EXPECT_EQ(1, out->m_IntValues[0]) << "0.5 keeps the base";
    // Scale at 0.5: |2|^0.5 |8|^0.5 with the base's sign.
    EXPECT_NEAR(4.0f, out->m_ScaleValues[0].x, 1e-5f);
    // The base x is now 4, so the magnitude is 4^0.25 * 8^0.75, about 6.7. The sign cannot be
    // interpolated and switches past one half, as does the integer.
    ValueArrayLayerBlend(defaults, layer, layerMask, 0.75f, false, out, pending);
    EXPECT_LT(out->m_ScaleValues[0].x, 0.0f) << "above 0.5 the layer's sign";
    EXPECT_EQ(5, out->m_IntValues[0]);

    // At full weight the layer is copied, not computed, so rotation and scale are compared with a
    // tolerance of zero.
    ValueArrayLayerBlend(defaults, layer, layerMask, 1.0f, false, out, pending);
    EXPECT_EQ(3.0f, out->m_FloatValues[0]);
    ExpectNear(kQuarterX, out->m_QuaternionValues[0], 0.0f, "override copies");
    ExpectNear(float4(-8.0f, 8.0f, 8.0f, 1.0f), out->m_ScaleValues[0], 0.0f, "override scale");

    // An additive layer is taken as a delta on top of the output, even at full weight: 3 + 1 * 3 =
    // 6, and the quarter turn is applied to the quarter turn already there.
    ValueArrayLayerBlend(defaults, layer, layerMask, 1.0f, true, out, pending);
    EXPECT_EQ(6.0f, out->m_FloatValues[0]);
    ExpectNear(float4(6.0f), out->m_PositionValues[0], 1e-6f, "additive position");
    ExpectNear(math::quatMul(kQuarterX, kQuarterX), out->m_QuaternionValues[0], 1e-5f, "additive rotation");

    // Elements outside the layer mask are left alone.
    ValueArrayMask* none = CreateValueArrayMask(constant, m_Allocator);
    // Passing the defaults as the layer makes a stray write visible, as the float would turn from
    // 6 to 1.
    ValueArrayLayerBlend(defaults, defaults, none, 1.0f, false, out, pending);
    EXPECT_EQ(6.0f, out->m_FloatValues[0]);
}

TEST_F(ValueArrayTest, SubAndAddMakeAndApplyDeltas)
{
    const ValueArrayConstant* constant = EachKind();
    const ValueArrayMask* mask = AllSet(constant);
    const ValueArray* reference = Filled(constant, 1, 1.0f, float4(1.0f, 1.0f, 1.0f, 0.0f), kQuarterX, float4(2.0f, 0.0f, 1.0f, 1.0f));
    ValueArray* values = Filled(constant, 7, 4.0f, float4(3.0f, 1.0f, 1.0f, 0.0f), math::quatMul(kQuarterX, kQuarterX), float4(4.0f, 5.0f, 1.0f, 1.0f));
    ValueArray* original = Values(constant);
    // The subtraction overwrites its input, so the absolute values needed for the addition are
    // kept first.
    ValueArrayCopy(values, original);

    // Floats subtract, 4 - 1 = 3; scales divide, 4 / 2 = 2; the rotation becomes the turn that
    // leads from the reference to the value. Integers have no delta and stay.
    ValueArraySub(reference, values, mask);
    EXPECT_EQ(3.0f, values->m_FloatValues[0]);
    EXPECT_EQ(7, values->m_IntValues[0]);
    ExpectNear(kQuarterX, values->m_QuaternionValues[0], 1e-5f, "delta rotation");
    EXPECT_NEAR(2.0f, values->m_ScaleValues[0].x, 1e-5f);
    EXPECT_TRUE(std::isinf(values->m_ScaleValues[0].y)) << "a zero reference lane gives an infinity";

    ValueArray* out = Values(constant);
    ValueArrayCopy(reference, out);
    // The reference has 0 in lane y, where the delta is infinite, and zero times infinity is not a
    // number.
    out->m_ScaleValues[0] = float4(2.0f, 1.0f, 1.0f, 1.0f);
    // The addition forms the delta itself, so it takes the absolute values. Passing the subtracted
    // ones would remove the reference twice and end at 3 instead of 4.
    ValueArrayAdd(original, reference, out, 1.0f, mask);
    EXPECT_NEAR(4.0f, out->m_FloatValues[0], 1e-6f);
    ExpectNear(float4(3.0f, 1.0f, 1.0f, 0.0f), out->m_PositionValues[0], 1e-6f, "position");
    ExpectNear(original->m_QuaternionValues[0], out->m_QuaternionValues[0], 1e-5f, "rotation");
    EXPECT_NEAR(4.0f, out->m_ScaleValues[0].x, 1e-5f);

    // An ordinary power of a negative base with a fractional exponent is not a number, so the
    // magnitude is raised and the sign put back: -8 gives -2. Negative zero compares equal to
    // zero, which is why the sign bit is tested.
    const float4 p = math::signedPow(float4(-0.0f, -8.0f, 8.0f, 0.0f), 1.0f / 3.0f);
    EXPECT_TRUE(std::signbit(p.x));
    EXPECT_NEAR(-2.0f, p.y, 1e-5f);
    EXPECT_NEAR(2.0f, p.z, 1e-5f);
    EXPECT_FALSE(std::signbit(p.w));
}

TEST_F(ValueArrayTest, FloatSectionsFollowTheElementRuleInGroupsOfFourAndInTheRest)
{
    // Float sections long enough for whole groups of four and a rest, with mixed layer masks and
    // pending flags, against the rules written out per element.
    for (uint32_t count : { 4u, 5u, 7u, 8u, 11u })
    {
        // Counts 4 and 8 are whole groups; 5, 7 and 11 leave a rest of 1, 3 and 3.
        SCOPED_TRACE(count);
        // The parentheses matter: braces would make a list of two kinds instead of count floats.
        const ValueArrayConstant* constant = Kinds(std::vector<uint32_t>(count, kFloatType));
        ValueArray* defaults = Values(constant);
        ValueArray* layer = Values(constant);
        ValueArrayMask* layerMask = CreateValueArrayMask(constant, m_Allocator);
        for (uint32_t i = 0; i < count; i++)
        {
            defaults->m_FloatValues[i] = 0.5f * float(i) - 1.0f;
            layer->m_FloatValues[i] = 3.0f - 0.25f * float(i * i);
            // Repeats as off, on, on, off, on. A period of five shifts against groups of four, so
            // the first group is off, on, on, off and the second on, off, on, on.
            layerMask->m_FloatValues[i] = (i * 7 + 3) % 5 < 3;
        }
        // Covers no weight, a partial one, exactly one and more than one, then additive at partial
        // and at full weight, where it must still add and not replace.
        const struct
        {
            float weight;
            bool additive;
        } blends[] = { { 0.0f, false }, { 0.3f, false }, { 1.0f, false }, { 1.5f, false }, { 0.4f, true }, { 1.0f, true } };
        for (const auto& blend : blends)
        {
            SCOPED_TRACE(::testing::Message() << blend.weight << (blend.additive ? " additive" : ""));
            ValueArray* out = Values(constant);
            // The call changes both the output and the pending flags, so each blend needs fresh
            // ones.
            ValueArrayMask* pending = CreateValueArrayMask(constant, m_Allocator);
            std::vector<float> expected(count);
            std::vector<bool> stillPending(count);
            for (uint32_t i = 0; i < count; i++)
            {
                out->m_FloatValues[i] = 7.0f + float(i);
                pending->m_FloatValues[i] = i % 3 != 1;
                // The expectation has to be worked out before the call, which overwrites the
                // output and flags it reads.
                const float base = pending->m_FloatValues[i] ? defaults->m_FloatValues[i] : out->m_FloatValues[i];
                const float v = layer->m_FloatValues[i], w = blend.weight;
                // A weight above one counts as a full override: 1.5 copies the layer's value and
                // does not extrapolate past it.
                const bool full = !blend.additive && w >= 1.0f;
                const bool masked = layerMask->m_FloatValues[i];
                // Element 1 at weight 0.3 is masked and not pending: its base is 8 and its layer
                // value 2.75, so it gets 0.3 * 2.75 + 0.7 * 8 = 6.425.
                expected[i] = !masked ? out->m_FloatValues[i] : full ? v : blend.additive ? w * v + base : w * v + (1.0f - w) * base;
                stillPending[i] = pending->m_FloatValues[i] && !masked;
            }
            ValueArrayLayerBlend(defaults, layer, layerMask, blend.weight, blend.additive, out, pending);
            for (uint32_t i = 0; i < count; i++)
            {
                SCOPED_TRACE(i);
                // The comparison is exact, so grouped and single elements must round just as the
                // formula above does. Reordering its terms on either side can change the last bit.
                EXPECT_EQ(expected[i], out->m_FloatValues[i]);
                EXPECT_EQ(stillPending[i], pending->m_FloatValues[i]);
            }
        }

        // The masked copy: only flagged elements take the source's value.
        ValueArray* destination = Values(constant);
        // No layer element equals -5, so a wrongly copied element cannot pass for an untouched
        // one.
        for (uint32_t i = 0; i < count; i++)
            destination->m_FloatValues[i] = -5.0f;
        ValueArrayMaskCopy(layer, destination, layerMask);
        for (uint32_t i = 0; i < count; i++)
            EXPECT_EQ(layerMask->m_FloatValues[i] ? layer->m_FloatValues[i] : -5.0f, destination->m_FloatValues[i]) << i;
    }
}
