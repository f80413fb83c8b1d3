#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "Runtime/Camera/GLES20/CameraSceneGLES20TestFixture.h"
#include "Runtime/Graphics/ActiveRenderTarget.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/MonoTestFixture.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Tests/Support/LogCapture.h"

// The runtime's own allocations stay until the process ends: only what mono itself holds is
// left out of the leak report.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libmonosgen-2.0\n";
}

// The combiner calls none of the test assembly's internal calls.
void RegisterTestInternalCalls()
{
}

namespace
{
    const uint8_t kBlack[4] = { 0, 0, 0, 255 };

    // Every fragment the vertex colour, so that the combined mesh must carry its channels too.
    const char* const kVertexColourShader =
        "Shader \"Test/VertexColour\" { SubShader { Pass { Cull Off Fog { Mode Off } Program \"vp\" { SubProgram \"gles \" { \"!!GLES\n"
        "#ifdef VERTEX\nattribute vec4 _glesVertex;\nattribute vec4 _glesColor;\nuniform highp mat4 glstate_matrix_mvp;\n"
        "varying lowp vec4 colour;\nvoid main ()\n{\n  gl_Position = (glstate_matrix_mvp * _glesVertex);\n  colour = _glesColor;\n}\n#endif\n"
        "#ifdef FRAGMENT\nvarying lowp vec4 colour;\nvoid main ()\n{\n  gl_FragData[0] = colour;\n}\n#endif\n"
        "\" } } } } }";

    // The render loop on the GL ES 2.0 device with the embedded runtime running the engine's
    // managed static-batching combiner over the scene's objects.
    class StaticBatchingGLES20Test : public CameraSceneGLES20Test
    {
    protected:
        void SetUp() override
        {
            // The runtime's manager is made before the case's objects are counted, so it outlives
            // the case.
            StartObjectModelOnce();
            HostedRuntime& runtime = StartHostedRuntime();
            ASSERT_TRUE(runtime.started) << runtime.startUpOutput;
            ASSERT_NE(nullptr, runtime.behaviours);
            CameraSceneGLES20Test::SetUp();
            ASSERT_TRUE(m_Domain.Enter());
        }
        void TearDown() override
        {
            for (int instanceID : m_Combined)
            {
                if (Object* mesh = FindObjectByInstanceID(instanceID))
                    DestroySingleObject(mesh);
            }
            m_Objects.DestroyMade();
            m_Domain.Leave();
            CameraSceneGLES20Test::TearDown();
        }

        // Draws the cameras and returns the frame, with the draw calls it took.
        std::vector<uint8_t> RenderFrame(int& draws)
        {
            const float black[4] = { 0, 0, 0, 1 };
            device->Clear(kGfxClearAll, black, 1.0f, 0);
            const int before = device->GetFrameStats().frame.drawCalls;
            GetCameraRegistry().RenderCameras();
            draws = device->GetFrameStats().frame.drawCalls - before;
            RenderTexture::SetActive(nullptr);
            device->BeforePluginEvent();
            return ReadPixels(0, 0, kFramebufferSize, kFramebufferSize);
        }

        void Combine(const std::vector<MeshRenderer*>& renderers)
        {
            MonoClass* gameObjectClass = mono_class_from_name(TheHostedRuntime().engine, "RivizAdudiv", "GameObject");
            MonoArray* array = CreateScriptingArray(gameObjectClass, renderers.size());
            for (size_t i = 0; i < renderers.size(); i++)
                ScriptingArraySetObject(array, i, GetScriptingObject(renderers[i]->GetGameObject()));
            void* arguments[2] = { array, nullptr };
            MonoMethod* method = mono_class_get_method_from_name(mono_class_from_name(TheHostedRuntime().behaviours, "DurozTests", "MeshCalls"), "StaticCombine", 2);
            ASSERT_NE(nullptr, method);
            MonoObject* raised = nullptr;
            mono_runtime_invoke(method, nullptr, arguments, &raised);
            ASSERT_EQ(nullptr, raised) << "the combiner threw";
            for (MeshRenderer* renderer : renderers)
            {
                Mesh* mesh = renderer->GetGameObject()->QueryComponent<MeshFilter>()->GetSharedMesh();
                if (mesh != nullptr && std::string(mesh->GetName()).find("Combined Mesh") == 0 &&
                    std::find(m_Combined.begin(), m_Combined.end(), mesh->GetInstanceID()) == m_Combined.end())
                    m_Combined.push_back(mesh->GetInstanceID());
            }
        }

        ScriptingCaseDomain m_Domain;
        std::vector<int> m_Combined;
    };
}

