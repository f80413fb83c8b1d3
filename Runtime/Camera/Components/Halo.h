// Soft glowing discs around points in the scene: the halo component, and the scene's manager
// that keeps one record per halo and draws them all in one batch at render queue 3000.
#pragma once

#include <cstdint>
#include <vector>
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Serialization/ObjectSerialization.h"

namespace Duroz
{
    class Material;
}

class Halo : public Behaviour
{
    DUROZ_DECLARE_OBJECT_CLASS(Halo, Behaviour)
    DUROZ_DECLARE_SERIALIZE()
public:
    Halo(MemoryLabel label, CreationMode mode);

    static void InitializeClass();
    static void OnTransformChanged(Object* receiver, int messageID, MessageData* data);

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    ColorRGBA32 GetColor() const { return m_Color; }
    void SetColor(ColorRGBA32 color);
    float GetSize() const { return m_Size; }
    void SetSize(float size);
    int GetHandle() const { return m_Handle; }

private:
    void UpdateHaloRecord();

    ColorRGBA32 m_Color;
    float m_Size;
    int m_Handle;
};

struct HaloRecord
{
    Vector3f position;
    ColorRGBA32 color;
    float size;
    int handle;
    uint32_t layerMask;
};

class HaloManager : public LevelGameManager, public Renderable
{
    DUROZ_DECLARE_OBJECT_CLASS(HaloManager, LevelGameManager)
public:
    HaloManager(MemoryLabel label, CreationMode mode);
    ~HaloManager() override;

    static void InitializeClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void RenderRenderable(const CameraCullingResults& cullResults) override;

    // Never 0: one more than the last record's handle.
    int AddHalo();
    void SetHalo(int handle, const Vector3f& position, ColorRGBA32 color, float size, uint32_t layerMask);
    void DeleteHalo(int handle);
    const std::vector<HaloRecord>& GetRecords() const { return m_Records; }

private:
    std::vector<HaloRecord> m_Records;
};

// The scene's halo manager, or null.
HaloManager* GetHaloManagerPtr();
// "Hidden/Internal-Halo" with a material of its own, made on first success.
Duroz::Material* GetHaloMaterial();
