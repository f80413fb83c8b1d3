/*
 * Picks particle seeds and builds the matrices between a module's space and the simulation's, the
 * pair version starting from the single one's result.
 */
#include "Runtime/Particles/ParticleSystemModule.h"

namespace
{
    // Main thread only: reseeds happen on awake and in Simulate.
    uint32_t gParticleSeedCounter = 0;
}

uint32_t NextParticleSeed(uint32_t randomSeed)
{
    if (randomSeed != 0)
        return randomSeed;
    return ++gParticleSeedCounter;
}

bool GetTransformationMatrix(Matrix4x4f& out, bool moduleInLocalSpace, bool systemInLocalSpace, const Matrix4x4f& localToWorld)
{
    if (moduleInLocalSpace == systemInLocalSpace)
    {
        out = Matrix4x4f::identity;
        return false;
    }
    // A localToWorld with no inverse, such as one with a zero scale, yields the identity here, yet
    // the result is still true.
    if (moduleInLocalSpace)
        out = localToWorld;
    else if (!InvertMatrix4x4General3D(localToWorld, out))
        out = Matrix4x4f::identity;
    return true;
}

bool GetTransformationMatrices(Matrix4x4f& out, Matrix4x4f& outInverse, bool moduleInLocalSpace, bool systemInLocalSpace,
                               const Matrix4x4f& localToWorld)
{
    if (!GetTransformationMatrix(out, moduleInLocalSpace, systemInLocalSpace, localToWorld))
    {
        outInverse = Matrix4x4f::identity;
        return false;
    }
    // Where out is already the inverse, this leads back to localToWorld, up to rounding.
    if (!InvertMatrix4x4General3D(out, outInverse))
        outInverse = Matrix4x4f::identity;
    return true;
}
