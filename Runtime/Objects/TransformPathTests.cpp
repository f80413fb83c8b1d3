/*
 * Checks path and name look-up on small hierarchies, and the building of paths that lead back to a
 * transform. The tests set up named transforms and compare the returned pointers, with null for
 * paths that must fail. They cover relative steps, repeated names, the nesting limit, and the
 * global search with its active and tagged objects. Building and finding are also joined in a
 * round trip.
 */
#include <string>
#include "Tests/Support/GameObjectTestFixture.h"

namespace
{
    class TransformPathTest : public HierarchyTest
    {
    };

    // Joined(3, "n") gives "n/n/n", and a count of 0 gives an empty string.
    std::string Joined(int count, const char* segment)
    {
        std::string path;
        for (int i = 0; i < count; i++)
        {
            if (i > 0)
                path += "/";
            path += segment;
        }
        return path;
    }
}

TEST_F(TransformPathTest, FindWalksNamedChildrenAndParents)
{
    Transform* root = MakeTransform("root");
    Transform* a = MakeTransform("a", root);
    Transform* b = MakeTransform("b", root);
    Transform* c = MakeTransform("c", a);
    EXPECT_EQ(root, root->Find(""));
    EXPECT_EQ(a, root->Find("a"));
    EXPECT_EQ(c, root->Find("a/c"));
    EXPECT_EQ(a, root->Find("a/"));
    // Names are compared with case.
    EXPECT_EQ(nullptr, root->Find("A"));
    // A single name reaches direct children only; c lies one level further down.
    EXPECT_EQ(nullptr, root->Find("c"));
    EXPECT_EQ(nullptr, root->Find("a/c/d"));
    EXPECT_EQ(root, c->Find("../.."));
    EXPECT_EQ(a, c->Find(".."));
    EXPECT_EQ(b, c->Find("../../b"));
    EXPECT_EQ(nullptr, root->Find(".."));
    // The step above the root already fails, so the rest of the path is not tried.
    EXPECT_EQ(nullptr, root->Find("../a"));
    EXPECT_EQ(nullptr, root->Find(nullptr));
}

TEST_F(TransformPathTest, FindTriesEveryChildOfTheName)
{
    Transform* root = MakeTransform("root");
    // This first twin has no children, so the search has to come back from it and try the second.
    MakeTransform("twin", root);
    Transform* second = MakeTransform("twin", root);
    Transform* target = MakeTransform("target", second);
    EXPECT_EQ(target, root->Find("twin/target"));
}

TEST_F(TransformPathTest, FindGivesUpBeyond2000Levels)
{
    Transform* root = MakeTransform("root");
    Transform* level = root;
    std::vector<Transform*> levels;
    // 2001 levels give one real transform beyond the limit, so the null below is due to the
    // nesting and not to a missing child.
    for (int i = 0; i < 2001; i++)
    {
        // Parented without keeping the world pose, which would make the chain quadratic to build.
        Transform* child = MakeTransform("n");
        child->SetParent(level, 0);
        level = child;
        levels.push_back(level);
    }
    // levels[0] is one step below the root, so a path of 2000 names ends at levels[1999].
    EXPECT_EQ(levels[1999], root->Find(Joined(2000, "n").c_str()));
    EXPECT_EQ(nullptr, root->Find(Joined(2001, "n").c_str()));
    // The nesting count is back to zero afterwards.
    EXPECT_EQ(levels[0], root->Find("n"));
}

TEST_F(TransformPathTest, FindGameObjectByPathSearchesTheActiveGameObjects)
{
    Transform* root = MakeTransform("root");
    Transform* x = MakeTransform("x", root);
    // The inner call makes "Main" a root and the camera its child, which gives the two names that
    // "MainCamera" would run together.
    Transform* camera = MakeTransform("Camera", MakeTransform("Main"));
    EXPECT_EQ(root, Transform::FindGameObjectByPath("root"));
    EXPECT_EQ(x, Transform::FindGameObjectByPath("root/x"));
    EXPECT_EQ(x, Transform::FindGameObjectByPath("/root/x"));
    // A relative path may begin at an object that is not a root.
    EXPECT_EQ(x, Transform::FindGameObjectByPath("x"));
    // An absolute path accepts roots only.
    EXPECT_EQ(nullptr, Transform::FindGameObjectByPath("/x"));
    EXPECT_EQ(nullptr, Transform::FindGameObjectByPath("/"));
    EXPECT_EQ(nullptr, Transform::FindGameObjectByPath(""));
    // A name is a whole segment.
    EXPECT_EQ(nullptr, Transform::FindGameObjectByPath("MainCamera"));
    EXPECT_EQ(camera, Transform::FindGameObjectByPath("Main/Camera"));

    Transform* standalone = MakeTransform("standalone");
    EXPECT_EQ(standalone, Transform::FindGameObjectByPath("/standalone"));
    standalone->GetGameObject()->SetActive(false);
    EXPECT_EQ(nullptr, Transform::FindGameObjectByPath("standalone"));
    // The root is still active and matches the first segment, but the object at the end of the
    // path has to be active as well.
    x->GetGameObject()->SetActive(false);
    EXPECT_EQ(nullptr, Transform::FindGameObjectByPath("root/x"));

    // Tagged game objects are searched first.
    MakeTransform("twin");
    Transform* taggedTwin = MakeTransform("twin");
    // The tagged twin was made second, so being found first is due to its tag and not to the order
    // of creation.
    taggedTwin->GetGameObject()->SetTag(3);
    EXPECT_EQ(taggedTwin, Transform::FindGameObjectByPath("twin"));
}

TEST_F(TransformPathTest, FindTransformWithNameGoesDepthFirst)
{
    Transform* root = MakeTransform("root");
    Transform* a = MakeTransform("a", root);
    MakeTransform("b", root);
    Transform* deep = MakeTransform("b", a);
    EXPECT_EQ(root, root->FindTransformWithName("root"));
    // Both transforms named "b" would fit. The one below a comes first because a's subtree is
    // searched before the next child of the root.
    EXPECT_EQ(deep, root->FindTransformWithName("b"));
    EXPECT_EQ(nullptr, root->FindTransformWithName("B"));
}

TEST_F(TransformPathTest, PathsAreBuiltTopmostFirst)
{
    Transform* root = MakeTransform("root");
    Transform* child = MakeTransform("child", root);
    Transform* grandchild = MakeTransform("grandchild", child);
    // The old text must vanish, as the path is replaced and not appended to.
    core::string path("stale");
    grandchild->CalculateTransformPath(path, root);
    EXPECT_EQ("child/grandchild", path);
    grandchild->CalculateTransformPath(path, nullptr);
    // Without a root to stop at, the topmost name is part of the path.
    EXPECT_EQ("root/child/grandchild", path);
    root->CalculateTransformPath(path, root);
    // A transform relative to itself has no segments.
    EXPECT_EQ("", path);
    // The path of a grandchild relative to its grandparent finds it again.
    grandchild->CalculateTransformPath(path, root);
    EXPECT_EQ(grandchild, root->Find(path.c_str()));

    core::string appended;
    // The first name goes into an empty path and must not get a slash before it.
    Transform::AppendTransformPath(appended, "a");
    Transform::AppendTransformPath(appended, "b");
    EXPECT_EQ("a/b", appended);
}
