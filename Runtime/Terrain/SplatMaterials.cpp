/*
 * Makes and keeps the materials that draw a terrain: one pass material for each group of
 * kLayersPerPass splat layers, and one that shows the base map. Both getters first settle the
 * shaders, taken from the template material where it has them and looked up by name where it does
 * not. Materials are created on first need and filled again on later calls. A different template
 * destroys them all, so a pointer handed out earlier must not be kept across calls.
 */
#include "Runtime/Terrain/SplatMaterials.h"

#include <algorithm>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Textures/Texture2D.h"

using Duroz::Material;
using ShaderLab::FastPropertyName;

namespace
{
    const int kSplatMaterialHideFlags = 13;
    const char* const kFirstPassShaderName = "Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass";
    const char* const kAddPassShaderName = "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass";
    const char* const kDiffuseShaderName = "Diffuse";

    struct SplatPropertyNames
    {
        FastPropertyName mainTex{ "_MainTex" };
        FastPropertyName control{ "_Control" };
        FastPropertyName splat[4] = { FastPropertyName("_Splat0"), FastPropertyName("_Splat1"), FastPropertyName("_Splat2"),
                                      FastPropertyName("_Splat3") };
        FastPropertyName normal[4] = { FastPropertyName("_Normal0"), FastPropertyName("_Normal1"), FastPropertyName("_Normal2"),
                                       FastPropertyName("_Normal3") };
    };

    // Built on the first call and not during static initialisation, then shared by every instance.
    const SplatPropertyNames& SplatNames()
    {
        static const SplatPropertyNames names;
        return names;
    }

    Shader* FindSplatShader(const char* name)
    {
        ScriptMapper* mapper = GetScriptMapperPtr();
        return mapper != nullptr ? mapper->FindShader(name) : nullptr;
    }

    // The copy can overwrite textures, so callers must set their own after it.
    void CopyTemplate(Material& material, Material& templateMaterial)
    {
        material.CopyPropertiesFromMaterial(templateMaterial);
        material.SetShaderKeywords(templateMaterial.GetShaderKeywords());
    }
}

SplatMaterials::SplatMaterials(PPtr<TerrainData> terrainData)
    : m_TerrainData(terrainData)
{
}

SplatMaterials::~SplatMaterials()
{
    Cleanup();
}

// Shaders are only forgotten, while the materials are owned here and destroyed. The null pointers
// make the getters create new ones. The template is cleared as well, so a caller has to store its
// new one afterwards.
void SplatMaterials::Cleanup()
{
    m_BaseMapShader = m_FirstPassShader = m_AddPassShader = nullptr;
    for (Material*& material : m_PassMaterials)
    {
        DestroySingleObject(material);
        material = nullptr;
    }
    DestroySingleObject(m_BaseMapMaterial);
    m_BaseMapMaterial = nullptr;
    m_Template = nullptr;
}

void SplatMaterials::UpdateShaders(Material* templateMaterial)
{
    // The base map shader doubles as the mark that the lookup is done. While it is null, the
    // lookup runs again on each call.
    if (m_BaseMapShader != nullptr && templateMaterial == m_Template)
        return;
    if (templateMaterial != m_Template)
    {
        Cleanup();
        m_Template = templateMaterial;
    }
    if (templateMaterial != nullptr)
    {
        Shader* shader = templateMaterial->GetShader();
        m_FirstPassShader = shader;
        m_AddPassShader = shader != nullptr ? shader->GetDependency("AddPassShader") : nullptr;
        m_BaseMapShader = shader != nullptr ? shader->GetDependency("BaseMapShader") : nullptr;
    }
    // Each shader falls back on its own, so a template that names only some of the three keeps
    // those and gets the stock ones for the rest.
    if (m_BaseMapShader == nullptr)
        m_BaseMapShader = FindSplatShader(kDiffuseShaderName);
    if (m_FirstPassShader == nullptr)
        m_FirstPassShader = FindSplatShader(kFirstPassShaderName);
    if (m_AddPassShader == nullptr)
        m_AddPassShader = FindSplatShader(kAddPassShaderName);
    bool fellBack = false;
    // The loop goes through the addresses of the members so that the fallback is stored in them.
    // One message covers both shaders.
    for (Shader** shader : { &m_FirstPassShader, &m_AddPassShader })
    {
        if (*shader == nullptr)
        {
            *shader = FindSplatShader(kDiffuseShaderName);
            fellBack = true;
        }
    }
    if (fellBack)
        ErrorString("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse shader in Graphics settings.");
}

