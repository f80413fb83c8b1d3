// The ear: each update hands the kit its game object's position, velocity and orientation, and
// it puts the filters on its game object into the path of everything that does not bypass
// listener effects ("FX_IgnoreVol" and below).
#pragma once

#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Math/Vector3f.h"

class AudioListener : public AudioBehaviour
{
    DUROZ_DECLARE_OBJECT_CLASS(AudioListener, AudioBehaviour)
    DUROZ_DECLARE_SERIALIZE()
public:
    AudioListener(MemoryLabel label, CreationMode mode);
    ~AudioListener() override;

    // Joins the manager's listeners and connects its filters; leaves them.
    void AddToManager() override;
    void RemoveFromManager() override;
    static void InitializeClass();

    // The filters of the game object into "FX_IgnoreVol", script filters made on demand.
    void ApplyFilters();
    // Before the system closes.
    void ReleaseFilterDSPs();

    // The master group's wave data and spectrum; the kit's result.
    static int GetOutputData(float* samples, int count, int channelOffset);
    static int GetSpectrumData(float* samples, int count, int channelOffset, int window);

private:
    // Position, velocity and orientation to the kit.
    void Update3D() override;

    AudioListenerNode m_Node;
};
