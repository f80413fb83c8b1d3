// Test support for the physics kit alone: an SDK over a counting allocator, a scene with
// gravity, and recorders of the kit's reports, contacts and triggers.
#pragma once

#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>
#include "Platform/PhysicsKit/PhysicsKit.h"

// Counts what the kit holds; the first SDK of the process keeps it, so it lives for good.
class CountingAllocator : public PhysicsKit::Allocator
{
public:
    // Every block is recorded under its address with the size asked for, so that Free can take the
    // same amount off the total. A failed allocation returns null before anything is recorded,
    // which leaves the counts as they were.
    void* Allocate(size_t size, size_t alignment) override
    {
        // posix_memalign refuses alignments that are not a power of two multiple of the pointer
        // size, so a small request such as 4 is raised to 16. m_Largest sees the raised value.
        if (alignment < 16)
            alignment = 16;
        std::lock_guard<std::mutex> hold(m_Lock);
        void* memory = nullptr;
        // A request of 0 bytes takes 1, because posix_memalign may answer null for size 0; the map
        // still records 0, so the total does not move.
        if (posix_memalign(&memory, alignment, size == 0 ? 1 : size) != 0)
            return nullptr;
        m_Sizes[memory] = size;
        m_Outstanding += size;
        m_Largest = alignment > m_Largest ? alignment : m_Largest;
        return memory;
    }
    void Free(void* memory) override
    {
        std::lock_guard<std::mutex> hold(m_Lock);
        auto it = m_Sizes.find(memory);
        // The fatal assertion returns from here, so an unknown pointer, null included, is neither
        // freed nor counted.
        ASSERT_NE(m_Sizes.end(), it) << "freed memory the kit did not take from here";
        m_Outstanding -= it->second;
        m_Sizes.erase(it);
        free(memory);
    }
    // The sum of requested sizes over the whole process, since the allocator is shared by every
    // case: compare it with an earlier reading, not with zero.
    size_t Outstanding() const { return m_Outstanding; }

private:
    // Queries on other threads allocate too.
    std::mutex m_Lock;
    std::map<void*, size_t> m_Sizes;
    size_t m_Outstanding = 0;
    size_t m_Largest = 0;
};

inline CountingAllocator& KitMemory()
{
    // Made with new and not deleted, so no destructor runs at process exit while the kit may still
    // hold its memory.
    static CountingAllocator* allocator = new CountingAllocator();
    return *allocator;
}

struct Report
{
    int code;
    std::string message;
};

class RecordingStream : public PhysicsKit::OutputStream
{
public:
    void ReportError(int code, const char* message, const char* file, int line) override
    {
        EXPECT_NE(nullptr, file);
        EXPECT_GT(line, 0);
        reports.push_back(Report{ code, message });
    }
    int ReportAssertViolation(const char* message, const char*, int) override
    {
        // Assertion violations share the list with errors under code -1, so Count(-1) counts them.
        reports.push_back(Report{ -1, message });
        return 0;
    }
    int Count(int code) const
    {
        int count = 0;
        for (const Report& report : reports)
            count += report.code == code ? 1 : 0;
        return count;
    }
    std::vector<Report> reports;
};

struct ContactEvent
{
    PhysicsKit::Actor* first;
    PhysicsKit::Actor* second;
    uint32_t events;
    int points;
    // True only if the pair had at least one point and every point passed the checks in
    // OnContactNotify.
    bool normalsApart;
};

class RecordingContacts : public PhysicsKit::ContactReport
{
public:
    void OnContactNotify(const PhysicsKit::ContactPair& pair, uint32_t flags) override
    {
        bool apart = pair.pointCount > 0;
        // Points from the second actor to the first. With the first at y = 1 and the second at y =
        // 0 it is (0, 1, 0): a normal (0, 1, 0) gives 1 and passes, (0, -1, 0) gives -1 and fails.
        // The shapes must also come in the order of the pair's actors.
        const Vector3f between = PhysicsKit::GetGlobalPose(pair.actors[0]).position - PhysicsKit::GetGlobalPose(pair.actors[1]).position;
        for (int i = 0; i < pair.pointCount; i++)
        {
            const PhysicsKit::ContactPoint& point = pair.points[i];
            apart = apart && Dot(point.normal, between) > 0.0f && PhysicsKit::GetActor(point.shapes[0]) == pair.actors[0] &&
                    PhysicsKit::GetActor(point.shapes[1]) == pair.actors[1];
        }
        events.push_back(ContactEvent{ pair.actors[0], pair.actors[1], flags, pair.pointCount, apart });
    }
    std::vector<ContactEvent> events;
};

struct TriggerEvent
{
    PhysicsKit::Shape* trigger;
    PhysicsKit::Shape* other;
    uint32_t status;
};

class RecordingTriggers : public PhysicsKit::TriggerReport
{
public:
    void OnTrigger(PhysicsKit::Shape* trigger, PhysicsKit::Shape* other, uint32_t status) override
    {
        events.push_back(TriggerEvent{ trigger, other, status });
    }
    std::vector<TriggerEvent> events;
};

