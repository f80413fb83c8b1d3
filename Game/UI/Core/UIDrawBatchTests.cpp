// The draw batch: fills alternate between two meshes that share their triangle layout, bad
// buffers empty the mesh with an error, a clipping variant of the material's shader gets a
// private copy that carries the clip rectangle, and a depth pass puts its material first.
#include <gtest/gtest.h>
#include "Tests/Support/UIToolkitTestFixture.h"

namespace
{
    MonoBoolean kWith = 1;
    MonoBoolean kWithout = 0;

    // Shaders under the names the batch looks for: the widgets' own, two of its three clipping
    // variants (the second mode's is missing) and the depth-only one.
    class UIDrawBatchTest : public UIShaderTest
    {
    protected:
        void SetUp() override
        {
            UIShaderTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            SetUpShaders({ "Toolkit/Widgets", "Toolkit/Widgets (HardClip)", "Toolkit/Widgets (SoftClip)", "Toolkit/DepthWrite" });
            Probe("DrawBatchProbe", "Make", { String("Toolkit/Widgets") });
        }

        std::string Fill(int vertices, int texCoords, int colors, MonoBoolean normals = 0)
        {
            return ProbeText("DrawBatchProbe", "Fill", { &vertices, &texCoords, &colors, &normals });
        }
        std::string Fill(int vertices) { return Fill(vertices, vertices, vertices); }
        void SetClip(int mode, float cx, float cy, float hx, float hy, float fx = 0.0f, float fy = 0.0f)
        {
            Probe("DrawBatchProbe", "SetClip", { &mode, &cx, &cy, &hx, &hy, &fx, &fy });
        }
        // The pre-render step, which logs nothing, then the renderer's materials.
        std::string RenderedMaterials()
        {
            FullLogRecorder log;
            Probe("DrawBatchProbe", "Render");
            EXPECT_EQ("", log.Describe());
            return ProbeText("DrawBatchProbe", "Materials");
        }
        static std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }
    };
}

TEST_F(UIDrawBatchTest, FillsAlternateBetweenTwoMeshesOfTheSameTriangles)
{
    const std::string triangles = " triangles 0 1 2 2 3 0 4 5 6 6 7 4 count 4 normals 0 tangents 0";
    EXPECT_EQ("UI Mesh 2 Widgets | 8 other 4" + triangles, Fill(8)) << "the second mesh first";
    EXPECT_EQ("UI Mesh 1 Widgets | 8 other 4" + triangles, Fill(8));
    EXPECT_EQ("UI Mesh 2 Widgets | 8 other 4" + triangles, Fill(8)) << "the first fill's mesh again";
    // A new count makes new indices, given to the cleared mesh.
    EXPECT_EQ("UI Mesh 1 Widgets | 4 other 4 triangles 0 1 2 2 3 0 count 2 normals 0 tangents 0", Fill(4));
    EXPECT_EQ("UI Mesh 2 Widgets | 4 other 4 triangles 0 1 2 2 3 0 count 2 normals 4 tangents 4", Fill(4, 4, 4, kWith));
}

TEST_F(UIDrawBatchTest, ARefillOfTheSameCountKeepsTheListsArrays)
{
    EXPECT_EQ("True 40 40", ProbeText("DrawBatchProbe", "RefillKeepsArrays"));
}

TEST_F(UIDrawBatchTest, BuffersThatMakeNoWholeQuadsEmptyTheMeshWithAnError)
{
    const std::string badBuffers = "A batch needs quads of 4 vertices with one UV and colour each: ";
    ASSERT_EQ(63u, badBuffers.size());
    struct Case { int vertices, texCoords, colors; };
    for (Case c : { Case{ 6, 6, 6 }, Case{ 8, 8, 7 }, Case{ 8, 4, 8 }, Case{ 0, 0, 0 } })
    {
        Fill(8);
        FullLogRecorder log;
        const std::string after = Fill(c.vertices, c.texCoords, c.colors);
        EXPECT_NE(std::string::npos, after.find("| 0 ")) << "emptied: " << after;
        ASSERT_EQ(1u, log.entries.size()) << c.vertices << " " << c.texCoords << " " << c.colors;
        EXPECT_EQ(badBuffers + std::to_string(c.vertices), FirstLine(log.entries[0].text));
    }
}

