// The base of the audio components that follow their game object in 3D (sources and the
// listener): the velocity update mode and the last position the 3D update saw. Neither is stored.
#pragma once

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Behaviour.h"

inline AudioKit::Vector ToKitVector(const Vector3f& v)
{
    return AudioKit::Vector{ v.x, v.y, v.z };
}

class AudioBehaviour : public Behaviour
{
    DUROZ_DECLARE_OBJECT_CLASS(AudioBehaviour, Behaviour)
public:
    enum VelocityUpdateMode
    {
        kVelocityUpdateAuto = 0,
        kVelocityUpdateFixed = 1,
        kVelocityUpdateDynamic = 2
    };

    AudioBehaviour(MemoryLabel label, CreationMode mode)
        : Super(label, mode), m_VelocityUpdateMode(kVelocityUpdateAuto), m_LastPosition(0.0f, 0.0f, 0.0f) {}

    // The 3D update runs per frame in dynamic mode and per fixed step in fixed mode, while the
    // component is enabled and its game object active.
    void Update() override;
    void FixedUpdate() override;

    // Stored without checks; auto resolves again at the next update.
    int GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }
    void SetVelocityUpdateMode(int mode) { m_VelocityUpdateMode = mode; }
    const Vector3f& GetLastPosition() const { return m_LastPosition; }

protected:
    virtual void Update3D() {}
    // The Transform's world position (the origin without one).
    Vector3f CurrentPosition() const;
    // The change from the last position over the time manager's current frame time.
    Vector3f VelocityTo(const Vector3f& position) const;
    void SetLastPosition(const Vector3f& position) { m_LastPosition = position; }

private:
    // Auto becomes fixed under a Rigidbody and dynamic otherwise, kept in place of auto.
    int ResolveVelocityUpdateMode();
    bool WantsUpdate(int updateKind);

    int m_VelocityUpdateMode;
    Vector3f m_LastPosition;
};
