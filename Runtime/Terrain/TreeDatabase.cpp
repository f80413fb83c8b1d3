/*
 * Keeps a terrain's tree instances and their prototypes, and builds from each prototype the mesh,
 * sizes and material copies that drawing needs. Instances refer to prototypes by index and hold
 * positions as fractions of the terrain from 0 to 1. Each change to either list runs ValidateTrees
 * before the terrain's users are notified, so they do not meet an index without a prototype. The
 * runtime prototypes are owned here and are rebuilt as a whole whenever the prototype list is set.
 */
#include "Runtime/Terrain/TreeDatabase.h"

#include <algorithm>
#include <cmath>
#include <set>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"

using Duroz::Material;
using ShaderLab::FastPropertyName;

namespace
{
    const int kTreeMaterialHideFlags = 13;

    // An id of 0 stands for no material. Resetting the id here makes a second call on the same
    // slot do nothing.
    void DestroyMaterial(int& instanceID)
    {
        if (instanceID != 0)
            DestroySingleObject(PPtr<Material>::FromInstanceID(instanceID).Resolve());
        instanceID = 0;
    }

    int InstanceIDOf(const Material* material) { return material != nullptr ? material->GetInstanceID() : 0; }
}

// Destroys the material copies by their ids, then empties the pointer arrays along with them,
// since those pointers would otherwise refer to destroyed objects. The mesh and sizes are left as
// they are.
void TreeDatabase::Prototype::Release()
{
    for (int& id : m_ImposterMaterialIDs)
        DestroyMaterial(id);
    for (int& id : m_MaterialIDs)
        DestroyMaterial(id);
    m_ImposterMaterialIDs.clear();
    m_MaterialIDs.clear();
    imposterMaterials.clear();
    materials.clear();
    baseMaterialColors.clear();
    halfOverCutoff.clear();
}

