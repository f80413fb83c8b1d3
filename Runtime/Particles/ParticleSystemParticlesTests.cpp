/*
 * Checks the particle store through its public arrays and methods, without a particle system
 * around it. Most particle tests start from Fill, whose seeds act as identities: after a kill, an
 * append or a copy, the list of seeds shows which particle ended up where. The remaining cases
 * check the layout over an external block and the order and visibility of collision events.
 */
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Particles/ParticleSystemParticles.h"

namespace
{
    // Particle i sits at (i, 0, 0) with lifetime i + 1 and seed 100 + i.
    void Fill(ParticleSystemParticles& store, size_t count)
    {
        // The optional arrays are not written here, so a test that fills after enabling one must
        // set its entries itself.
        store.SetParticleCount(count);
        for (size_t i = 0; i < count; i++)
        {
            store.position[i] = Vector3f(float(i), 0.0f, 0.0f);
            store.velocity[i] = Vector3f(0.0f, float(i), 0.0f);
            store.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
            store.rotation[i] = 0.0f;
            store.size[i] = 1.0f;
            store.color[i] = ColorRGBA32(255, 255, 255, 255);
            store.randomSeed[i] = uint32_t(100 + i);
            store.lifetime[i] = float(i + 1);
            store.startLifetime[i] = float(i + 1);
        }
    }

    std::vector<uint32_t> Seeds(const ParticleSystemParticles& store)
    {
        return std::vector<uint32_t>(store.randomSeed.begin(), store.randomSeed.end());
    }

    ParticleCollisionEventRecord Event(int hit, float x)
    {
        // The empty braces zero the remaining fields, so records differ only in the hit ID and x.
        ParticleCollisionEventRecord record = {};
        record.intersection = Vector3f(x, 0.0f, 0.0f);
        record.hitInstanceID = hit;
        return record;
    }
}

TEST(ParticleSystemParticles, KillingSwapsTheLastParticleIntoTheHole)
{
    ParticleSystemParticles store;
    Fill(store, 3);
    size_t count = 3;
    // The count drops to 2, which equals the index, so nothing is copied; the arrays themselves
    // are still 3 long.
    store.KillParticle(2, count);
    EXPECT_EQ(2u, count);
    EXPECT_EQ((std::vector<uint32_t>{ 100, 101, 102 }), Seeds(store)) << "the last one only leaves the count";

    Fill(store, 3);
    count = 3;
    // Particle 2 is copied over particle 0, giving seeds 102, 101, 102, and the resize below cuts
    // off the stale last entry.
    store.KillParticle(0, count);
    store.SetParticleCount(count);
    EXPECT_EQ((std::vector<uint32_t>{ 102, 101 }), Seeds(store));
    EXPECT_EQ(2.0f, store.position[0].x);
    EXPECT_EQ(3.0f, store.lifetime[0]);
}

TEST(ParticleSystemParticles, OptionalArraysAreFilledWhenEnabled)
{
    ParticleSystemParticles store;
    EXPECT_FALSE(store.UsesAxisOfRotation());
    EXPECT_FALSE(store.UsesRotationalSpeed());
    EXPECT_EQ(0, store.GetExtraArrayCount());
    Fill(store, 5);
    store.EnableAxisOfRotation();
    store.EnableRotationalSpeed();
    // Asks for more than the limit of 2 and expects the request to be clamped.
    store.SetExtraArrayCount(5);
    EXPECT_EQ(2, store.GetExtraArrayCount());
    for (size_t i = 0; i < 5; i++)
    {
        EXPECT_EQ(Vector3f(0.0f, 1.0f, 0.0f), store.axisOfRotation[i]);
        EXPECT_EQ(0.0f, store.rotationalSpeed[i]);
        EXPECT_EQ(0.0f, store.extraArrays[0][i]);
        EXPECT_EQ(0.0f, store.extraArrays[1][i]);
    }
    // Resizing carries every present array.
    store.SetParticleCount(7);
    // Only lengths are compared, because entries 5 and 6 are undefined until written.
    EXPECT_EQ(7u, store.axisOfRotation.size());
    EXPECT_EQ(7u, store.rotationalSpeed.size());
    EXPECT_EQ(7u, store.extraArrays[1].size());
}

TEST(ParticleSystemParticles, AppendCopiesWhatTheDestinationKeeps)
{
    ParticleSystemParticles live, staging;
    Fill(live, 2);
    live.EnableRotationalSpeed();
    live.EnableAxisOfRotation();
    Fill(staging, 3);
    // Entries 2 to 4 of each array are undefined after this, the spin and axis included, so the
    // neutral values checked below must come from the append.
    live.SetParticleCount(5);
    live.AppendParticles(staging, 2, true, false);
    EXPECT_EQ((std::vector<uint32_t>{ 100, 101, 100, 101, 102 }), Seeds(live));
    EXPECT_EQ(2.0f, live.position[4].x);
    // Arrays the source lacks arrive neutral.
    EXPECT_EQ(0.0f, live.rotationalSpeed[3]);
    EXPECT_EQ(Vector3f(0.0f, 1.0f, 0.0f), live.axisOfRotation[4]);
}

