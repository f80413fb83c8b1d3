// Test support for the renderers: meshes with named blend-shape channels, skinned-mesh
// renderers using them and users that record what meshes tell them, on the started object
// model.
#pragma once

#include <initializer_list>
#include "Tests/Support/BlendShapeChannels.h"
#include "Tests/Support/ObjectModelTestFixture.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/RendererPlaceholders.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"

// A component linked into a mesh's message users while it lives.
struct MeshUser
{
    Object* renderer;
    MessageUserNode node;

    MeshUser(Object* component, Mesh& mesh)
        : renderer(component)
    {
        node.owner = component;
        mesh.AddObjectUser(node);
    }
    ~MeshUser() { node.RemoveFromList(); }
};

// A hook user that records its calls among the recorded messages ("delete hook", "bounds
// hook"); one that leaves on delete unlinks itself from inside the call.
struct HookUser : ObjectUser
{
    ObjectUserNode node;
    bool leaveOnDelete;

    explicit HookUser(Mesh& mesh, bool leave = false)
        : leaveOnDelete(leave)
    {
        node.owner = this;
        mesh.AddHookUser(node);
    }
    ~HookUser() { node.RemoveFromList(); }

    void OnAssetDeleted() override
    {
        RecordedMessages().push_back(RecordedMessage{ "delete hook", nullptr, -1, 0 });
        if (leaveOnDelete)
            node.RemoveFromList();
    }
    void OnAssetBoundsChanged() override { RecordedMessages().push_back(RecordedMessage{ "bounds hook", nullptr, -1, 0 }); }
};

class RenderersTest : public ObjectModelTest
{
protected:
    Mesh* CreateMesh(std::initializer_list<MeshBlendShapeChannel> channels)
    {
        Mesh* mesh = Create<Mesh>();
        BlendShapeData shapes;
        for (const MeshBlendShapeChannel& channel : channels)
            shapes.channels.push_back(channel);
        mesh->SetBlendShapeData(shapes);
        mesh->AwakeFromLoad(kAwakeCreatedByEngine);
        return mesh;
    }

    SkinnedMeshRenderer* CreateRenderer(Mesh* mesh)
    {
        SkinnedMeshRenderer* renderer = Create<SkinnedMeshRenderer>();
        renderer->SetMesh(mesh);
        return renderer;
    }
};
