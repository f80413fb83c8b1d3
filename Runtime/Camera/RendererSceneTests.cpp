/*
 * Drives a renderer scene by hand, without a camera or the player loop: renderers join through the
 * fixture, visible lists are written out as handles, and results are read from the nodes and from
 * counters on the test renderers. Expected handles follow from the order of the additions, since a
 * fresh scene counts up from 0. Where a test locks the scene, it has to bring the lock count back
 * to zero before pending removals can go through.
 */
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include "Runtime/Camera/RendererScene.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestBaseRenderer.h"

namespace
{
    class RendererSceneNodesTest : public ::testing::Test
    {
    protected:
        TestBaseRenderer& Add()
        {
            // The scene keeps raw pointers, so each renderer has its own allocation: when the
            // vector grows, the unique_ptrs move but the renderers do not, and references returned
            // earlier stay valid.
            m_Renderers.push_back(std::make_unique<TestBaseRenderer>());
            TestBaseRenderer& renderer = *m_Renderers.back();
            renderer.handle = m_Scene.AddRenderer(&renderer);
            return renderer;
        }

        // One frame: the player loop's end of visibility, then the cameras' visible lists.
        void Frame(const std::vector<std::vector<int>>& cameras)
        {
            m_Scene.EndFrameVisibility();
            for (const std::vector<int>& visible : cameras)
                m_Scene.UpdateVisibility(nullptr, 0, visible.data(), (int)visible.size());
        }

        // Declared before the renderers and so destroyed after them: the scene still exists while
        // they are torn down.
        RendererScene m_Scene;
        std::vector<std::unique_ptr<TestBaseRenderer>> m_Renderers;
    };
}

TEST_F(RendererSceneNodesTest, RemovingAMiddleNodeMovesTheLastIntoItsSlot)
{
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(i, Add().handle);
    TestBaseRenderer& last = *m_Renderers[4];
    // A layer set on the last node shows that the whole record moves into the freed slot, not just
    // the renderer pointer.
    m_Scene.SetNodeLayer(4, 9);
    EXPECT_EQ(m_Renderers[3].get(), m_Scene.RemoveRenderer(3));
    EXPECT_EQ(4, m_Scene.GetNodeCount());
    EXPECT_EQ(3, last.handle);
    EXPECT_EQ(&last, m_Scene.GetNode(3).renderer);
    EXPECT_EQ(9, m_Scene.GetNode(3).layer);

    // Removing the last node moves nothing.
    EXPECT_EQ(&last, m_Scene.RemoveRenderer(3));
    EXPECT_EQ(3, m_Scene.GetNodeCount());
    EXPECT_EQ(m_Renderers[2].get(), m_Scene.GetNode(2).renderer);
}

TEST_F(RendererSceneNodesTest, HandlesOutsideTheNodesAreInvalid)
{
    for (int i = 0; i < 5; i++)
        Add();
    // With nodes 0 to 4, handle 5 is the first one past the end.
    for (int handle : { 5, -1, 100 })
    {
        LogEntryCapture log;
        EXPECT_EQ(nullptr, m_Scene.RemoveRenderer(handle)) << handle;
        EXPECT_EQ(1, log.Count("Invalid SceneHandle")) << handle;
    }
    EXPECT_EQ(5, m_Scene.GetNodeCount());
}

TEST_F(RendererSceneNodesTest, LockedSceneRefusesAdditionsAndDefersRemovals)
{
    TestBaseRenderer& a = Add();
    TestBaseRenderer& b = Add();
    Add();
    m_Scene.Lock(true);
    m_Scene.Lock(true);
    TestBaseRenderer late;
    EXPECT_EQ(-1, m_Scene.AddRenderer(&late));
    EXPECT_EQ(&a, m_Scene.RemoveRenderer(a.handle));
    EXPECT_EQ(&b, m_Scene.RemoveRenderer(b.handle));
    EXPECT_EQ(3, m_Scene.GetNodeCount()) << "removals wait";
    EXPECT_TRUE(m_Scene.IsNodePendingRemoval(0));
    EXPECT_EQ(nullptr, m_Scene.GetNode(0).renderer) << "a pending node no longer reaches its renderer";
    m_Scene.Lock(false);
    EXPECT_TRUE(m_Scene.IsLocked()) << "locks count";
    m_Scene.ProcessPendingRemovals();
    EXPECT_EQ(3, m_Scene.GetNodeCount());
    m_Scene.Lock(false);
    m_Scene.ProcessPendingRemovals();
    // Highest handle first: node 1 goes and node 2 moves into its slot, then node 0 goes and the
    // same renderer moves from 1 to 0.
    ASSERT_EQ(1, m_Scene.GetNodeCount());
    EXPECT_EQ(m_Renderers[2].get(), m_Scene.GetNode(0).renderer);
    EXPECT_EQ(0, m_Renderers[2]->handle);
    EXPECT_EQ(1, m_Scene.AddRenderer(&late)) << "additions work again";
    // This renderer is a local that dies before the fixture's scene, so the scene must let go of
    // its pointer here.
    m_Scene.RemoveRenderer(1);
}

