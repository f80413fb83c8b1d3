// Test support for the renderers: meshes with named blend-shape channels, skinned-mesh
// renderers using them and users that record what meshes tell them, on the started object
// model.
#pragma once

#include <initializer_list>
#include "Tests/Support/BlendShapeChannels.h"
#include "Tests/Support/GameObjectTestFixture.h"
#include "Tests/Support/ObjectModelTestFixture.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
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

// For the cases of one test: MeshRenderer's messages reach its own handling after the
// recorder, and build settings with dynamic batching on are the process's.
class MeshRendererScope
{
public:
    MeshRendererScope()
    {
        MeshRendererForward() = &Forward;
        m_SavedSettings = GetManagerFromContext(ManagerContext::kBuildSettings);
        settings = static_cast<BuildSettings*>(CreateObjectFromClassID(kClassID_BuildSettings, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerPtrInContext(ManagerContext::kBuildSettings, settings);
        ProcessPendingRendererUpdates();
    }
    ~MeshRendererScope()
    {
        SetManagerPtrInContext(ManagerContext::kBuildSettings, m_SavedSettings);
        MeshRendererForward() = nullptr;
    }
    MeshRendererScope(const MeshRendererScope&) = delete;
    MeshRendererScope& operator=(const MeshRendererScope&) = delete;

    BuildSettings* settings;

private:
    static void Forward(Object* receiver, int messageID, MessageData* data)
    {
        MeshRenderer* renderer = static_cast<MeshRenderer*>(receiver);
        if (messageID == kOnTransformChanged.messageID)
            renderer->TransformChanged(data != nullptr ? (int)data->value : 0);
        else if (messageID == kOnDidModifyMesh.messageID)
            renderer->MeshChanged();
        else if (messageID == kOnDidModifyMeshBounds.messageID)
            renderer->MeshBoundsChanged();
        else if (messageID == kOnDidModifyMeshDelete.messageID)
            renderer->MeshDeleted();
    }

    Object* m_SavedSettings;
};

inline const ColorRGBA32 kRedVertex(255, 0, 0, 255);

struct MeshQuad
{
    float x0, y0, x1, y1;
    ColorRGBA32 color;
};

// A mesh of axis-aligned quads at z 0 with vertex colours, as one triangle-list sub-mesh.
inline Mesh* MakeQuadMesh(std::initializer_list<MeshQuad> quads, const char* name = "quads")
{
    std::vector<Vector3f> positions;
    std::vector<ColorRGBA32> colors;
    std::vector<uint32_t> triangles;
    for (const MeshQuad& q : quads)
    {
        const uint32_t base = (uint32_t)positions.size();
        positions.push_back(Vector3f(q.x0, q.y0, 0));
        positions.push_back(Vector3f(q.x0, q.y1, 0));
        positions.push_back(Vector3f(q.x1, q.y1, 0));
        positions.push_back(Vector3f(q.x1, q.y0, 0));
        for (int i = 0; i < 4; i++)
            colors.push_back(q.color);
        for (uint32_t i : { 0u, 1u, 2u, 0u, 2u, 3u })
            triangles.push_back(base + i);
    }
    Mesh* mesh = static_cast<Mesh*>(CreateObjectFromClassID(kClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->SetName(name);
    mesh->SetVertices(positions.data(), (uint32_t)positions.size());
    mesh->SetColors32(colors.data(), (uint32_t)colors.size());
    mesh->SetTriangles(triangles.data(), (uint32_t)triangles.size(), 0, kPrimitiveTriangles);
    mesh->RecalculateBounds();
    return mesh;
}

class MeshRendererTest : public HierarchyTest
{
protected:
    void SetUp() override
    {
        HierarchyTest::SetUp();
        m_Scope = new MeshRendererScope();
    }
    void TearDown() override
    {
        HierarchyTest::TearDown();
        delete m_Scope;
        m_Scope = nullptr;
    }

    // An active game object with a Transform, a MeshFilter showing the mesh and a MeshRenderer.
    static MeshRenderer* MakeMeshObject(const char* name, Mesh* mesh, const Vector3f& position = Vector3f(0, 0, 0))
    {
        GameObject* gameObject = MakeGameObject(name);
        TransformOf(gameObject)->SetPosition(position);
        MeshFilter* filter = static_cast<MeshFilter*>(AddComponent(*gameObject, kClassID_MeshFilter, nullptr));
        MeshRenderer* renderer = static_cast<MeshRenderer*>(AddComponent(*gameObject, kClassID_MeshRenderer, nullptr));
        filter->SetSharedMesh(mesh);
        return renderer;
    }

    MeshRendererScope* m_Scope = nullptr;
};
