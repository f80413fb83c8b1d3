/*
 * Reads and writes a terrain asset's stored parts, wakes them after loading and tells registered
 * game objects of changes. Reading ends with a check of the stored sizes, so that later steps can
 * index by them. Users are kept as instance IDs and resolved anew for each message, so
 * registration alone holds no pointer to an object.
 */
#include "Runtime/Terrain/TerrainData.h"

#include "Runtime/Objects/CreateObjectFromCode.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Terrain/TerrainManager.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(TerrainData)

void TransferTerrainVectorArray(TerrainVectorArray& data, TypeTreeBuildTransfer& transfer)
{
    (void)data;
    // Only the layout is described, so one element stands for the whole array and the vector's own
    // contents are ignored.
    transfer.BeginArrayTransfer("Array", "Array", nullptr, 0);
    Vector3f element;
    transfer.Transfer(element, "data", kTerrainVectorMeta);
    transfer.EndArrayTransfer();
}

template<class TransferFunction>
void Heightmap::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Heights);
    // Samples are 16-bit, so an odd count ends off a four-byte boundary: 33 x 33 samples take 2178
    // bytes. The padding is part of the stored layout.
    transfer.Align();
    TRANSFER(m_PrecomputedError);
    TRANSFER(m_MinMaxPatchHeights);
    TRANSFER(m_DefaultPhysicMaterial);
    TRANSFER(m_Width);
    TRANSFER(m_Height);
    TRANSFER(m_Levels);
    transfer.Transfer(m_Scale, "m_Scale", kTerrainVectorMeta);
}

// The tree database has no entry of its own here: its instances and prototypes are stored among
// the fields of the detail database, which is given a pointer to it.
template<class TransferFunction>
void TerrainData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.TransferWithTypeString(m_SplatDatabase, "m_SplatDatabase", "SplatDatabase", kHideInEditorMask);
    transfer.TransferWithTypeString(m_DetailDatabase, "m_DetailDatabase", "DetailDatabase", kHideInEditorMask);
    transfer.TransferWithTypeString(m_Heightmap, "m_Heightmap", "Heightmap", kHideInEditorMask);
    // Every size of the grid arrives on its own: they must agree before anything indexes by them.
    if (transfer.IsReading())
    {
        // Super::Transfer has read the name by now, so a complaint about the sizes can say which
        // asset it concerns.
        m_Heightmap.ValidateLoadedSizes(GetName());
        m_DetailDatabase.ValidateLoadedPatches(GetName());
    }
}

DUROZ_IMPLEMENT_SERIALIZE(TerrainData)

TerrainData::TerrainData(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_SplatDatabase(this)
    , m_TreeDatabase(this)
    , m_DetailDatabase(this, &m_TreeDatabase)
    , m_Heightmap(this)
{
}

void TerrainData::InitializeClass()
{
    CreateTerrainManager();
}

void TerrainData::CleanupClass()
{
    DestroyTerrainManager();
}

TerrainData::~TerrainData()
{
    // Users hear of it while every part is still whole.
    NotifyUsers(kTerrainDataDestroyed);
}

// Both branches refresh the tree prototypes, flush the users, wake the heightmap and then see to
// the basemap, in that order. Only the first also refreshes the detail prototypes at once.
void TerrainData::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_SplatDatabase.AwakeFromLoad(mode);
    m_DetailDatabase.SetDirty();
    if ((mode & 2) != 0)
    {
        m_DetailDatabase.RefreshPrototypesIfDirty();
        m_TreeDatabase.RefreshPrototypes();
        NotifyUsers(kTerrainFlushAll);
        m_Heightmap.AwakeFromLoad();
        m_SplatDatabase.UploadBasemap();
    }
    else
    {
        m_TreeDatabase.RefreshPrototypes();
        NotifyUsers(kTerrainFlushAll);
        m_Heightmap.AwakeFromLoad();
        m_SplatDatabase.RecalculateBasemapIfDirty();
    }
}

void TerrainData::AwakeOnLoadingThread()
{
    Super::AwakeOnLoadingThread();
    m_SplatDatabase.BuildBasemapOnLoad();
    m_DetailDatabase.SetDirty();
    m_DetailDatabase.BuildTextureAtlasOnLoad();
}

void TerrainData::CheckConsistency()
{
    Super::CheckConsistency();
    m_TreeDatabase.ValidateTrees();
}

void TerrainData::AddUser(Duroz::GameObject& user)
{
    m_Users.insert(user.GetInstanceID());
}

void TerrainData::RemoveUser(Duroz::GameObject& user)
{
    m_Users.erase(user.GetInstanceID());
}

bool TerrainData::HasUser(Duroz::GameObject& user) const
{
    return m_Users.count(user.GetInstanceID()) != 0;
}

void TerrainData::NotifyUsers(int flags)
{
    // A copy: a receiver may add or remove users while it hears the message.
    dynamic_array<int32_t> users(kMemTempAlloc);
    users.assign(m_Users.begin(), m_Users.end());
    // An ID added during the loop waits for the next message, while one removed during it is still
    // sent this one.
    for (int32_t instanceID : users)
    {
        PPtr<Duroz::GameObject> reference;
        reference.SetInstanceID(instanceID);
        Duroz::GameObject* gameObject = reference.Resolve();
        if (gameObject == nullptr)
            continue;
        MessageData data(kMessageParameterInt, flags);
        gameObject->SendMessageAny(kOnTerrainChanged, data);
    }
}

TerrainData* CreateTerrainDataFromCode()
{
    Object* object = ProduceObject<TerrainData>(kMemTerrain, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    AllocateNextLowestInstanceID(object);
    TerrainData* terrain = static_cast<TerrainData*>(object);
    terrain->Reset();
    // Construction leaves a grid of width 0, so the resolution has to be set before the awake
    // below works on the heightmap.
    terrain->GetHeightmap().SetResolution(0);
    terrain->AwakeFromLoad(kAwakeCreatedByCode);
    return terrain;
}
