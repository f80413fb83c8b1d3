/*
 * Converts an animated character between a full transform tree and a flat one, in both directions.
 * Each entry point runs only when the animator has an avatar and its hierarchy flag shows the
 * opposite state, and flips that flag as its last step, so repeating a finished call does nothing.
 * Both work from the avatar root and treat the skinned renderers below it: flattening clears their
 * bones, and rebuilding looks them up again from the name hashes in the mesh.
 */
#include "Runtime/Animator/AnimatorUtility.h"

#include <cstring>
#include <vector>
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/vavizav/AvatarConstant.h"
#include "Runtime/Animator/vavizav/AvatarRoot.h"
#include "Runtime/Animator/vavizav/Skeleton.h"
#include "Runtime/Animator/vavizav/StringTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/DestroyObject.h"
#include "Runtime/Player/GameObjectUtility.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"

namespace AnimatorUtility
{
namespace
{
    const vavizav::skeleton::Skeleton* FullSkeleton(const Avatar* avatar)
    {
        const vavizav::animation::AvatarConstant* constant = avatar != nullptr ? avatar->GetAsset() : nullptr;
        return constant != nullptr && !constant->m_AvatarSkeleton.IsNull() ? constant->m_AvatarSkeleton.Get() : nullptr;
    }

    // The animator of the game object when it has an avatar and the wanted hierarchy state.
    Animator* AnimatorInState(Duroz::GameObject& gameObject, bool hasTransformHierarchy)
    {
        Animator* animator = gameObject.QueryComponent<Animator>();
        if (animator == nullptr || animator->GetAvatar() == nullptr || animator->GetHasTransformHierarchy() != hasTransformHierarchy)
            return nullptr;
        return animator;
    }

    // Null only when the animator has no game object or no Transform. Without a skeleton, or when
    // no root is found, the animator's own transform serves as the root.
    Transform* AvatarRootOf(Animator& animator)
    {
        Duroz::GameObject* gameObject = animator.GetGameObject();
        Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
        if (transform == nullptr)
            return nullptr;
        const Avatar* avatar = animator.GetAvatar();
        const vavizav::skeleton::Skeleton* skeleton = FullSkeleton(avatar);
        if (skeleton == nullptr)
            return transform;
        Transform* root = vavizav::binding::FindAvatarRoot(skeleton, avatar->GetAsset()->m_SkeletonNameIDArray.Get(), *transform,
                                                           animator.GetHasTransformHierarchy());
        return root != nullptr ? root : transform;
    }

    void SkinnedMeshRenderersUnder(Transform& root, dynamic_array<Duroz::Component*>& out)
    {
        if (Duroz::GameObject* gameObject = root.GetGameObject())
            GetComponentsOfClassInChildren(*gameObject, true, kClassID_SkinnedMeshRenderer, out);
    }

    // Moves the descendants of transform directly under avatarRoot with their world placement
    // kept: for A/B/C, starting at A, first B and then C become children of the root. It must not
    // be called on avatarRoot itself, whose child count would never fall.
    void Flatten(Transform& avatarRoot, Transform& transform)
    {
        while (transform.GetChildCount() > 0)
        {
            Transform* child = transform.GetChild(0);
            // Giving up on a refused move also ends the loop, since a child that stays put would
            // be fetched again without end.
            if (child == nullptr || !child->SetParent(&avatarRoot, kWorldPositionStays))
                return;
            Flatten(avatarRoot, *child);
        }
    }

    const char* LastComponent(const char* path)
    {
        const char* slash = std::strrchr(path, '/');
        return slash != nullptr ? slash + 1 : path;
    }

    // The path of the skeleton node whose identifier is the hash; null when none is.
    const core::string* PathOfHash(const vavizav::skeleton::Skeleton& skeleton, const std::vector<core::string>& paths, uint32_t hash)
    {
        const int32_t node = vavizav::skeleton::SkeletonFindNode(&skeleton, hash);
        return node != -1 ? &paths[node] : nullptr;
    }