// Boxes of one material, moved, turned and scaled apart: once statically batched they are one
// draw of the combined mesh, in world space, and the frame does not change by a pixel.
TEST_F(StaticBatchingGLES20Test, ABatchedSceneDrawsTheSamePixelsWithFewerDrawCalls)
{
    // Dynamic batching would merge some of them already.
    m_Scope->settings->enableDynamicBatching = false;
    Shader* shader = scene.MakeShader(kVertexColourShader);
    ASSERT_TRUE(shader->IsSupported());
    Duroz::Material* material = CameraScene::MakeMaterial(shader);
    std::vector<MeshRenderer*> boxes = {
        CameraScene::MakeQuad("plain", 3, Vector3f(-9, 8, 0), material),
        CameraScene::MakeQuad("turned", 3, Vector3f(8, 8, 2), material),
        CameraScene::MakeQuad("scaled", 2, Vector3f(-8, -8, 1), material),
        CameraScene::MakeQuad("small", 1, Vector3f(9, -9, 3), material),
    };
    boxes[1]->GetGameObject()->QueryComponentExact<Transform>()->SetRotation(Quaternionf(0, 0, 0.38268343f, 0.92387953f));
    boxes[2]->GetGameObject()->QueryComponentExact<Transform>()->SetLocalScale(Vector3f(2, 1, 1));
    CameraScene::MakeCamera("camera", Vector3f(0, 0, -10), 16, Camera::kSolidColor, ColorRGBAf(0, 0, 0, 1));
    ProcessPendingRendererUpdates();

    int unbatchedDraws = 0;
    const std::vector<uint8_t> unbatched = RenderFrame(unbatchedDraws);
    ASSERT_EQ(4, unbatchedDraws);
    // Something of every box is on screen, so an empty frame cannot pass.
    for (const std::pair<int, int>& inside : std::vector<std::pair<int, int>>{ { 7, 24 }, { 24, 24 }, { 6, 8 }, { 25, 7 } })
    {
        const uint8_t* pixel = &unbatched[(inside.second * kFramebufferSize + inside.first) * 4];
        EXPECT_NE(kBlack[0], pixel[0]) << "no box at (" << inside.first << ", " << inside.second << "); frame " << DumpFrame("unbatched");
    }

    LogEntryCapture log;
    Combine(boxes);
    EXPECT_EQ(0u, log.Size()) << log.Describe();
    ASSERT_EQ(1u, m_Combined.size()) << "all four boxes share one combined mesh";
    for (MeshRenderer* box : boxes)
        EXPECT_NE(0, box->GetStaticBatchIndex());
    ProcessPendingRendererUpdates();

    int batchedDraws = 0;
    RenderFrame(batchedDraws);
    EXPECT_EQ(1, batchedDraws);
    EXPECT_TRUE(FrameMatches(unbatched));
}

// Immediate-mode quads from behaviour code reach the screen: the lower left quarter red, the rest
// the clear colour.
TEST_F(StaticBatchingGLES20Test, AGLQuadFromBehaviourCodeColoursItsQuarterOfTheFrame)
{
    Shader* shader = scene.MakeShader(kVertexColourShader);
    ASSERT_TRUE(shader->IsSupported());
    Duroz::Material* material = CameraScene::MakeMaterial(shader);
    const float black[4] = { 0, 0, 0, 1 };
    device->Clear(kGfxClearAll, black, 1.0f, 0);
    void* arguments[1] = { GetScriptingObject(material) };
    MonoMethod* method = mono_class_get_method_from_name(mono_class_from_name(TheHostedRuntime().behaviours, "DurozTests", "GLCalls"), "RedQuarter", 1);
    ASSERT_NE(nullptr, method);
    MonoObject* raised = nullptr;
    MonoObject* set = mono_runtime_invoke(method, nullptr, arguments, &raised);
    ASSERT_EQ(nullptr, raised) << "the quad threw";
    ASSERT_TRUE(*static_cast<MonoBoolean*>(mono_object_unbox(set)) != 0);
    device->BeforePluginEvent();
    const std::vector<uint8_t> frame = ReadPixels(0, 0, kFramebufferSize, kFramebufferSize);
    const int quarter = kFramebufferSize / 2;
    for (const std::pair<int, int>& at : std::vector<std::pair<int, int>>{ { 2, 2 }, { quarter - 3, quarter - 3 } })
    {
        const uint8_t* pixel = &frame[(at.second * kFramebufferSize + at.first) * 4];
        EXPECT_TRUE(pixel[0] == 255 && pixel[1] == 0 && pixel[2] == 0) << "(" << at.first << ", " << at.second << ") " << DumpFrame("gl-quad");
    }
    for (const std::pair<int, int>& at : std::vector<std::pair<int, int>>{ { quarter + 3, 2 }, { 2, quarter + 3 }, { kFramebufferSize - 2, kFramebufferSize - 2 } })
    {
        const uint8_t* pixel = &frame[(at.second * kFramebufferSize + at.first) * 4];
        EXPECT_TRUE(pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0) << "(" << at.first << ", " << at.second << ") " << DumpFrame("gl-quad");
    }
}
