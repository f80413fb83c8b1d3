/*
 * Scores transforms of a live hierarchy against a skeleton by comparing CRC-32 hashes, without
 * building path strings. FindAvatarRoot lists the subtree, scores candidates in list order with
 * CountPathMatches or CountNameMatches, and keeps the best. The path count walks skeleton and
 * transforms together: FindChildByPathHash picks the child for a node and hands back its
 * unfinished state, from which the next level hashes on.
 */
#include "Runtime/Animator/vavizav/AvatarRoot.h"

#include <cstring>
#include "Runtime/Animator/vavizav/Allocator.h"
#include "Runtime/Animator/vavizav/Skeleton.h"
#include "Runtime/Core/Web/CRC32.h"
#include "Runtime/Objects/Transform.h"

namespace vavizav
{
namespace binding
{
    namespace
    {
        uint32_t NameHash(const char* name) { return CRC32Finish(CRC32(CRC32Init(), name, std::strlen(name))); }
    }

    uint32_t AppendPathHash(uint32_t parentState, const char* name)
    {
        uint32_t state = parentState;
        // The initial state marks the empty path, so a first-level child hashes as "Hips" and a
        // deeper one as "Hips/Spine".
        if (state != CRC32Init())
            state = CRC32(state, "/", 1);
        return CRC32(state, name, std::strlen(name));
    }

    Transform* FindChildByPathHash(const Transform& parent, uint32_t parentState, uint32_t wanted, uint32_t& childState, int first)
    {
        const int count = parent.GetChildCount();
        for (int k = 0; k < count; k++)
        {
            // With first = 2 and three children the order is 2, 0, 1. A childless parent does not
            // get here, so the remainder has no zero divisor.
            Transform* child = parent.GetChild((first + k) % count);
            if (child == nullptr)
                continue;
            const uint32_t state = AppendPathHash(parentState, child->GetName());
            if (CRC32Finish(state) == wanted)
            {
                childState = state;
                return child;
            }
        }
        return nullptr;
    }

    int CountPathMatches(const Transform& transform, const skeleton::Skeleton* skeleton, uint32_t node, uint32_t state)
    {
        if (node >= skeleton->m_Count)
            return 0;
        int sum = 0, hint = 0;
        // Starting at node relies on children being stored after their parent. A node without a
        // match is not descended into, so its whole subtree counts 0.
        for (uint32_t j = node; j < skeleton->m_Count; j++)
        {
            if (skeleton->m_Node[j].m_ParentId != int32_t(node))
                continue;
            uint32_t childState;
            const Transform* child = FindChildByPathHash(transform, state, skeleton->m_ID[j], childState, hint);
            if (child != nullptr)
            {
                sum += 1 + CountPathMatches(*child, skeleton, j, childState);
                // Children in skeleton order are then found at the first try.
                hint++;
            }
        }
        return sum;
    }

    int CountNameMatches(const Transform& transform, const skeleton::Skeleton* skeleton, const uint32_t* names)
    {
        int sum = 0;
        for (int c = 0; c < transform.GetChildCount(); c++)
        {
            const Transform* child = transform.GetChild(c);
            if (child == nullptr)
                continue;
            const uint32_t hash = NameHash(child->GetName());
            for (uint32_t i = 0; i < skeleton->m_Count; i++)
                sum += hash == names[i] ? 1 : 0;
        }
        return sum;
    }

    void CollectTransforms(Transform& transform, dynamic_array<Transform*>& list)
    {
        list.push_back(&transform);
        for (int c = 0; c < transform.GetChildCount(); c++)
        {
            if (Transform* child = transform.GetChild(c))
                CollectTransforms(*child, list);
        }
    }

    Transform* FindAvatarRoot(const skeleton::Skeleton* skeleton, const uint32_t* names, Transform& start, bool hasTransformHierarchy)
    {
        if (skeleton == nullptr || (!hasTransformHierarchy && names == nullptr))
            return nullptr;
        dynamic_array<Transform*> list(memory::kVavizavMemoryLabel);
        list.reserve(size_t(skeleton->m_Count) * 2);
        CollectTransforms(start, list);
        int best = 0;
        Transform* result = nullptr;
        const size_t n = list.size();
        for (size_t i = 0; i < n; i++)
        {
            const int score = hasTransformHierarchy ? CountPathMatches(*list[i], skeleton, 0, CRC32Init())
                                                    : CountNameMatches(*list[i], skeleton, names);
            if (score > best)
            {
                best = score;
                result = list[i];
            }
            // A parent is listed before its subtree, so a later candidate has at most n - i - 2
            // transforms below it. With 9 listed and a best of 3, the scan stops after i = 5.
            if (size_t(best) >= n - i - 1)
                break;
        }
        return result;
    }
}
}
