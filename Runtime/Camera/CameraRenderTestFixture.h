// Test support for camera renders: shaders made from text and found by name, materials,
// cameras and mesh-renderer quads entered into the renderer scene, renderers that record their
// draws, and the cleaning-up of the registry, the scene and the texture pool after each case.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCullingResults.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/ComponentRequirement.h"
#include "Runtime/Renderers/RenderersTestFixture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Support/TestBaseRenderer.h"

// A renderer of the test: its materials, sort key and sorting fudge as set, and its draws written
// to the log it is given ("name" per draw). Of no kind the batcher gathers: its draws go out one
// by one, as they are logged.
class DrawRecordingRenderer : public TestBaseRenderer
{
public:
    DrawRecordingRenderer(const char* rendererName, std::vector<std::string>& drawLog, const AABB& bounds)
        : TestBaseRenderer(bounds, 0, kRendererUnknown)
        , name(rendererName)
        , log(drawLog)
    {
        m_TransformInfo.invScale = 1.0f;
        m_TransformInfo.worldMatrix = Matrix4x4f::identity;
    }
    ~DrawRecordingRenderer() override
    {
        if (handle != -1)
            GetRendererScene().RemoveRenderer(handle);
    }

    void Render(int subset, const VertexChannelBindings&) override { log.push_back(name + (subset != 0 ? "#" + std::to_string(subset) : "")); }
    void UpdateTransformInfo() override
    {
        TestBaseRenderer::UpdateTransformInfo();
        m_TransformInfo.invScale = inverseScale;
    }
    int GetMaterialCount() const override { return (int)materials.size(); }
    PPtr<Duroz::Material> GetMaterial(int index) const override
    {
        return index >= 0 && index < (int)materials.size() ? PPtr<Duroz::Material>::FromInstanceID(materials[index]) : PPtr<Duroz::Material>();
    }
    float GetSortingFudge() const override { return fudge; }

    void SetSortingLayerAndOrder(int layer, int order) { m_SortKey = (uint32_t)(uint16_t)(int16_t)layer | ((uint32_t)(uint16_t)(int16_t)order << 16); }
    void SetLightmap(int index) { SetLightmapIndex(index); }
    // Into the renderer scene, seen by the next cull.
    void Enter()
    {
        if (handle == -1)
            handle = GetRendererScene().AddRenderer(this);
    }

    std::string name;
    std::vector<std::string>& log;
    std::vector<int> materials;
    float fudge = 0.0f;
    float inverseScale = 1.0f;
};

// One case's scene. Begin before, End after the case (End also destroys nothing: the engine
// objects of the case go with EngineObjectsOfCase).
class CameraScene
{
public:
    void Begin()
    {
        m_Mapper = static_cast<ScriptMapper*>(CreateObjectFromClassID(kClassID_ScriptMapper, 0, kMemBaseObject, kCreateObjectDefault));
        m_SavedMapper = GetManagerFromContext(ManagerContext::kScriptMapper);
        SetManagerPtrInContext(ManagerContext::kScriptMapper, m_Mapper);
        m_SavedWindow = GetCameraRegistry().GetWindowRect();
    }
    void End()
    {
        GetTemporaryRenderTexturePool().ReleaseAll();
        std::vector<Camera*> cameras;
        CameraRegistry& registry = GetCameraRegistry();
        registry.GetAllCameras(cameras);
        for (Camera* camera : cameras)
        {
            if (camera != nullptr)
                registry.RemoveCamera(*camera);
        }
        registry.SetCurrentCamera(nullptr);
        registry.SetWindowRect(m_SavedWindow);
        SetManagerPtrInContext(ManagerContext::kScriptMapper, m_SavedMapper);
        m_Renderers.clear();
    }
    // After the case's objects are gone.
    static void FlushScene()
    {
        RendererScene& scene = GetRendererScene();
        scene.ProcessPendingRemovals();
        scene.ClearIntermediateRenderers();
    }

