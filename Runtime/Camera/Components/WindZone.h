// Sources of wind for trees and particles: directional zones blow along their forward axis
// everywhere, spherical ones outwards from their position within a radius.
#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/ListLinks.h"
#include "Runtime/Serialization/ObjectSerialization.h"

class WindZone;

struct WindZoneNode : ListLinks<WindZoneNode>
{
    WindZone* owner = nullptr;
};

class WindZone : public Behaviour
{
    DUROZ_DECLARE_OBJECT_CLASS(WindZone, Behaviour)
    DUROZ_DECLARE_SERIALIZE()
public:
    enum
    {
        kDirectional = 0,
        kSpherical = 1
    };

    WindZone(MemoryLabel label, CreationMode mode);
    ~WindZone() override;

    void AddToManager() override;
    void RemoveFromManager() override;

    // (wind vector in world space, turbulence) of this zone acting on the bounds at a time.
    Vector4f ComputeWind(const AABB& bounds, float time) const;

    int GetMode() const { return m_Mode; }
    void SetMode(int mode) { m_Mode = mode; }
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius) { m_Radius = radius; }
    float GetWindMain() const { return m_WindMain; }
    void SetWindMain(float value) { m_WindMain = value; }
    float GetWindTurbulence() const { return m_WindTurbulence; }
    void SetWindTurbulence(float value) { m_WindTurbulence = value; }
    float GetWindPulseMagnitude() const { return m_WindPulseMagnitude; }
    void SetWindPulseMagnitude(float value) { m_WindPulseMagnitude = value; }
    float GetWindPulseFrequency() const { return m_WindPulseFrequency; }
    void SetWindPulseFrequency(float value) { m_WindPulseFrequency = value; }

    bool IsInWindManager() const { return m_Node.IsInList(); }

private:
    int m_Mode;
    float m_Radius;
    float m_WindMain;
    float m_WindTurbulence;
    float m_WindPulseMagnitude;
    float m_WindPulseFrequency;
    WindZoneNode m_Node;
};

// The enabled wind zones of active game objects, in the order they were enabled.
class WindManager
{
public:
    WindManager();
    ~WindManager();

    // The sum over all zones, at the time since the level was loaded.
    Vector4f ComputeWindForce(const AABB& bounds) const;
    WindZoneNode& GetHead() { return m_Head; }
    const WindZoneNode& GetHead() const { return m_Head; }

private:
    WindZoneNode m_Head;
};

WindManager& GetWindManager();
