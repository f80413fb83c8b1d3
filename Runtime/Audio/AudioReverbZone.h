// A spherical reverb region: full reverb inside the minimum distance, fading out at the maximum,
// with the properties of a preset or of the component's own values. Each enabled zone owns one
// kit 3D reverb; the kit blends the zones around the listener.
#pragma once

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Objects/Behaviour.h"

class AudioReverbZone : public Behaviour
{
    DUROZ_DECLARE_OBJECT_CLASS(AudioReverbZone, Behaviour)
    DUROZ_DECLARE_SERIALIZE()
public:
    AudioReverbZone(MemoryLabel label, CreationMode mode);
    // Releases the kit reverb and leaves the manager's list.
    ~AudioReverbZone() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    // The kit reverb follows the game object.
    void Update() override;
    // Enabling makes (or reactivates) the kit reverb; disabling deactivates it.
    void AddToManager() override;
    void RemoveFromManager() override;

    // What the kit gets: the preset's row, or a record of the own values.
    AudioKit::ReverbProperties GetReverbProperties() const;
    // The properties of the current preset into the fields, the room rolloff factor 0.
    void CopyPresetIntoFields();
    // Position, distances and properties onto the kit reverb (nothing without one).
    void Apply();
    // Before the system closes; after it opened again, for the zones in the list.
    void ReleaseReverb();
    void CreateAndActivateReverb();
    AudioKit::Reverb3D* GetKitReverb() const { return m_KitReverb; }

    float GetMinDistance() const { return m_MinDistance; }
    void SetMinDistance(float distance);
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetMaxDistance(float distance);
    int GetReverbPreset() const { return m_ReverbPreset; }
    // A new preset is stored and copied into the fields; the kit gets it at the next apply.
    void SetReverbPreset(int preset);

#define DUROZ_REVERB_ZONE_PROPERTY(Type, Name) \
    Type Get##Name() const { return m_##Name; } \
    void Set##Name(Type value) { m_##Name = value; CheckConsistency(); Apply(); }
    DUROZ_REVERB_ZONE_PROPERTY(int, Room)
    DUROZ_REVERB_ZONE_PROPERTY(int, RoomHF)
    DUROZ_REVERB_ZONE_PROPERTY(int, RoomLF)
    DUROZ_REVERB_ZONE_PROPERTY(float, DecayTime)
    DUROZ_REVERB_ZONE_PROPERTY(float, DecayHFRatio)
    DUROZ_REVERB_ZONE_PROPERTY(int, Reflections)
    DUROZ_REVERB_ZONE_PROPERTY(float, ReflectionsDelay)
    DUROZ_REVERB_ZONE_PROPERTY(int, Reverb)
    DUROZ_REVERB_ZONE_PROPERTY(float, ReverbDelay)
    DUROZ_REVERB_ZONE_PROPERTY(float, HFReference)
    DUROZ_REVERB_ZONE_PROPERTY(float, LFReference)
    DUROZ_REVERB_ZONE_PROPERTY(float, RoomRolloffFactor)
    DUROZ_REVERB_ZONE_PROPERTY(float, Diffusion)
    DUROZ_REVERB_ZONE_PROPERTY(float, Density)
#undef DUROZ_REVERB_ZONE_PROPERTY

private:
    void SetDefaults();
    // Needs the kit reverb.
    void ApplyPosition();

    AudioReverbZoneNode m_Node;
    float m_MinDistance;
    float m_MaxDistance;
    int m_ReverbPreset;
    int m_Room;
    int m_RoomHF;
    int m_RoomLF;
    float m_DecayTime;
    float m_DecayHFRatio;
    int m_Reflections;
    float m_ReflectionsDelay;
    int m_Reverb;
    float m_ReverbDelay;
    float m_HFReference;
    float m_LFReference;
    float m_RoomRolloffFactor;
    float m_Diffusion;
    float m_Density;
    AudioKit::Reverb3D* m_KitReverb;
};
