// SceneSettings: a level's baked occlusion data (the kit's tome, the static renderers its
// objects stand for, the portals its gates stand for), lent to the renderer scene.
// OcclusionPortal opens and closes one gate at run time; OcclusionArea only carries the volume
// the bake used.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialization/ObjectSerialization.h"

class OcclusionPortal;
class Renderer;
namespace OcclusionKit
{
    struct Tome;
}

class SceneSettings : public LevelGameManager
{
    DUROZ_DECLARE_OBJECT_CLASS(SceneSettings, LevelGameManager)
    DUROZ_DECLARE_SERIALIZE()
public:
    using Renderers = dynamic_array<PPtr<Renderer>>;
    using Portals = dynamic_array<PPtr<OcclusionPortal>>;

    SceneSettings(MemoryLabel label, CreationMode mode);
    ~SceneSettings() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    const OcclusionKit::Tome* GetTome() const { return m_Tome; }
    int GetTomeWord() const { return m_TomeWord; }
    const Renderers& GetStaticRenderers() const { return m_PVSObjectsArray; }
    const Portals& GetPortals() const { return m_PVSPortalsArray; }
    // What a bake hands over; false when the kit refused the bytes (no tome then).
    bool SetOcclusionData(const uint8_t* bytes, size_t size, const Renderers& renderers, const Portals& portals);

private:
    // True when the kit took the bytes.
    bool LoadTome(const uint8_t* bytes, size_t size);
    void ReleaseTome();

    OcclusionKit::Tome* m_Tome;
    int m_TomeWord;
    Renderers m_PVSObjectsArray;
    Portals m_PVSPortalsArray;
};

SceneSettings* GetSceneSettingsPtr();

class OcclusionPortal : public Duroz::Component
{
    DUROZ_DECLARE_OBJECT_CLASS(OcclusionPortal, Duroz::Component)
    DUROZ_DECLARE_SERIALIZE()
public:
    OcclusionPortal(MemoryLabel label, CreationMode mode);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(int operation) override;

    // Open without a game object or while it is inactive.
    bool IsOpen() const;
    bool GetOpen() const { return m_Open; }
    void SetOpen(bool open);
    int GetPortalIndex() const { return m_PortalIndex; }
    // The renderer scene's binding to a gate (-1 unbound).
    void SetPortalIndex(int index) { m_PortalIndex = index; }
    const Vector3f& GetCenter() const { return m_Center; }
    const Vector3f& GetSize() const { return m_Size; }

private:
    Vector3f m_Center;
    Vector3f m_Size;
    int m_PortalIndex;
    bool m_Open;
};

class OcclusionArea : public Duroz::Component
{
    DUROZ_DECLARE_OBJECT_CLASS(OcclusionArea, Duroz::Component)
    DUROZ_DECLARE_SERIALIZE()
public:
    OcclusionArea(MemoryLabel label, CreationMode mode);
    void Reset() override;

    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center) { m_Center = center; }
    const Vector3f& GetSize() const { return m_Size; }
    void SetSize(const Vector3f& size) { m_Size = size; }
    bool IsViewVolume() const { return m_IsViewVolume; }

private:
    Vector3f m_Size;
    Vector3f m_Center;
    bool m_IsViewVolume;
};
