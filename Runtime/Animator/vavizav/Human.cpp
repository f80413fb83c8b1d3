/*
 * Sets up a humanoid from a pose and converts between its muscles, bone rotations and
 * measurements. HumanSetupFromPose finds the root from the mass centre and body orientation and
 * then writes the joint axes; HumanSetupColliders sizes colliders from those axes and so must come
 * after it. Bone masses should be merged before setup, and muscles of missing bones redistributed
 * before a pose is applied, because the later steps skip missing bones. All of them find a bone's
 * node through m_HumanBoneIndex, where -1 means the bone is absent. Constant tables with one row
 * per body bone supply the default axes and collider shapes.
 */
#include "Runtime/Animator/vavizav/Human.h"

#include "Runtime/Animator/vavizav/Hand.h"

#include <initializer_list>
#include <new>

namespace vavizav
{
namespace human
{
    using math::float4;
    using math::xform;
    using skeleton::Axes;
    using skeleton::AxesDescription;
    using skeleton::Skeleton;
    using skeleton::SkeletonPose;

    namespace
    {
        // Compact form of a default joint frame, holding just the values that vary by bone;
        // BodyAxesTable expands it.
        struct BodyAxesRow
        {
            float q[3]; // x, y, z; w is 1
            float up[3];
            float min[3]; // degrees
            float max[3];
            float sgn[3];
            int32_t axis;
        };

        // Rows are indexed by body bone number, so their order must follow the bone enum. Paired
        // limbs sit next to each other and share their limits; sides differ through sgn and, for
        // the arms, the sign of q. With w at 1, a single nonzero q component is the tangent of
        // half the angle: 0.839 is about tan 40, a turn of 80 degrees around x.
        const BodyAxesRow kBodyAxes[kBodyBoneCount] = {
            { { 0, 0, 0 }, { -1, 0, 0 }, { -40, -40, -40 }, { 40, 40, 40 }, { 1, 1, 1 }, 0 },
            { { -0.268f, 0, 0 }, { 1, 0, 0 }, { -60, -60, -90 }, { 60, 60, 50 }, { 1, 1, 1 }, 0 },
            { { -0.268f, 0, 0 }, { 1, 0, 0 }, { -60, -60, -90 }, { 60, 60, 50 }, { -1, -1, 1 }, 0 },
            { { 0.839f, 0, 0 }, { 1, 0, 0 }, { -90, 0, -80 }, { 90, 0, 80 }, { 1, 1, -1 }, 0 },
            { { 0.839f, 0, 0 }, { 1, 0, 0 }, { -90, 0, -80 }, { 90, 0, 80 }, { -1, 1, -1 }, 0 },
            { { 0, 0, 0 }, { 1, 0, 0 }, { 0, -30, -50 }, { 0, 30, 50 }, { 1, 1, 1 }, -2 },
            { { 0, 0, 0 }, { 1, 0, 0 }, { 0, -30, -50 }, { 0, 30, 50 }, { 1, -1, 1 }, -2 },
            { { 0, 0, 0 }, { -1, 0, 0 }, { -40, -40, -40 }, { 40, 40, 40 }, { 1, 1, 1 }, 0 },
            { { 0, 0, 0 }, { -1, 0, 0 }, { -40, -40, -40 }, { 40, 40, 40 }, { 1, 1, 1 }, 0 },
            { { 0, 0, 0 }, { -1, 0, 0 }, { -40, -40, -40 }, { 40, 40, 40 }, { 1, 1, 1 }, 0 },
            { { 0, 0, 0 }, { -1, 0, 0 }, { -40, -40, -40 }, { 40, 40, 40 }, { 1, 1, 1 }, 2 },
            { { 0, 0, 0 }, { 0, 0, 1 }, { 0, -15, -15 }, { 0, 15, 30 }, { 1, 1, -1 }, 0 },
            { { 0, 0, 0 }, { 0, 0, 1 }, { 0, -15, -15 }, { 0, 15, 30 }, { 1, 1, 1 }, 0 },
            { { 0, 0.268f, 0.364f }, { 0, 0, 1 }, { -90, -100, -60 }, { 90, 100, 100 }, { 1, 1, -1 }, 0 },
            { { 0, -0.268f, -0.364f }, { 0, 0, 1 }, { -90, -100, -60 }, { 90, 100, 100 }, { -1, 1, 1 }, 0 },
            { { 0, 0.839f, 0 }, { 0, 1, 0 }, { -90, 0, -80 }, { 90, 0, 80 }, { 1, 1, -1 }, 0 },
            { { 0, -0.839f, 0 }, { 0, 1, 0 }, { -90, 0, -80 }, { 90, 0, 80 }, { -1, 1, 1 }, 0 },
            { { 0, 0, 0 }, { 0, 0, 1 }, { 0, -40, -80 }, { 0, 40, 80 }, { 1, 1, -1 }, 0 },
            { { 0, 0, 0 }, { 0, 0, 1 }, { 0, -40, -80 }, { 0, 40, 80 }, { 1, 1, 1 }, 0 },
            { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 0, -50 }, { 0, 0, 50 }, { 1, 1, 1 }, 3 },
            { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 0, -50 }, { 0, 0, 50 }, { 1, 1, 1 }, 3 },
            { { 0, 0, 0 }, { 1, 0, 0 }, { 0, -20, -10 }, { 0, 20, 15 }, { 1, 1, -1 }, 3 },
            { { 0, 0, 0 }, { 1, 0, 0 }, { 0, -20, -10 }, { 0, 20, 15 }, { 1, -1, -1 }, 3 },
            { { 0.09f, 0, 0 }, { 1, 0, 0 }, { 0, -10, -10 }, { 0, 10, 10 }, { 1, 1, -1 }, 3 },
        };

