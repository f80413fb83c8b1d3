/*
 * Runs the shared terrain frame checks on a GLES 2.0 device; the expectations come from the
 * fixture template.
 */
#include <gtest/gtest.h>
#include "Runtime/GfxDevice/GLES20/GLES20DeviceTestFixture.h"
#include "Runtime/Terrain/TerrainFrameTestFixture.h"

namespace
{
    class TerrainFrameGLES20Test : public TerrainFrameTest<GLES20DeviceTestFixture>
    {
    protected:
        // The base class must run first, as it provides the device. Vertex attributes are then
        // switched off, so that a test does not start with arrays left enabled.
        void SetUp() override
        {
            TerrainFrameTest<GLES20DeviceTestFixture>::SetUp();
            device->DisableVertexAttributes();
        }
    };

    TEST_F(TerrainFrameGLES20Test, EveryDrawnPatchIsOneStripDrawWithTheSplatPassNearAndTheBaseMapFar) { ExpectOneStripDrawPerDrawnPatch(); }
    TEST_F(TerrainFrameGLES20Test, EveryVisibleDetailPatchIsOneDrawWithTheDetailShaders) { ExpectOneDrawPerVisibleDetailPatch(); }
    TEST_F(TerrainFrameGLES20Test, TreeImpostersAreDrawnAgainOnlyAfterATurnOfATenthOfADegree) { ExpectImpostersDrawnAgainOnlyAfterATurn(); }
    TEST_F(TerrainFrameGLES20Test, MeshTreesNearTheCameraAreDrawnThroughItsCulling) { ExpectMeshTreesDrawnThroughTheCamerasCulling(); }
}
