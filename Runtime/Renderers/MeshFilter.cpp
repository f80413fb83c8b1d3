/*
 * Holds the mesh reference of a game object and copies it to the MeshRenderer and
 * MeshParticleEmitter beside it. SetSharedMesh is the path for a new mesh: it stores the
 * reference, then pushes it. AssignMeshToRenderer runs after loading and on the add-component
 * message, and brings components that hold another mesh into line. InitializeClass has to run
 * before that message and the renderer hook can reach this class.
 */
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Particles/MeshParticleEmitter.h"
#include "Runtime/Player/RendererHooks.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Serialization/TypeTree.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(MeshFilter)

namespace MeshFilterDetail
{
    // Instance ID 0 means no mesh and gives an empty reference, so callers can turn a null pointer
    // into 0 and pass it on.
    PPtr<Mesh> ReferenceTo(int instanceID)
    {
        return instanceID != 0 ? PPtr<Mesh>::FromInstanceID(instanceID) : PPtr<Mesh>();
    }

    void OnDidAddComponent(Object* receiver, int, MessageData*)
    {
        // The kind of component added is not examined; AssignMeshToRenderer finds out for itself
        // whether there is anything to update.
        static_cast<MeshFilter*>(receiver)->AssignMeshToRenderer();
    }

    void SetSharedMeshFromHook(Duroz::Component& filter, Object* mesh)
    {
        static_cast<MeshFilter&>(filter).SetSharedMesh(ReferenceTo(mesh != nullptr ? mesh->GetInstanceID() : 0));
    }

    // Flag the type tree gives the reference.
    const int kMeshReferenceMetaFlags = 0x800;
}

MeshFilter::MeshFilter(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
{
}

template<class TransferFunction>
void MeshFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh", MeshFilterDetail::kMeshReferenceMetaFlags);
}
DUROZ_IMPLEMENT_SERIALIZE(MeshFilter)

void MeshFilter::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    AssignMeshToRenderer();
}

void MeshFilter::SetSharedMesh(PPtr<Mesh> mesh)
{
    // Stored before the game object is looked up, so a filter without one still keeps the mesh for
    // a later AssignMeshToRenderer.
    m_Mesh = mesh;
    Duroz::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr)
        return;
    if (MeshRenderer* renderer = gameObject->QueryComponentExact<MeshRenderer>())
        renderer->SetSharedMesh(m_Mesh);
    if (MeshParticleEmitter* emitter = gameObject->QueryComponent<MeshParticleEmitter>())
        emitter->SetMesh(m_Mesh);
}

void MeshFilter::SetInstantiatedMesh(Mesh* mesh)
{
    SetSharedMesh(MeshFilterDetail::ReferenceTo(mesh != nullptr ? mesh->GetInstanceID() : 0));
}

Mesh* MeshFilter::GetInstantiatedMesh()
{
    Mesh* mesh = Mesh::GetOrCreateInstanceFor(m_Mesh.Resolve(), *this);
    // A differing ID means the filter now has its own instance, which must replace the shared
    // reference. If m_Mesh has ID 40 and the instance has ID 52, 52 is stored and pushed; when the
    // IDs already match, nothing is pushed.
    if (mesh != nullptr && mesh->GetInstanceID() != m_Mesh.GetInstanceID())
        SetSharedMesh(MeshFilterDetail::ReferenceTo(mesh->GetInstanceID()));
    return mesh;
}

void MeshFilter::AssignMeshToRenderer()
{
    Duroz::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr)
        return;
    MeshRenderer* renderer = gameObject->QueryComponentExact<MeshRenderer>();
    // Comparing IDs leaves a component that already refers to this mesh untouched and needs no
    // mesh to be resolved.
    if (renderer != nullptr && renderer->GetSharedMeshPPtr().GetInstanceID() != m_Mesh.GetInstanceID())
        renderer->SetSharedMesh(m_Mesh);
    MeshParticleEmitter* emitter = gameObject->QueryComponent<MeshParticleEmitter>();
    if (emitter != nullptr && emitter->GetMesh().GetInstanceID() != m_Mesh.GetInstanceID())
        emitter->SetMesh(m_Mesh);
}

void MeshFilter::InitializeClass()
{
    // Data saved with the field m_LodMesh of type PPtr<LodMesh> is read into m_Mesh through these
    // two renames.
    RegisterFieldRename("MeshFilter", "m_LodMesh", "m_Mesh");
    RegisterTypeRename("PPtr<LodMesh>", "PPtr<Mesh>");
    if (MessageHandler* handler = GetMessageHandlerPtr())
        handler->RegisterMessageCallback(kClassID, kOnDidAddComponent, &MeshFilterDetail::OnDidAddComponent, 0);
    GetRendererHooks().setSharedMesh = &MeshFilterDetail::SetSharedMeshFromHook;
}