        // Expands the rows once into full descriptions, so that GetAxesDescription can hand out
        // references.
        struct BodyAxesTable
        {
            AxesDescription rows[kBodyBoneCount];

            BodyAxesTable()
            {
                for (int32_t b = 0; b < kBodyBoneCount; b++)
                {
                    const BodyAxesRow& r = kBodyAxes[b];
                    AxesDescription& d = rows[b];
                    d.q = float4(r.q[0], r.q[1], r.q[2], 1.0f);
                    d.up = float4(r.up[0], r.up[1], r.up[2], 0.0f);
                    d.min = float4(r.min[0], r.min[1], r.min[2], 0.0f);
                    d.max = float4(r.max[0], r.max[1], r.max[2], 0.0f);
                    // The fourth sign is 1 for body bones, whereas the finger frames use -1.
                    d.sgn = float4(r.sgn[0], r.sgn[1], r.sgn[2], 1.0f);
                    d.type = 1;
                    d.axis = r.axis;
                }
            }
        };

        // The raw node index, -1 for an absent bone. The bone number itself is not checked, so
        // callers pass a valid one.
        int32_t NodeOf(const Human* human, int32_t bone) { return human->m_HumanBoneIndex[bone]; }
        bool Present(const Human* human, int32_t bone) { return human->m_HumanBoneIndex[bone] != -1; }
        // Reads straight from the pose array: the bone must be present, or -1 would be used as the
        // index. The reference lasts as long as the pose.
        const float4& PositionOf(const Human* human, const SkeletonPose* pose, int32_t bone) { return pose->m_X[NodeOf(human, bone)].t; }

        // The list order is the order of preference; -1 when none of the bones is present.
        int32_t FirstPresent(const Human* human, std::initializer_list<int32_t> bones)
        {
            for (int32_t bone : bones)
            {
                if (Present(human, bone))
                    return bone;
            }
            return -1;
        }

        // The child bone that gives a body bone its direction and length, and the length scale.
        void AxesChild(const Human* human, const SkeletonPose* globalPose, int32_t bone, int32_t& child, float& scale)
        {
            // Defaults for a bone without a child. A child named below may itself be absent, in
            // which case the caller's node lookup turns it into -1.
            child = -1;
            scale = 1.0f;
            switch (bone)
            {
                case kHips: child = kSpine; break;
                case kLeftUpperLeg: child = kLeftLowerLeg; break;
                case kRightUpperLeg: child = kRightLowerLeg; break;
                case kLeftLowerLeg: child = kLeftFoot; break;
                case kRightLowerLeg: child = kRightFoot; break;
                case kLeftFoot:
                // A foot takes no child; its scale is its own height with the sign turned, so a
                // foot at y = 0.08 gives -0.08. This assumes the ground at y = 0.
                case kRightFoot: scale = -PositionOf(human, globalPose, bone).y; break;
                // The spine skips over a missing chest or neck to the next bone up, so it still
                // has a direction.
                case kSpine: child = FirstPresent(human, { kChest, kNeck, kHead }); break;
                case kChest: child = FirstPresent(human, { kNeck, kHead }); break;
                case kNeck: child = kHead; break;
                case kHead:
                    // Nothing lies beyond the head, so it points away from the nearest bone below,
                    // hence the negative scale. The further down that bone is, the smaller the
                    // share of the distance: 1 for the neck, 0.5 for the chest, 0.25 for the
                    // spine.
                    if (Present(human, kNeck))
                    {
                        child = kNeck;
                        scale = -1.0f;
                    }
                    else if (Present(human, kChest))
                    {
                        child = kChest;
                        scale = -0.5f;
                    }
                    else
                    {
                        child = kSpine;
                        scale = -0.25f;
                    }
                    break;
                case kLeftShoulder: child = kLeftUpperArm; break;
                case kRightShoulder: child = kRightUpperArm; break;
                case kLeftUpperArm: child = kLeftLowerArm; break;
                case kRightUpperArm: child = kRightLowerArm; break;
                case kLeftLowerArm: child = kLeftHand; break;
                case kRightLowerArm: child = kRightHand; break;
                case kLeftHand:
                    child = kLeftLowerArm;
                    // Like the head, a hand extends the line from the bone before it, here at half
                    // the lower arm's length.
                    scale = -0.5f;
                    break;
                case kRightHand:
                    child = kRightLowerArm;
                    scale = -0.5f;
                    break;
                case kLeftToes:
                    child = kLeftFoot;
                    scale = 0.5f;
                    break;
                case kRightToes:
                    child = kRightFoot;
                    scale = 0.5f;
                    break;
                // The remaining bones have no child and take a fixed scale of 0.1.
                default: scale = 0.1f; break;
            }
        }