    Transform* FindByHash(Transform& avatarRoot, const vavizav::skeleton::Skeleton& skeleton, const std::vector<core::string>& paths, uint32_t hash)
    {
        const core::string* path = PathOfHash(skeleton, paths, hash);
        return path != nullptr ? avatarRoot.Find(path->c_str()) : nullptr;
    }
}
}

void AnimatorUtility::OptimizeTransformHierarchy(Duroz::GameObject& gameObject, const char* const* exposedPaths, int count)
{
    Animator* animator = AnimatorInState(gameObject, true);
    Transform* avatarRoot = animator != nullptr ? AvatarRootOf(*animator) : nullptr;
    Transform* own = gameObject.QueryComponent<Transform>();
    if (avatarRoot == nullptr || own == nullptr)
        return;

    dynamic_array<Duroz::Component*> renderers(kMemTempAlloc);
    SkinnedMeshRenderersUnder(*avatarRoot, renderers);
    for (Duroz::Component* component : renderers)
    {
        SkinnedMeshRenderer& renderer = static_cast<SkinnedMeshRenderer&>(*component);
        Transform* rendererTransform = renderer.GetGameObject() != nullptr ? renderer.GetGameObject()->QueryComponent<Transform>() : nullptr;
        // The mesh object takes over its root bone's world placement before the link is cut, since
        // the bone may be destroyed further down.
        if (Transform* rootBone = renderer.GetRootBone().Resolve())
            if (rendererTransform != nullptr)
                rendererTransform->SetPositionAndRotation(rootBone->GetPosition(), rootBone->GetRotation());
        renderer.SetRootBone(PPtr<Transform>());
        renderer.SetBones(dynamic_array<PPtr<Transform>>(kMemTempAlloc));
    }

    // The children are listed first because Flatten adds new ones to the avatar root while this
    // work goes on.
    std::vector<Transform*> children;
    for (int i = 0; i < avatarRoot->GetChildCount(); i++)
        if (Transform* child = avatarRoot->GetChild(i))
            children.push_back(child);
    for (Transform* child : children)
        Flatten(*avatarRoot, *child);

    dynamic_array<Transform*> transforms(kMemTempAlloc);
    vavizav::binding::CollectTransforms(*own, transforms);
    std::vector<bool> stays(transforms.size(), false);
    for (size_t i = 0; i < transforms.size(); i++)
    {
        const Duroz::GameObject* owner = transforms[i]->GetGameObject();
        // A game object has its Transform as one component, so a count above one means something
        // else is attached and the object must survive.
        stays[i] = owner != nullptr && owner->GetComponentCount() > 1;
    }
    for (int e = 0; e < count; e++)
    {
        if (exposedPaths[e] == nullptr)
            continue;
        // The bones are flat by now, so just the last part of the path can still match. A name
        // that isn't found marks nothing.
        Transform* exposed = own->Find(LastComponent(exposedPaths[e]));
        for (size_t i = 0; i < transforms.size() && exposed != nullptr; i++)
            if (transforms[i] == exposed)
                stays[i] = true;
    }
    // Marks the parents of survivors up the tree. The backward walk passes a mark on: with root,
    // middle and leaf at 0, 1 and 2, a kept leaf marks 1, which then marks 0. This relies on
    // parents standing before their children in the list.
    for (size_t i = transforms.size(); i-- > 0;)
    {
        if (!stays[i])
            continue;
        Transform* parent = transforms[i]->GetParent();
        for (size_t k = 0; k < i && parent != nullptr; k++)
            if (transforms[k] == parent)
                stays[k] = true;
    }
    // Children go before their parents, so no entry still to be visited has already been destroyed
    // along with its parent.
    for (size_t i = transforms.size(); i-- > 0;)
        if (!stays[i])
            DestroyObjectImmediate(transforms[i]->GetGameObject());

    animator->SetHasTransformHierarchy(false);
}

