/*
 * Turns blend parameters into weights for the clips at the leaves of a blend tree.
 * EvaluateBlendTree makes one pass over the node array, starting with weight 1 at node 0; a blend
 * node has its parameters looked up and its children weighed by ComputeChildWeights, and each
 * child's share is multiplied by the node's own weight. This needs a parent stored before its
 * children. The workspace lends the arrays, most of them scratch space, but m_CutNeighbors carries
 * hints from one evaluation to the next when the workspace is reused.
 */
#include "Runtime/Animator/vavizav/BlendTree.h"

#include <algorithm>
#include <cmath>
#include "Runtime/Animator/vavizav/ClipSet.h"

namespace vavizav
{
namespace blendtree
{
    namespace
    {
        const float kPi = 3.14159265f;

        bool AtOrigin(const Vector2f& p) { return p.x == 0.0f && p.y == 0.0f; }
        float Dot2(const Vector2f& a, const Vector2f& b) { return a.x * b.x + a.y * b.y; }
        float Length2(const Vector2f& p) { return std::sqrt(Dot2(p, p)); }

        void Weights1D(const Blend1dDataConstant& data, float* w, float x)
        {
            const uint32_t n = data.m_ChildCount;
            const float* t = data.m_ChildThresholdArray.Get();
            if (n == 0)
                return;
            // Thresholds must ascend. Beyond either end the input is held at the outer threshold,
            // so the outer child takes all.
            x = std::min(std::max(x, t[0]), t[n - 1]);
            // A zero span (two equal thresholds) gives 0, so the other child of the pair takes
            // the weight and the sum stays 1.
            auto ratio = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
            for (uint32_t i = 0; i < n; i++)
            {
                // Each child looks only at the next threshold on the input's side. With thresholds
                // 0, 1, 3 and x = 2, child 0 gets 0 as 1 lies below x, child 1 gets (2 - 3) / (1 -
                // 3) = 0.5 and child 2 gets (2 - 1) / (3 - 1) = 0.5.
                if (x >= t[i])
                {
                    if (i == n - 1)
                        w[i] = 1.0f;
                    else if (t[i + 1] < x)
                        w[i] = 0.0f;
                    else
                        w[i] = ratio(x - t[i + 1], t[i] - t[i + 1]);
                }
                else if (i == 0)
                    w[i] = 1.0f;
                else if (x < t[i - 1])
                    w[i] = 0.0f;
                else
                    w[i] = ratio(x - t[i - 1], t[i] - t[i - 1]);
            }
        }

