// Test support for lights and render settings: the started object model with a device that
// records the fixed-function lights and ambient it is given, the level's render settings in
// their slot, the colour space under the test's control, and lights on game objects.
#pragma once

#include <vector>
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Shaders/Properties/ShaderKeywordSet.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Tests/Support/GameObjectTestFixture.h"
#include "Tests/Support/TestGfxDevice.h"

class LightingDevice : public TestGfxDevice
{
public:
    struct LightCall
    {
        int index;
        GfxVertexLight light;
    };

    void SetAmbient(const float ambient[4]) override
    {
        for (int i = 0; i < 4; i++)
            lastAmbient[i] = ambient[i];
        ambientSets++;
    }
    void SetLight(int light, const GfxVertexLight& data) override
    {
        TestGfxDevice::SetLight(light, data);
        lights.push_back(LightCall{ light, data });
    }
    void DisableLights(int startLight) override { enabledLights.push_back(startLight); }
    void SetScissorRect(int x, int y, int width, int height) override
    {
        scissor[0] = x;
        scissor[1] = y;
        scissor[2] = width;
        scissor[3] = height;
        scissorOn = true;
    }
    void DisableScissor() override { scissorOn = false; }
    bool IsScissorEnabled() const override { return scissorOn; }
    void GetScissorRect(int values[4]) const override
    {
        for (int i = 0; i < 4; i++)
            values[i] = scissor[i];
    }

    float lastAmbient[4] = { -1, -1, -1, -1 };
    int ambientSets = 0;
    std::vector<LightCall> lights;
    std::vector<int> enabledLights;
    int scissor[4] = {};
    bool scissorOn = false;
};

class LightingTest : public HierarchyTest
{
protected:
    void SetUp() override
    {
        HierarchyTest::SetUp();
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().maxLights = 4;
        SetGfxDevice(&device);
        // The object model's recorder stands in for the light's transform handler.
        LightAction() = [](Object* receiver) { Light::OnTransformChanged(receiver, kOnTransformChanged.messageID, nullptr); };
        settings = Create<RenderSettings>();
        settings->Reset();
        SetManagerPtrInContext(ManagerContext::kRenderSettings, settings);
    }
    void TearDown() override
    {
        SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
        HierarchyTest::TearDown();
        CleanupBuiltinTextures();
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
        SetPlayerColorSpaceQuery(nullptr);
        SetSRGBReadWriteQuery(nullptr);
        g_ShaderKeywords.Reset();
    }

    static void UseLinearColorSpace()
    {
        SetPlayerColorSpaceQuery([]() { return (int)kLinearColorSpace; });
        SetSRGBReadWriteQuery([]() { return true; });
    }

    // An enabled light on an active game object at the position, turned by the rotation.
    static Light* MakeLight(int type, const Vector3f& position = Vector3f(0, 0, 0), const Quaternionf& rotation = Quaternionf(0, 0, 0, 1))
    {
        GameObject* gameObject = MakeGameObject("light");
        Transform* transform = TransformOf(gameObject);
        transform->SetPosition(position);
        transform->SetRotation(rotation);
        Light* light = static_cast<Light*>(AddComponent(*gameObject, kClassID_Light, nullptr));
        light->SetType(type);
        return light;
    }

    LightingDevice device;
    RenderSettings* settings = nullptr;

private:
    GraphicsCapabilities m_SavedCaps;
};
