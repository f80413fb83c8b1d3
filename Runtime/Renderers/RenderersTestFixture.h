// Test support for the renderers: meshes with named blend-shape channels and skinned-mesh
// renderers using them, on the started object model.
#pragma once

#include <initializer_list>
#include "Tests/Support/BlendShapeChannels.h"
#include "Tests/Support/ObjectModelTestFixture.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/RendererPlaceholders.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"

class RenderersTest : public ObjectModelTest
{
protected:
    Mesh* CreateMesh(std::initializer_list<BlendShapeChannel> channels)
    {
        Mesh* mesh = Create<Mesh>();
        BlendShapeData shapes;
        for (const BlendShapeChannel& channel : channels)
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
