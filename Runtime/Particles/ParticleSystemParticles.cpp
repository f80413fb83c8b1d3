/*
 * Keeps the parallel particle arrays in step, so that one index means the same particle in each of
 * them. The position array's length is the particle count, and the flags for optional arrays
 * decide which others are resized, copied or laid over a block. Growing leaves new entries
 * undefined, so code that adds particles resizes first and then writes each array the store keeps.
 * Collision events live apart from the particles, in two buffers that trade places at each swap.
 */
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "Runtime/Particles/ParticleIntroSort.h"
#include <algorithm>

namespace ParticleStoreDetail
{
    // Reserves the larger of the request and twice the capacity: at capacity 100, asking for 101
    // reserves 200, while asking for 500 reserves 500. Requests that fit reserve nothing, and
    // shrinking only changes the length.
    template<class T>
    void Resize(dynamic_array<T>& array, size_t count)
    {
        if (count > array.capacity())
            array.reserve(std::max<size_t>(count, size_t(array.capacity()) * 2));
        array.resize_uninitialized(uint32_t(count));
    }

    // Only elements past the old length get the value; existing ones keep theirs, and shrinking
    // writes nothing.
    template<class T>
    void ResizeFilled(dynamic_array<T>& array, size_t count, const T& value)
    {
        const size_t old = array.size();
        Resize(array, count);
        for (size_t i = old; i < count; i++)
            array[i] = value;
    }

    // Overwrites and never grows: the destination must already hold at + source.size() elements.
    template<class T>
    void Append(dynamic_array<T>& destination, const dynamic_array<T>& source, size_t at)
    {
        if (source.size() > 0)
            std::copy(source.begin(), source.end(), destination.begin() + at);
    }

    // Points the array at the cursor and moves the cursor past its count elements, so the order of
    // calls is the layout of the block. No padding is added; the element types are 12 or 4 bytes,
    // so a block aligned to 4 keeps each array aligned.
    template<class T>
    void Attach(dynamic_array<T>& array, uint8_t*& cursor, size_t count)
    {
        T* first = reinterpret_cast<T*>(cursor);
        array.assign_external(first, first + count);
        cursor += sizeof(T) * count;
    }

    // One walk over the record fields for both directions: assign (record field, element).
    template<class Store, class Record, class Assign>
    void ExchangeWithScript(Store& store, Record* records, size_t count, Assign assign)
    {
        for (size_t i = 0; i < count; i++)
        {
            Record& r = records[i];
            assign(r.position, store.position[i]);
            assign(r.velocity, store.velocity[i]);
            assign(r.animatedVelocity, store.animatedVelocity[i]);
            assign(r.axisOfRotation, store.axisOfRotation[i]);
            assign(r.rotation, store.rotation[i]);
            // Unlike the axis and the extra arrays below, which are indexed unchecked, the spin
            // may be absent. The side being written then keeps the value it had.
            if (store.UsesRotationalSpeed())
                assign(r.rotationalSpeed, store.rotationalSpeed[i]);
            assign(r.size, store.size[i]);
            assign(r.color, store.color[i]);
            assign(r.randomSeed, store.randomSeed[i]);
            assign(r.lifetime, store.lifetime[i]);
            assign(r.startLifetime, store.startLifetime[i]);
            assign(r.extra[0], store.extraArrays[0][i]);
            assign(r.extra[1], store.extraArrays[1][i]);
        }
    }
}

