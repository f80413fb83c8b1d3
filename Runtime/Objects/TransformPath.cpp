// Transform: look-up by path and name, and the path of a transform below a root.
#include "Runtime/Objects/Transform.h"
#include <cstring>
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Objects/GameObject.h"

namespace
{
    using GameObject = Duroz::GameObject;

    // One nested call handles one segment, so a path of 2000 names still resolves and the next
    // name gets null.
    const int kMaxFindNesting = 2000;
    // Nested Find calls, process-wide: bounds the recursion of hostile paths.
    int gFindNesting = 0;
}

// Gives null for a null path, a path that leads nowhere, or one nested too deeply. FindInternal
// comes back here for the rest of a path, so each further segment is counted.
Transform* Transform::Find(const char* path)
{
    if (path == nullptr || gFindNesting >= kMaxFindNesting)
        return nullptr;
    gFindNesting++;
    Transform* result = FindInternal(path);
    // Has to follow every return of FindInternal. A missed decrement would lower the limit for
    // later searches for good.
    gFindNesting--;
    return result;
}

Transform* Transform::FindInternal(const char* path)
{
    // Ends the recursion: nothing is left to match. It is also why "a/" finds the same transform
    // as "a".
    if (*path == '\0')
        return this;
    const char* slash = std::strchr(path, '/');
    const size_t length = slash != nullptr ? (size_t)(slash - path) : std::strlen(path);
    // Testing the length as well keeps names that merely begin with two dots out of this branch.
    if (length == 2 && path[0] == '.' && path[1] == '.')
    {
        Transform* parent = GetParent();
        // Above a root there is nothing, so the result is null whether or not more path follows.
        if (slash == nullptr || parent == nullptr)
            return parent;
        return parent->Find(slash + 1);
    }
    // A leading slash leaves this transform's children aside and searches from the roots.
    if (path[0] == '/')
        return FindGameObjectByPath(path);

    for (int i = 0; i < GetChildCount(); i++)
    {
        Transform* child = GetChild(i);
        GameObject* gameObject = child != nullptr ? child->GetGameObject() : nullptr;
        if (gameObject == nullptr)
            continue;
        const char* name = gameObject->GetName();
        // The lengths are compared first because strncmp alone would accept "a" for a child named
        // "ab".
        if (std::strlen(name) != length || std::strncmp(name, path, length) != 0)
            continue;
        if (slash == nullptr)
            return child;
        Transform* found = child->Find(slash + 1);
        // A dead end below one child does not end the search, since a later sibling may have the
        // same name.
        if (found != nullptr)
            return found;
    }
    return nullptr;
}

// Matches the first segment against the active game objects, tagged ones first, and hands the rest
// to Find. A relative path may start at any of them, an absolute one only at a root.
Transform* Transform::FindGameObjectByPath(const char* path)
{
    if (path == nullptr)
        return nullptr;
    const bool absolute = *path == '/';
    if (absolute)
        path++;
    // Both "" and "/" end here, as no name is left to look for.
    if (*path == '\0')
        return nullptr;

    const Duroz::ActiveGameObjectLists lists = Duroz::GetActiveGameObjectLists();
    Duroz::GameObjectListNode* const heads[2] = { lists.tagged, lists.untagged };
    for (Duroz::GameObjectListNode* head : heads)
    {
        if (head == nullptr)
            continue;
        // The list is a ring whose head carries no game object, so the walk starts behind the head
        // and stops on reaching it again.
        for (Duroz::GameObjectListNode* node = head->next; node != head; node = node->next)
        {
            GameObject* gameObject = node->owner;
            const char* name = gameObject->GetName();
            // path[length] is read only after strncmp has matched that many characters, so it lies
            // at most on the terminating zero.
            const size_t length = std::strlen(name);
            // The name must be a whole segment: "Main" does not stand for "MainCamera".
            if (std::strncmp(name, path, length) != 0 || (path[length] != '\0' && path[length] != '/'))
                continue;
            const char* rest = path + length;
            if (*rest == '/')
                rest++;
            Transform* transform = gameObject->QueryComponentExact<Transform>();
            if (transform == nullptr || (absolute && transform->GetParent() != nullptr))
                continue;
            Transform* found = *rest == '\0' ? transform : transform->Find(rest);
            GameObject* foundGameObject = found != nullptr ? found->GetGameObject() : nullptr;
            // The lists cover only the start of the path; an object reached through Find may be
            // inactive. In that case the search goes on with the next start.
            if (foundGameObject != nullptr && foundGameObject->IsActive())
                return found;
        }
    }
    return nullptr;
}

// Tests this transform before its children and finishes one child's subtree before the next. A
// deep match under the first child therefore wins over a direct second child.
Transform* Transform::FindTransformWithName(const char* name)
{
    GameObject* gameObject = GetGameObject();
    if (gameObject != nullptr && std::strcmp(gameObject->GetName(), name) == 0)
        return this;
    for (int i = 0; i < GetChildCount(); i++)
    {
        Transform* child = GetChild(i);
        Transform* found = child != nullptr ? child->FindTransformWithName(name) : nullptr;
        if (found != nullptr)
            return found;
    }
    return nullptr;
}

// Names are gathered from the bottom up and joined in reverse. The root's own name is left out, so
// the result suits root->Find. A null root, or one that is not an ancestor, gives the path from
// the top.
void Transform::CalculateTransformPath(core::string& path, const Transform* root) const
{
    dynamic_array<const char*> names(kMemTempAlloc);
    for (const Transform* level = this; level != nullptr && level != root; level = level->GetParent())
    {
        const GameObject* gameObject = level->GetGameObject();
        names.push_back(gameObject != nullptr ? gameObject->GetName() : "");
    }
    path.clear();
    // The signed index lets the loop end at -1 and skip an empty list, which happens when this
    // transform is the root.
    for (int i = (int)names.size() - 1; i >= 0; i--)
    {
        path += names[i];
        if (i > 0)
            path += "/";
    }
}

void Transform::AppendTransformPath(core::string& path, const char* name)
{
    // No separator goes before the first name, as a leading slash would make the path absolute.
    if (!path.empty())
        path += "/";
    path += name;
}
