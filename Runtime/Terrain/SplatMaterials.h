// The materials a terrain's surface is drawn with: a chain of pass materials that blend four
// splat layers each near the camera, and one that draws the base map far away. The shaders
// come from the terrain's material template when it has one; materials are cached until the
// template changes or the owner asks for a rebuild.
#pragma once

#include "Runtime/Objects/PPtr.h"

class Shader;
class TerrainData;
namespace Duroz
{
    class Material;
}

class SplatMaterials
{
public:
    enum
    {
        kSplatPassMaterialCount = 32,
        kLayersPerPass = 4
    };

    explicit SplatMaterials(PPtr<TerrainData> terrainData);
    ~SplatMaterials();
    SplatMaterials(const SplatMaterials&) = delete;
    SplatMaterials& operator=(const SplatMaterials&) = delete;

    void Cleanup();
    // The pass slots, of which the first passCount are set up to draw. Layers past the last
    // slot's four are not drawn.
    Duroz::Material** GetMaterials(Duroz::Material* templateMaterial, int& passCount);
    Duroz::Material* GetSplatBaseMaterial(Duroz::Material* templateMaterial);

    Shader* GetFirstPassShader() const { return m_FirstPassShader; }
    Shader* GetAddPassShader() const { return m_AddPassShader; }
    Shader* GetBaseMapShader() const { return m_BaseMapShader; }

private:
    TerrainData* GetTerrainData() const { return m_TerrainData.Resolve(); }
    void UpdateShaders(Duroz::Material* templateMaterial);
    void SetSplatTextures(Duroz::Material& material, int slot, int layer, bool withNormals);

    PPtr<TerrainData> m_TerrainData;
    Shader* m_BaseMapShader = nullptr;
    Shader* m_FirstPassShader = nullptr;
    Shader* m_AddPassShader = nullptr;
    Duroz::Material* m_PassMaterials[kSplatPassMaterialCount] = {};
    Duroz::Material* m_BaseMapMaterial = nullptr;
    Duroz::Material* m_Template = nullptr;
};
