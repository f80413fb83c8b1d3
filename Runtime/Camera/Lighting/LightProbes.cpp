/*
 * Holds baked light probes as a mesh of tetrahedral cells and blends their 27 coefficients at a
 * position. GetInterpolatedLightProbe picks a starting cell, FindCell walks from neighbour to
 * neighbour towards the position, and GetCellWeights gives the weights that steer the walk and
 * later scale the coefficients. Cells outside the hull are open and need a polynomial solved to
 * get their weights. Loaded data and data set from code both pass through AwakeFromLoad, whose
 * index check the walk relies on, because it reads probes without checking again.
 */
#include "Runtime/Camera/Lighting/LightProbes.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Renderers/Renderer.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(LightProbes)

namespace
{
    const char* const kMatrixNames[3][4] = {
        { "e00", "e01", "e02", "e03" },
        { "e10", "e11", "e12", "e13" },
        { "e20", "e21", "e22", "e23" },
    };
    const char* const kIndexNames[4] = { "indices[0]", "indices[1]", "indices[2]", "indices[3]" };
    const char* const kNeighborNames[4] = { "neighbors[0]", "neighbors[1]", "neighbors[2]", "neighbors[3]" };

    const char* const kCoefficientNames[27] = { "sh[0]", "sh[1]", "sh[2]", "sh[3]", "sh[4]", "sh[5]", "sh[6]", "sh[7]", "sh[8]", "sh[9]", "sh[10]", "sh[11]", "sh[12]", "sh[13]", "sh[14]", "sh[15]", "sh[16]", "sh[17]", "sh[18]", "sh[19]", "sh[20]", "sh[21]", "sh[22]", "sh[23]", "sh[24]", "sh[25]", "sh[26]" };

    float Component(const Vector3f& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

    // Barycentric coordinates of p in the triangle, in the coordinate plane the triangle faces most.
    void Barycentric(const Vector3f& p, const Vector3f& p0, const Vector3f& p1, const Vector3f& p2, float weights[4])
    {
        const Vector3f n = Cross(p1 - p0, p2 - p0);
        const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
        // Dropping the axis where the normal is largest keeps the projected triangle as big as
        // possible. A normal of (0, 0, 1) drops z and leaves x and y.
        const int drop = ax >= ay && ax >= az ? 0 : (ay >= az ? 1 : 2);
        const int u = drop == 0 ? 1 : 0;
        const int v = drop == 2 ? 1 : 2;
        const float x0 = Component(p0, u), y0 = Component(p0, v);
        const float x1 = Component(p1, u), y1 = Component(p1, v);
        const float x2 = Component(p2, u), y2 = Component(p2, v);
        const float px = Component(p, u), py = Component(p, v);
        // Twice the signed area. The sign cancels in the divisions below, so the winding of the
        // triangle does not matter.
        const float area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
        // A triangle without area would divide by zero; all the weight goes to the first corner.
        if (area == 0.0f)
        {
            weights[0] = 1.0f;
            weights[1] = weights[2] = weights[3] = 0.0f;
            return;
        }
        weights[0] = ((x1 - px) * (y2 - py) - (x2 - px) * (y1 - py)) / area;
        weights[1] = ((x2 - px) * (y0 - py) - (x0 - px) * (y2 - py)) / area;
        weights[2] = 1.0f - weights[0] - weights[1];
        // Zero passes FindCell's inside test and is not the smallest weight while another one is
        // negative, so the walk does not turn back into the hull from here.
        weights[3] = 0.0f;
    }
}

template<class TransferFunction>
void Matrix3x4f::Transfer(TransferFunction& transfer)
{
    for (int row = 0; row < 3; row++)
    {
        for (int column = 0; column < 4; column++)
            transfer.Transfer(Get(row, column), kMatrixNames[row][column]);
    }
}

template<class TransferFunction>
void LightProbeCoefficients::Transfer(TransferFunction& transfer)
{
    for (int i = 0; i < 27; i++)
        transfer.Transfer(sh[i], kCoefficientNames[i]);
}

template<class TransferFunction>
void Tetrahedron::Transfer(TransferFunction& transfer)
{
    for (int i = 0; i < 4; i++)
        transfer.Transfer(indices[i], kIndexNames[i]);
    for (int i = 0; i < 4; i++)
        transfer.Transfer(neighbors[i], kNeighborNames[i]);
    TRANSFER(matrix);
}

LightProbes::LightProbes(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_BakedPositions(label)
    , m_BakedCoefficients(label)
    , m_Tetrahedra(label)
    , m_HullRays(label)
    , m_CellsUsable(true)
{
}

template<class TransferFunction>
void LightProbes::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_BakedPositions, "bakedPositions");
    transfer.Transfer(m_BakedCoefficients, "bakedCoefficients");
    transfer.Transfer(m_Tetrahedra, "tetrahedra");
    transfer.Transfer(m_HullRays, "hullRays");
}
DUROZ_IMPLEMENT_SERIALIZE(LightProbes)

