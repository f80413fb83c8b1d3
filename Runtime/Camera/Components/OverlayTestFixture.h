// Test support for the screen overlays and scene effects: the started object model on a device
// whose dynamic vertex buffer keeps every chunk, a 320 x 480 window, built-in shaders made
// from text at the instance IDs the built-in table gives them, and cameras on game objects.
#pragma once

#include <string>
#include <vector>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/CreateObjectFromCode.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/ChunkRecordingDevice.h"
#include "Tests/Support/GameObjectTestFixture.h"
#include "Tests/Support/ShaderStateDevice.h"
#include "Tests/Support/SerializedFixtureObjects.h"

// Applies passes as a real device does, so that drawing code gets channels to draw with.
class OverlayDevice : public ShaderStateDevice
{
public:
    // Keeps the view matrix each chunk was drawn with.
    class ChunkVBO : public RecordedChunkVBO
    {
    public:
        explicit ChunkVBO(OverlayDevice& device)
            : m_Device(device) {}
        void DrawChunk(const VertexChannelBindings& channels) override
        {
            RecordedChunkVBO::DrawChunk(channels);
            viewsAtDraw.push_back(m_Device.GetViewMatrix());
        }
        std::vector<Matrix4x4f> viewsAtDraw;

    private:
        OverlayDevice& m_Device;
    };

    OverlayDevice()
        : chunkVBO(*this) {}
    DynamicVBO& GetDynamicVBO() override { return chunkVBO; }

    ChunkVBO chunkVBO;
};

class OverlayTest : public HierarchyTest
{
protected:
    void SetUp() override
    {
        HierarchyTest::SetUp();
        m_SavedCaps = GetGraphicsCaps();
        SetGfxDevice(&device);
        m_SavedWindow = GetCameraRegistry().GetWindowRect();
        GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 320.0f, 480.0f));
    }
    void TearDown() override
    {
        HierarchyTest::TearDown();
        GetCameraRegistry().SetWindowRect(m_SavedWindow);
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    // The shader the built-in table lists under the name, made from the text; null when the
    // table does not list it. A persistent manager made here stays for the process: its
    // deletion would also clear the field renames the classes registered.
    Shader* MakeBuiltinShader(const char* name, const std::string& text)
    {
        if (GetPersistentManager() == nullptr)
        {
            CreatePathNamePersistentManager();
        }
        if (!GetBuiltinResourceTable().IsFilled())
            FillBuiltinResourceTable();
        for (const BuiltinResourceTable::Entry& entry : GetBuiltinResourceTable().GetEntries())
        {
            if (std::string(entry.name) == name && entry.classID == kClassID_Shader)
            {
                Object* existing = PPtr<Object>::FromInstanceID(entry.instanceID).Resolve();
                Shader* shader = existing != nullptr ? static_cast<Shader*>(existing)
                                                     : static_cast<Shader*>(CreateObjectFromClassID(kClassID_Shader, entry.instanceID, kMemBaseObject, kCreateObjectDefault));
                shader->SetScript(core::string(text.c_str()));
                return shader;
            }
        }
        return nullptr;
    }

    static std::string OnePassShader(const char* name)
    {
        return std::string("Shader \"") + name + "\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } SubShader { Pass { Color (1, 1, 1, 1) } } }";
    }

    Camera* MakeCamera(const Rectf& viewport = Rectf(0.0f, 0.0f, 1.0f, 1.0f))
    {
        GameObject* gameObject = MakeGameObject("camera");
        Camera* camera = static_cast<Camera*>(AddComponent(*gameObject, kClassID_Camera, nullptr));
        camera->SetNormalizedViewportRect(viewport);
        return camera;
    }

    static std::vector<uint8_t> Written(Object& object)
    {
        dynamic_array<uint8_t> written(kMemTempAlloc);
        WriteObjectToBuffer(object, written);
        return std::vector<uint8_t>(written.begin(), written.end());
    }

    // The overlay fixtures' object with the note, or an empty one.
    static SerializedFixtureObject StoredOverlay(const std::string& note)
    {
        std::vector<SerializedFixtureObject> objects;
        std::string error;
        EXPECT_TRUE(ReadSerializedFixtureObjects("v9_le_overlays", objects, error)) << error;
        for (SerializedFixtureObject& object : objects)
        {
            if (object.note == note)
                return std::move(object);
        }
        ADD_FAILURE() << "no stored object " << note;
        return SerializedFixtureObject();
    }

    static std::vector<uint8_t> BytesOf(const SerializedFixtureObject& object) { return std::vector<uint8_t>(object.bytes.begin(), object.bytes.end()); }

    OverlayDevice device;

private:
    GraphicsCapabilities m_SavedCaps;
    Rectf m_SavedWindow;
};
