// Test support for the renderers: meshes with named blend-shape channels and skinned-mesh
// renderers using them, on the started object model.
#pragma once

#include <cstring>
#include <initializer_list>
#include "Runtime/Core/Web/CRC32.h"
#include "Tests/Support/ObjectModelTestFixture.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"

inline BlendShapeChannel MakeBlendShapeChannel(const char* name, uint32_t nameHash)
{
    BlendShapeChannel channel;
    channel.name = name;
    channel.nameHash = nameHash;
    channel.frameIndex = 0;
    channel.frameCount = 1;
    return channel;
}

// Hashed as meshes hash them.
inline BlendShapeChannel MakeBlendShapeChannel(const char* name)
{
    return MakeBlendShapeChannel(name, CRC32Finish(CRC32(CRC32Init(), name, strlen(name))));
}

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
