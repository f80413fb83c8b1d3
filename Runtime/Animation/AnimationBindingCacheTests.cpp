/*
 * Checks the registration table of the binding cache and the defaults of the types beside it. The
 * table tests build a cache of their own, so bindings registered process-wide cannot disturb the
 * counts; one test asks for the shared cache.
 */
#include <gtest/gtest.h>
#include "Runtime/Animation/AnimationBindingCache.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    // Only the six slots without a default.
    class NoBinding : public IAnimationBinding
    {
    public:
        float GetFloatValue(const GenericBoundCurve&) const override { return 0.0f; }
        void SetFloatValue(const GenericBoundCurve&, float) const override {}
        void SetPPtrValue(const GenericBoundCurve&, int) const override {}
        int GetPPtrValue(const GenericBoundCurve&) const override { return 0; }
        bool GenerateBinding(const core::string&, bool, GenericBinding&) const override { return false; }
        int BindValue(Object&, const GenericBinding&, GenericBoundCurve&) const override { return kUnboundProperty; }
    };
}

TEST(AnimationBindingCache, StartsWithTwentyFiveEmptyEntries)
{
    AnimationBindingCache cache;
    for (int i = 0; i < AnimationBindingCache::kCustomBindingCount; i++)
        EXPECT_EQ(nullptr, cache.GetCustomBinding(i)) << i;
    EXPECT_EQ(25, AnimationBindingCache::kCustomBindingCount);
    EXPECT_TRUE(cache.GetCustomBindingRegistrations().empty());
}

TEST(AnimationBindingCache, RegisterBindingRemembersTheClassAndFillsTheEntry)
{
    AnimationBindingCache cache;
    NoBinding first;
    NoBinding second;
    cache.RegisterBinding(25, 21, &first);
    cache.RegisterBinding(114, 24, &second);
    EXPECT_EQ(&first, cache.GetCustomBinding(21));
    EXPECT_EQ(&second, cache.GetCustomBinding(24));
    // An entry between the two filled ones stays null, so a registration touches only its own
    // index.
    EXPECT_EQ(nullptr, cache.GetCustomBinding(22));
    ASSERT_EQ(2u, cache.GetCustomBindingRegistrations().size());
    EXPECT_EQ(25, cache.GetCustomBindingRegistrations()[0].classID);
    EXPECT_EQ(21, cache.GetCustomBindingRegistrations()[0].customIndex);
    EXPECT_EQ(114, cache.GetCustomBindingRegistrations()[1].classID);
    EXPECT_EQ(24, cache.GetCustomBindingRegistrations()[1].customIndex);
}

TEST(AnimationBindingCache, IndexOutsideTheTableIsRefused)
{
    AnimationBindingCache cache;
    NoBinding binding;
    LogEntryCapture log;
    // 25 is the first index past the last entry and -1 the first below the table, so both ends of
    // the range check are met.
    cache.RegisterBinding(137, 25, &binding);
    cache.RegisterBinding(137, -1, &binding);
    EXPECT_EQ(2, log.Count("Custom animation binding index out of range"));
    // A refused binding must not be remembered either, or the list would name an index that has no
    // entry.
    EXPECT_TRUE(cache.GetCustomBindingRegistrations().empty());
    EXPECT_EQ(nullptr, cache.GetCustomBinding(25));
    EXPECT_EQ(nullptr, cache.GetCustomBinding(-1));
}

TEST(AnimationBindingCache, ProcessWideCacheExistsAfterSetUp)
{
    AnimationBindingCache& cache = GetAnimationBindingCache();
    EXPECT_EQ(&cache, &GetAnimationBindingCache());
}

TEST(AnimationBindingCache, TheAuthoringConversionsDefaultToEmptyAndTheCurveKeepsItsWord)
{
    NoBinding binding;
    // Called through the interface, where the defaults live, on a class that overrides neither
    // conversion.
    const IAnimationBinding& slots = binding;
    GenericBoundCurve curve;
    EXPECT_EQ(nullptr, curve.targetPtr);
    EXPECT_EQ(0, curve.bindType);
    EXPECT_EQ(core::string(), slots.SerializedPropertyPathToCurveAttribute(nullptr, "m_BlendShapeWeights.Array.data[0]"));
    EXPECT_EQ(core::string(), slots.CurveAttributeToSerializedPath(curve));
    // Negative words and words with the top bit set are included because the word passes through a
    // pointer, which is wider than 32 bits on 64-bit platforms, and must come back unchanged.
    for (int32_t word : { 0, 3, -1, (int32_t)0x8DAF8B71u, (int32_t)0x0FFFFFFF })
    {
        curve.SetTargetWord(word);
        EXPECT_EQ(word, curve.GetTargetWord());
    }
}