    Shader* MakeShader(const std::string& text, const char* mappedName = nullptr)
    {
        Shader* shader = static_cast<Shader*>(CreateObjectFromClassID(kClassID_Shader, 0, kMemBaseObject, kCreateObjectDefault));
        shader->SetScript(core::string(text.c_str()));
        if (mappedName != nullptr)
            m_Mapper->AddShader(*shader, mappedName);
        return shader;
    }
    static Duroz::Material* MakeMaterial(Shader* shader) { return Duroz::Material::CreateMaterial(shader, 0); }

    static Duroz::GameObject* MakeGameObject(const char* name, const Vector3f& position)
    {
        Duroz::GameObject* gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
        gameObject->SetName(name);
        AddComponent(*gameObject, kClassID_Transform, nullptr);
        gameObject->Activate();
        gameObject->QueryComponentExact<Transform>()->SetPosition(position);
        return gameObject;
    }
    // Looks along +z from its position.
    static Camera* MakeCamera(const char* name, const Vector3f& position, float orthographicSize, int clearFlags, const ColorRGBAf& background)
    {
        Duroz::GameObject* gameObject = MakeGameObject(name, position);
        Camera* camera = static_cast<Camera*>(AddComponent(*gameObject, kClassID_Camera, nullptr));
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(orthographicSize);
        camera->SetClearFlags(clearFlags);
        camera->SetBackgroundColor(background);
        camera->SetNear(0.3f);
        camera->SetFar(100.0f);
        return camera;
    }
    // A mesh renderer of one 2h x 2h quad at z 0 of its game object, drawn with the material.
    static MeshRenderer* MakeQuad(const char* name, float halfSize, const Vector3f& position, Duroz::Material* material)
    {
        Duroz::GameObject* gameObject = MakeGameObject(name, position);
        MeshFilter* filter = static_cast<MeshFilter*>(AddComponent(*gameObject, kClassID_MeshFilter, nullptr));
        MeshRenderer* renderer = static_cast<MeshRenderer*>(AddComponent(*gameObject, kClassID_MeshRenderer, nullptr));
        filter->SetSharedMesh(MakeQuadMesh({ { -halfSize, -halfSize, halfSize, halfSize, kRedVertex } }, name));
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Duroz::Material>::FromInstanceID(material->GetInstanceID()), 0);
        ProcessPendingRendererUpdates();
        return renderer;
    }
    // A recording renderer at the point (a unit box), entered into the scene.
    DrawRecordingRenderer& AddRecorder(const char* name, std::vector<std::string>& log, const Vector3f& center,
                                       std::initializer_list<Duroz::Material*> materials)
    {
        m_Renderers.push_back(std::make_unique<DrawRecordingRenderer>(name, log, AABB(center, Vector3f(0.5f, 0.5f, 0.5f))));
        DrawRecordingRenderer& renderer = *m_Renderers.back();
        for (Duroz::Material* material : materials)
            renderer.materials.push_back(material != nullptr ? material->GetInstanceID() : 0);
        renderer.Enter();
        return renderer;
    }
    static RenderTexture* MakeRenderTexture(int width, int height, int dimension = kTexDim2D)
    {
        RenderTexture* texture = static_cast<RenderTexture*>(CreateObjectFromClassID(kClassID_RenderTexture, 0, kMemBaseObject, kCreateObjectDefault));
        texture->SetWidth(width);
        texture->SetHeight(height);
        texture->SetDimension(dimension);
        return texture;
    }
    // Culls and renders the camera as the registry's passes do.
    static void CullAndRender(Camera& camera)
    {
        GetCameraRegistry().SetCurrentCamera(&camera);
        CameraCullingResults results;
        camera.Cull(results);
        camera.Render(results, Camera::kRenderFlagSetRenderTarget);
    }

private:
    ScriptMapper* m_Mapper = nullptr;
    Object* m_SavedMapper = nullptr;
    Rectf m_SavedWindow;
    std::vector<std::unique_ptr<DrawRecordingRenderer>> m_Renderers;
};