TEST_F(RendererSceneNodesTest, VisibilityMessagesFollowTheFrames)
{
    TestBaseRenderer& seen = Add();
    // Frame N: two cameras see it, one became-visible.
    Frame({ { 0 }, { 0 } });
    // The second camera's list finds the message already sent.
    EXPECT_EQ(1, seen.becameVisible);
    EXPECT_TRUE(seen.IsVisibleInScene());
    // Frame N + 1: no camera sees it; nothing yet.
    Frame({ {} });
    EXPECT_EQ(0, seen.becameInvisible);
    // Start of frame N + 2: became-invisible.
    m_Scene.EndFrameVisibility();
    EXPECT_EQ(1, seen.becameInvisible);
    EXPECT_FALSE(seen.IsVisibleInScene());
    m_Scene.EndFrameVisibility();
    EXPECT_EQ(1, seen.becameInvisible) << "once";

    // Seen in consecutive frames: still one became-visible.
    Frame({ { 0 } });
    Frame({ { 0 } });
    Frame({ { 0 } });
    // One message from frame N and one from the first of these three frames, because becoming
    // invisible in between made the renderer due for a new one.
    EXPECT_EQ(2, seen.becameVisible);
    EXPECT_EQ(1, seen.becameInvisible);
}

TEST_F(RendererSceneNodesTest, ARendererRemovedByABecameVisibleHookIsSkippedAndRemovedAfterTheWalk)
{
    TestBaseRenderer& first = Add();
    TestBaseRenderer& second = Add();
    Add();
    first.onBecameVisible = [&]() {
        EXPECT_TRUE(m_Scene.IsLocked());
        // The list being walked holds plain handles. Removing node 1 at once would move node 2
        // into its slot and leave the list's entry 2 past the end; deferring keeps the handles
        // steady until the walk is over.
        m_Scene.RemoveRenderer(second.handle);
        // As the renderer's destructor does.
        m_Renderers[1].reset();
    };
    const std::vector<int> all = { 0, 1, 2 };
    m_Scene.UpdateVisibility(nullptr, 0, all.data(), 3);
    EXPECT_EQ(1, first.becameVisible);
    EXPECT_EQ(1, m_Renderers[2]->becameVisible);
    EXPECT_TRUE(m_Scene.IsNodePendingRemoval(1));
    m_Scene.ProcessPendingRemovals();
    EXPECT_EQ(2, m_Scene.GetNodeCount());
    EXPECT_EQ(1, m_Renderers[2]->handle);
    // The walks of the next frame reach only live renderers.
    m_Scene.EndFrameVisibility();
    // The first call still finds the renderers seen in the frame just ended; the second finds them
    // unseen for a frame and sends became-invisible.
    m_Scene.EndFrameVisibility();
    EXPECT_EQ(1, first.becameInvisible);
}

TEST_F(RendererSceneNodesTest, DirtyBoundsRefreshOncePerMarkAndSkipPendingNodes)
{
    TestBaseRenderer& a = Add();
    TestBaseRenderer& b = Add();
    const int before = a.updates;
    a.box = AABB(Vector3f(7, 0, 0), Vector3f(1, 1, 1));
    a.MarkDirty();
    m_Scene.SetDirty(a.handle);
    m_Scene.SetDirty(a.handle);
    EXPECT_EQ(1u, m_Scene.GetDirtyNodes().size());
    b.MarkDirty();
    const int bBefore = b.updates;
    m_Scene.SetDirty(b.handle);
    m_Scene.Lock(true);
    // The handle is already in the dirty queue, so the refresh meets a node whose renderer pointer
    // has been cleared and has to pass over it.
    m_Scene.RemoveRenderer(b.handle);
    m_Scene.Lock(false);
    m_Scene.UpdateDirtyBounds();
    EXPECT_EQ(before + 1, a.updates);
    EXPECT_EQ(bBefore, b.updates) << "a pending node is not refreshed";
    EXPECT_FLOAT_EQ(7.0f, m_Scene.GetBounds(a.handle).m_Center.x);
    EXPECT_FALSE(m_Scene.IsNodeDirty(a.handle));
    EXPECT_TRUE(m_Scene.GetDirtyNodes().empty());
    m_Scene.ProcessPendingRemovals();
}