TEST_F(UIDrawBatchTest, SixtyFiveThousandVerticesAreTooMany)
{
    EXPECT_NE(std::string::npos, Fill(64996).find("| 64996 ")) << "the most a batch holds";
    FullLogRecorder log;
    EXPECT_NE(std::string::npos, Fill(65000).find("| 0 "));
    ASSERT_EQ(1u, log.entries.size());
    const std::string expected = "Too many vertices in one batch: ";
    ASSERT_EQ(32u, expected.size());
    EXPECT_EQ(expected + "65000", FirstLine(log.entries[0].text));
}

TEST_F(UIDrawBatchTest, TheClipRectangleIsWrittenIntoAPrivateCopy)
{
    Fill(4);
    SetClip(1, 10.0f, 0.0f, 100.0f, 50.0f);
    EXPECT_EQ("mode 1 | copy Toolkit/Widgets (HardClip) 4 offset -0.1,0 scale 0.01,0.02 sharpness 1000,1000,0,0", RenderedMaterials());
    SetClip(3, 10.0f, 0.0f, 100.0f, 50.0f, 20.0f, 0.0f);
    EXPECT_EQ("mode 3 | copy Toolkit/Widgets (SoftClip) 4 offset -0.1,0 scale 0.01,0.02 sharpness 5,1000,0,0", RenderedMaterials());
    // Only the live copy is left: the one each refresh replaced went.
    Frame();
    EXPECT_EQ("1 meshes 1 private materials", ProbeText("DrawBatchProbe", "Leftovers"));
}

TEST_F(UIDrawBatchTest, AMissingClippingVariantTurnsClippingOff)
{
    Fill(4);
    SetClip(2, 0.0f, 0.0f, 10.0f, 10.0f);
    EXPECT_EQ("mode 0 | material Toolkit/Widgets 0", RenderedMaterials());
    // The base name loses every suffix: a material already on a clipping variant finds its siblings.
    Probe("DrawBatchProbe", "SetShaderName", { String("Toolkit/Widgets (SoftClip)") });
    SetClip(1, 0.0f, 0.0f, 10.0f, 10.0f);
    EXPECT_EQ("mode 1 | copy Toolkit/Widgets (HardClip) 4 offset 0,0 scale 0.1,0.1 sharpness 1000,1000,0,0", RenderedMaterials());
    SetClip(0, 0.0f, 0.0f, 10.0f, 10.0f);
    EXPECT_EQ("mode 0 | material Toolkit/Widgets (SoftClip) 0", RenderedMaterials());
}

TEST_F(UIDrawBatchTest, TheDepthPassDrawsFirstAndDestroyLeavesNothing)
{
    Fill(4);
    Probe("DrawBatchProbe", "SetDepthPass", { &kWith });
    EXPECT_EQ("mode 0 | copy Toolkit/DepthWrite 4 | material Toolkit/Widgets 0", RenderedMaterials());
    SetClip(3, 0.0f, 0.0f, 10.0f, 10.0f);
    EXPECT_EQ("mode 3 | copy Toolkit/DepthWrite 4 | copy Toolkit/Widgets (SoftClip) 4 offset 0,0 scale 0.1,0.1 sharpness 1000,1000,0,0",
        RenderedMaterials());
    Probe("DrawBatchProbe", "SetDepthPass", { &kWithout });
    SetClip(0, 0.0f, 0.0f, 10.0f, 10.0f);
    EXPECT_EQ("mode 0 | material Toolkit/Widgets 0", RenderedMaterials());

    Fill(4);
    Probe("DrawBatchProbe", "SetDepthPass", { &kWith });
    SetClip(1, 0.0f, 0.0f, 10.0f, 10.0f);
    RenderedMaterials();
    Frame();
    EXPECT_EQ("2 meshes 2 private materials", ProbeText("DrawBatchProbe", "Leftovers"));
    Probe("DrawBatchProbe", "DestroyBatch");
    Frame();
    Frame();
    EXPECT_EQ("0 meshes 0 private materials", ProbeText("DrawBatchProbe", "Leftovers"));
}
