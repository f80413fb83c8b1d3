// Test support: the built-in light volume meshes made from the data builder's geometry under the
// built-in table's instance IDs, as the player finds them in its resource file. A persistent
// manager made here stays for the process: its deletion would also clear the field renames the
// classes registered.
#pragma once

#include <string>
#include <vector>
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Tools/DataBuilder/LightVolumeResources.h"

class LightVolumeMeshes
{
public:
    ~LightVolumeMeshes() { Destroy(); }

    void Make()
    {
        if (GetPersistentManager() == nullptr)
            CreatePathNamePersistentManager();
        if (!GetBuiltinResourceTable().IsFilled())
            FillBuiltinResourceTable();
        const struct
        {
            const char* name;
            MeshGeometry geometry;
        } volumes[] = { { "icosphere.fbx", LightVolumeResources::MakeIcosphere() },
                        { "icosahedron.fbx", LightVolumeResources::MakeIcosahedron() },
                        { "pyramid.fbx", LightVolumeResources::MakePyramid() } };
        for (const auto& v : volumes)
        {
            for (const BuiltinResourceTable::Entry& entry : GetBuiltinResourceTable().GetEntries())
            {
                if (std::string(entry.name) != v.name || entry.classID != kClassID_Mesh)
                    continue;
                Object* existing = PPtr<Object>::FromInstanceID(entry.instanceID).Resolve();
                Mesh* mesh = existing != nullptr ? static_cast<Mesh*>(existing)
                                                 : static_cast<Mesh*>(CreateObjectFromClassID(kClassID_Mesh, entry.instanceID, kMemBaseObject, kCreateObjectDefault));
                v.geometry.Store(*mesh, v.name);
                m_Meshes.push_back(mesh);
            }
        }
    }
    void Destroy()
    {
        for (Mesh* mesh : m_Meshes)
            DestroySingleObject(mesh);
        m_Meshes.clear();
    }

private:
    std::vector<Mesh*> m_Meshes;
};