ParticleSystemParticles::ParticleSystemParticles()
    : position(kMemParticles)
    , velocity(kMemParticles)
    , animatedVelocity(kMemParticles)
    , axisOfRotation(kMemParticles)
    , rotation(kMemParticles)
    , rotationalSpeed(kMemParticles)
    , size(kMemParticles)
    , color(kMemParticles)
    , randomSeed(kMemParticles)
    , lifetime(kMemParticles)
    , startLifetime(kMemParticles)
    , extraArrays{ dynamic_array<float>(kMemParticles), dynamic_array<float>(kMemParticles) }
    , m_CollisionEvents{ dynamic_array<ParticleCollisionEventRecord>(kMemParticles), dynamic_array<ParticleCollisionEventRecord>(kMemParticles) }
    , m_WriteBuffer(0)
    , m_UsesAxisOfRotation(false)
    , m_UsesRotationalSpeed(false)
    , m_UsesCollisionEvents(false)
    , m_ExtraArrayCount(0)
{
}

// Absent optional arrays are skipped; enabling one later sizes it from the position array. A new
// optional array has to be added here as well as in the copy, swap, append, attach and detach
// methods, or its indices drift from the rest.
void ParticleSystemParticles::SetParticleCount(size_t count)
{
    using ParticleStoreDetail::Resize;
    Resize(position, count);
    Resize(velocity, count);
    Resize(animatedVelocity, count);
    if (m_UsesAxisOfRotation)
        Resize(axisOfRotation, count);
    Resize(rotation, count);
    if (m_UsesRotationalSpeed)
        Resize(rotationalSpeed, count);
    Resize(size, count);
    Resize(color, count);
    Resize(randomSeed, count);
    Resize(lifetime, count);
    Resize(startLifetime, count);
    for (int i = 0; i < m_ExtraArrayCount; i++)
        Resize(extraArrays[i], count);
}

// Overwrites particle to and leaves from in place, so a caller that removes a particle must also
// lower the count, as KillParticle does with its count argument.
void ParticleSystemParticles::CopyParticle(size_t to, size_t from)
{
    position[to] = position[from];
    velocity[to] = velocity[from];
    animatedVelocity[to] = animatedVelocity[from];
    if (m_UsesAxisOfRotation)
        axisOfRotation[to] = axisOfRotation[from];
    rotation[to] = rotation[from];
    if (m_UsesRotationalSpeed)
        rotationalSpeed[to] = rotationalSpeed[from];
    size[to] = size[from];
    color[to] = color[from];
    randomSeed[to] = randomSeed[from];
    lifetime[to] = lifetime[from];
    startLifetime[to] = startLifetime[from];
    for (int i = 0; i < m_ExtraArrayCount; i++)
        extraArrays[i][to] = extraArrays[i][from];
}

void ParticleSystemParticles::SwapParticles(size_t a, size_t b)
{
    std::swap(position[a], position[b]);
    std::swap(velocity[a], velocity[b]);
    std::swap(animatedVelocity[a], animatedVelocity[b]);
    if (m_UsesAxisOfRotation)
        std::swap(axisOfRotation[a], axisOfRotation[b]);
    std::swap(rotation[a], rotation[b]);
    if (m_UsesRotationalSpeed)
        std::swap(rotationalSpeed[a], rotationalSpeed[b]);
    std::swap(size[a], size[b]);
    std::swap(color[a], color[b]);
    std::swap(randomSeed[a], randomSeed[b]);
    std::swap(lifetime[a], lifetime[b]);
    std::swap(startLifetime[a], startLifetime[b]);
    for (int i = 0; i < m_ExtraArrayCount; i++)
        std::swap(extraArrays[i][a], extraArrays[i][b]);
}

void ParticleSystemParticles::EnableAxisOfRotation()
{
    if (m_UsesAxisOfRotation)
        return;
    m_UsesAxisOfRotation = true;
    // Starting from length 0 makes the fill below cover every particle, not just those past a
    // leftover length.
    axisOfRotation.resize_uninitialized(0);
    ParticleStoreDetail::ResizeFilled(axisOfRotation, GetParticleCount(), Vector3f(0.0f, 1.0f, 0.0f));
}

