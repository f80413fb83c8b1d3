// The built-ins the deferred lighting path draws lights with: the lighting shader and the light
// volumes (a coarse and a fine sphere of inradius at least 1, and a pyramid round a spot light's
// cone), all made here.
#pragma once

#include <string>
#include "Tools/DataBuilder/MeshGeometry.h"

namespace LightVolumeResources
{
    // Pass 0 for low dynamic range light buffers (lights multiply in as exp2(-light)), pass 1
    // for high dynamic range ones (lights add); a variant per light type.
    std::string LightingShaderText();
    // A directional light's shadow map seen from the camera: shadow attenuation per pixel from
    // the camera depth texture, the far plane's corners coming in the normals.
    std::string CollectShadowsShaderText();
    // Soft screen-space shadows: the collected shadow (the same in every channel) averaged over
    // the pixel and the eight offsets the engine sets in "_BlurOffsets0" to "_BlurOffsets7".
    std::string ShadowBlurShaderText();
    // The same with the offsets turned by an angle of each pixel's own.
    std::string ShadowBlurRotatedShaderText();
    // The deferred path's depth-normals texture from its depth texture and world normals
    // buffer: view normal (projected from the sphere onto a plane) in RG, linear depth in BA, as
    // the depth-normals replacement shader writes them.
    std::string CombineDepthNormalsShaderText();
    // 20 faces.
    MeshGeometry MakeIcosahedron();
    // The icosahedron subdivided twice: 320 faces.
    MeshGeometry MakeIcosphere();
    // Apex at the origin, base at z 1 from -1 to 1 in x and y.
    MeshGeometry MakePyramid();
    // The least distance from the origin to the plane of one of the mesh's faces.
    float Inradius(const MeshGeometry& geometry);
}
