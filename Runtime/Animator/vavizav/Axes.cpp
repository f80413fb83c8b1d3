// Joint rotations to and from axis values, the set-up of a joint frame, and the limb solvers.
#include "Runtime/Animator/vavizav/Skeleton.h"

#include <cmath>

namespace vavizav
{
namespace skeleton
{
    using math::float4;
    using math::xform;
    using math::Constants;

    namespace
    {
        const Axes* AxesOf(const Skeleton* skeleton, int32_t node)
        {
            const int32_t id = skeleton->m_Node[node].m_AxesId;
            return id >= 0 ? &skeleton->m_AxesArray[id] : nullptr;
        }

        float4 WithW(const float4& v, float w) { return float4(v.x, v.y, v.z, w); }

        // Rotation about one axis by an angle, with exact sine and cosine.
        float4 AxisRotation(int axis, float angle)
        {
            float4 q(0.0f, 0.0f, 0.0f, std::cos(angle * 0.5f));
            q[axis] = std::sin(angle * 0.5f);
            return q;
        }

        // Scales an angle so that the limit on its side becomes 1 in size: with limits -0.5 and 1,
        // an angle of -0.25 gives -0.5 and 0.5 gives 0.5. A zero limit locks that side at 0, and a
        // limit of the other sign passes the angle through. Nothing is clamped, so an angle past
        // its limit gives a value past 1.
        float ProjectLane(float a, float minimum, float maximum)
        {
            if (a < 0.0f)
                return minimum < 0.0f ? -a * math::recip(minimum) : (minimum > 0.0f ? a : 0.0f);
            return maximum > 0.0f ? a * math::recip(maximum) : (maximum < 0.0f ? a : 0.0f);
        }

        float UnprojectLane(float v, float minimum, float maximum)
        {
            if (v < 0.0f)
                return minimum < 0.0f ? -v * minimum : (minimum > 0.0f ? v : 0.0f);
            return maximum > 0.0f ? v * maximum : (maximum < 0.0f ? v : 0.0f);
        }

        // The clamp bounds of the half angle, stored once on first use.
        const float4& HalfAngleMinimum()
        {
            static const float4 value(Constants::kHalfAngleMin);
            return value;
        }

        const float4& HalfAngleMaximum()
        {
            static const float4 value(Constants::kHalfAngleMax);
            return value;
        }

        float4 Clamp(const float4& v, const float4& lo, const float4& hi) { return float4(_mm_min_ps(_mm_max_ps(v.v(), lo.v()), hi.v())); }

