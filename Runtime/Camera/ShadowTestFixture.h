// Test support for shadows: a perspective camera at the origin looking along +z, the quality
// level's shadow values under the case's control, lights on game objects, recording casters
// with a shadow-caster material, and the camera's culling results with its shadow record.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>
#include "Runtime/Camera/CameraRenderTestFixture.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Shadows/ShadowCulling.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Shaders/Properties/ShaderKeywordSet.h"
#include "Tests/Support/ShaderStateDevice.h"

class ShadowTest : public MeshRendererTest
{
protected:
    void SetUp() override
    {
        MeshRendererTest::SetUp();
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps() = GraphicsCapabilities();
        SetGfxDevice(&device);
        // The object model's recorder stands in for the light's transform handler.
        LightAction() = [](Object* receiver) { Light::OnTransformChanged(receiver, kOnTransformChanged.messageID, nullptr); };
        scene.Begin();
        GetCameraRegistry().SetWindowRect(Rectf(0, 0, 960, 640));
        quality = Create<QualitySettings>();
        quality->Reset();
        SetManagerPtrInContext(ManagerContext::kQualitySettings, quality);
        QualitySetting& level = quality->GetCurrent();
        level.shadows = 1;
        level.shadowDistance = 60.0f;
        level.shadowProjection = 0;
        level.shadowCascades = 1;
        level.shadowResolution = 3;
        camera = CameraScene::MakeCamera("camera", Vector3f(0, 0, 0), 5, Camera::kSolidColor, ColorRGBAf(0, 0, 0, 1));
        camera->SetOrthographic(false);
        camera->SetFov(60.0f);
        casterShader = scene.MakeShader("Shader \"Test/Caster\" { SubShader { Pass { } Pass { Tags { \"LightMode\"=\"ShadowCaster\" } } } }");
        plainShader = scene.MakeShader("Shader \"Test/NoCaster\" { SubShader { Pass { } } }");
        casterMaterial = CameraScene::MakeMaterial(casterShader);
    }
    void TearDown() override
    {
        results.Destroy();
        m_Casters.clear();
        LightAction() = nullptr;
        SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
        scene.End();
        MeshRendererTest::TearDown();
        CameraScene::FlushScene();
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
        g_ShaderKeywords.Reset();
    }

    // Travelling along the direction (the light's forward axis).
    Light* MakeDirectionalLight(const Vector3f& direction)
    {
        Light* light = MakeLight(kLightDirectional, Vector3f(0, 0, 0));
        TransformOf(light->GetGameObject())->SetRotation(LookRotation(direction));
        return light;
    }
    Light* MakeLight(int type, const Vector3f& position)
    {
        GameObject* gameObject = MakeGameObject("light");
        TransformOf(gameObject)->SetPosition(position);
        Light* light = static_cast<Light*>(AddComponent(*gameObject, kClassID_Light, nullptr));
        light->SetType(type);
        light->SetShadows(1);
        return light;
    }
    // The rotation that turns +z onto the direction, with +y kept up where it can be.
    static Quaternionf LookRotation(const Vector3f& direction)
    {
        const Vector3f from(0, 0, 1);
        const Vector3f to = Normalize(direction);
        const float cosine = Dot(from, to);
        if (cosine < -0.9999f)
            return Quaternionf(0, 1, 0, 0);
        const Vector3f axis = Cross(from, to);
        const float s = std::sqrt((1.0f + cosine) * 2.0f);
        return Quaternionf(axis.x / s, axis.y / s, axis.z / s, s * 0.5f);
    }

    // A unit box in the renderer scene, on the layer, drawn with the material.
    DrawRecordingRenderer& AddCaster(const char* name, const Vector3f& center, Duroz::Material* material = nullptr, int layer = 0)
    {
        m_Casters.push_back(std::make_unique<DrawRecordingRenderer>(name, draws, AABB(center, Vector3f(0.5f, 0.5f, 0.5f))));
        DrawRecordingRenderer& renderer = *m_Casters.back();
        renderer.layer = layer;
        renderer.materials.push_back((material != nullptr ? material : casterMaterial)->GetInstanceID());
        renderer.Enter();
        return renderer;
    }

    // The camera's cull with lights and its shadow record.
    const ShadowCullData& Cull()
    {
        results.Destroy();
        GetCameraRegistry().SetCurrentCamera(camera);
        camera->Cull(results);
        return *results.shadowCullData;
    }

    // Names of the casters the light keeps, in scene order.
    std::vector<std::string> CastersOf(const Light& light, bool excludeLightmapped = false)
    {
        const ShadowCullData& data = Cull();
        ShadowCasterIndexLists lists(*data.sceneCullParameters);
        CullShadowCasters(light, data, excludeLightmapped, lists.lists);
        std::vector<std::string> names;
        for (int s = 0; s < kCullingSourceCount; s++)
        {
            const CullingSourceNodes& source = data.sceneCullParameters->renderers[s];
            for (int v = 0; v < lists.lists[s].size; v++)
                names.push_back(static_cast<DrawRecordingRenderer*>(source.nodes[lists.lists[s].indices[v]].renderer)->name);
        }
        return names;
    }

    ShaderStateDevice device{ kGfxRendererOpenGLES20Mobile };
    CameraScene scene;
    QualitySettings* quality = nullptr;
    Camera* camera = nullptr;
    Shader* casterShader = nullptr;
    Shader* plainShader = nullptr;
    Duroz::Material* casterMaterial = nullptr;
    CameraCullingResults results;
    std::vector<std::string> draws;

private:
    GraphicsCapabilities m_SavedCaps;
    std::vector<std::unique_ptr<DrawRecordingRenderer>> m_Casters;
};
