// Where an avatar meets a live transform hierarchy: the incremental path hash of its nodes and
// the search for the transform that stands for its root node.
#pragma once

#include <cstdint>
#include "Runtime/Core/Utility/dynamic_array.h"

class Transform;

namespace vavizav
{
namespace skeleton
{
    struct Skeleton;
}

namespace binding
{
    // The running hash state of a child path: the parent's state, then "/" unless the parent is
    // the empty path, then the name. A node's path hash is the complement of the final state.
    uint32_t AppendPathHash(uint32_t parentState, const char* name);
    // Tries the children from index first on, wrapping around; the child whose path hash is
    // wanted, with its running state, or null.
    Transform* FindChildByPathHash(const Transform& parent, uint32_t parentState, uint32_t wanted, uint32_t& childState, int first);
    // Skeleton nodes below node found under the transform that stands for it, by path.
    int CountPathMatches(const Transform& transform, const skeleton::Skeleton* skeleton, uint32_t node, uint32_t state);
    // (direct child, node) pairs whose name hash is the node's entry of names.
    int CountNameMatches(const Transform& transform, const skeleton::Skeleton* skeleton, const uint32_t* names);
    // The transform, then each child subtree in child order.
    void CollectTransforms(Transform& transform, dynamic_array<Transform*>& list);
    // The transform of start's subtree that best matches the skeleton: by paths below it when
    // the full hierarchy exists, by its direct children's names when only exposed transforms
    // remain. The first of equal scores wins; null when nothing matches.
    Transform* FindAvatarRoot(const skeleton::Skeleton* skeleton, const uint32_t* names, Transform& start, bool hasTransformHierarchy);
}
}