        // The quaternion of the rotation whose columns are x, y and z.
        float4 FrameToQuaternion(const float4& x, const float4& y, const float4& z)
        {
            // The columns must be of unit length, at right angles and right-handed. The branches
            // pick a component that is not small, so s, four times that component, stays away from
            // 0: a half turn about x has trace -1, takes the m00 branch and gets s = 4 and x = 1.
            const float m00 = x.x, m10 = x.y, m20 = x.z;
            const float m01 = y.x, m11 = y.y, m21 = y.z;
            const float m02 = z.x, m12 = z.y, m22 = z.z;
            const float trace = m00 + m11 + m22;
            if (trace > 0.0f)
            {
                const float s = std::sqrt(trace + 1.0f) * 2.0f;
                return float4((m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s);
            }
            if (m00 > m11 && m00 > m22)
            {
                const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
                return float4(0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s);
            }
            if (m11 > m22)
            {
                const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
                return float4((m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s);
            }
            const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
            return float4((m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s);
        }

        // Rounding, or a goal out of reach, can take a cosine past 1, where acos gives NaN.
        float Clamp1(float v) { return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v); }

        // sqrt by the length rule: x rsqrt(x), exactly 0 for 0.
        float RootOf(float x) { return x == 0.0f ? 0.0f : x * math::rsqrt(x); }

        // a + w (sigma b - a), normalised, with sigma the sign that keeps b on a's side.
        float4 BlendTowards(const float4& a, const float4& b, float w)
        {
            const float sigma = math::dot(a, b) < 0.0f ? -1.0f : 1.0f;
            return math::normalize(a + (b * sigma - a) * w);
        }
    }

    float4 HalfAngleTangent(const float4& angles)
    {
        // The fraction below approximates tan(x) for half angles within the bounds; larger ones
        // are held at the bound, as the tangent grows without limit towards a quarter turn.
        const float4 x = Clamp(angles * 0.5f, HalfAngleMinimum(), HalfAngleMaximum());
        const float4 x2 = x * x;
        const float4 one(1.0f);
        const float4 numerator = x * (one + x2 * Constants::kTanC3);
        const float4 denominator = one + x2 * (float4(Constants::kTanC1) + x2 * Constants::kTanC2);
        return numerator * math::recip(denominator);
    }

    float4 LimitProject(const Limit& limit, const float4& angles)
    {
        return float4(ProjectLane(angles.x, limit.m_Min.x, limit.m_Max.x), ProjectLane(angles.y, limit.m_Min.y, limit.m_Max.y),
                      ProjectLane(angles.z, limit.m_Min.z, limit.m_Max.z), 0.0f);
    }

    float4 LimitUnproject(const Limit& limit, const float4& values)
    {
        return float4(UnprojectLane(values.x, limit.m_Min.x, limit.m_Max.x), UnprojectLane(values.y, limit.m_Min.y, limit.m_Max.y),
                      UnprojectLane(values.z, limit.m_Min.z, limit.m_Max.z), 0.0f);
    }

    void AxesToRotation(const Skeleton* skeleton, SkeletonPose* pose, const float4& values, int32_t node)
    {
        const Axes* axes = AxesOf(skeleton, node);
        float4& q = pose->m_X[node].q;
        if (axes == nullptr)
        {
            // Without axes the values are x/w, y/w and z/w, so w = 1 and a normalise restore the
            // rotation; RotationToAxes does the reverse.
            q = math::normalize(WithW(values, 1.0f));
            return;
        }
        float4 c;
        if (axes->m_Type == Axes::kEulerType)
            c = math::quatMul(math::quatMul(AxisRotation(2, values.z), AxisRotation(1, values.y)), AxisRotation(0, values.x));
        else
        {
            // The order matters: limits turn values into angles, then come the tangents, then the
            // signs. RotationToAxes undoes these in reverse.
            const float4 t = HalfAngleTangent(LimitUnproject(axes->m_Limit, values)) * math::sgn(axes->m_Sgn);
            // The forms are products of a twist (x, 0, 0, 1) and a swing (0, y, z, 1): type 1 is
            // swing times twist, type 2 twist times swing, and other types set the tangents side
            // by side. For t = (1, 0.5, 0.25) type 1 gives (1, 0.75, -0.25, 1).
            if (axes->m_Type == 1)
                c = float4(t.x, t.y + t.x * t.z, t.z - t.x * t.y, 1.0f);
            else if (axes->m_Type == 2)
                c = float4(t.x, t.y - t.x * t.z, t.z + t.x * t.y, 1.0f);
            else
                c = float4(t.x, t.y, t.z, 1.0f);
            c = math::normalize(c);
        }
        q = math::normalize(math::quatMul(math::quatMul(axes->m_PreQ, c), math::quatConj(axes->m_PostQ)));
    }

    void RotationToAxes(float4& out, const Skeleton* skeleton, const SkeletonPose* pose, int32_t node)
    {
        const Axes* axes = AxesOf(skeleton, node);
        const float4& rotation = pose->m_X[node].q;
        if (axes == nullptr)
        {
            // A half turn has w = 0; the replacement keeps the quotients from dividing by it.
            const float w = rotation.w == 0.0f ? Constants::kZeroWReplacement : rotation.w;
            const float inverse = math::recip(w);
            out = float4(rotation.x * inverse, rotation.y * inverse, rotation.z * inverse, 0.0f);
            return;
        }
        // Strips the two frames by multiplying with the conjugate of each on its own side. This
        // inverts AxesToRotation only while both are of unit length, as SetupAxes leaves them.
        const float4 c = math::normalize(math::quatMul(math::quatMul(math::quatConj(axes->m_PreQ), rotation), axes->m_PostQ));
        const float x = c.x, y = c.y, z = c.z, w = c.w;
        if (axes->m_Type == Axes::kEulerType)
        {
            // For turns about x, then y, then z this is -sin(y) / 2, so it reaches 0.5 in size
            // when y is a quarter turn. There the x and z turns share one axis and only their
            // combined angle can be read, so z is set to 0 and x takes it all.
            const float s = z * x - w * y;
            float4 angles;
            if (s >= Constants::kEulerPole)
                angles = float4(std::atan2(w * x - z * y, -z * x - w * y), -float(M_PI_2), 0.0f, 0.0f);
            else if (s <= -Constants::kEulerPole)
                angles = float4(std::atan2(y * x - z * w, y * y + w * w - 0.5f), float(M_PI_2), 0.0f, 0.0f);
            else
                angles = float4(std::atan2(w * x + z * y, z * z + w * w - 0.5f), -float(std::asin(2.0 * double(s))),
                                std::atan2(y * x + z * w, x * x + w * w - 0.5f), 0.0f);
            out = LimitProject(axes->m_Limit, angles);
            return;
        }
        const float inverse = math::recip(w == 0.0f ? Constants::kZeroWReplacement : w);
        const float a = x * inverse, b = y * inverse, d = z * inverse;
        float4 t(a, b, d, 0.0f);
        if (axes->m_Type == 1 || axes->m_Type == 2)
        {
            const float sign = axes->m_Type == 1 ? 1.0f : -1.0f;
            const float scale = math::recip(1.0f + a * a);
            // Solves the products in AxesToRotation for y and z. With (1, 0.75, -0.25) and type 1,
            // y = (0.75 + 0.25) / 2 = 0.5 and z = (-0.25 + 0.75) / 2 = 0.25.
            t = float4(a, (b - sign * a * d) * scale, (d + sign * a * b) * scale, 0.0f);
        }
        const float4 angles = float4(2.0f * std::atan(t.x), 2.0f * std::atan(t.y), 2.0f * std::atan(t.z), 0.0f) * math::sgn(axes->m_Sgn);
        out = LimitProject(axes->m_Limit, angles);
    }

    void SetupAxes(Skeleton* skeleton, const SkeletonPose* globalPose, const AxesDescription& description, int32_t node, int32_t childNode,
                   bool mirror, float lengthScale)
    {
        const int32_t axesId = skeleton->m_Node[node].m_AxesId;
        if (axesId < 0)
            return;
        Axes& axes = skeleton->m_AxesArray[axesId];
        axes.m_Limit.m_Min = WithW(description.min * Constants::kDegToRad, 0.0f);
        axes.m_Limit.m_Max = WithW(description.max * Constants::kDegToRad, 0.0f);
        axes.m_Sgn = description.sgn;
        if (!mirror)
        {
            axes.m_Sgn.x = -axes.m_Sgn.x;
            axes.m_Sgn.z = -axes.m_Sgn.z;
        }
        axes.m_Type = static_cast<uint32_t>(description.type);

        const xform& self = globalPose->m_X[node];
        float4 direction;
        float distance = 1.0f;
        if (childNode >= 0)
        {
            const float4 offset = globalPose->m_X[childNode].t - self.t;
            distance = math::length(offset);
            // Normalising cancels the size of lengthScale but not its sign: a negative scale
            // points the axis away from the child.
            direction = math::normalize(offset * lengthScale);
        }
        axes.m_Length = std::fabs(lengthScale) * distance;

        float4 frame = math::quatIdentity();
        // Axis 0 means the direction to the child, so without a child there is no frame to build
        // and the identity stays. This also keeps the unset direction from being read.
        const bool buildFrame = description.axis != 0 || childNode >= 0;
        if (buildFrame)
        {
            float4 mainAxis;
            switch (description.axis)
            {
                case 0: mainAxis = direction; break;
                case 1: mainAxis = float4(1.0f, 0.0f, 0.0f, 0.0f); break;
                case 2: mainAxis = float4(0.0f, 1.0f, 0.0f, 0.0f); break;
                case 3: mainAxis = float4(0.0f, 0.0f, 1.0f, 0.0f); break;
                case -1: mainAxis = float4(-1.0f, 0.0f, 0.0f, 0.0f); break;
                case -2: mainAxis = float4(0.0f, -1.0f, 0.0f, 0.0f); break;
                default: mainAxis = float4(0.0f, 0.0f, -1.0f, 0.0f); break;
            }
            const float4 up = WithW(description.up, 0.0f);
            const float4 x = math::normalize(mainAxis);
            // Only the part of up at right angles to x is kept, so up must not be parallel to the
            // main axis. With x = (1, 0, 0) and up = (0.6, 0, 0.8), z is (0, 0, 1) and y = z cross
            // x is (0, 1, 0).
            const float4 z = math::normalize(up - x * math::dot(up, x));
            const float4 y = math::cross(z, x);
            frame = FrameToQuaternion(x, y, z);
        }
        axes.m_PostQ = math::normalize(math::quatMul(math::quatConj(self.q), frame));
        const int32_t parent = skeleton->m_Node[node].m_ParentId;
        const float4 parentRotation = parent >= 0 ? globalPose->m_X[parent].q : math::quatIdentity();
        const float4 described = math::normalize(description.q);
        const float4 e = mirror ? described : math::quatConj(described);
        // The frame cancels between the two: m_PreQ times the conjugate of m_PostQ is the node's
        // rotation in its parent, with e applied in between. An identity description thus makes
        // all-zero values give back the pose in globalPose.
        axes.m_PreQ = math::normalize(math::quatMul(math::quatMul(math::quatConj(parentRotation), e), frame));
    }

    void ReplaceSwingKeepTwist(const Skeleton* skeleton, const float4& target, float4& rotation, int32_t node)
    {
        const Axes* axes = AxesOf(skeleton, node);
        if (axes == nullptr)
            return;
        const float4& post = axes->m_PostQ;
        const float4 postConj = math::quatConj(post);
        // The rotation as seen from target, in the joint frame, where the twist is the part about
        // x. Keeping x and w alone drops the swing, and the last line puts that twist on target; a
        // rotation equal to target comes back unchanged.
        const float4 r = math::quatMul(math::quatMul(math::quatMul(postConj, math::quatConj(target)), rotation), post);
        const float4 twist = math::normalize(float4(r.x, 0.0f, 0.0f, r.w));
        rotation = math::normalize(math::quatMul(math::quatMul(math::quatMul(target, post), twist), postConj));
    }

    void LimbStretch(const Skeleton*, int32_t top, int32_t middle, int32_t end, const float4& goal, const float4& stretch, SkeletonPose* local,
                     const SkeletonPose* global)
    {
        const xform* g = global->m_X.Get();
        const float k = stretch.x;
        const float a = math::length(g[middle].t - g[top].t);
        const float b = math::length(g[end].t - g[middle].t);
        const float d = math::length(goal - g[top].t);
        const float r = d * math::recip(a + b);
        // r is the goal distance over the limb's length. Up to 1 - k nothing stretches; u then
        // climbs from 0 there to 1 at r = 1 + k. With k = 0.1 and r = 1, u is 0.5 and f is 1.025.
        if (r <= 1.0f - k)
            return;
        float u = (r - (1.0f - k)) * math::recip(2.0f * k);
        u = u < 0.0f ? 0.0f : (u > 1.0f ? 1.0f : u);
        const float f = 1.0f + k * u * u;
        // Scaling both local offsets lengthens both bones by f without turning them. global is
        // only read, so it still holds the unstretched limb afterwards.
        local->m_X[middle].t = local->m_X[middle].t * f;
        local->m_X[end].t = local->m_X[end].t * f;
    }

    void TwoBoneSolve(const Skeleton* skeleton, int32_t top, int32_t middle, int32_t end, const float4& goal, float weight, SkeletonPose* local,
                      SkeletonPose* global)
    {
        const float4 topStart = local->m_X[top].q;
        const float4 middleStart = local->m_X[middle].q;

        // The middle joint keeps its first axis, loses its second and keeps 0.9 of its third.
        float4 values;
        RotationToAxes(values, skeleton, local, middle);
        AxesToRotation(skeleton, local, values * float4(1.0f, 0.0f, 0.9f, 0.0f), middle);
        SkeletonPoseChainLocalToGlobal(skeleton, local, global, end, middle);

        xform* g = global->m_X.Get();
        const float4 upper = g[middle].t - g[top].t;
        const float4 lower = g[end].t - g[middle].t;
        const float a = math::length(upper);
        const float b = math::length(lower);
        const float c = math::length(g[end].t - g[top].t);
        const float d = math::length(goal - g[top].t);
        // This is 1 / (2ab) for the law of cosines, which gives the angle between the bones. With
        // a = b = 1, a limb span of 1.732 gives 120 degrees and a goal at distance 1 gives 60, so
        // delta is 30: half the turn, as a quaternion needs. A goal beyond a + b clamps to 180, a
        // straight limb.
        const float inverse = math::recip(a * b) * math::recip(2.0f);
        const float current = std::acos(Clamp1((a * a + b * b - c * c) * inverse));
        const float wanted = std::acos(Clamp1((a * a + b * b - d * d) * inverse));
        const float delta = (current - wanted) * 0.5f;

        // A straight limb has no bend plane: the middle joint stays.
        const float4 plane = math::cross(upper, lower);
        if (math::dot(plane, plane) > 0.0f)
        {
            const float4 bend = WithW(math::normalize(plane) * std::sin(delta), std::cos(delta));
            // bend is in global space, hence on the left. The end joint's global transform is
            // stale until the chain is rebuilt below.
            g[middle].q = math::normalize(math::quatMul(bend, g[middle].q));
        }
        SkeletonPoseChainGlobalToLocal(skeleton, global, local, middle, middle);
        // The weight goes in before the top joint is aimed, so the rebuilt chain gives the end
        // where the blended middle joint really puts it.
        local->m_X[middle].q = BlendTowards(middleStart, local->m_X[middle].q, weight);
        SkeletonPoseChainLocalToGlobal(skeleton, local, global, end, middle);

        // e leads to the end as it is now, h to the goal. The vector (e cross h, e dot h + |e||h|)
        // is along the quaternion that turns e onto h: (1, 0, 0) and (0, 1, 0) give (0, 0, 1, 1),
        // a quarter turn about z once normalised.
        const float4 e = g[end].t - g[top].t;
        const float4 h = goal - g[top].t;
        // A goal on the limb's root, or exactly opposite the limb, gives no arc: the top stays.
        const float4 arc = WithW(math::cross(e, h), math::dot(e, h) + RootOf(math::dot(e, e) * math::dot(h, h)));
        if (math::dot(arc, arc) > 0.0f)
            g[top].q = math::normalize(math::quatMul(math::normalize(arc), g[top].q));
        SkeletonPoseChainGlobalToLocal(skeleton, global, local, top, top);

        // The share of the starting rotation, which fades fast: 1 at weight 0, 0.0625 at 0.5, 0 at
        // 1. Only local receives this blend.
        const float back = std::pow(1.0f - weight, 4.0f);
        local->m_X[top].q = BlendTowards(local->m_X[top].q, topStart, back);
    }
}
}
