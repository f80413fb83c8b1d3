/*
 * Computes the wind that acts on a bounding box as the sum over the registered zones. Zones link
 * themselves into the manager's circular list through AddToManager and leave it through
 * RemoveFromManager or on destruction. The manager takes the time once for each query and passes
 * it to every zone, so all of them pulse on the same clock. In the result x, y and z are the wind
 * vector and w is the turbulence.
 */
#include "Runtime/Camera/Components/WindZone.h"

#include <cmath>
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(WindZone)

WindManager::WindManager()
{
    m_Head.MakeEmptyHead();
}

WindManager::~WindManager()
{
    // Lets go of the zones still linked, so that none keeps a link to the destroyed head.
    m_Head.UnlinkMembers();
}

WindManager& GetWindManager()
{
    static WindManager manager;
    return manager;
}

Vector4f WindManager::ComputeWindForce(const AABB& bounds) const
{
    const TimeManager* time = GetTimeManagerPtr();
    const float t = time != nullptr ? (float)time->GetTimeSinceLevelLoad() : 0.0f;
    Vector4f sum(0.0f, 0.0f, 0.0f, 0.0f);
    // The head closes the circle and has no owner, so the walk must stop on it before reading
    // owner.
    for (const WindZoneNode* node = m_Head.next; node != &m_Head; node = node->next)
    {
        const Vector4f wind = node->owner->ComputeWind(bounds, t);
        sum.x += wind.x;
        sum.y += wind.y;
        sum.z += wind.z;
        sum.w += wind.w;
    }
    return sum;
}

WindZone::WindZone(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Mode(kDirectional)
    , m_Radius(20.0f)
    , m_WindMain(1.0f)
    , m_WindTurbulence(1.0f)
    , m_WindPulseMagnitude(0.5f)
    , m_WindPulseFrequency(0.01f)
{
    m_Node.owner = this;
}

WindZone::~WindZone()
{
    // A destroyed zone left in the list would have the manager follow a dangling owner.
    m_Node.RemoveFromList();
}

template<class TransferFunction>
void WindZone::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The fields below are plain numbers with no references to remap.
    if (transfer.IsRemapPPtrTransfer())
        return;
    TRANSFER(m_Mode);
    TRANSFER(m_Radius);
    TRANSFER(m_WindMain);
    TRANSFER(m_WindTurbulence);
    TRANSFER(m_WindPulseMagnitude);
    TRANSFER(m_WindPulseFrequency);
}
DUROZ_IMPLEMENT_SERIALIZE(WindZone)

void WindZone::AddToManager()
{
    // Inserting before the head of a circular list appends at its end, which keeps the order of
    // enabling.
    m_Node.InsertBefore(GetWindManager().GetHead());
}

void WindZone::RemoveFromManager()
{
    m_Node.RemoveFromList();
}

Vector4f WindZone::ComputeWind(const AABB& bounds, float time) const
{
    Vector3f position(0.0f, 0.0f, 0.0f);
    Vector3f forward(0.0f, 0.0f, 1.0f);
    Duroz::GameObject* gameObject = GetGameObject();
    if (Transform* transform = gameObject != nullptr ? gameObject->QueryComponentExact<Transform>() : nullptr)
    {
        position = transform->GetPosition();
        forward = transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f));
    }
    const Vector3f& c = bounds.m_Center;
    // The position shifts the phase, so boxes 10 units apart in x are 1 radian apart and do not
    // sway in step. At the default frequency of 0.01 the fastest cosine repeats every 200 seconds.
    const float phase = 3.1415927f * time * m_WindPulseFrequency + 0.1f * c.x + 0.1f * c.z;
    // The three cosines sum to at most 3, and 0.333 scales that to about 1, so a magnitude of 0.5
    // keeps the pulse between about 0.5 and 1.5.
    const float pulse = 1.0f + m_WindPulseMagnitude * 0.333f * (std::cos(phase) + std::cos(0.375f * phase) + std::cos(0.05f * phase));

    // A zero vector stays zero rather than becoming NaN.
    auto normalizedOrZero = [](const Vector3f& v) {
        const float length = Magnitude(v);
        return length > 0.0f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
    };

    if (m_Mode != kDirectional)
    {
        // Written so that NaN (radius 0 touching the box) also gives no wind.
        const float attenuation = 1.0f - AABB::CalculateSqrDistance(position, bounds) / (m_Radius * m_Radius);
        // Attenuation falls with the squared distance to the box: with radius 20, a distance of 10
        // gives 1 - 100 / 400 = 0.75, and 20 or more gives no wind.
        if (!(attenuation > 0.0f))
            return Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
        // Aims above the centre by half the vertical extent, so a zone level with the centre blows
        // slightly upwards.
        const Vector3f target(c.x, c.y + bounds.m_Extent.y * 0.5f, c.z);
        const Vector3f d = normalizedOrZero(target - position) * (m_WindMain * pulse * attenuation);
        return Vector4f(d.x, d.y, d.z, m_WindTurbulence * pulse * attenuation);
    }
    const Vector3f d = normalizedOrZero(forward) * (m_WindMain * pulse);
    return Vector4f(d.x, d.y, d.z, m_WindTurbulence * pulse);
}