        void WeightsSimpleDirectional(const Blend2dDataConstant& data, float* w, float x, float y)
        {
            const uint32_t n = data.m_ChildCount;
            const Vector2f* p = data.m_ChildPositionArray.Get();
            for (uint32_t i = 0; i < n; i++)
                w[i] = 0.0f;
            if (n < 2)
            {
                if (n == 1)
                    w[0] = 1.0f;
                return;
            }
            // An input at the origin has no direction to compare: the child there takes all, or
            // without one they all share equally.
            if (x == 0.0f && y == 0.0f)
            {
                for (uint32_t i = 0; i < n; i++)
                {
                    if (AtOrigin(p[i]))
                    {
                        w[i] = 1.0f;
                        return;
                    }
                }
                for (uint32_t i = 0; i < n; i++)
                    w[i] = 1.0f / float(n);
                return;
            }
            int32_t a = -1, b = -1, centre = -1;
            float bestA = -100000.0f, bestB = -100000.0f;
            for (uint32_t i = 0; i < n; i++)
            {
                if (AtOrigin(p[i]))
                {
                    // A second child at the origin leaves no single centre, so every weight
                    // becomes 0.
                    if (centre >= 0)
                    {
                        for (uint32_t k = 0; k < n; k++)
                            w[k] = 0.0f;
                        return;
                    }
                    centre = int32_t(i);
                    // Skipped before the division below, which its zero length would break.
                    continue;
                }
                const float length = Length2(p[i]);
                const float ux = p[i].x / length, uy = p[i].y / length;
                const float projection = x * ux + y * uy;
                // The cross product of the child's direction and the input: positive when the
                // child lies clockwise from the input. So a and b become the nearest child on
                // either side, as the larger projection means the smaller angle.
                const float side = y * ux - x * uy;
                if (side > 0.0f)
                {
                    if (projection > bestA)
                    {
                        bestA = projection;
                        a = int32_t(i);
                    }
                }
                else if (projection > bestB)
                {
                    bestB = projection;
                    b = int32_t(i);
                }
            }
            // c is what the pair leaves over. With children on one side only there is no pair, and
            // all of it goes to the centre or is shared out.
            float c = 1.0f;
            // Opposite children make no pair (d = 0): the nearer one is weighed alone.
            const float d = a >= 0 && b >= 0 ? p[a].x * p[b].y - p[a].y * p[b].x : 0.0f;
            if (a >= 0 && b >= 0 && d == 0.0f)
            {
                w[bestA >= bestB ? a : b] = 1.0f;
                return;
            }
            if (a >= 0 && b >= 0)
            {
                const Vector2f& pa = p[a];
                const Vector2f& pb = p[b];
                // Solves input = wa pa + wb pb. For pa = (1, 0), pb = (0, 1) and the input (0.25,
                // 0.5), d = 1, wa = 0.25, wb = 0.5 and 0.25 is left.
                float wa = (x * pb.y - y * pb.x) / d;
                float wb = (y * pa.x - x * pa.y) / d;
                c = 1.0f - wa - wb;
                // Below 0 the input lies beyond the line through the two children, which then
                // share everything in proportion; above 1 it lies on the far side of the origin
                // from them, and the pair gets nothing.
                if (c < 0.0f)
                {
                    c = 0.0f;
                    const float sum = wa + wb;
                    wa /= sum;
                    wb /= sum;
                }
                else if (c > 1.0f)
                {
                    c = 1.0f;
                    wa = wb = 0.0f;
                }
                w[a] = wa;
                w[b] = wb;
            }
            if (centre >= 0)
                w[centre] = c;
            else
            {
                // Without a centre the rest is spread over all children, the pair included, so the
                // sum stays 1.
                for (uint32_t i = 0; i < n; i++)
                    w[i] += c / float(n);
            }
        }

        // The gradient-band value of child i against neighbour j at the input.
        struct FreeformBands
        {
            FreeformBands(const Blend2dDataConstant& data, bool directional, float x, float y, Vector2f* work)
                : n(data.m_ChildCount)
                , directional(directional)
                , q(x, y)
                , positions(data.m_ChildPositionArray.Get())
                , magnitudes(data.m_ChildMagnitudeArray.Get())
                , pairs(data.m_ChildPairVectorArray.Get())
                , factors(data.m_ChildPairAvgMagInvArray.Get())
                , work(work)
            {
            }

            uint32_t n;
            bool directional;
            Vector2f q;
            const Vector2f* positions;
            const float* magnitudes;
            // Like factors, an n by n table with child i against j at i + j * n.
            const Vector2f* pairs;
            const float* factors;
            Vector2f* work; // per child: cartesian q - p; directional (angle, magnitude difference)

            // The stored magnitudes stand for |p| (one square root fewer per child and frame).
            bool ChildAtOrigin(uint32_t i) const { return magnitudes[i] == 0.0f; }

            // Fills work for the current input, so it has to run before a band or weight is taken.
            void Prepare()
            {
                const float r = Length2(q);
                if (!directional)
                {
                    for (uint32_t i = 0; i < n; i++)
                        work[i] = Vector2f(q.x - positions[i].x, q.y - positions[i].y);
                    return;
                }
                // The cosines in a loop of their own, which calls nothing, so that their divisions
                // overlap instead of each waiting for the arc cosine before it; then the angles.
                for (uint32_t i = 0; i < n; i++)
                {
                    const float length = magnitudes[i] * r;
                    work[i] = Vector2f(length != 0.0f ? Dot2(positions[i], q) / length : 0.0f, r - magnitudes[i]);
                }
                for (uint32_t i = 0; i < n; i++)
                {
                    float angle = 0.0f;
                    if (r != 0.0f && !ChildAtOrigin(i))
                    {
                        const Vector2f& p = positions[i];
                        // Rounding can push the cosine just past 1, where acos gives NaN.
                        angle = std::acos(std::min(std::max(work[i].x, -1.0f), 1.0f));
                        // acos gives no direction, so the cross product supplies the sign: with p
                        // = (1, 0) and q = (0, -2) the angle is -pi/2 and the magnitude difference
                        // 2 - 1 = 1.
                        if (p.x * q.y - p.y * q.x < 0.0f)
                            angle = -angle;
                    }
                    work[i].x = angle;
                }
            }