void LightProbes::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_CellsUsable = CheckCells();
    if (!m_CellsUsable)
        ErrorString(Format("Light probes \"%s\" have cells that refer to probes or cells out of range, or not one coefficient set and one hull ray per probe; they give no lighting.",
                           GetName()));
}

bool LightProbes::CheckCells() const
{
    const int probes = (int)m_BakedPositions.size();
    const int cells = (int)m_Tetrahedra.size();
    if ((int)m_BakedCoefficients.size() != probes || (int)m_HullRays.size() != probes)
        return false;
    for (const Tetrahedron& cell : m_Tetrahedra)
    {
        for (int i = 0; i < 4; i++)
        {
            const int index = cell.indices[i];
            // Only the fourth index may be negative. It marks an outer cell, whose first three
            // indices are a triangle of the hull. All four neighbours must be in range even then.
            const bool outerMark = i == 3 && index < 0;
            if (!outerMark && (index < 0 || index >= probes))
                return false;
            if (cell.neighbors[i] < 0 || cell.neighbors[i] >= cells)
                return false;
        }
    }
    return true;
}

void LightProbes::SetBakedData(const dynamic_array<Vector3f>& positions, const dynamic_array<LightProbeCoefficients>& coefficients,
                               const dynamic_array<Tetrahedron>& cells, const dynamic_array<Vector3f>& hullRays)
{
    m_BakedPositions.assign(positions.begin(), positions.end());
    m_BakedCoefficients.assign(coefficients.begin(), coefficients.end());
    m_Tetrahedra.assign(cells.begin(), cells.end());
    m_HullRays.assign(hullRays.begin(), hullRays.end());
    // Runs the same check as a load, so new cells are not used before their indices have been
    // looked at.
    AwakeFromLoad(kAwakeCreatedByCode);
}

void LightProbes::SetCoefficients(const float* values, int valueCount)
{
    const int probes = GetProbeCount();
    // Cells refer to probes by index, so the number of probes must stay as it is: 10 probes take
    // exactly 270 floats.
    if (values == nullptr || valueCount != probes * 27)
    {
        ErrorString(Format("Number of coefficient sets (%i) has to be equal to current light probe count (%i).", valueCount / 27, probes));
        return;
    }
    m_BakedCoefficients.resize_uninitialized((uint32_t)probes);
    if (probes > 0)
        std::memcpy(m_BakedCoefficients.data(), values, sizeof(float) * 27 * (size_t)probes);
}

