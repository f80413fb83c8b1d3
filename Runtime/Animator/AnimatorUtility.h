// Trades an animated character's transform hierarchy for speed and back: optimizing flattens it
// under the avatar root, detaches skinned meshes from their bones and destroys every transform
// nothing else needs; deoptimizing rebuilds it from the avatar's skeleton, paths and default pose.
#pragma once

namespace Duroz
{
    class GameObject;
}

namespace AnimatorUtility
{
    // exposedPaths: transforms to keep by the last component of each path.
    void OptimizeTransformHierarchy(Duroz::GameObject& gameObject, const char* const* exposedPaths, int count);
    void DeoptimizeTransformHierarchy(Duroz::GameObject& gameObject);
}
