// Texture-sheet animation: each particle shows one tile of a tilesX x tilesY sheet. So far it
// holds the sheet's tile counts, which the renderer reads; the frame a particle shows comes
// with the module's curve.
#pragma once

#include "Runtime/Particles/ParticleSystemModule.h"

class UVModule : public ParticleSystemModule
{
public:
    UVModule()
        : ParticleSystemModule(false)
        , m_TilesX(1)
        , m_TilesY(1) {}

    int GetTilesX() const { return m_TilesX; }
    int GetTilesY() const { return m_TilesY; }
    void SetTiles(int tilesX, int tilesY)
    {
        m_TilesX = tilesX;
        m_TilesY = tilesY;
    }

private:
    int m_TilesX;
    int m_TilesY;
};