            // The directional band is 1 - numerator / denominator.
            void DirectionalParts(uint32_t i, uint32_t j, float& numerator, float& denominator) const
            {
                const Vector2f& v = pairs[i + j * n];
                const float f = factors[i + j * n];
                float g = v.x;
                const float h = v.y;
                float a = work[i].x;
                // A child at the origin has no direction, so the other child's angle to the input
                // stands in for the pair's angle. With the input at the origin a = g, which makes
                // the angle term equal the g * g of the denominator. FreeformChildWeight repeats
                // these cases, so both must change together.
                if (ChildAtOrigin(i))
                    g = work[j].x;
                else if (ChildAtOrigin(j))
                    g = work[i].x;
                else if (g == 0.0f || AtOrigin(q))
                    a = g;
                numerator = a * g + work[i].y * f * h;
                denominator = g * g + h * h;
            }

            float Band(uint32_t i, uint32_t j) const
            {
                // work[i] is 0 with the input on the child itself, so every band there is 1.
                if (!directional)
                    return 1.0f - factors[i + j * n] * Dot2(work[i], pairs[i + j * n]);
                float numerator, denominator;
                DirectionalParts(i, j, numerator, denominator);
                return 1.0f - numerator / denominator;
            }

            // Directional caps a child's weight by how far it lies from the input's direction.
            float Cap(uint32_t i) const { return directional ? 1.0f - std::fabs(std::trunc(work[i].x)) / kPi : 1.0f; }
        };

        // One child's weight: its cap lowered by every neighbour's band, 0 once a band reaches 0
        // (below 0 for cartesian). Written per kind so the inner loop carries no kind test. The
        // weight is the same in any order of the neighbours (0 when any band cuts it, else the
        // smallest band), so the one that cut it last (at place *cut in the list) goes first and
        // a child out of reach usually costs one band instead of several.
        template<bool Directional>
        float FreeformChildWeight(const FreeformBands& bands, const MotionNeighborList& list, uint32_t i, uint32_t* cut)
        {
            const uint32_t n = bands.n;
            const Vector2f* const work = bands.work;
            const Vector2f* const pairs = bands.pairs;
            const float* const factors = bands.factors;
            const uint32_t* const neighbors = list.m_NeighborArray.Get();
            const uint32_t count = list.m_Count;
            const bool childAtOrigin = bands.ChildAtOrigin(i);
            const bool inputAtOrigin = AtOrigin(bands.q);
            const float ai = work[i].x, di = work[i].y;
            float weight = bands.Cap(i);
            // False when neighbour k cuts the weight to 0.
            auto lower = [&](uint32_t k) {
                const uint32_t j = neighbors[k];
                if (j == i)
                    return true;
                const Vector2f& v = pairs[i + j * n];
                const float f = factors[i + j * n];
                float band;
                if (Directional)
                {
                    float g = v.x;
                    const float h = v.y;
                    float a = ai;
                    if (childAtOrigin)
                        g = work[j].x;
                    else if (bands.ChildAtOrigin(j))
                        g = ai;
                    else
                        a = g == 0.0f || inputAtOrigin ? g : ai;
                    band = 1.0f - (a * g + di * f * h) / (g * g + h * h);
                    if (band <= 0.0f)
                        return false;
                }
                else
                {
                    band = 1.0f - f * Dot2(work[i], v);
                    if (band < 0.0f)
                        return false;
                }
                weight = std::min(weight, band);
                return true;
            };
            // A value of count stands for no hint: nothing is tried early and the loop below skips
            // nothing. A stale hint costs one band but cannot change the weight.
            const uint32_t first = cut != nullptr && *cut < count ? *cut : count;
            if (first < count && !lower(first))
                return 0.0f;
            for (uint32_t k = 0; k < count; k++)
            {
                if (k != first && !lower(k))
                {
                    // Only a cut is remembered; a child that keeps some weight leaves the hint as
                    // it was.
                    if (cut != nullptr)
                        *cut = k;
                    return 0.0f;
                }
            }
            return weight;
        }

