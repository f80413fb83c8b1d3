// Test support for the splat layers: terrain assets made from code, layer textures made in the
// test (uniform colours, one colour per mip, a checker), shaders found by name and the base
// map's pixels read back from its image.
#pragma once

#include <gtest/gtest.h>
#include <vector>
#include <cmath>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/ComponentRequirement.h"
#include "Runtime/Shaders/MaterialTestFixture.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainPatchRenderer.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"

class SplatTest : public MaterialTest
{
protected:
    static TerrainData* MakeTerrain() { return CreateTerrainDataFromCode(); }

    // A readable RGBA32 texture; with mips, level m has the colour colors[m] (the last for
    // levels past the list).
    static Texture2D* MipTexture(int width, int height, const std::vector<ColorRGBA32>& colors, bool mipmap)
    {
        Texture2D* texture = Create<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, mipmap ? Texture2D::kMipmapMask : 0, 1, 0));
        for (int mip = 0; mip < texture->CountMipmaps(); ++mip)
        {
            const ColorRGBA32 c = colors[std::min<size_t>((size_t)mip, colors.size() - 1)];
            PixelImage image;
            EXPECT_TRUE(texture->ExtractImage(image, 0, mip));
            for (int y = 0; y < image.GetHeight(); ++y)
                for (int x = 0; x < image.GetWidth(); ++x)
                {
                    uint8_t* p = image.GetData() + (size_t)y * image.GetRowBytes() + (size_t)x * 4;
                    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
                }
        }
        return texture;
    }
    static Texture2D* UniformTexture(int side, ColorRGBA32 color) { return MipTexture(side, side, { color }, false); }

    static SplatPrototype Layer(Texture2D* texture, Vector2f tileSize = Vector2f(15.0f, 15.0f), Vector2f tileOffset = Vector2f(0.0f, 0.0f))
    {
        SplatPrototype layer;
        layer.texture = PPtr<Texture2D>(texture);
        layer.tileSize = tileSize;
        layer.tileOffset = tileOffset;
        return layer;
    }
    static void SetLayers(TerrainData& terrain, const std::vector<SplatPrototype>& layers)
    {
        terrain.GetSplatDatabase().SetSplatPrototypes(layers.data(), (int)layers.size());
    }

    std::vector<TestGfxDevice::Upload2DCall> UploadsOfTexture(TextureID texture) const
    {
        std::vector<TestGfxDevice::Upload2DCall> found;
        for (const TestGfxDevice::Upload2DCall& call : device.upload2DCalls)
            if (call.texture == texture)
                found.push_back(call);
        return found;
    }

    // Bytes R, G, B, A of base-map texel (x, y) of mip 0.
    static std::vector<int> BasemapTexel(TerrainData& terrain, int x, int y)
    {
        PixelImage image;
        Texture2D* basemap = terrain.GetSplatDatabase().GetBasemap();
        if (basemap == nullptr || !basemap->ExtractImage(image, 0, 0))
            return {};
        const uint8_t* p = image.GetData() + (size_t)y * image.GetRowBytes() + (size_t)x * 4;
        return { p[0], p[1], p[2], p[3] };
    }
};

// Terrains seen by cameras: a 320 x 480 window, the "Diffuse" shader and heightmaps from a
// formula.
class TerrainSceneTest : public SplatTest
{
protected:
    void SetUp() override
    {
        SplatTest::SetUp();
        m_SavedWindow = GetCameraRegistry().GetWindowRect();
        GetCameraRegistry().SetWindowRect(Rectf(0, 0, 320, 480));
        MakeShader("Shader \"Diffuse\" { Properties { _MainTex (\"M\", 2D) = \"white\" {} } SubShader { Pass { } } }", "Diffuse");
    }
    void TearDown() override
    {
        GetCameraRegistry().SetWindowRect(m_SavedWindow);
        SplatTest::TearDown();
    }

    static Camera* MakeCamera(const Vector3f& position)
    {
        Duroz::GameObject* gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
        AddComponent(*gameObject, kClassID_Transform, nullptr);
        Camera* camera = static_cast<Camera*>(AddComponent(*gameObject, kClassID_Camera, nullptr));
        gameObject->QueryComponentExact<Transform>()->SetPosition(position);
        camera->SetNear(0.3f);
        camera->SetFov(60.0f);
        return camera;
    }
    static void MoveCamera(Camera& camera, const Vector3f& position) { camera.GetGameObject()->QueryComponentExact<Transform>()->SetPosition(position); }

    // A terrain of the resolution with its size, heights from the formula (normalised).
    static TerrainData* MakeHeights(int resolution, const Vector3f& size, float (*height)(int x, int z))
    {
        TerrainData* terrain = MakeTerrain();
        Heightmap& map = terrain->GetHeightmap();
        map.SetResolution(resolution);
        map.SetSize(size);
        std::vector<float> values((size_t)resolution * resolution);
        for (int z = 0; z < resolution; ++z)
            for (int x = 0; x < resolution; ++x)
                values[(size_t)z * resolution + x] = height(x, z);
        map.SetHeights(0, 0, resolution, resolution, values.data(), false);
        return terrain;
    }

    // The level of the drawn patch over each finest-level cell, -1 where none is drawn.
    static std::vector<int> DrawnLevels(TerrainPatchRenderer& renderer)
    {
        const int side = 1 << renderer.GetLevels();
        std::vector<int> cells((size_t)side * side, -1);
        for (const QuadTreeNode& node : renderer.GetNodes())
        {
            if (node.state != QuadTreeNode::kDrawn)
                continue;
            const int span = 1 << node.level;
            for (int z = node.z * span; z < (node.z + 1) * span; ++z)
                for (int x = node.x * span; x < (node.x + 1) * span; ++x)
                {
                    EXPECT_EQ(-1, cells[(size_t)z * side + x]) << "drawn twice";
                    cells[(size_t)z * side + x] = node.level;
                }
        }
        return cells;
    }

    Rectf m_SavedWindow;
};