// Finds a real root of t^3 + a t^2 + b t + c. Putting t = x - a / 3 removes the square term and
// leaves x^3 + 3qx + 2r, and the sign of d tells how many real roots there are.
double SolveLightProbeCubic(double a, double b, double c)
{
    const double a3 = a / 3.0;
    const double q = b / 3.0 - a3 * a3;
    const double r = a3 * a3 * a3 - a * b / 6.0 + c / 2.0;
    const double d = q * q * q + r * r;
    // Three real roots, of which this is the largest. For a = -6, b = 11, c = -6 the roots are 1,
    // 2 and 3: q = -1/3, r = 0, and the result is 1 + 2 = 3.
    if (d < 0.0)
        return 2.0 * std::sqrt(-q) * std::cos(std::acos(-r / std::sqrt(-q * q * q)) / 3.0) - a3;
    const double u = std::sqrt(d) - r;
    const double s = u > 0.0 ? std::cbrt(u) : -std::cbrt(-u);
    // u = 0 leaves the triple root.
    if (s == 0.0)
        return -a3;
    return s - q / s - a3;
}

// Takes the root with the plus sign: a = 1, b = -3, c = 2 gives (1 + 3) / 2 = 2. A nearly zero a
// falls back to the linear equation, and 0 is returned when that has no usable slope or when no
// real root exists.
double SolveLightProbeQuadratic(double a, double b, double c)
{
    if (std::fabs(a) < 1e-5)
        return std::fabs(b) > 1e-5 ? -c / b : 0.0;
    const double d = b * b - 4.0 * a * c;
    if (d < 0.0)
        return 0.0;
    return (std::sqrt(d) - b) / (2.0 * a);
}

// Weights add up to 1 except for a point behind an outer cell's triangle. t is written for outer
// cells only and keeps its old value for inner ones.
void LightProbes::GetCellWeights(int cellIndex, const Vector3f& p, float weights[4], float& t) const
{
    const Tetrahedron& cell = m_Tetrahedra[cellIndex];
    const Matrix3x4f& m = cell.matrix;
    if (cell.indices[3] >= 0)
    {
        // The matrix works on the offset from the fourth probe: at that probe the offset is zero
        // and the weights are 0, 0, 0, 1.
        const Vector3f d = p - m_BakedPositions[cell.indices[3]];
        for (int row = 0; row < 3; row++)
            weights[row] = m.Get(row, 0) * d.x + m.Get(row, 1) * d.y + m.Get(row, 2) * d.z;
        weights[3] = 1.0f - weights[0] - weights[1] - weights[2];
        return;
    }
    const Vector3f& a0 = m_BakedPositions[cell.indices[0]];
    const Vector3f& a1 = m_BakedPositions[cell.indices[1]];
    const Vector3f& a2 = m_BakedPositions[cell.indices[2]];
    const float side = Dot(Cross(a2 - a0, a1 - a0), p - a0);
    // The point is on the hull's inner side. The weight of -1 makes FindCell leave through the
    // fourth face; t holds the signed side value here, not a distance along the rays.
    if (side < 0.0f)
    {
        weights[0] = weights[1] = weights[2] = 0.0f;
        weights[3] = -1.0f;
        t = side;
        return;
    }
    double k[3];
    for (int row = 0; row < 3; row++)
        k[row] = (double)m.Get(row, 0) * p.x + (double)m.Get(row, 1) * p.y + (double)m.Get(row, 2) * p.z + (double)m.Get(row, 3);
    // An index of -1 selects the cubic, with a leading coefficient of 1; any other negative index
    // selects the quadratic.
    t = (float)(cell.indices[3] == -1 ? SolveLightProbeCubic(k[0], k[1], k[2]) : SolveLightProbeQuadratic(k[0], k[1], k[2]));
    // Moves the corners out along their hull rays by t, to the triangle that should pass through
    // p, so that flat barycentric weights are enough.
    const Vector3f p0 = a0 + m_HullRays[cell.indices[0]] * t;
    const Vector3f p1 = a1 + m_HullRays[cell.indices[1]] * t;
    const Vector3f p2 = a2 + m_HullRays[cell.indices[2]] * t;
    Barycentric(p, p0, p1, p2, weights);
}