        void WeightsFreeform(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* w, float x, float y, bool directional)
        {
            const Blend2dDataConstant& data = *node.m_Blend2dData;
            const uint32_t n = data.m_ChildCount;
            FreeformBands bands(data, directional, x, y, workspace.m_WorkVectors);
            bands.Prepare();
            const MotionNeighborList* lists = data.m_ChildNeighborListArray.Get();
            const uint32_t* children = node.m_ChildIndices.Get();
            // The slots go by the child's node index, not by i, so blend nodes with different
            // children keep their hints apart. Without slots the neighbours are simply tried in
            // list order.
            uint32_t* const cuts = workspace.m_CutNeighbors;
            float sum = 0.0f;
            for (uint32_t i = 0; i < n; i++)
            {
                // Children are nodes of the tree, which the workspace is sized for.
                uint32_t* cut = cuts != nullptr && children != nullptr && i < node.m_ChildCount && children[i] < workspace.m_Capacity ? &cuts[children[i]]
                                                                                                                                      : nullptr;
                w[i] = directional ? FreeformChildWeight<true>(bands, lists[i], i, cut) : FreeformChildWeight<false>(bands, lists[i], i, cut);
                sum += w[i];
            }
            // Weights of 0.6 and 0.2 become 0.75 and 0.25. When every child is cut, directional
            // falls back to equal shares while cartesian keeps its zeros.
            if (sum > 0.0f)
            {
                const float inverse = 1.0f / sum;
                for (uint32_t i = 0; i < n; i++)
                    w[i] *= inverse;
            }
            else if (directional)
            {
                for (uint32_t i = 0; i < n; i++)
                    w[i] = 1.0f / float(n);
            }
        }

        // False, with value untouched, when the id is not found, the value is no float or its
        // index is past the float section; the caller then gives the node's children no weight.
        bool FloatParameter(const BlendTreeInput& input, uint32_t id, float& value)
        {
            const int32_t index = FindValueIndex(input.m_ValuesConstant, id);
            if (index < 0)
                return false;
            // Only a float value is a blend parameter; its index is in the float section.
            const ValueConstant& parameter = input.m_ValuesConstant->m_ValueArray[index];
            if (parameter.m_Type != kFloatType || parameter.m_Index >= input.m_Values->m_FloatCount)
                return false;
            value = input.m_Values->m_FloatValues[parameter.m_Index];
            return true;
        }
    }

    // Writes one weight per child into childWeights. An unknown blend type leaves the array as it
    // was, possibly with another node's weights, so EvaluateBlendTree sorts those types out first.
    void ComputeChildWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* childWeights, float x, float y)
    {
        switch (node.m_BlendType)
        {
            case kBlend1D: Weights1D(*node.m_Blend1dData, childWeights, x); break;
            case kBlendSimpleDirectional2D: WeightsSimpleDirectional(*node.m_Blend2dData, childWeights, x, y); break;
            case kBlendFreeformDirectional2D: WeightsFreeform(node, workspace, childWeights, x, y, true); break;
            case kBlendFreeformCartesian2D: WeightsFreeform(node, workspace, childWeights, x, y, false); break;
            default: break;
        }
    }

    // Finds for each freeform child the neighbour with the smallest band, the one that limits its
    // weight most at this input. It tries every other child instead of the stored list, and gives
    // -1 for a child that some band cuts to 0 or that has no neighbour. Other blend types leave
    // neighbors untouched.
    void ComputeChildNeighbors(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, int32_t* neighbors, float x, float y)
    {
        if (node.m_BlendType != kBlendFreeformDirectional2D && node.m_BlendType != kBlendFreeformCartesian2D)
            return;
        const Blend2dDataConstant& data = *node.m_Blend2dData;
        FreeformBands bands(data, node.m_BlendType == kBlendFreeformDirectional2D, x, y, workspace.m_WorkVectors);
        bands.Prepare();
        const uint32_t n = data.m_ChildCount;
        for (uint32_t i = 0; i < n; i++)
        {
            int32_t best = -1;
            float smallest = 0.0f;
            for (uint32_t j = 0; j < n; j++)
            {
                if (j == i)
                    continue;
                const float band = bands.Band(i, j);
                if (band <= 0.0f)
                {
                    // best is reset because an earlier j may already have set it.
                    best = -1;
                    break;
                }
                if (best < 0 || band < smallest)
                {
                    best = int32_t(j);
                    smallest = band;
                }
            }
            neighbors[i] = best;
        }
    }

