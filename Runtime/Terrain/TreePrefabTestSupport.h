// Tree prototype prefabs built in code for tests: a box mesh and a game object with a mesh
// filter and a mesh renderer of the given materials (either part may be left out).
#pragma once

#include <vector>
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/ComponentRequirement.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Shaders/Material.h"

// A box of centre (0, 2, 0) and extent (1, 2, 1), one sub-mesh, with normals and uvs.
inline Mesh* MakeTreeBoxMesh()
{
    Mesh* mesh = static_cast<Mesh*>(CreateObjectFromClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    std::vector<Vector3f> corners, normals;
    std::vector<Vector2f> uvs;
    for (int i = 0; i < 8; ++i)
    {
        corners.push_back(Vector3f((i & 1) ? 1.0f : -1.0f, (i & 2) ? 4.0f : 0.0f, (i & 4) ? 1.0f : -1.0f));
        normals.push_back(Vector3f(0.0f, 0.0f, (i & 4) ? 1.0f : -1.0f));
        uvs.push_back(Vector2f((i & 1) ? 1.0f : 0.0f, (i & 2) ? 1.0f : 0.0f));
    }
    mesh->SetVertices(corners.data(), (uint32_t)corners.size());
    mesh->SetNormals(normals.data(), (uint32_t)normals.size());
    mesh->SetUV(0, uvs.data(), (uint32_t)uvs.size());
    const uint32_t triangles[] = { 0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5 };
    mesh->SetTriangles(triangles, 12, 0, kPrimitiveTriangles);
    mesh->RecalculateBounds();
    return mesh;
}

inline Duroz::GameObject* MakeTreePrefab(const char* name, Mesh* mesh, const std::vector<Duroz::Material*>& materials, bool withFilter = true,
                                         bool withRenderer = true)
{
    Duroz::GameObject* gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
    gameObject->SetName(name);
    AddComponent(*gameObject, kClassID_Transform, nullptr);
    if (withFilter)
        static_cast<MeshFilter*>(AddComponent(*gameObject, kClassID_MeshFilter, nullptr))->SetSharedMesh(PPtr<Mesh>(mesh));
    if (withRenderer)
    {
        Renderer* renderer = static_cast<Renderer*>(AddComponent(*gameObject, kClassID_MeshRenderer, nullptr));
        renderer->SetMaterialCount((int)materials.size());
        for (size_t i = 0; i < materials.size(); ++i)
            renderer->SetMaterial(PPtr<Duroz::Material>(materials[i]), (int)i);
    }
    return gameObject;
}