Material* SplatMaterials::GetSplatBaseMaterial(Material* templateMaterial)
{
    UpdateShaders(templateMaterial);
    const SplatPropertyNames& names = SplatNames();
    TerrainData* terrain = GetTerrainData();
    Texture2D* basemap = terrain != nullptr ? terrain->GetSplatDatabase().GetBasemap() : nullptr;
    // An empty main texture also calls for a new material, so one made before the base map existed
    // is replaced on the next call.
    if (m_BaseMapMaterial == nullptr || m_BaseMapMaterial->GetTexture(names.mainTex) == nullptr)
    {
        DestroySingleObject(m_BaseMapMaterial);
        m_BaseMapMaterial = Material::CreateMaterial(m_BaseMapShader, kSplatMaterialHideFlags);
        if (m_BaseMapMaterial == nullptr)
            return nullptr;
        m_BaseMapMaterial->SetTexture(names.mainTex, basemap);
    }
    if (templateMaterial != nullptr)
    {
        CopyTemplate(*m_BaseMapMaterial, *templateMaterial);
        // Set again because the template's copy may have replaced the base map with a texture of
        // its own.
        m_BaseMapMaterial->SetTexture(names.mainTex, basemap);
    }
    return m_BaseMapMaterial;
}

Material** SplatMaterials::GetMaterials(Material* templateMaterial, int& passCount)
{
    passCount = 0;
    TerrainData* terrain = GetTerrainData();
    UpdateShaders(templateMaterial);
    if (terrain == nullptr)
        return m_PassMaterials;
    SplatDatabase& splats = terrain->GetSplatDatabase();
    const SplatPropertyNames& names = SplatNames();
    // A terrain without layers still gets one visit and so one pass, whose first slot is then
    // emptied. With four layers a pass, six layers take two passes: layers 0 to 3, then 4 and 5.
    const int layers = splats.GetDepth();
    // Layers beyond the last slot's are left out.
    const int visited = std::min(std::max(layers, 1), (int)(kSplatPassMaterialCount * kLayersPerPass));
    int previousPass = -1;
    for (int i = 0; i < visited; ++i)
    {
        const int pass = i / kLayersPerPass;
        Material*& material = m_PassMaterials[pass];
        // The material is set up once, on the first layer of its pass. The other layers only fill
        // their slots.
        if (pass != previousPass)
        {
            previousPass = pass;
            if (material == nullptr)
            {
                material = Material::CreateMaterial(i < kLayersPerPass ? m_FirstPassShader : m_AddPassShader, kSplatMaterialHideFlags);
                if (material == nullptr)
                {
                    // The passes before this one are complete, so they are still reported to the
                    // caller.
                    passCount = pass;
                    return m_PassMaterials;
                }
                // Later passes get a higher queue so that they draw after the first. This is done
                // only on creation, as repeating it on each call would keep raising the number.
                material->SetCustomRenderQueue(material->GetRenderQueue() + pass);
            }
            if (templateMaterial != nullptr)
                CopyTemplate(*material, *templateMaterial);
            if (material->HasProperty(names.mainTex))
                material->SetTexture(names.mainTex, splats.GetBasemap());
            // A shader without this tag value is not taken to blend four layers a pass. The
            // material made so far is counted, and no further pass is added.
            if (material->GetTag("SplatCount", false, "") != "4")
            {
                passCount = pass + 1;
                return m_PassMaterials;
            }
            // A stored alphamap list may be shorter than the layers ask for.
            material->SetTexture(names.control, pass < splats.GetAlphamapTextureCount() ? splats.GetAlphamapTexture(pass) : nullptr);
        }
        SetSplatTextures(*material, i % kLayersPerPass, i, true);
    }
    passCount = previousPass + 1;
    return m_PassMaterials;
}

// The slot picks one of four property names and the layer is the index in the whole list: layer 5
// goes to slot 1 of pass 1. The terrain must exist, which GetMaterials checks beforehand.
void SplatMaterials::SetSplatTextures(Material& material, int slot, int layer, bool withNormals)
{
    const SplatPropertyNames& names = SplatNames();
    const FastPropertyName texture = names.splat[slot];
    const FastPropertyName normal = names.normal[slot];
    const bool hasTexture = material.HasProperty(texture);
    const bool hasNormal = withNormals && material.HasProperty(normal);
    TerrainData* terrain = GetTerrainData();
    SplatDatabase& splats = terrain->GetSplatDatabase();
    if (layer < splats.GetDepth())
    {
        const SplatPrototype& prototype = splats.GetSplatPrototypes()[layer];
        const Vector3f size = terrain->GetHeightmap().GetSize();
        const double tilesX = SplatTileCount(size.x, prototype.tileSize.x);
        // The tile size is two-dimensional, so its y runs along the terrain's z.
        const double tilesZ = SplatTileCount(size.z, prototype.tileSize.y);
        if (hasTexture)
        {
            material.SetTexture(texture, prototype.texture.Resolve());
            // The scale is the number of tiles across the terrain, for example 1000 / 15 = 66.7,
            // and the offset is counted in tiles too.
            material.SetTextureScale(texture, Vector2f((float)tilesX, (float)tilesZ));
            material.SetTextureOffset(texture, Vector2f((float)SplatTileOffset(tilesX, prototype.tileOffset.x, size.x),
                                                        (float)SplatTileOffset(tilesZ, prototype.tileOffset.y, size.z)));
        }
        if (hasNormal)
            material.SetTexture(normal, prototype.normalMap.Resolve());
        return;
    }
    if (hasTexture)
        material.SetTexture(texture, nullptr);
    if (hasNormal)
        material.SetTexture(normal, nullptr);
}
