// Texture-sheet animation: each particle shows one tile of a tilesX x tilesY sheet. The module
// gives every particle a sheet index in 0..1 from its frame-over-time curve, walking the whole
// sheet row by row or the columns of one row; the renderer turns it into a tile.
#pragma once

#include <cstddef>
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class ParticleSystemParticles;

enum ParticleSheetAnimation
{
    kSheetWhole = 0,
    kSheetSingleRow = 1
};

class UVModule : public ParticleSystemModule
{
public:
    UVModule();

    // sheetIndex[first, end).
    void Update(const ParticleSystemParticles& particles, float* sheetIndex, size_t first, size_t end) const;
    // The type within 0..1, tiles at least 1, cycles a whole number of at least 1, the row
    // within the sheet and the curve's scalar within 0..1.
    void CheckConsistency();

    int GetTilesX() const { return m_TilesX; }
    int GetTilesY() const { return m_TilesY; }
    void SetTiles(int tilesX, int tilesY)
    {
        m_TilesX = tilesX;
        m_TilesY = tilesY;
    }
    MinMaxCurve& GetFrameOverTime() { return m_FrameOverTime; }
    const MinMaxCurve& GetFrameOverTime() const { return m_FrameOverTime; }
    int GetAnimationType() const { return m_AnimationType; }
    void SetAnimationType(int type) { m_AnimationType = type; }
    int GetRowIndex() const { return m_RowIndex; }
    void SetRowIndex(int row) { m_RowIndex = row; }
    float GetCycles() const { return m_Cycles; }
    void SetCycles(float cycles) { m_Cycles = cycles; }
    bool GetRandomRow() const { return m_RandomRow; }
    void SetRandomRow(bool random) { m_RandomRow = random; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_FrameOverTime, "frameOverTime");
        transfer.Transfer(m_TilesX, "tilesX");
        transfer.Transfer(m_TilesY, "tilesY");
        transfer.Transfer(m_AnimationType, "animationType");
        transfer.Transfer(m_RowIndex, "rowIndex");
        transfer.Transfer(m_Cycles, "cycles");
        transfer.Transfer(m_RandomRow, "randomRow");
        transfer.Align();
    }

private:
    MinMaxCurve m_FrameOverTime;
    int m_TilesX;
    int m_TilesY;
    int m_AnimationType;
    int m_RowIndex;
    float m_Cycles;
    bool m_RandomRow;
};

const uint32_t kSheetFrameSalt = 0x13740583u;
const uint32_t kSheetRowSalt = 0xAF502044u;
