// The object behind a scene terrain: the settings rendering needs, the asset drawn, the four
// neighbour terrains and one record of renderers per camera that sees it. The terrain manager
// runs its per-camera work inside camera culling.
#pragma once

#include <cfloat>
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Objects/PPtr.h"

class Camera;
class DetailRenderer;
struct TreeInstance;
struct Vector2f;
class Light;
class TerrainData;
class TerrainPatchRenderer;
class TreeRenderer;
namespace Duroz
{
    class GameObject;
    class Material;
}

// The renderers are owned but there is no destructor: copying a record copies the pointers, so
// exactly one copy may be passed to TerrainRuntime::DeleteRecord.
struct TerrainCameraRenderers
{
    // A key compared by address; the runtime does not own the camera or reach through this
    // pointer.
    Camera* camera;
    TerrainPatchRenderer* patchRenderer;
    TreeRenderer* treeRenderer;
    DetailRenderer* detailRenderer;
    // Set when GetCameraRenderers creates or returns the record, and compared with
    // kUnusedRecordFrames when records are collected.
    int lastUsedFrame;
};

class TerrainRuntime
{
public:
    enum
    {
        // Bits that combine: 1 | 4 draws the ground and the details without trees. The heightmap
        // bit alone also lifts the base map distance.
        kRenderHeightmap = 1,
        kRenderTrees = 2,
        kRenderDetails = 4,
        // Records unused for longer are collected.
        kUnusedRecordFrames = 100
    };

    // The game object may be null; the layer is then 0, the position the origin, and no user is
    // registered with the asset.
    explicit TerrainRuntime(Duroz::GameObject* gameObject);
    ~TerrainRuntime();
    // Not copyable: a copy would delete the same renderers again, and the manager holds this
    // object's address.
    TerrainRuntime(const TerrainRuntime&) = delete;
    TerrainRuntime& operator=(const TerrainRuntime&) = delete;

    void OnEnable();
    void OnDisable();
    void RegisterUser();
    void UnregisterUser();

    void OnTerrainChanged(int flags);
    // Deletes the renderers of every camera; they come back when GetCameraRenderers is next called
    // for each one.
    void Flush();
    // Recomputes patches left invalid by delayed height edits, then updates tree positions,
    // patches and details. Does nothing when no patch was invalid.
    void ApplyDelayedHeightmapModification();
    // Trees added or removed through the terrain: every camera's tree renderer follows.
    void AddTreeInstance(const TreeInstance& instance);
    int RemoveTrees(const Vector2f& position, float radius, int prototypeIndex);
    Vector3f GetPosition() const;
    // From the terrain's base: the terrain's y is not added.
    float SampleHeight(const Vector3f& worldPosition) const;

    // The manager's per-camera steps.
    TerrainCameraRenderers* GetCameraRenderers();
    TerrainPatchRenderer* GetCurrentPatchRenderer();
    void CollectUnusedRenderers();
    void ApplyPendingChanges();
    // Position check, stale records, pending changes, the record, the base map and the level
    // choice for the current camera.
    void PrepareForCamera(Camera& camera);
    // Patches, details and trees of the current camera's record, when it has one.
    void RenderForCamera(Camera& camera, const dynamic_array<Light*>& lights);

    // Sets the links of this terrain alone; the neighbours need their own call to point back. Null
    // means no neighbour on that side.
    void SetNeighbors(TerrainRuntime* left, TerrainRuntime* top, TerrainRuntime* right, TerrainRuntime* bottom);
    TerrainRuntime* GetLeftNeighbor() const { return m_Left; }
    TerrainRuntime* GetRightNeighbor() const { return m_Right; }
    TerrainRuntime* GetTopNeighbor() const { return m_Top; }
    TerrainRuntime* GetBottomNeighbor() const { return m_Bottom; }
    // A runtime going away leaves no pointer to it behind.
    void ForgetNeighbor(const TerrainRuntime* gone);

    Duroz::GameObject* GetGameObject() const { return m_GameObject; }
    int GetLayer() const;
    PPtr<TerrainData> GetTerrainDataReference() const { return m_TerrainData; }
    // Resolves the reference on each call and can return null, so callers check the result.
    TerrainData* GetTerrainData() const { return m_TerrainData.Resolve(); }
    // Stores the reference and nothing more: user registration and existing camera records still
    // belong to the previous asset until the caller renews them.
    void SetTerrainData(PPtr<TerrainData> terrainData) { m_TerrainData = terrainData; }

