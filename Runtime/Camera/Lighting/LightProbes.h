// LightProbes: a scene's baked light probes (positions and their 27 spherical-harmonics
// coefficients) with a partition of space into tetrahedral cells over them; outer cells reach
// from the hull's faces to infinity along per-probe rays. Blends the coefficients at a point.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Serialization/ObjectSerialization.h"

class BaseRenderer;
class Renderer;

// 12 floats, column by column in memory (column j holds rows 0, 1, 2); stored row by row.
struct Matrix3x4f
{
    float m[12];

    float Get(int row, int column) const { return m[column * 3 + row]; }
    float& Get(int row, int column) { return m[column * 3 + row]; }

    static const char* GetTypeString() { return "Matrix3x4f"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct LightProbeCoefficients
{
    float sh[27];

    // The stored name of the element type.
    static const char* GetTypeString() { return "LightmapData"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct Tetrahedron
{
    // indices[3] < 0: an outer cell over the hull triangle indices[0..2].
    int32_t indices[4];
    // The cell across the face opposite vertex i.
    int32_t neighbors[4];
    Matrix3x4f matrix;

    static const char* GetTypeString() { return "Tetrahedron"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class LightProbes : public NamedObject
{
    DUROZ_DECLARE_OBJECT_CLASS(LightProbes, NamedObject)
    DUROZ_DECLARE_SERIALIZE()
public:
    LightProbes(MemoryLabel label, CreationMode mode);
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    int GetProbeCount() const { return (int)m_BakedPositions.size(); }
    // 0 when the cells refer to probes or cells that do not exist.
    int GetCellCount() const { return m_CellsUsable ? (int)m_Tetrahedra.size() : 0; }
    const dynamic_array<Vector3f>& GetPositions() const { return m_BakedPositions; }
    const dynamic_array<LightProbeCoefficients>& GetCoefficients() const { return m_BakedCoefficients; }
    const dynamic_array<Tetrahedron>& GetCells() const { return m_Tetrahedra; }
    const dynamic_array<Vector3f>& GetHullRays() const { return m_HullRays; }

    // Replaces the coefficient sets when there are 27 values per probe; else an error.
    void SetCoefficients(const float* values, int valueCount);
    // For data made in code: the arrays, then the same check as after loading.
    void SetBakedData(const dynamic_array<Vector3f>& positions, const dynamic_array<LightProbeCoefficients>& coefficients,
                      const dynamic_array<Tetrahedron>& cells, const dynamic_array<Vector3f>& hullRays);

    // Weights of p in the cell (w3 = 0 in an outer cell, whose polynomial root goes to t).
    void GetCellWeights(int cell, const Vector3f& p, float weights[4], float& t) const;
    // Walks from cellIndex to the cell holding p (at most as many steps as there are cells).
    void FindCell(const Vector3f& p, int& cellIndex, float weights[4], float& t, int& steps) const;

private:
    bool CheckCells() const;

    dynamic_array<Vector3f> m_BakedPositions;
    dynamic_array<LightProbeCoefficients> m_BakedCoefficients;
    dynamic_array<Tetrahedron> m_Tetrahedra;
    dynamic_array<Vector3f> m_HullRays;
    bool m_CellsUsable;
};

// The scene's set (the lightmap settings' reference), or null.
LightProbes* GetLightProbes();

// Blends the 27 coefficients at the position; zeros and cell -1 without probes or cells. cell is
// where the walk starts (out of range: the renderer's remembered cell, when a renderer is given)
// and where it ended; the renderer remembers a found cell.
void GetInterpolatedLightProbe(const LightProbes* probes, const Vector3f& position, Renderer* renderer, float coefficients[27], int& cell,
                               float weights[4], float& t);

// The renderer when it takes its ambient light from the probes: the set holds a probe, it is
// no one-frame renderer and its light-probe flag is set; else null.
Renderer* GetRendererUsingLightProbes(BaseRenderer* renderer, const LightProbes* probes);

// The real root of t^3 + a t^2 + b t + c the outer cells use.
double SolveLightProbeCubic(double a, double b, double c);
// The root of a t^2 + b t + c the outer cells use.
double SolveLightProbeQuadratic(double a, double b, double c);
