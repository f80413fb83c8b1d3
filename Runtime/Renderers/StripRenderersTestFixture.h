// Test support for the renderers that draw camera-facing strips (lines, trails): a current
// camera at the origin looking along +z, orthographic with size 16 in a 32 x 32 window, so that
// one world unit is one pixel; and game objects carrying such a renderer.
#pragma once

#include <memory>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/ComponentRequirement.h"
#include "Tests/Support/ChunkRecordingDevice.h"
#include "Tests/Support/GameObjectTestFixture.h"

// The camera is current while the scope lives; end the scope before the case's objects go.
class CurrentCameraScope
{
public:
    CurrentCameraScope()
    {
        CameraRegistry& registry = GetCameraRegistry();
        m_SavedWindow = registry.GetWindowRect();
        registry.SetWindowRect(Rectf(0.0f, 0.0f, 32.0f, 32.0f));
        Duroz::GameObject* gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
        AddComponent(*gameObject, kClassID_Transform, nullptr);
        gameObject->Activate();
        camera = static_cast<Camera*>(AddComponent(*gameObject, kClassID_Camera, nullptr));
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(16.0f);
        registry.SetCurrentCamera(camera);
    }
    ~CurrentCameraScope()
    {
        CameraRegistry& registry = GetCameraRegistry();
        registry.RemoveCamera(*camera);
        registry.SetCurrentCamera(nullptr);
        registry.SetWindowRect(m_SavedWindow);
    }
    CurrentCameraScope(const CurrentCameraScope&) = delete;
    CurrentCameraScope& operator=(const CurrentCameraScope&) = delete;

    Camera* camera = nullptr;

private:
    Rectf m_SavedWindow;
};

// An active game object at the position with a Transform and the renderer.
template<class T>
T* AddStripRendererObject(const char* name, const Vector3f& position)
{
    Duroz::GameObject* gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
    gameObject->SetName(name);
    AddComponent(*gameObject, kClassID_Transform, nullptr);
    gameObject->Activate();
    gameObject->QueryComponentExact<Transform>()->SetPosition(position);
    return static_cast<T*>(AddComponent(*gameObject, T::kClassID, nullptr));
}

// Cases with the current camera and the recording device as the process's device.
class StripRendererTest : public HierarchyTest
{
protected:
    void SetUp() override
    {
        HierarchyTest::SetUp();
        SetGfxDevice(&device);
        m_Camera.reset(new CurrentCameraScope());
    }
    void TearDown() override
    {
        m_Camera.reset();
        SetGfxDevice(nullptr);
        HierarchyTest::TearDown();
    }

    Camera& CurrentCamera() { return *m_Camera->camera; }
    // Nothing chunk-related happened on the device.
    bool NothingDrawn() const { return device.chunkVBO.requests == 0 && device.chunkVBO.chunks.empty(); }

    ChunkRecordingDevice device;
    VertexChannelBindings channels;

private:
    std::unique_ptr<CurrentCameraScope> m_Camera;
};