void LightProbes::FindCell(const Vector3f& p, int& cellIndex, float weights[4], float& t, int& steps) const
{
    const int cells = GetCellCount();
    steps = 0;
    // Without cells the index becomes -1, and weights and t are left untouched.
    if (cells == 0)
    {
        cellIndex = -1;
        return;
    }
    if (cellIndex < 0 || cellIndex >= cells)
        cellIndex = 0;
    int oneBack = -1;
    int twoBack = -1;
    int current = cellIndex;
    int computed = current;
    // The limit ends the walk even if the cells lead round in a circle.
    while (steps < cells)
    {
        GetCellWeights(current, p, weights, t);
        computed = current;
        if (weights[0] >= 0.0f && weights[1] >= 0.0f && weights[2] >= 0.0f && weights[3] >= 0.0f)
            break;
        // On a shared face, rounding can send the walk from A to B and back to A. The weights for
        // A have just been computed, so it is accepted as it stands.
        if (current == twoBack)
            break;
        const float w0 = weights[0], w1 = weights[1], w2 = weights[2], w3 = weights[3];
        int face = 3;
        // Leaves through the face opposite the smallest weight: -0.2, 0.5, -0.1, 0.8 picks face 0.
        // The comparisons are strict, so of equal smallest weights the later one wins.
        if (w0 < w1 && w0 < w2 && w0 < w3)
            face = 0;
        else if (w1 < w2 && w1 < w3)
            face = 1;
        else if (w2 < w3)
            face = 2;
        const int next = m_Tetrahedra[current].neighbors[face];
        if (next < 0 || next >= cells)
            break;
        twoBack = oneBack;
        oneBack = current;
        current = next;
        steps++;
    }
    // When the step limit ends the loop, current is already one cell further than the weights;
    // returning computed keeps index and weights together.
    cellIndex = computed;
}

LightProbes* GetLightProbes()
{
    LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr ? settings->GetLightProbes() : nullptr;
}

Renderer* GetRendererUsingLightProbes(BaseRenderer* renderer, const LightProbes* probes)
{
    if (renderer == nullptr || probes == nullptr || probes->GetProbeCount() == 0 || renderer->GetRendererType() == kRendererIntermediate)
        return nullptr;
    Renderer* component = dynamic_cast<Renderer*>(renderer);
    return component != nullptr && component->GetUseLightProbes() ? component : nullptr;
}

void GetInterpolatedLightProbe(const LightProbes* probes, const Vector3f& position, Renderer* renderer, float coefficients[27], int& cell,
                               float weights[4], float& t)
{
    // Clearing first means that the early returns give zero lighting and not leftovers.
    std::fill(coefficients, coefficients + 27, 0.0f);
    const int cells = probes != nullptr ? probes->GetCellCount() : 0;
    if (cells == 0)
    {
        cell = -1;
        std::fill(weights, weights + 4, 0.0f);
        return;
    }
    // The renderer's remembered cell is a fallback for a caller without a valid one. Starting near
    // the answer keeps the walk short.
    if ((cell < 0 || cell >= cells) && renderer != nullptr)
        cell = renderer->GetLastLightProbeTetIndex();
    int steps = 0;
    probes->FindCell(position, cell, weights, t, steps);
    if (cell < 0 || cell >= cells)
        return;
    if (renderer != nullptr)
        renderer->SetLastLightProbeTetIndex(cell);
    // FindCell only reaches cells that passed the load check.
    const Tetrahedron& found = probes->GetCells()[cell];
    // The fourth index of an outer cell is a negative marker and must not be used to read
    // coefficients.
    const int vertices = found.indices[3] >= 0 ? 4 : 3;
    for (int i = 0; i < vertices; i++)
    {
        const float* sh = probes->GetCoefficients()[found.indices[i]].sh;
        for (int k = 0; k < 27; k++)
            coefficients[k] += weights[i] * sh[k];
    }
}