void ParticleSystemParticles::EnableRotationalSpeed()
{
    if (m_UsesRotationalSpeed)
        return;
    m_UsesRotationalSpeed = true;
    rotationalSpeed.resize_uninitialized(0);
    ParticleStoreDetail::ResizeFilled(rotationalSpeed, GetParticleCount(), 0.0f);
}

// Asking for 2 with 1 present fills only array 1 and leaves the values of array 0 alone. Asking
// for 1 with 2 present skips the loop, and the maximum below keeps the count at 2.
void ParticleSystemParticles::SetExtraArrayCount(int count)
{
    count = std::min<int>(count, kMaxExtraArrays);
    for (int i = m_ExtraArrayCount; i < count; i++)
    {
        extraArrays[i].resize_uninitialized(0);
        ParticleStoreDetail::ResizeFilled(extraArrays[i], GetParticleCount(), 0.0f);
    }
    m_ExtraArrayCount = std::max(m_ExtraArrayCount, count);
}

void ParticleSystemParticles::SetUsesCollisionEvents(bool on)
{
    // Only the flag is stored here; AddCollisionEvent does not consult it, so callers test
    // UsesCollisionEvents themselves.
    m_UsesCollisionEvents = on;
    if (!on)
    {
        m_CollisionEvents[0].clear();
        m_CollisionEvents[1].clear();
    }
}

// The caller must first grow this store to at least at + the source's count. With 2 live particles
// and 3 staged ones, it sets the count to 5 and passes 2, and entries 2 to 4 are written. This
// store's own flags decide which optional arrays are written, never the source's.
void ParticleSystemParticles::AppendParticles(const ParticleSystemParticles& source, size_t at, bool withAxis, bool withExtra)
{
    using ParticleStoreDetail::Append;
    Append(position, source.position, at);
    Append(velocity, source.velocity, at);
    Append(animatedVelocity, source.animatedVelocity, at);
    Append(rotation, source.rotation, at);
    if (m_UsesRotationalSpeed)
    {
        // A source without the array adds particles that do not spin.
        if (source.m_UsesRotationalSpeed)
            Append(rotationalSpeed, source.rotationalSpeed, at);
        else
            std::fill(rotationalSpeed.begin() + at, rotationalSpeed.begin() + at + source.GetParticleCount(), 0.0f);
    }
    Append(size, source.size, at);
    Append(color, source.color, at);
    Append(randomSeed, source.randomSeed, at);
    Append(lifetime, source.lifetime, at);
    Append(startLifetime, source.startLifetime, at);
    // Without withAxis the new entries stay as SetParticleCount left them, so the caller has to
    // write them. The same holds for withExtra below.
    if (withAxis && m_UsesAxisOfRotation)
    {
        if (source.m_UsesAxisOfRotation)
            Append(axisOfRotation, source.axisOfRotation, at);
        else
            std::fill(axisOfRotation.begin() + at, axisOfRotation.begin() + at + source.GetParticleCount(), Vector3f(0.0f, 1.0f, 0.0f));
    }
    if (withExtra)
    {
        for (int i = 0; i < m_ExtraArrayCount; i++)
        {
            if (i < source.m_ExtraArrayCount)
                Append(extraArrays[i], source.extraArrays[i], at);
            else
                std::fill(extraArrays[i].begin() + at, extraArrays[i].begin() + at + source.GetParticleCount(), 0.0f);
        }
    }
}

// The optional arrays must be enabled beforehand, since the flags decide what is laid out. The
// mandatory arrays take 60 bytes per particle; rotational speed adds 4, the axis 12 and two extra
// arrays 8, which makes 84 with everything on. Whoever fills or reads the block elsewhere must use
// this same order and the same flags.
void ParticleSystemParticles::AttachToBlock(void* block, size_t count)
{
    using ParticleStoreDetail::Attach;
    uint8_t* cursor = static_cast<uint8_t*>(block);
    Attach(position, cursor, count);
    Attach(velocity, cursor, count);
    Attach(animatedVelocity, cursor, count);
    Attach(rotation, cursor, count);
    if (m_UsesRotationalSpeed)
        Attach(rotationalSpeed, cursor, count);
    Attach(size, cursor, count);
    Attach(color, cursor, count);
    Attach(randomSeed, cursor, count);
    Attach(lifetime, cursor, count);
    Attach(startLifetime, cursor, count);
    if (m_UsesAxisOfRotation)
        Attach(axisOfRotation, cursor, count);
    for (int i = 0; i < m_ExtraArrayCount; i++)
        Attach(extraArrays[i], cursor, count);
}