        // What a collider dimension is measured in.
        enum ColliderMeasure
        {
            kMeasureNothing, // the value 0
            kMeasureKeep,    // the value the collider was created with
            kMeasureLength,  // L, the bone's axes length
            kMeasureArms,    // A, the distance between the upper arms
            kMeasureLegs,    // G, the distance between the upper legs
            kMeasureSizeX,   // the collider's own s.x
            kMeasureSizeY    // the collider's own s.y
        };

        // One collider dimension as a factor times a measure, which keeps the shape table
        // independent of the body's proportions.
        struct ColliderTerm
        {
            float factor;
            ColliderMeasure measure;
        };

        // One bone's collider recipe: type, motion per axis, optional limits, three sizes and the
        // x and y of the centre. There is no term for the centre's z, which stays as created.
        struct ColliderRow
        {
            uint32_t type;
            uint32_t motion[3];
            // When false, the collider keeps the limits it already has and the four values below
            // are ignored.
            bool setLimits;
            float limits[4]; // degrees: min x, max x, max y, max z
            ColliderTerm size[3];
            ColliderTerm centre[2];
        };

        constexpr ColliderTerm ByLength(float f) { return { f, kMeasureLength }; }
        constexpr ColliderTerm ByArms(float f) { return { f, kMeasureArms }; }
        constexpr ColliderTerm ByLegs(float f) { return { f, kMeasureLegs }; }
        constexpr ColliderTerm BySizeX(float f) { return { f, kMeasureSizeX }; }
        constexpr ColliderTerm BySizeY(float f) { return { f, kMeasureSizeY }; }
        // Gives exactly 0, unlike kAsCreated, which leaves the present value in place.
        constexpr ColliderTerm kZeroTerm = { 0.0f, kMeasureNothing };
        constexpr ColliderTerm kAsCreated = { 1.0f, kMeasureKeep };
        // The overload without limit values; it leaves setLimits false.
        constexpr ColliderRow ColliderRowOf(uint32_t type, uint32_t mx, uint32_t my, uint32_t mz, ColliderTerm sx, ColliderTerm sy, ColliderTerm sz, ColliderTerm tx, ColliderTerm ty)
        {
            return { type, { mx, my, mz }, false, { 0, 0, 0, 0 }, { sx, sy, sz }, { tx, ty } };
        }
        // The overload with four limits. The argument count alone tells the two apart.
        constexpr ColliderRow ColliderRowOf(uint32_t type, uint32_t mx, uint32_t my, uint32_t mz, float minX, float maxX, float maxY, float maxZ, ColliderTerm sx,
                                            ColliderTerm sy, ColliderTerm sz, ColliderTerm tx, ColliderTerm ty)
        {
            return { type, { mx, my, mz }, true, { minX, maxX, maxY, maxZ }, { sx, sy, sz }, { tx, ty } };
        }