// Meant for a newly made prototype. If the prefab, mesh, renderer or a material is missing, it
// logs the reason and returns with the material arrays still empty.
void TreeDatabase::Prototype::Set(const TreePrototype& source, float bend, TerrainData& owner)
{
    prefab = source.prefab;
    Duroz::GameObject* gameObject = prefab.Resolve();
    if (gameObject == nullptr)
    {
        core::string message;
        FormatString(message,
                     "A tree couldn't be loaded because the prefab is missing.\nPlease select any instance of the %s asset in a scene and make it "
                     "reference only tree prefabs that exist.",
                     owner.GetName());
        ErrorStringObject(message, owner.GetInstanceID());
        return;
    }
    const std::string name = gameObject->GetName();
    MeshFilter* filter = gameObject->QueryComponent<MeshFilter>();
    Renderer* renderer = gameObject->QueryComponent<Renderer>();
    Mesh* treeMesh = filter != nullptr ? filter->GetSharedMesh() : nullptr;
    if (treeMesh == nullptr || renderer == nullptr)
    {
        WarningStringObject("The tree " + name + " couldn't be instanced because the prefab contains no valid mesh renderer", gameObject->GetInstanceID());
        return;
    }
    mesh = PPtr<Mesh>(treeMesh);
    const int count = renderer->GetMaterialCount();
    // Every material is checked before any is copied, so a missing one cannot leave a prototype
    // with only part of its copies.
    for (int j = 0; j < count; ++j)
    {
        if (renderer->GetMaterial(j).Resolve() == nullptr)
        {
            WarningStringObject("The tree " + name + " couldn't be instanced because one of the materials is missing", gameObject->GetInstanceID());
            return;
        }
    }
    m_ImposterMaterialIDs.resize_initialized((size_t)count, 0);
    m_MaterialIDs.resize_initialized((size_t)count, 0);
    imposterMaterials.resize_initialized((size_t)count, nullptr);
    materials.resize_initialized((size_t)count, nullptr);
    baseMaterialColors.resize_initialized((size_t)count, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    halfOverCutoff.resize_initialized((size_t)count, 1.0f);
    for (int j = 0; j < count; ++j)
    {
        // A false result brings only a warning: the prototype stays in use with the copies it has.
        if (!SetupMaterial(j, *renderer->GetMaterial(j).Resolve()))
            WarningStringObject("The tree " + name + " must use the Nature/Soft Occlusion shader. Otherwise billboarding/lighting will not work correctly.",
                                gameObject->GetInstanceID());
    }
    bounds = treeMesh->GetLocalAABB();
    const Vector3f& c = bounds.m_Center;
    const Vector3f& e = bounds.m_Extent;
    treeHeight = 2.0f * e.y;
    treeVisibleHeight = c.y + e.y;
    // The width comes from the farthest horizontal reach from the mesh's origin, not from the
    // box's own width. With a centre x of 0.5 and an extent of 1 the sides lie at -0.5 and 1.5; if
    // z reaches no farther, the width is 1.9 * 1.5 = 2.85.
    treeWidth = 1.9f * std::max(std::max(std::fabs(c.x - e.x), std::fabs(c.x + e.x)), std::max(std::fabs(c.z - e.z), std::fabs(c.z + e.z)));
    // A flat mesh has no height to relate the width to.
    treeAspectRatio = treeHeight != 0.0f ? treeWidth / treeHeight : 1.0f;
    bendFactor = bend;
}

// Makes two copies of the material, one keeping its shader and one switched to the shader's
// billboard dependency. Returns false when there is no such dependency, in which case the second
// copy keeps the original shader. An index outside the arrays is ignored and counts as success.
bool TreeDatabase::Prototype::SetupMaterial(int index, Material& material)
{
    if (index < 0 || index >= (int)materials.size())
        return true;
    static const FastPropertyName color("_Color");
    static const FastPropertyName cutoff("_Cutoff");
    baseMaterialColors[(size_t)index] = material.HasProperty(color) ? material.GetColor(color) : ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    halfOverCutoff[(size_t)index] = 1.0f;
    if (material.HasProperty(cutoff))
    {
        // A cutoff of 0.25 gives a factor of 2, and 0.5 gives 1.
        const float value = material.GetFloat(cutoff);
        // A cutoff of 0 cuts nothing away: no scaling.
        halfOverCutoff[(size_t)index] = value != 0.0f ? 0.5f / value : 1.0f;
    }
    // The slot's earlier copy is destroyed before its id is overwritten, because that id is what
    // Release uses to find it.
    DestroyMaterial(m_MaterialIDs[(size_t)index]);
    materials[(size_t)index] = Material::CreateMaterialCopy(material, kTreeMaterialHideFlags);
    m_MaterialIDs[(size_t)index] = InstanceIDOf(materials[(size_t)index]);
    DestroyMaterial(m_ImposterMaterialIDs[(size_t)index]);
    Material* imposter = Material::CreateMaterialCopy(material, kTreeMaterialHideFlags);
    imposterMaterials[(size_t)index] = imposter;
    m_ImposterMaterialIDs[(size_t)index] = InstanceIDOf(imposter);
    Shader* shader = imposter != nullptr ? imposter->GetShader() : nullptr;
    Shader* billboard = shader != nullptr ? shader->GetDependency("BillboardShader") : nullptr;
    if (billboard == nullptr)
        return false;
    imposter->SetShader(billboard);
    return true;
}

TreeDatabase::TreeDatabase(TerrainData* owner)
    : m_TerrainData(owner)
    , m_Instances(kMemTerrain)
    , m_Prototypes(kMemTerrain)
{
}

TreeDatabase::~TreeDatabase()
{
    ReleaseRuntimePrototypes();
}

void TreeDatabase::ReleaseRuntimePrototypes()
{
    for (Prototype* prototype : m_RuntimePrototypes)
        delete prototype;
    m_RuntimePrototypes.clear();
}

void TreeDatabase::RefreshPrototypes()
{
    ReleaseRuntimePrototypes();
    for (const TreePrototype& source : m_Prototypes)
    {
        Prototype* prototype = new Prototype();
        // Added before Set runs and kept even if Set gives up, so that runtime prototype i always
        // matches source prototype i and instance indices stay valid for both lists.
        m_RuntimePrototypes.push_back(prototype);
        if (m_TerrainData != nullptr)
            prototype->Set(source, source.bendFactor, *m_TerrainData);
    }
    if (m_TerrainData != nullptr)
        m_TerrainData->NotifyUsers(kTerrainFlushAll);
}

void TreeDatabase::SetTreePrototypes(const TreePrototype* prototypes, int count)
{
    m_Prototypes.assign(prototypes, prototypes + std::max(count, 0));
    // A shorter list can leave instances pointing past its end. They are removed before
    // RefreshPrototypes tells the users to flush, so nobody rebuilds from them. A negative count
    // is taken as an empty list.
    ValidateTrees();
    RefreshPrototypes();
}

// Gives the ground height as a fraction of the height scale, the form in which instances store y:
// a height of 5 with a scale of 10 gives 0.5. A scale of 0 gives 0, as the division would yield a
// value that ValidateTrees throws out.
float TreeDatabase::GroundHeight(float x, float z) const
{
    if (m_TerrainData == nullptr)
        return 0.0f;
    const Heightmap& heightmap = m_TerrainData->GetHeightmap();
    const float scale = heightmap.GetScale().y;
    return scale != 0.0f ? heightmap.GetInterpolatedHeight(x, z) / scale : 0.0f;
}

bool TreeDatabase::AddTree(const TreeInstance& instance)
{
    if (instance.index < 0 || instance.index >= (int)m_Prototypes.size())
    {
        core::string message;
        FormatString(message, "Cannot add tree instance: invalid prototype index %d", instance.index);
        ErrorString(message);
        return false;
    }
    const size_t count = m_Instances.size() + 1;
    m_Instances.push_back(instance);
    TreeInstance& added = m_Instances.back();
    // The caller's y is replaced, so a tree always starts on the ground.
    added.position.y = GroundHeight(added.position.x, added.position.z);
    ValidateTrees();
    // A tree that is not finite did not stay.
    if (m_Instances.size() < count)
        return false;
    if (m_TerrainData != nullptr)
        m_TerrainData->NotifyUsers(kTerrainTreesChanged);
    return true;
}

// Works in the same 0 to 1 units as the instances, with position.y compared against the tree's z.
// Height plays no part. The trees that stay keep their order.
int TreeDatabase::RemoveTrees(const Vector2f& position, float radius, int prototypeIndex)
{
    dynamic_array<TreeInstance> kept(kMemTerrain);
    kept.reserve(m_Instances.size());
    const float radiusSqr = radius * radius;
    for (const TreeInstance& instance : m_Instances)
    {
        const float dx = instance.position.x - position.x, dz = instance.position.z - position.y;
        // An index of -1 matches every prototype, and a tree exactly at the radius is removed.
        // With a radius of 0.1, a tree 0.03 and 0.04 away gives 0.0025 against 0.01 and goes.
        const bool removed = (instance.index == prototypeIndex || prototypeIndex == -1) && dx * dx + dz * dz <= radiusSqr;
        if (!removed)
            kept.push_back(instance);
    }
    const int removedCount = (int)(m_Instances.size() - kept.size());
    // With nothing removed the list is left alone and the users hear no message.
    if (removedCount == 0)
        return 0;
    m_Instances.swap(kept);
    ValidateTrees();
    if (m_TerrainData != nullptr)
        m_TerrainData->NotifyUsers(kTerrainTreesChanged);
    return removedCount;
}

void TreeDatabase::UpdateTreeInstances()
{
    ValidateTrees();
    if (m_TerrainData != nullptr)
        m_TerrainData->NotifyUsers(kTerrainTreesChanged);
}

// Puts each tree back on the ground from its x and z, for use once the heights have changed.
void TreeDatabase::RecalculateTreePositions()
{
    for (TreeInstance& instance : m_Instances)
        instance.position.y = GroundHeight(instance.position.x, instance.position.z);
    ValidateTrees();
    if (m_TerrainData != nullptr)
        m_TerrainData->NotifyUsers(kTerrainTreesChanged);
}

// Drops unusable trees and clamps the rest, logging what went. It does not notify the users; that
// is left to the callers.
void TreeDatabase::ValidateTrees()
{
    std::set<int> badIndices;
    int notFinite = 0;
    const int prototypeCount = (int)m_Prototypes.size();
    // Kept trees are moved down within the same array. The write position never passes the read
    // position, so no unread tree is overwritten and the order is kept.
    size_t write = 0;
    for (size_t read = 0; read < m_Instances.size(); ++read)
    {
        TreeInstance instance = m_Instances[read];
        Vector3f& p = instance.position;
        // The physics kit refuses such a tree's capsule, which would cost every tree its own.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || !std::isfinite(instance.widthScale) || !std::isfinite(instance.heightScale))
        {
            notFinite++;
            continue;
        }
        // The finite test has to come first: a NaN would pass through these comparisons unchanged,
        // and an infinite value would turn into an ordinary edge position. An x of 1.2 becomes 1.
        p = Vector3f(std::min(std::max(p.x, 0.0f), 1.0f), std::min(std::max(p.y, 0.0f), 1.0f), std::min(std::max(p.z, 0.0f), 1.0f));
        if (instance.index < 0 || instance.index >= prototypeCount)
        {
            badIndices.insert(instance.index);
            continue;
        }
        m_Instances[write++] = instance;
    }
    m_Instances.resize_uninitialized(write);
    if (notFinite > 0)
    {
        core::string message;
        FormatString(message, "Tree removed: %d trees with a position or scale that is not finite", notFinite);
        ErrorString(message);
    }
    // The set holds each bad index once, so a hundred trees with the same index give one message.
    for (int index : badIndices)
    {
        core::string message;
        FormatString(message, "Tree removed: invalid prototype index %d", index);
        ErrorString(message);
    }
}

void TreeDatabase::RemoveTreePrototype(int)
{
    ErrorString("only implemented in editor");
}
