/*
 * Runs the shared terrain frame checks on a GLES 3.0 device. The device fixture is the template's
 * only argument, and each test hands over to one check, so the expectations are kept in the
 * template.
 */
#include <gtest/gtest.h>
#include "Runtime/GfxDevice/GLES30/GLES30DeviceTestFixture.h"
#include "Runtime/Terrain/TerrainFrameTestFixture.h"

namespace
{
    using TerrainFrameGLES30Test = TerrainFrameTest<GLES30DeviceTestFixture>;

    TEST_F(TerrainFrameGLES30Test, EveryDrawnPatchIsOneStripDrawWithTheSplatPassNearAndTheBaseMapFar) { ExpectOneStripDrawPerDrawnPatch(); }
    TEST_F(TerrainFrameGLES30Test, EveryVisibleDetailPatchIsOneDrawWithTheDetailShaders) { ExpectOneDrawPerVisibleDetailPatch(); }
    TEST_F(TerrainFrameGLES30Test, TreeImpostersAreDrawnAgainOnlyAfterATurnOfATenthOfADegree) { ExpectImpostersDrawnAgainOnlyAfterATurn(); }
    TEST_F(TerrainFrameGLES30Test, MeshTreesNearTheCameraAreDrawnThroughItsCulling) { ExpectMeshTreesDrawnThroughTheCamerasCulling(); }
}
