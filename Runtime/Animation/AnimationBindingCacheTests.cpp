#include <gtest/gtest.h>
#include "Runtime/Animation/AnimationBindingCache.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    class NoBinding : public IAnimationBinding
    {
    public:
        float GetFloat(const BoundProperty&) const override { return 0.0f; }
        void SetFloat(const BoundProperty&, float) const override {}
        void SetObjectReference(const BoundProperty&, int) const override {}
        int GetObjectReference(const BoundProperty&) const override { return 0; }
        bool ParseAttribute(const core::string&, bool, PropertyBindingKey&) const override { return false; }
        int Bind(Duroz::Component&, const PropertyBindingKey&, BoundProperty&) const override { return kUnboundProperty; }
        core::string AttributeFromPropertyPath(Object*, const core::string&) const override { return core::string(); }
        core::string PropertyPathFromAttribute(const BoundProperty&) const override { return core::string(); }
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
    cache.RegisterBinding(137, 25, &binding);
    cache.RegisterBinding(137, -1, &binding);
    EXPECT_EQ(2, log.Count("Custom animation binding index out of range"));
    EXPECT_TRUE(cache.GetCustomBindingRegistrations().empty());
    EXPECT_EQ(nullptr, cache.GetCustomBinding(25));
    EXPECT_EQ(nullptr, cache.GetCustomBinding(-1));
}

TEST(AnimationBindingCache, ProcessWideCacheExistsAfterSetUp)
{
    AnimationBindingCache& cache = GetAnimationBindingCache();
    EXPECT_EQ(&cache, &GetAnimationBindingCache());
}