// Drops the pointers into the block, after which the particle count is 0. The optional-array flags
// stay set, so the store can be attached again with the same layout.
void ParticleSystemParticles::DetachFromBlock()
{
    position.clear();
    velocity.clear();
    animatedVelocity.clear();
    axisOfRotation.clear();
    rotation.clear();
    rotationalSpeed.clear();
    size.clear();
    color.clear();
    randomSeed.clear();
    lifetime.clear();
    startLifetime.clear();
    for (dynamic_array<float>& extra : extraArrays)
        extra.clear();
}

// Does not resize: the store must already hold at least count particles.
void ParticleSystemParticles::CopyFromScript(const ParticleScriptRecord* records, size_t count)
{
    ParticleStoreDetail::ExchangeWithScript(*this, records, count, [](const auto& field, auto& element) { element = field; });
}

// The store is const here, so the shared walk sees const elements and the lambda can only write to
// the records.
void ParticleSystemParticles::CopyToScript(ParticleScriptRecord* records, size_t count) const
{
    ParticleStoreDetail::ExchangeWithScript(*this, records, count, [](auto& field, const auto& element) { field = element; });
}

void ParticleSystemParticles::AppendFromScript(const ParticleScriptRecord& record)
{
    // The old count is the new particle's index, so it is read before the resize. Each array the
    // store keeps is then written, because the resize leaves the entry undefined.
    const size_t i = GetParticleCount();
    SetParticleCount(i + 1);
    position[i] = record.position;
    velocity[i] = record.velocity;
    animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
    lifetime[i] = record.lifetime;
    startLifetime[i] = record.startLifetime;
    size[i] = record.size;
    rotation[i] = record.rotation;
    if (m_UsesRotationalSpeed)
        rotationalSpeed[i] = record.rotationalSpeed;
    color[i] = record.color;
    randomSeed[i] = record.randomSeed;
    if (m_UsesAxisOfRotation)
        axisOfRotation[i] = record.axisOfRotation;
    // The record's extra values are ignored, as is its animated velocity above.
    for (int e = 0; e < m_ExtraArrayCount; e++)
        extraArrays[e][i] = 0.0f;
}

void ParticleSystemParticles::AddCollisionEvent(const ParticleCollisionEventRecord& record)
{
    m_CollisionEvents[m_WriteBuffer].push_back(record);
}

// Sorts the buffer still being written, so it has to run before SwapCollisionEvents; afterwards
// these events are the readable ones and this would sort the other buffer.
void ParticleSystemParticles::SortCollisionEvents()
{
    dynamic_array<ParticleCollisionEventRecord>& events = m_CollisionEvents[m_WriteBuffer];
    ParticleIntroSort(events.begin(), events.end(),
                      [](const ParticleCollisionEventRecord& a, const ParticleCollisionEventRecord& b) { return a.hitInstanceID < b.hitInstanceID; });
}

void ParticleSystemParticles::SwapCollisionEvents()
{
    // The index is 0 or 1, which the getters rely on when they flip it with ^ 1. Going from 0 to 1
    // makes buffer 0 readable and discards what buffer 1 held, so events can be read for exactly
    // one swap interval.
    m_WriteBuffer = (m_WriteBuffer + 1) % 2;
    m_CollisionEvents[m_WriteBuffer].resize_uninitialized(0);
}