// What the kit writes, read back from the start.
class BufferStream : public PhysicsKit::Stream
{
public:
    uint8_t ReadByte() override { return Read<uint8_t>(); }
    uint16_t ReadWord() override { return Read<uint16_t>(); }
    uint32_t ReadDword() override { return Read<uint32_t>(); }
    float ReadFloat() override { return Read<float>(); }
    double ReadDouble() override { return Read<double>(); }
    bool ReadBuffer(void* buffer, uint32_t size) override
    {
        // A read past the end changes neither the buffer nor the position: with 6 bytes stored and
        // position 4, a read of 4 fails and the last 2 stay unread.
        if (position + size > bytes.size())
            return false;
        std::memcpy(buffer, bytes.data() + position, size);
        position += size;
        return true;
    }
    void StoreByte(uint8_t value) override { StoreBuffer(&value, sizeof(value)); }
    void StoreWord(uint16_t value) override { StoreBuffer(&value, sizeof(value)); }
    void StoreDword(uint32_t value) override { StoreBuffer(&value, sizeof(value)); }
    void StoreFloat(float value) override { StoreBuffer(&value, sizeof(value)); }
    void StoreDouble(double value) override { StoreBuffer(&value, sizeof(value)); }
    void StoreBuffer(const void* buffer, uint32_t size) override
    {
        const uint8_t* from = static_cast<const uint8_t*>(buffer);
        bytes.insert(bytes.end(), from, from + size);
    }

    std::vector<uint8_t> bytes;
    // Moved by reads only; stores append to the end, so what was written can be read without
    // rewinding.
    size_t position = 0;

private:
    template<class T>
    T Read()
    {
        T value = T();
        // A short read gives zero, which looks the same as a stored zero; only the unmoved
        // position tells them apart.
        return ReadBuffer(&value, sizeof(value)) ? value : T();
    }
};

const float kKitStep = 1.0f / 60.0f;

class PhysicsKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PhysicsKit::TestControl::Reset();
        m_SDK = PhysicsKit::CreateSDK(PhysicsKit::kInterfaceVersion, &KitMemory(), &m_Stream, PhysicsKit::SDKDescription());
        ASSERT_NE(nullptr, m_SDK);
        PhysicsKit::SceneDescription description;
        description.gravity = Vector3f(0.0f, -9.81f, 0.0f);
        m_Scene = PhysicsKit::CreateScene(m_SDK, description);
        ASSERT_NE(nullptr, m_Scene);
    }
    void TearDown() override
    {
        PhysicsKit::ReleaseSDK(m_SDK);
        PhysicsKit::TestControl::Reset();
    }

    static PhysicsKit::ShapeDescription Box(const Vector3f& halfExtents, int group = 0, int material = 0)
    {
        PhysicsKit::ShapeDescription shape;
        shape.type = PhysicsKit::kShapeBox;
        shape.halfExtents = halfExtents;
        shape.group = group;
        shape.materialIndex = material;
        return shape;
    }
    static PhysicsKit::ShapeDescription Sphere(float radius, int group = 0, int material = 0)
    {
        PhysicsKit::ShapeDescription shape;
        shape.type = PhysicsKit::kShapeSphere;
        shape.radius = radius;
        shape.group = group;
        shape.materialIndex = material;
        return shape;
    }
    PhysicsKit::Actor* Make(const PhysicsKit::ShapeDescription& shape, const Vector3f& position, bool dynamic, int actorGroup = 0)
    {
        PhysicsKit::ActorDescription actor;
        actor.globalPose.position = position;
        actor.dynamic = dynamic;
        actor.group = actorGroup;
        // Points at the caller's description, which has to last only until CreateActor returns;
        // that lets MakeGround pass a temporary.
        actor.shapes = &shape;
        actor.shapeCount = 1;
        return PhysicsKit::CreateActor(m_Scene, actor);
    }
    // A wide slab whose top is at y = 0.
    PhysicsKit::Actor* MakeGround(int group = 0, int material = 0)
    {
        // The centre at -0.5 plus the half height of 0.5 puts the top at 0.
        return Make(Box(Vector3f(20.0f, 0.5f, 20.0f), group, material), Vector3f(0.0f, -0.5f, 0.0f), false);
    }
    void Run(float seconds)
    {
        // Rounded to the nearest whole step, since a float quotient just under 60 would be cut to
        // 59 by a plain cast. A time of 0.02 s is 1.2 steps and runs one; 0.005 s is 0.3 and runs
        // none.
        for (int i = 0; i < (int)std::lround(seconds / kKitStep); i++)
            PhysicsKit::Simulate(m_Scene, kKitStep);
    }
    // The height of the pose's origin, not of the lowest point: a box of half height 0.5 resting
    // on the ground is near 0.5.
    static float Height(const PhysicsKit::Actor* actor) { return PhysicsKit::GetGlobalPose(actor).position.y; }

    RecordingStream m_Stream;
    PhysicsKit::SDK* m_SDK = nullptr;
    PhysicsKit::Scene* m_Scene = nullptr;
};

// With the cooking library started for the test.
class PhysicsKitCookingTest : public PhysicsKitTest
{
protected:
    void SetUp() override
    {
        PhysicsKitTest::SetUp();
        ASSERT_TRUE(PhysicsKit::InitCooking(&m_Stream));
    }
    void TearDown() override
    {
        // Closed before the base tear-down, in the reverse order of the set-up, while the SDK and
        // m_Stream still exist.
        PhysicsKit::CloseCooking();
        PhysicsKitTest::TearDown();
    }
};