    float GetHeightmapPixelError() const { return m_HeightmapPixelError; }
    // This and the other plain setters need not notify the renderers, because the values are
    // passed along each time levels are chosen or a camera is rendered.
    void SetHeightmapPixelError(float value) { m_HeightmapPixelError = value; }
    int GetHeightmapMaximumLOD() const { return m_HeightmapMaximumLOD; }
    void SetHeightmapMaximumLOD(int value) { m_HeightmapMaximumLOD = value; }
    float GetBasemapDistance() const { return m_BasemapDistance; }
    void SetBasemapDistance(float value) { m_BasemapDistance = value; }
    int GetLightmapIndex() const { return m_LightmapIndex; }
    // Renderers keep their own copy of the index, so it is passed on to the existing ones; new
    // ones get it when they are built.
    void SetLightmapIndex(int index);
    int GetLightmapSize() const { return m_LightmapSize; }
    // The size is only reported.
    void SetLightmapSize(int) {}
    float GetTreeDistance() const { return m_TreeDistance; }
    void SetTreeDistance(float value) { m_TreeDistance = value; }
    float GetTreeBillboardDistance() const { return m_TreeBillboardDistance; }
    void SetTreeBillboardDistance(float value) { m_TreeBillboardDistance = value; }
    float GetTreeCrossFadeLength() const { return m_TreeCrossFadeLength; }
    void SetTreeCrossFadeLength(float value) { m_TreeCrossFadeLength = value; }
    int GetTreeMaximumFullLODCount() const { return m_TreeMaximumFullLODCount; }
    void SetTreeMaximumFullLODCount(int value) { m_TreeMaximumFullLODCount = value; }
    float GetDetailObjectDistance() const { return m_DetailObjectDistance; }
    void SetDetailObjectDistance(float value) { m_DetailObjectDistance = value; }
    float GetDetailObjectDensity() const { return m_DetailObjectDensity; }
    // Clamps to the range 0 to 1 and reloads all details when the value really changes.
    void SetDetailObjectDensity(float density);
    bool GetCastShadows() const { return m_CastShadows; }
    void SetCastShadows(bool value) { m_CastShadows = value; }
    bool GetDrawTreesAndFoliage() const { return m_DrawTreesAndFoliage; }
    void SetDrawTreesAndFoliage(bool value) { m_DrawTreesAndFoliage = value; }
    bool GetCollectDetailPatches() const { return m_CollectDetailPatches; }
    void SetCollectDetailPatches(bool value) { m_CollectDetailPatches = value; }
    PPtr<Duroz::Material> GetMaterialTemplate() const { return m_MaterialTemplate; }
    void SetMaterialTemplate(PPtr<Duroz::Material> material) { m_MaterialTemplate = material; }
    int GetEditorRenderFlags() const { return m_EditorRenderFlags; }
    void SetEditorRenderFlags(int flags) { m_EditorRenderFlags = flags; }
    int GetPendingChangeFlags() const { return m_PendingChangeFlags; }
    // Hands out the live array. Removing an entry through it without deleting its renderers would
    // leak them.
    dynamic_array<TerrainCameraRenderers>& GetCameraRecords() { return m_CameraRecords; }

private:
    // Frees the renderers and nulls their pointers but leaves the entry in the array; the caller
    // removes it.
    void DeleteRecord(TerrainCameraRenderers& record);
    TerrainCameraRenderers* FindCameraRecord(const Camera* camera);

    PPtr<TerrainData> m_TerrainData;
    // The position the current renderers were built for, as of the last PrepareForCamera; a
    // difference triggers a flush.
    Vector3f m_LastPosition;
    Duroz::GameObject* m_GameObject;
    float m_HeightmapPixelError = 5.0f;
    int m_HeightmapMaximumLOD = 0;
    float m_BasemapDistance = 1000.0f;
    int m_LightmapIndex = -1;
    int m_LightmapSize = 1024;
    float m_TreeDistance = 5000.0f;
    float m_TreeBillboardDistance = 50.0f;
    float m_TreeCrossFadeLength = 5.0f;
    int m_TreeMaximumFullLODCount = 50;
    float m_DetailObjectDistance = 80.0f;
    float m_DetailObjectDensity = 1.0f;
    bool m_CastShadows = true;
    bool m_DrawTreesAndFoliage = true;
    bool m_CollectDetailPatches = true;
    PPtr<Duroz::Material> m_MaterialTemplate;
    // Links to other runtimes, not owned. ForgetNeighbor clears them when a neighbour goes away,
    // so they must not be kept elsewhere.
    TerrainRuntime* m_Left = nullptr;
    TerrainRuntime* m_Right = nullptr;
    TerrainRuntime* m_Bottom = nullptr;
    TerrainRuntime* m_Top = nullptr;
    int m_EditorRenderFlags = kRenderHeightmap | kRenderTrees | kRenderDetails;
    // Flags pile up here by OR between cameras, so several edits of one kind cost a single update.
    int m_PendingChangeFlags = 0;
    // Holds at most one record per camera, since a new one is added after the search for that
    // camera has failed or the array was flushed.
    dynamic_array<TerrainCameraRenderers> m_CameraRecords;
};