TEST(ParticleSystemParticles, ScriptRecordsRoundTrip)
{
    ParticleSystemParticles store;
    Fill(store, 2);
    store.EnableAxisOfRotation();
    store.SetExtraArrayCount(2);
    store.extraArrays[1][1] = 7.0f;
    ParticleScriptRecord records[2] = {};
    // A marker: the store never enables rotational speed, so the copy has to leave this field
    // alone.
    records[0].rotationalSpeed = 42.0f;
    store.CopyToScript(records, 2);
    EXPECT_EQ(42.0f, records[0].rotationalSpeed) << "without the array the record keeps its value";
    EXPECT_EQ(101u, records[1].randomSeed);
    EXPECT_EQ(7.0f, records[1].extra[1]);

    ParticleSystemParticles copy;
    copy.EnableAxisOfRotation();
    copy.SetExtraArrayCount(2);
    // CopyFromScript does not resize, so the arrays need their length before it runs.
    copy.SetParticleCount(2);
    copy.CopyFromScript(records, 2);
    EXPECT_EQ(Seeds(store), Seeds(copy));
    EXPECT_EQ(Vector3f(1.0f, 0.0f, 0.0f), copy.position[1]);

    // One appended from script starts without animated velocity and extra values.
    ParticleScriptRecord one = records[1];
    // A nonzero value, so that the zero expected below proves the field is ignored. The extra
    // value 7 carried over in records[1] does the same for the extra array.
    one.animatedVelocity = Vector3f(5.0f, 5.0f, 5.0f);
    copy.AppendFromScript(one);
    ASSERT_EQ(3u, copy.GetParticleCount());
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), copy.animatedVelocity[2]);
    EXPECT_EQ(0.0f, copy.extraArrays[1][2]);
    EXPECT_EQ(101u, copy.randomSeed[2]);
}

TEST(ParticleSystemParticles, AttachedStoreReadsTheBlockInItsOrder)
{
    ParticleSystemParticles store;
    store.EnableAxisOfRotation();
    // Room for every optional array: 168 bytes for two particles. With only the axis enabled, the
    // store covers 72 bytes per particle, 144 in all.
    std::vector<uint8_t> block(2 * ParticleSystemParticles::kBytesPerParticle, 0);
    store.AttachToBlock(block.data(), 2);
    ASSERT_EQ(2u, store.GetParticleCount());
    EXPECT_EQ(reinterpret_cast<Vector3f*>(block.data()), store.position.data());
    EXPECT_EQ(reinterpret_cast<Vector3f*>(block.data() + 2 * 12), store.velocity.data());
    // Three vector arrays of 2 x 12 bytes come first, so rotation starts at byte 72.
    EXPECT_EQ(reinterpret_cast<float*>(block.data() + 6 * 12), store.rotation.data());
    // Rotation takes 8 bytes, which puts size at 80; rotational speed is not enabled and leaves no
    // gap.
    EXPECT_EQ(reinterpret_cast<float*>(block.data() + 9 * 8 + 2 * 4), store.size.data());
    // Position, velocity, animated velocity, rotation, size, colour, seed, lifetimes: the axis next.
    EXPECT_EQ(reinterpret_cast<Vector3f*>(block.data() + 2 * (36 + 24)), store.axisOfRotation.data());
    EXPECT_FALSE(store.position.owns_data());
    // The block is declared after the store and so is destroyed first; detaching keeps the store
    // from holding pointers into freed memory.
    store.DetachFromBlock();
    EXPECT_EQ(0u, store.GetParticleCount());
}

TEST(ParticleSystemParticles, CollisionEventsOfAFrameAreReadableAfterTheNextSwap)
{
    ParticleSystemParticles store;
    store.SetUsesCollisionEvents(true);
    store.AddCollisionEvent(Event(30, 1.0f));
    store.AddCollisionEvent(Event(10, 2.0f));
    EXPECT_EQ(0u, store.GetSafeCollisionEventSize()) << "frame N's events are still being written";
    store.SortCollisionEvents();
    store.SwapCollisionEvents();
    ASSERT_EQ(2u, store.GetSafeCollisionEventSize());
    // Hit 30 was added before hit 10, so finding 10 in front shows that the sort ran on the buffer
    // the swap then exposed.
    EXPECT_EQ(10, store.GetReadableCollisionEvents()[0].hitInstanceID);
    EXPECT_EQ(0u, store.GetWritableCollisionEvents().size());
    store.AddCollisionEvent(Event(5, 3.0f));
    EXPECT_EQ(2u, store.GetSafeCollisionEventSize());
    // The two events of the first frame are dropped here, and the single one added since takes
    // their place.
    store.SwapCollisionEvents();
    EXPECT_EQ(1u, store.GetSafeCollisionEventSize());
    // One event is readable at this point, so the zero below shows that the readable buffer is
    // cleared too.
    store.SetUsesCollisionEvents(false);
    EXPECT_EQ(0u, store.GetSafeCollisionEventSize());
}

TEST(ParticleSystemParticles, SortingManyEventsOrdersThemByHitComponent)
{
    ParticleSystemParticles store;
    // The multiplier scatters the keys over 0 to 60, starting 0, 50, 39, so the input is far from
    // sorted. With 500 events each key occurs 8 or 9 times, which is why neighbours are compared
    // with less-or-equal.
    for (int i = 0; i < 500; i++)
        store.AddCollisionEvent(Event((i * 7919) % 61, float(i)));
    store.SortCollisionEvents();
    store.SwapCollisionEvents();
    const dynamic_array<ParticleCollisionEventRecord>& events = store.GetReadableCollisionEvents();
    ASSERT_EQ(500u, events.size());
    for (size_t i = 1; i < events.size(); i++)
        EXPECT_LE(events[i - 1].hitInstanceID, events[i].hitInstanceID) << i;
}