        // Indexed by body bone number, like kBodyAxes. Limits can differ by side: the x range of
        // the lower arms is -130 to 0 on one and 0 to 130 on the other. An upper leg of length 0.4
        // gets size (0.4, 0.07, 0.07), since 0.175 * 0.4 = 0.07, and its centre at x = 0.2. The
        // size measures appear in centre terms alone, so a size never depends on another size.
        const ColliderRow kColliderRows[kBodyBoneCount] = {
            ColliderRowOf(1, 0, 0, 0, ByLength(1), ByLegs(1), ByLegs(1.5f), kZeroTerm, kZeroTerm),
            ColliderRowOf(4, 2, 2, 2, -70, 10, 45, 60, ByLength(1), ByLength(0.175f), ByLength(0.175f), ByLength(0.5f), kZeroTerm),
            ColliderRowOf(4, 2, 2, 2, -70, 10, 45, 60, ByLength(1), ByLength(0.175f), ByLength(0.175f), ByLength(0.5f), kZeroTerm),
            ColliderRowOf(4, 2, 1, 2, 0, 130, 0, 10, ByLength(1), ByLength(0.175f), ByLength(0.175f), ByLength(0.5f), kZeroTerm),
            ColliderRowOf(4, 2, 1, 2, 0, 130, 0, 10, ByLength(1), ByLength(0.175f), ByLength(0.175f), ByLength(0.5f), kZeroTerm),
            ColliderRowOf(1, 2, 2, 2, -45, 20, 30, 50, ByLength(1), ByArms(0.85f), ByArms(0.4f), ByLength(0.5f), BySizeY(-0.25f)),
            ColliderRowOf(1, 2, 2, 2, -45, 20, 30, 50, ByLength(1), ByArms(0.85f), ByArms(0.4f), ByLength(0.5f), BySizeY(-0.25f)),
            ColliderRowOf(2, 2, 2, 2, -7, 7, 7, 7, ByLength(1), ByLegs(0.8f), ByLegs(1.2f), ByLength(0.5f), kZeroTerm),
            ColliderRowOf(1, 2, 2, 2, -11, 11, 11, 11, ByLength(1), ByArms(0.6f), ByArms(1), ByLength(0.5f), kZeroTerm),
            ColliderRowOf(2, 2, 2, 2, -10, 10, 20, 5, ByLength(1), ByLength(0.33f), ByLength(0.33f), ByLength(0.5f), ByLength(0.1f)),
            ColliderRowOf(2, 2, 2, 2, -5, 8, 20, 10, ByArms(0.6f), ByArms(0.45f), ByArms(0.4f), ByLength(0.5f), BySizeX(0.2f)),
            ColliderRowOf(0, 0, 0, 0, ByLength(1), ByArms(0.2f), ByArms(0.1f), ByLength(0.5f), kZeroTerm),
            ColliderRowOf(0, 0, 0, 0, ByLength(1), ByArms(0.2f), ByArms(0.1f), ByLength(0.5f), kZeroTerm),
            ColliderRowOf(4, 2, 2, 2, -100, 100, 20, 45, ByLength(1), ByLength(0.25f), ByLength(0.25f), ByLength(0.5f), kZeroTerm),
            ColliderRowOf(4, 2, 2, 2, -100, 100, 20, 45, ByLength(1), ByLength(0.25f), ByLength(0.25f), ByLength(0.5f), kZeroTerm),
            ColliderRowOf(4, 2, 1, 2, -130, 0, 5, 20, ByLength(1), ByLength(0.25f), ByLength(0.25f), ByLength(0.5f), kZeroTerm),
            ColliderRowOf(4, 2, 1, 2, 0, 130, 5, 20, ByLength(1), ByLength(0.25f), ByLength(0.25f), ByLength(0.5f), kZeroTerm),
            ColliderRowOf(1, 2, 2, 2, -30, 30, 40, 25, ByLength(1), ByLength(0.2f), ByLength(0.5f), ByLength(0.5f), kZeroTerm),
            ColliderRowOf(1, 2, 2, 2, -30, 30, 40, 25, ByLength(1), ByLength(0.2f), ByLength(0.5f), ByLength(0.5f), kZeroTerm),
            ColliderRowOf(0, 0, 0, 0, ByLength(1), ByArms(0.2f), ByArms(0.4f), ByLength(0.5f), BySizeY(-0.5f)),
            ColliderRowOf(0, 0, 0, 0, ByLength(1), ByArms(0.2f), ByArms(0.4f), ByLength(0.5f), BySizeY(-0.5f)),
            ColliderRowOf(0, 0, 0, 0, ByLength(1), kAsCreated, kAsCreated, ByLength(0.5f), kZeroTerm),
            ColliderRowOf(0, 0, 0, 0, ByLength(1), kAsCreated, kAsCreated, ByLength(0.5f), kZeroTerm),
            ColliderRowOf(0, 0, 0, 0, ByLength(1), kAsCreated, kAsCreated, ByLength(0.5f), kZeroTerm),
        };

        // The arm and leg spans are shared by the whole body; the length is replaced for each bone
        // before its row is applied.
        struct ColliderMeasures
        {
            float length, arms, legs;
        };

        // Turns one term into a number. The size is the collider's own and must already be final
        // when a term refers to it; created is the value that a keep term returns unchanged.
        float EvaluateTerm(const ColliderTerm& term, const ColliderMeasures& m, const float4& size, float created)
        {
            switch (term.measure)
            {
                case kMeasureLength: return term.factor * m.length;
                case kMeasureArms: return term.factor * m.arms;
                case kMeasureLegs: return term.factor * m.legs;
                case kMeasureSizeX: return term.factor * size.x;
                case kMeasureSizeY: return term.factor * size.y;
                case kMeasureKeep: return created;
                default: return 0.0f;
            }
        }