void AnimatorUtility::DeoptimizeTransformHierarchy(Duroz::GameObject& gameObject)
{
    Animator* animator = AnimatorInState(gameObject, false);
    Transform* avatarRoot = animator != nullptr ? AvatarRootOf(*animator) : nullptr;
    const Avatar* avatar = animator != nullptr ? animator->GetAvatar() : nullptr;
    const vavizav::skeleton::Skeleton* skeleton = FullSkeleton(avatar);
    if (avatarRoot == nullptr || skeleton == nullptr)
        return;
    const vavizav::animation::AvatarConstant& constant = *avatar->GetAsset();

    std::vector<core::string> paths(skeleton->m_Count);
    for (uint32_t i = 0; i < skeleton->m_Count; i++)
        paths[i] = vavizav::FindName(avatar->GetTOS(), skeleton->m_ID[i]);

    const vavizav::skeleton::SkeletonPose* defaultPose = constant.m_DefaultPose.IsNull() ? nullptr : constant.m_DefaultPose.Get();
    // Node 0 gets no transform here. A parent must come before its children in the skeleton,
    // because it is looked up by path among the transforms already placed.
    for (uint32_t i = 1; i < skeleton->m_Count; i++)
    {
        const core::string& path = paths[i];
        const char* name = LastComponent(path.c_str());
        // A transform that survived the flattening is found by name and used again, which keeps
        // its other components and references to it.
        Transform* transform = avatarRoot->FindTransformWithName(name);
        if (transform == nullptr)
            transform = CreateGameObject(name, "Transform", nullptr).QueryComponent<Transform>();
        if (transform == nullptr)
            continue;
        const size_t slash = path.rfind('/');
        // Hips/Spine is put under what Hips finds, while Hips, having no slash, goes under the
        // avatar root, as does a node whose parent path isn't found.
        Transform* parent = slash == core::string::npos ? avatarRoot : avatarRoot->Find(path.substr(0, slash).c_str());
        transform->SetParent(parent != nullptr ? parent : avatarRoot, kWorldPositionStays);
        // The pose overwrites the local values that the world-preserving move has just worked out;
        // a node beyond the pose's count keeps them.
        if (defaultPose != nullptr && i < defaultPose->m_Count)
        {
            const vavizav::math::xform& x = defaultPose->m_X[i];
            transform->SetLocalTRS(Vector3f(x.t.x, x.t.y, x.t.z), Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w), Vector3f(x.s.x, x.s.y, x.s.z));
            transform->RecalculateTransformType();
        }
    }

    dynamic_array<Duroz::Component*> renderers(kMemTempAlloc);
    SkinnedMeshRenderersUnder(*avatarRoot, renderers);
    for (Duroz::Component* component : renderers)
    {
        SkinnedMeshRenderer& renderer = static_cast<SkinnedMeshRenderer&>(*component);
        Mesh* mesh = renderer.GetMesh();
        if (mesh == nullptr)
            continue;
        Transform* rendererTransform = renderer.GetGameObject() != nullptr ? renderer.GetGameObject()->QueryComponent<Transform>() : nullptr;
        Transform* rootBone = mesh->GetRootBoneNameHash() != 0 ? FindByHash(*avatarRoot, *skeleton, paths, mesh->GetRootBoneNameHash()) : nullptr;
        if (rootBone != rendererTransform)
            renderer.SetRootBone(PPtr<Transform>(rootBone));
        const dynamic_array<uint32_t>& hashes = mesh->GetBoneNameHashes();
        dynamic_array<PPtr<Transform>> bones(kMemTempAlloc);
        bones.resize_initialized(hashes.size());
        // Bones keep the order and number of the mesh's hashes, with a null entry for one that
        // can't be found, so a bone's index still agrees with its hash.
        for (size_t b = 0; b < hashes.size(); b++)
            bones[b] = PPtr<Transform>(FindByHash(*avatarRoot, *skeleton, paths, hashes[b]));
        renderer.SetBones(bones);
    }

    animator->SetHasTransformHierarchy(true);
}
