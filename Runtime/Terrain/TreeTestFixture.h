// Test support for trees: box prefabs with materials of shaders made in the test, terrains of
// flat ground with trees, and cameras looking at them.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Terrain/SplatTestFixture.h"
#include "Runtime/Terrain/TerrainTestFixture.h"
#include "Runtime/Terrain/TreePrefabTestSupport.h"

class TreeTest : public TerrainSceneTest
{
protected:
    void SetUp() override
    {
        TerrainSceneTest::SetUp();
        RegisterTerrainChangeRecorder();
        HeardTerrainChanges().clear();
    }

    static Mesh* BoxMesh() { return MakeTreeBoxMesh(); }
    static Duroz::GameObject* Prefab(const char* name, Mesh* mesh, const std::vector<Duroz::Material*>& materials, bool withFilter = true,
                                     bool withRenderer = true)
    {
        return MakeTreePrefab(name, mesh, materials, withFilter, withRenderer);
    }

    // A material of a shader of its own with the properties, naming a billboard shader when
    // asked.
    Duroz::Material* TreeMaterial(const std::string& properties, bool billboard)
    {
        const std::string name = "Tree" + std::to_string(++m_Shaders);
        if (billboard)
            MakeShader("Shader \"" + name + "Billboard\" { SubShader { Pass { } } }", (name + "Billboard").c_str());
        Shader* shader = MakeShader("Shader \"" + name + "\" { Properties { " + properties + " } SubShader { Pass { } } " +
                                        (billboard ? "Dependency \"BillboardShader\" = \"" + name + "Billboard\" " : std::string()) + "}",
                                    name.c_str());
        return Duroz::Material::CreateMaterial(shader, 0);
    }

    static TreePrototype Tree(Duroz::GameObject* prefab, float bend = 0.5f)
    {
        TreePrototype prototype;
        prototype.prefab = PPtr<Duroz::GameObject>(prefab);
        prototype.bendFactor = bend;
        return prototype;
    }

    static TreeInstance At(float x, float z, int index, float scale = 1.0f)
    {
        TreeInstance instance;
        instance.position = Vector3f(x, 0.0f, z);
        instance.widthScale = instance.heightScale = scale;
        instance.color = ColorRGBA32(255, 255, 255, 255);
        instance.lightmapColor = ColorRGBA32(255, 255, 255, 255);
        instance.index = index;
        return instance;
    }

    // Flat ground of the size with one box prototype; instances placed directly.
    TerrainData* Forest(const Vector3f& size, const std::vector<TreeInstance>& instances)
    {
        TerrainData* terrain = MakeTerrain();
        terrain->SetName("Forest");
        terrain->GetHeightmap().SetSize(size);
        Duroz::GameObject* prefab = Prefab("Oak", BoxMesh(), { TreeMaterial("_Cutoff (\"C\", Float) = 0.25 _Color (\"Colour\", Color) = (1, 0.5, 1, 1)", true) });
        const TreePrototype prototype = Tree(prefab);
        terrain->GetTreeDatabase().SetTreePrototypes(&prototype, 1);
        terrain->GetTreeDatabase().GetInstances().assign(instances.begin(), instances.end());
        return terrain;
    }

    static std::vector<int> Heard()
    {
        std::vector<int> flags;
        for (const HeardTerrainChange& heard : HeardTerrainChanges())
            flags.push_back(heard.flags);
        HeardTerrainChanges().clear();
        return flags;
    }

    // Looking at the point's horizon: pitch below it, yaw about up (degrees).
    static Camera* TurnedCamera(const Vector3f& position, float pitch, float yaw)
    {
        Camera* camera = MakeCamera(position);
        camera->SetFar(5000.0f);
        camera->GetGameObject()->QueryComponentExact<Transform>()->SetLocalEulerAngles(Vector3f(pitch, yaw, 0));
        camera->ResetWorldToCameraMatrix();
        return camera;
    }
    static void Turn(Camera& camera, float pitch, float yaw)
    {
        camera.GetGameObject()->QueryComponentExact<Transform>()->SetLocalEulerAngles(Vector3f(pitch, yaw, 0));
        camera.ResetWorldToCameraMatrix();
    }

private:
    int m_Shaders = 0;
};
