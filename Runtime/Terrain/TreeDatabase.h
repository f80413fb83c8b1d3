// The trees of a terrain: prototypes and instances (positions normalised to the terrain size,
// the height to the terrain's height), and what each prototype's prefab gives the renderers.
// Stored through the detail database's field walk.
#pragma once

#include <vector>
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Terrain/TerrainSerialization.h"

class Mesh;
class TerrainData;
namespace Duroz
{
    class GameObject;
    class Material;
}

struct TreeInstance
{
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    float widthScale = 0.0f;
    float heightScale = 0.0f;
    ColorRGBA32 color = ColorRGBA32(0, 0, 0, 0);
    ColorRGBA32 lightmapColor = ColorRGBA32(0, 0, 0, 0);
    int index = 0;
    // Not stored: the squared horizontal distance to the camera, written by the tree culling.
    float distance = 0.0f;

    static const char* GetTypeString() { return "TreeInstance"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(position, "position", kTerrainVectorMeta);
        TRANSFER(widthScale);
        TRANSFER(heightScale);
        TRANSFER(color);
        TRANSFER(lightmapColor);
        TRANSFER(index);
    }
};

struct TreePrototype
{
    PPtr<Duroz::GameObject> prefab;
    float bendFactor = 1.0f;

    static const char* GetTypeString() { return "TreePrototype"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(prefab);
        TRANSFER(bendFactor);
    }
};

class TreeDatabase
{
public:
    // What the renderers, the imposters and the colliders need of one prototype's prefab.
    struct Prototype
    {
        PPtr<Duroz::GameObject> prefab;
        PPtr<Mesh> mesh;
        dynamic_array<float> halfOverCutoff{ kMemTerrain };
        dynamic_array<Duroz::Material*> materials{ kMemTerrain };
        dynamic_array<ColorRGBAf> baseMaterialColors{ kMemTerrain };
        dynamic_array<Duroz::Material*> imposterMaterials{ kMemTerrain };
        float treeHeight = 1.0f;
        float treeVisibleHeight = 1.0f;
        float treeWidth = 1.0f;
        float treeAspectRatio = 1.0f;
        AABB bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
        float bendFactor = 0.0f;

        Prototype() = default;
        ~Prototype() { Release(); }
        Prototype(const Prototype&) = delete;
        Prototype& operator=(const Prototype&) = delete;

        void Set(const TreePrototype& source, float bend, TerrainData& owner);
        // False when the material's shader names no billboard shader (the copy keeps its own).
        bool SetupMaterial(int index, Duroz::Material& material);
        // Destroys the material copies that still exist.
        void Release();

    private:
        // The copies are destroyed through their IDs: others (a test's clean-up, for one) may
        // have destroyed them first.
        dynamic_array<int> m_MaterialIDs{ kMemTerrain };
        dynamic_array<int> m_ImposterMaterialIDs{ kMemTerrain };
    };

    explicit TreeDatabase(TerrainData* owner);
    ~TreeDatabase();
    TreeDatabase(const TreeDatabase&) = delete;
    TreeDatabase& operator=(const TreeDatabase&) = delete;

    void RefreshPrototypes();
    void SetTreePrototypes(const TreePrototype* prototypes, int count);
    bool AddTree(const TreeInstance& instance);
    int RemoveTrees(const Vector2f& position, float radius, int prototypeIndex);
    void UpdateTreeInstances();
    void RecalculateTreePositions();
    void ValidateTrees();
    void RemoveTreePrototype(int index);

    dynamic_array<TreeInstance>& GetInstances() { return m_Instances; }
    dynamic_array<TreePrototype>& GetTreePrototypes() { return m_Prototypes; }
    const std::vector<Prototype*>& GetRuntimePrototypes() const { return m_RuntimePrototypes; }
    TerrainData* GetTerrainData() const { return m_TerrainData; }

private:
    float GroundHeight(float x, float z) const;
    void ReleaseRuntimePrototypes();

    TerrainData* m_TerrainData;
    dynamic_array<TreeInstance> m_Instances;
    dynamic_array<TreePrototype> m_Prototypes;
    std::vector<Prototype*> m_RuntimePrototypes;
};