        // Writes a table row into a collider, with sizes resolved before the centre.
        void ApplyColliderColliderRowOf(Collider& collider, const ColliderRow& row, const ColliderMeasures& m)
        {
            collider.m_Type = row.type;
            collider.m_XMotionType = row.motion[0];
            collider.m_YMotionType = row.motion[1];
            collider.m_ZMotionType = row.motion[2];
            if (row.setLimits)
            {
                collider.m_MinLimitX = row.limits[0];
                collider.m_MaxLimitX = row.limits[1];
                collider.m_MaxLimitY = row.limits[2];
                collider.m_MaxLimitZ = row.limits[3];
            }
            float4& s = collider.m_X.s;
            float4& t = collider.m_X.t;
            // Starting values along the bone: as long as the bone and centred halfway. They are
            // what a keep term on x would return.
            s.x = m.length;
            t.x = m.length * 0.5f;
            // Sizes come first because centre terms may use s.x or s.y. With an arm span of 0.3
            // the head gets s.x = 0.6 * 0.3 = 0.18, and then t.y = 0.2 * 0.18 = 0.036.
            for (int axis = 0; axis < 3; axis++)
                s[axis] = EvaluateTerm(row.size[axis], m, s, s[axis]);
            for (int axis = 0; axis < 2; axis++)
                t[axis] = EvaluateTerm(row.centre[axis], m, s, t[axis]);
        }

        // Null when the node has no axes. The node must be a valid index, since it is used
        // unchecked.
        const Axes* AxesOfNode(const Human* human, int32_t node)
        {
            const Skeleton* skeleton = human->m_Skeleton.Get();
            const int32_t id = skeleton->m_Node[node].m_AxesId;
            return id >= 0 ? &skeleton->m_AxesArray[id] : nullptr;
        }

        // A node without axes yields the identity, so the goal conversions leave its rotation as
        // it is apart from normalizing.
        float4 PostQOfNode(const Human* human, int32_t node)
        {
            const Axes* axes = AxesOfNode(human, node);
            return axes != nullptr ? axes->m_PostQ : math::quatIdentity();
        }

        float4 Midpoint(const float4& a, const float4& b) { return (a + b) * 0.5f; }

        // The quaternion of the matrix with columns x, y and z, without square roots.
        float4 MatrixQuaternion(const float4& x, const float4& y, const float4& z)
        {
            const float m00 = x.x, m10 = x.y, m20 = x.z;
            const float m01 = y.x, m11 = y.y, m21 = y.z;
            const float m02 = z.x, m12 = z.y, m22 = z.z;
            float4 q;
            // The sign tests pick the component whose term is at least 1, so the vector normalized
            // at the end can't be close to zero. Each branch yields the quaternion times a common
            // factor: the identity matrix takes the first one and gives (0, 0, 0, 4), which
            // normalizes to (0, 0, 0, 1). The columns should form a rotation.
            if (m00 >= 0.0f)
            {
                if (m11 + m22 >= 0.0f)
                    q = float4(m21 - m12, m02 - m20, m10 - m01, 1.0f + m00 + m11 + m22);
                else
                    q = float4(1.0f + m00 - m11 - m22, m01 + m10, m02 + m20, m21 - m12);
            }
            else if (m11 - m22 >= 0.0f)
                q = float4(m01 + m10, 1.0f - m00 + m11 - m22, m12 + m21, m02 - m20);
            else
                q = float4(m02 + m20, m12 + m21, 1.0f - m00 - m11 + m22, m10 - m01);
            return math::normalize(q);
        }

        // New records for a counted array; false when there is no room.
        template<class T>
        bool AllocateArray(memory::Allocator& allocator, uint32_t count, uint32_t& storedCount, OffsetPtr<T>& data)
        {
            // An empty array counts as success and leaves the stored pointer and count as they
            // were.
            if (count == 0)
                return true;
            T* records = transfer::AllocateRecords<T>(allocator, count);
            if (records == nullptr)
                return false;
            // Pointer and count are stored only after the allocation succeeded, so a failure never
            // leaves a count without records.
            data = records;
            storedCount = count;
            return true;
        }

