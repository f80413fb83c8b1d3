/*
 * Looks the mesh up by the caller's ID and, on a miss, creates, resets and awakens a new one,
 * storing its ID only then, so a failed creation leaves the ID unchanged.
 */
#include "Runtime/Renderers/ScratchMesh.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Renderers/Mesh.h"

Mesh* FindOrCreateScratchMesh(int& meshID)
{
    Mesh* mesh = static_cast<Mesh*>(FindObjectByInstanceID(meshID));
    if (mesh != nullptr)
        return mesh;
    mesh = static_cast<Mesh*>(CreateObjectFromClassID(kClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
    if (mesh == nullptr)
        return nullptr;
    mesh->Reset();
    mesh->AwakeFromLoad(kAwakeCreatedByCode);
    mesh->SetHideFlags(13);
    meshID = mesh->GetInstanceID();
    return mesh;
}