    uint32_t EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output, BlendTreeWorkspace& workspace,
                               const animation::ClipSet* clipSet, uint32_t leafIndexOffset)
    {
        // Arrays held in locals: the leaves' byte fields may alias anything, so fields read
        // through the records would be read again after every leaf.
        const uint32_t capacity = output.m_Capacity;
        BlendTreeLeaf* const leaves = output.m_Leaves;
        // Slots past the returned count keep this id, so a leaf from an earlier evaluation cannot
        // be mistaken for a current one.
        for (uint32_t e = 0; e < capacity; e++)
            leaves[e].m_ID = 0xFFFFFFFFu;
        float duration = 0.0f;
        uint32_t count = 0;
        const uint32_t nodes = std::min(tree.m_NodeCount, workspace.m_Capacity);
        const OffsetPtr<BlendTreeNodeConstant>* const nodeArray = tree.m_NodeArray.Get();
        float* const weights = workspace.m_NodeWeights;
        float* const childWeights = workspace.m_ChildWeights;
        // Nodes no parent reaches stay at 0.
        for (uint32_t i = 0; i < nodes; i++)
            weights[i] = 0.0f;
        if (nodes > 0)
            weights[0] = 1.0f;
        uint32_t leaf = 0;
        for (uint32_t i = 0; i < nodes; i++)
        {
            const BlendTreeNodeConstant& node = *nodeArray[i];
            if (node.IsLeaf())
            {
                const float weight = weights[i];
                if (weight > 0.0f && count < capacity)
                {
                    // leaf counts all leaves passed, those without weight too, because the clip
                    // set is addressed by the leaf's place in the tree.
                    const float length = clipSet != nullptr ? animation::GetClipSetLeafLength(clipSet, leafIndexOffset + leaf) : 0.0f;
                    BlendTreeLeaf& entry = leaves[count++];
                    entry.m_Weight = weight;
                    entry.m_ID = node.m_ClipID;
                    // A negative product marks the leaf as reversed, and its size goes into the
                    // duration. Leaves of length 2 and 1 with m_Duration 1 and -1 and weights 0.25
                    // and 0.75 give 0.5 + 0.75 = 1.25, the second reversed.
                    entry.m_Reverse = length * node.m_Duration < 0.0f;
                    entry.m_Mirror = node.m_Mirror;
                    entry.m_CycleOffset = node.m_CycleOffset;
                    duration += std::fabs(length * node.m_Duration) * weight;
                }
                leaf++;
                continue;
            }
            // An unknown kind weighs nothing: its children keep weight 0 and no parameter is read.
            if (node.m_ChildCount == 0 || node.m_BlendType > kBlendFreeformCartesian2D)
                continue;
            float x = 0.0f, y = 0.0f;
            const bool twoD = node.m_BlendType != kBlend1D;
            // A missing parameter drops the whole branch: the children keep the weight 0 set
            // above. The second parameter is looked up for 2D kinds only.
            if (!FloatParameter(input, node.m_BlendEventID, x) || (twoD && !FloatParameter(input, node.m_BlendEventYID, y)))
                continue;
            ComputeChildWeights(node, workspace, childWeights, x, y);
            const uint32_t* const children = node.m_ChildIndices.Get();
            // Assigned, not added, so a node counts on having one parent. A node of weight 0.5
            // with a child share of 0.25 passes on 0.125. The loop reads the node's own child
            // count, while the weights were written for the count in the blend data, so the two
            // must agree.
            for (uint32_t c = 0; c < node.m_ChildCount; c++)
                weights[children[c]] = childWeights[c] * weights[i];
        }
        // The duration is 1 rather than 0 when no leaf was taken.
        output.m_Duration = count == 0 ? 1.0f : duration;
        return count;
    }
}
}