        // Moves a muscle value instead of copying it: the source becomes 0, and whatever the share
        // leaves out is dropped. Both indices must be real muscles, as -1 would write outside the
        // array. The sum is not clamped.
        void AddTo(float* dof, int32_t from, int32_t to, float share)
        {
            dof[to] += share * dof[from];
            dof[from] = 0.0f;
        }
    }

    // A bone out of range gets the row of bone 0. The reference stays valid for the rest of the
    // program.
    const AxesDescription& GetAxesDescription(int32_t bone)
    {
        // Built on the first call, so it doesn't depend on the order in which static objects of
        // different source files are initialized.
        static const BodyAxesTable table;
        return table.rows[bone >= 0 && bone < kBodyBoneCount ? bone : 0];
    }

    // Builds a human around a skeleton and pose that it refers to but does not take over:
    // DestroyHuman frees neither. Returns null if any of the allocations fails.
    Human* CreateHuman(Skeleton* skeleton, SkeletonPose* pose, uint32_t handleCount, uint32_t colliderCount, memory::Allocator& allocator)
    {
        void* memory = allocator.Allocate(sizeof(Human), 16);
        if (memory == nullptr)
            return nullptr;
        Human* human = new (memory) Human();
        human->m_Skeleton = skeleton;
        human->m_SkeletonPose = pose;
        if (!AllocateArray(allocator, handleCount, human->m_HandlesCount, human->m_Handles) ||
            !AllocateArray(allocator, colliderCount, human->m_ColliderCount, human->m_ColliderArray))
        {
            // Either array may have failed, so the shared cleanup releases the human together with
            // whatever it already holds.
            DestroyHuman(human, allocator);
            return nullptr;
        }
        return human;
    }

    void DestroyHuman(Human* human, memory::Allocator& allocator)
    {
        if (human == nullptr)
            return;
        // The arrays go first because their pointers are stored inside the human. Hands, skeleton
        // and pose are not released here and stay with the caller.
        allocator.Deallocate(human->m_ColliderArray.Get());
        allocator.Deallocate(human->m_Handles.Get());
        allocator.Deallocate(human);
    }

    // Passes the mass of each absent optional bone to a neighbour, so the total is unchanged.
    // Without this, HumanComputeMassCentre would skip that mass. A second run changes nothing, as
    // the emptied entries are 0.
    void HumanMergeMissingBoneMasses(Human* human)
    {
        // Order matters: the chest first gathers what it takes, then may pass it all on.
        static const int32_t kMerges[][2] = {
            { kNeck, kChest },
            { kLeftShoulder, kChest },
            { kRightShoulder, kChest },
            { kChest, kSpine },
            { kLeftToes, kLeftFoot },
            { kRightToes, kRightFoot },
        };
        float* mass = human->m_HumanBoneMass;
        for (const auto& merge : kMerges)
        {
            if (Present(human, merge[0]))
                continue;
            // With neck mass 1 and chest mass 5, both absent, the chest first becomes 6 and then
            // the spine gains 6.
            mass[merge[1]] += mass[merge[0]];
            mass[merge[0]] = 0.0f;
        }
    }

    // Takes the given global pose as the reference: stores root, scale and local pose, then
    // derives the axes of every present body bone. The upper arms and upper legs must be present
    // for the orientation.
    void HumanSetupFromPose(Human* human, const SkeletonPose* globalPose)
    {
        // Must come before the measurements: HumanComputeBodyOrientation multiplies by the inverse
        // of m_RootX.q, so a root from an earlier setup would leak into the new one.
        human->m_RootX = xform();
        float4 centre;
        float4 orientation;
        HumanComputeMassCentre(centre, human, globalPose);
        HumanComputeBodyOrientation(orientation, human, globalPose);
        human->m_RootX = xform(centre, orientation, float4(1.0f));
        // The scale is the height of the mass centre: a centre at y = 1.05 gives a scale of 1.05.
        human->m_Scale = centre.y;

        Skeleton* skeleton = human->m_Skeleton.Get();
        skeleton::SkeletonPoseGlobalToLocal(skeleton, globalPose, human->m_SkeletonPose.Get());
        for (int32_t bone = 0; bone < kBodyBoneCount; bone++)
        {
            if (!Present(human, bone))
                continue;
            int32_t child = -1;
            float scale = 1.0f;
            AxesChild(human, globalPose, bone, child, scale);
            // An absent child bone ends up as -1 here, the same as having no child.
            const int32_t childNode = child >= 0 ? NodeOf(human, child) : -1;
            // The body passes true for mirror on both sides, as the table rows already carry the
            // differences between left and right.
            skeleton::SetupAxes(skeleton, globalPose, GetAxesDescription(bone), NodeOf(human, bone), childNode, true, scale);
        }
    }

    // Assigns colliders to present bones and sizes them. Bone lengths are read from the axes, so
    // HumanSetupFromPose has to run first.
    void HumanSetupColliders(Human* human, const SkeletonPose* globalPose)
    {
        ColliderMeasures measures;
        // Both spans are plain distances in the given pose, and need both upper arms and both
        // upper legs present.
        measures.arms = math::length(PositionOf(human, globalPose, kRightUpperArm) - PositionOf(human, globalPose, kLeftUpperArm));
        measures.legs = math::length(PositionOf(human, globalPose, kRightUpperLeg) - PositionOf(human, globalPose, kLeftUpperLeg));
        // Numbers are handed out without gaps in bone order: if bones 0, 1 and 3 are the first
        // present ones, they get colliders 0, 1 and 2. A skipped bone keeps its old
        // m_ColliderIndex.
        uint32_t next = 0;
        for (int32_t bone = 0; bone < kBodyBoneCount; bone++)
        {
            // A human built with fewer colliders than present bones numbers only what it has.
            if (!Present(human, bone) || next >= human->m_ColliderCount)
                continue;
            human->m_ColliderIndex[bone] = static_cast<int32_t>(next);
            Axes axes;
            GetHumanBoneAxes(axes, human, bone);
            measures.length = axes.m_Length;
            ApplyColliderColliderRowOf(human->m_ColliderArray[next], kColliderRows[bone], measures);
            next++;
        }
    }

    // Copies the axes out, so the caller may change them freely. A bone out of range, an absent
    // bone and a node without axes all give default axes.
    void GetHumanBoneAxes(Axes& out, const Human* human, int32_t bone)
    {
        const int32_t node = bone >= 0 && bone < kBodyBoneCount ? NodeOf(human, bone) : -1;
        const Axes* axes = node >= 0 ? AxesOfNode(human, node) : nullptr;
        out = axes != nullptr ? *axes : Axes();
    }

    // Estimates where the mass of a body part sits, usually halfway to the next joint. The bone
    // must be present, and so must the neighbours its case reads without a check, such as the head
    // for the neck.
    void HumanBonePartCentre(float4& out, const Human* human, const SkeletonPose* globalPose, int32_t bone)
    {
        auto pos = [&](int32_t b) -> const float4& { return PositionOf(human, globalPose, b); };
        switch (bone)
        {
            case kHips: out = (pos(kLeftUpperLeg) + pos(kRightUpperLeg) + pos(kSpine)) * 0.33333334f; break;
            case kLeftUpperLeg: out = Midpoint(pos(kLeftUpperLeg), pos(kLeftLowerLeg)); break;
            case kRightUpperLeg: out = Midpoint(pos(kRightUpperLeg), pos(kRightLowerLeg)); break;
            case kLeftLowerLeg: out = Midpoint(pos(kLeftLowerLeg), pos(kLeftFoot)); break;
            case kRightLowerLeg: out = Midpoint(pos(kRightLowerLeg), pos(kRightFoot)); break;
            case kSpine:
                // Without a chest the spine stands for the whole trunk, so the centre moves
                // towards the upper arms. The weights add up to 0.1 + 2 * 0.45 = 1: a spine at y =
                // 1.0 with arms at 1.4 gives 1.36.
                out = Present(human, kChest) ? Midpoint(pos(kSpine), pos(kChest))
                                             : pos(kSpine) * 0.1f + (pos(kLeftUpperArm) + pos(kRightUpperArm)) * 0.45f;
                break;
            case kChest:
                // The four point average needs the neck and both shoulders; if one is absent, the
                // upper arms take their place.
                if (Present(human, kNeck) && Present(human, kLeftShoulder) && Present(human, kRightShoulder))
                    out = (pos(kChest) + pos(kNeck) + pos(kLeftShoulder) + pos(kRightShoulder)) * 0.25f;
                else
                    out = (pos(kChest) + pos(kLeftUpperArm) + pos(kRightUpperArm)) * 0.33333334f;
                break;
            case kNeck: out = Midpoint(pos(kNeck), pos(kHead)); break;
            case kLeftShoulder: out = Midpoint(pos(kLeftShoulder), pos(kLeftUpperArm)); break;
            case kRightShoulder: out = Midpoint(pos(kRightShoulder), pos(kRightUpperArm)); break;
            case kLeftUpperArm: out = Midpoint(pos(kLeftUpperArm), pos(kLeftLowerArm)); break;
            case kRightUpperArm: out = Midpoint(pos(kRightUpperArm), pos(kRightLowerArm)); break;
            case kLeftLowerArm: out = Midpoint(pos(kLeftLowerArm), pos(kLeftHand)); break;
            case kRightLowerArm: out = Midpoint(pos(kRightLowerArm), pos(kRightHand)); break;
            // The other bones, such as hands, feet and head, use their own position.
            default: out = pos(bone); break;
        }
    }

    // Averages the part centres weighted by bone mass. Masses needn't add up to 1: mass 1 at y = 1
    // and mass 3 at y = 2 give 7 / 4 = 1.75.
    void HumanComputeMassCentre(float4& out, const Human* human, const SkeletonPose* globalPose)
    {
        float4 sum(0.0f);
        float total = 0.0f;
        for (int32_t bone = 0; bone < kBodyBoneCount; bone++)
        {
            if (!Present(human, bone))
                continue;
            float4 centre;
            HumanBonePartCentre(centre, human, globalPose, bone);
            sum = sum + centre * human->m_HumanBoneMass[bone];
            total += human->m_HumanBoneMass[bone];
        }
        // The masses of the present bones must not add up to 0, as the sum is divided by them.
        out = sum * math::recip(float4(total));
    }

    // Derives the body's rotation from four joints, relative to the root stored at setup. For the
    // pose used in setup the result is therefore the identity.
    void HumanComputeBodyOrientation(float4& out, const Human* human, const SkeletonPose* globalPose)
    {
        const float4& leftLeg = PositionOf(human, globalPose, kLeftUpperLeg);
        const float4& rightLeg = PositionOf(human, globalPose, kRightUpperLeg);
        const float4& leftArm = PositionOf(human, globalPose, kLeftUpperArm);
        const float4& rightArm = PositionOf(human, globalPose, kRightUpperArm);
        // Adding the leg and arm directions averages the twist between hips and shoulders, with
        // the wider pair weighing more.
        const float4 right = math::normalize((rightLeg - leftLeg) + (rightArm - leftArm));
        const float4 up = math::normalize((leftArm + rightArm) * 0.5f - (leftLeg + rightLeg) * 0.5f);
        // Up is kept as measured and right is only a hint: z is perpendicular to both, and x is
        // rebuilt from up and z so that the axes are at right angles. Right along x and up along y
        // give z along z.
        const float4 z = math::cross(right, up);
        const float4 x = math::cross(up, z);
        out = math::normalize(math::quatMul(MatrixQuaternion(x, up, z), math::quatConj(human->m_RootX.q)));
    }

    // Moves the muscle values of absent bones to a neighbour, changing the pose in place. It
    // belongs before HumanMusclesToSkeletonPose, which skips absent bones and would lose those
    // values. A repeated call adds nothing, since the sources are 0 by then.
    void HumanRedistributeMissingBoneMuscles(const Human* human, HumanPose& pose)
    {
        float* dof = pose.m_DoFArray;
        if (!Present(human, kNeck))
        {
            // The head takes over the neck's three axes in full: neck 0.2 and head 0.3 on an axis
            // become 0.5 on the head.
            for (int32_t d = 0; d < 3; d++)
                AddTo(dof, MuscleFromBone(kNeck, d), MuscleFromBone(kHead, d), 1.0f);
        }
        if (!Present(human, kChest))
        {
            for (int32_t d = 0; d < 3; d++)
                AddTo(dof, MuscleFromBone(kChest, d), MuscleFromBone(kSpine, d), 1.0f);
        }
        // A missing shoulder's down-up and front-back go to the upper arm, scaled.
        const int32_t sides[2][2] = { { kLeftShoulder, kLeftUpperArm }, { kRightShoulder, kRightUpperArm } };
        for (const auto& side : sides)
        {
            if (Present(human, side[0]))
                continue;
            AddTo(dof, MuscleFromBone(side[0], 2), MuscleFromBone(side[1], 2), 0.15f);
            AddTo(dof, MuscleFromBone(side[0], 1), MuscleFromBone(side[1], 1), 0.28125f);
        }
    }

    // Gathers a bone's muscles into one value per axis and writes the local rotation of its node.
    // The axes must have been set up; an absent bone leaves the pose untouched.
    void HumanBoneMusclesToRotation(const Human* human, const HumanPose& pose, SkeletonPose* localPose, int32_t bone)
    {
        const int32_t node = NodeOf(human, bone);
        if (node == -1)
            return;
        float4 values(0.0f);
        for (int32_t d = 0; d < 3; d++)
        {
            const int32_t muscle = MuscleFromBone(bone, d);
            // An axis without a muscle stays at 0.
            values[d] = muscle >= 0 ? pose.m_DoFArray[muscle] : 0.0f;
        }
        skeleton::AxesToRotation(human->m_Skeleton.Get(), localPose, values, node);
    }

    // Applies the body muscles and then the fingers to a local pose. Nodes that belong to no human
    // bone keep what the pose already holds.
    void HumanMusclesToSkeletonPose(const Human* human, const HumanPose& pose, SkeletonPose* localPose)
    {
        // Starts at 1: the local rotation of bone 0 is not driven by muscles and stays as the
        // caller set it.
        for (int32_t bone = 1; bone < kBodyBoneCount; bone++)
            HumanBoneMusclesToRotation(human, pose, localPose, bone);
        // The flag and the pointer are both tested, as the hand's index array is read through the
        // pointer.
        if (human->m_HasLeftHand && !human->m_LeftHand.IsNull())
            hand::HandPoseToSkeleton(human->m_LeftHand->m_HandBoneIndex, human->m_Skeleton.Get(), pose.m_LeftHandPose.m_DoFArray, localPose);
        if (human->m_HasRightHand && !human->m_RightHand.IsNull())
            hand::HandPoseToSkeleton(human->m_RightHand->m_HandBoneIndex, human->m_Skeleton.Get(), pose.m_RightHandPose.m_DoFArray, localPose);
    }

    // Appends the joint's post rotation, which takes a node rotation into the goal's frame.
    // HumanBoneFromGoalRotation undoes it.
    void HumanGoalFrameRotation(float4& out, const Human* human, int32_t node, const float4& q)
    {
        out = math::normalize(math::quatMul(q, PostQOfNode(human, node)));
    }

    void HumanBoneFromGoalRotation(float4& out, const Human* human, int32_t node, const float4& q)
    {
        // The conjugate cancels the post rotation p: (q * p) * conj(p) = q for a unit p.
        // Normalizing keeps rounding errors from building up over repeated conversions.
        out = math::normalize(math::quatMul(q, math::quatConj(PostQOfNode(human, node))));
    }
}
}
