/*
 * Owns a level's occlusion tome with the renderer and portal lists that belong to it, and keeps
 * the renderer scene in step with them. Data arrives by deserialization or through
 * SetOcclusionData, and both paths use LoadTome, which releases the old tome before it loads the
 * next. The scene's static part is then invalidated so that it is rebuilt from the new data.
 * Portals pass their state to the scene only while they are bound to a gate index, and areas are
 * plain stored values.
 */
#include "Runtime/Camera/Components/SceneSettings.h"

#include "Platform/OcclusionKit/OcclusionKit.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Serialization/TransferByteArray.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(SceneSettings)
DUROZ_IMPLEMENT_OBJECT_CLASS(OcclusionPortal)
DUROZ_IMPLEMENT_OBJECT_CLASS(OcclusionArea)

SceneSettings::SceneSettings(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Tome(nullptr)
    , m_TomeWord(0)
    , m_PVSObjectsArray(kMemDynamicArray)
    , m_PVSPortalsArray(kMemDynamicArray)
{
}

SceneSettings::~SceneSettings()
{
    ReleaseTome();
}

void SceneSettings::ReleaseTome()
{
    if (m_Tome == nullptr)
        return;
    // The scene may be culling with it: its static part goes first.
    RendererScene& scene = GetRendererScene();
    if (scene.UsesOcclusionData(m_Tome, m_TomeWord))
        scene.InvalidateStatic();
    // By now the scene has let go of the tome. Clearing the pointer afterwards turns a second
    // call, such as the destructor's, into a no-op.
    OcclusionKit::ReleaseTome(m_Tome);
    m_Tome = nullptr;
}

bool SceneSettings::LoadTome(const uint8_t* bytes, size_t size)
{
    ReleaseTome();
    m_TomeWord = 0;
    // Empty data is a success that leaves m_Tome null: a level without baked occlusion.
    if (size == 0)
        return true;
    OcclusionKit::LoadResult result = OcclusionKit::kInvalid;
    m_Tome = OcclusionKit::LoadTome(bytes, size, result);
    // Other refusals are silent and show only in the return value.
    if (result == OcclusionKit::kDeprecated)
        WarningStringObject("Loading deprecated Occlusion Culling is not supported. Please rebake the occlusion culling data.", GetInstanceID());
    return m_Tome != nullptr;
}

bool SceneSettings::SetOcclusionData(const uint8_t* bytes, size_t size, const Renderers& renderers, const Portals& portals)
{
    const bool loaded = LoadTome(bytes, size);
    // The lists are replaced even if the kit refused the tome; the result speaks for the tome
    // alone.
    m_PVSObjectsArray = renderers;
    m_PVSPortalsArray = portals;
    // ReleaseTome invalidates only when the scene was using the old tome, so a first load or a
    // change of lists depends on this call.
    GetRendererScene().InvalidateStatic();
    return loaded;
}

void SceneSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Transfer loads the tome before it reads the two lists, so only here is the whole set in
    // place for a rebuild.
    GetRendererScene().InvalidateStatic();
}

template<class TransferFunction>
void SceneSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    if (transfer.IsReading())
    {
        TransferByteArrayRead(transfer, bytes, "m_PVSData");
        // The byte array can have any length; aligning on both paths keeps the lists at the same
        // offset for reading and writing.
        transfer.Align();
        LoadTome(bytes.data(), bytes.size());
    }
    else
    {
        // The image comes from the tome itself, as the loaded bytes are not kept. Without an image
        // the array is written empty.
        const uint8_t* image = OcclusionKit::GetTomeData(m_Tome);
        if (image != nullptr)
            bytes.assign(image, image + OcclusionKit::GetTomeSize(m_Tome));
        TransferByteArrayWrite(transfer, bytes, "m_PVSData");
        transfer.Align();
    }
    TRANSFER(m_PVSObjectsArray);
    TRANSFER(m_PVSPortalsArray);
}
DUROZ_IMPLEMENT_SERIALIZE(SceneSettings)

SceneSettings* GetSceneSettingsPtr()
{
    return static_cast<SceneSettings*>(GetManagerFromContext(ManagerContext::kSceneSettings));
}

OcclusionPortal::OcclusionPortal(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Center(0.0f, 0.0f, 0.0f)
    , m_Size(1.0f, 1.0f, 1.0f)
    , m_PortalIndex(-1)
    , m_Open(true)
{
}

template<class TransferFunction>
void OcclusionPortal::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Open);
    transfer.Align();
    TRANSFER(m_Center);
    TRANSFER(m_Size);
}
DUROZ_IMPLEMENT_SERIALIZE(OcclusionPortal)

bool OcclusionPortal::IsOpen() const
{
    const Duroz::GameObject* gameObject = GetGameObject();
    return gameObject == nullptr || !gameObject->IsActive() || m_Open;
}

void OcclusionPortal::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Sends IsOpen() rather than m_Open, so a closed portal on an inactive object does not shut
    // its gate.
    if (m_PortalIndex != -1)
        GetRendererScene().SetPortalOpen(m_PortalIndex, IsOpen());
}

void OcclusionPortal::Deactivate(int operation)
{
    Super::Deactivate(operation);
    // Opens the gate outright, without asking whether the object counts as inactive yet. m_Open
    // keeps its value, so a later AwakeFromLoad or SetOpen can close the gate again.
    if (m_PortalIndex != -1)
        GetRendererScene().SetPortalOpen(m_PortalIndex, true);
}

void OcclusionPortal::SetOpen(bool open)
{
    m_Open = open;
    if (m_PortalIndex != -1)
        GetRendererScene().SetPortalOpen(m_PortalIndex, IsOpen());
}

OcclusionArea::OcclusionArea(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Size(0.0f, 0.0f, 0.0f)
    , m_Center(0.0f, 0.0f, 0.0f)
    , m_IsViewVolume(true)
{
}

void OcclusionArea::Reset()
{
    Super::Reset();
    m_Size = Vector3f(1.0f, 1.0f, 1.0f);
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    m_IsViewVolume = true;
}

template<class TransferFunction>
void OcclusionArea::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    TRANSFER(m_Size);
    TRANSFER(m_Center);
    TRANSFER(m_IsViewVolume);
    transfer.Align();
}
DUROZ_IMPLEMENT_SERIALIZE(OcclusionArea)
