// The motion components, the drag mover, the scroll camera and drag and drop, hosted, on the
// fake clock (frames of 20 ms), through the interaction probe's commands
// (Tests/Managed/UI/InteractionProbe.cs); pointers are set as the UI camera sets them.
#include <gtest/gtest.h>
#include "Runtime/Player/Settings/InputManager.h"
#include "Tests/Support/UIToolkitTestFixture.h"

namespace
{
    // A 320 x 480 screen, an orthographic camera "View" at z -10 showing one unit per pixel
    // around the origin, and the update manager.
    class UIMotionTest : public UIToolkitTest
    {
    protected:
        void SetUp() override
        {
            UIToolkitTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            m_SavedWidth = GetScreenManager().GetWidth();
            m_SavedHeight = GetScreenManager().GetHeight();
            SetRenderingSize(320, 480);
            m_Input = Make<InputManager>();
            SetManagerPtrInContext(ManagerContext::kInputManager, m_Input);
            Probe("InteractionProbe", "Make");
            Run("object View\ncamera View\nupdate-manager");
        }
        void TearDown() override
        {
            SetManagerPtrInContext(ManagerContext::kInputManager, nullptr);
            UIToolkitTest::TearDown();
            SetRenderingSize(m_SavedWidth, m_SavedHeight);
        }
        std::string Run(const std::string& script) { return ProbeText("InteractionProbe", "Run", { String(script) }); }
        void Frames(int count)
        {
            for (int i = 0; i < count; i++)
                FrameAfter(0.02);
        }
        InputManager* m_Input = nullptr;
        int m_SavedWidth = 0;
        int m_SavedHeight = 0;
    };
}

TEST_F(UIMotionTest, FollowersTrailTheirParent)
{
    Run("object Alone\nmove Alone 5,5,0\nadd Alone UIFollowParentPosition");
    Run("object Parent\nobject Follower Parent\nmove Follower 0,10,0\nadd Follower UIFollowParentPosition\n"
        "set Follower UIFollowParentPosition followRate 10,0,10");
    Frames(1);
    Run("move Parent 100,100,0");
    Frames(1);
    // A 20 ms step at rate 10: a fifth of the way in x; y stays.
    EXPECT_EQ("(20,10,0)\n(5,5,0)\n", Run("world Follower\nworld Alone"));
    Frames(100);
    EXPECT_EQ("(100,10,0)\n(5,5,0)\n", Run("world Follower\nworld Alone"));

    // The late list stops at time scale 0, the real-time list goes on.
    Run("object Other\nobject Real Other\nadd Real UIFollowParentPosition\nset Real UIFollowParentPosition realTime on\n"
        "object Late Other\nadd Late UIFollowParentPosition");
    Frames(1);
    Run("time-scale 0\nmove Other 50,0,0");
    Frames(3);
    const std::string moved = Run("world Real\nworld Late");
    Run("time-scale 1");
    EXPECT_NE("(0,0,0)", moved.substr(0, moved.find('\n')));
    EXPECT_EQ("(0,0,0)\n", moved.substr(moved.find('\n') + 1));

    Run("object Turning\nobject Trailer Turning\nadd Trailer UIFollowParentRotation");
    Frames(1);
    Run("turn Turning 0,90,0");
    Frames(1);
    // Slerp a fifth of the way: 18 degrees about y.
    EXPECT_EQ("(0,18,0)\n", Run("world-euler Trailer"));
}

TEST_F(UIMotionTest, LookAtParallaxAndSpinTurnAsTheyShould)
{
    // A target within 0.001 leaves the rotation alone.
    Run("object Eye\nobject Near\nmove Near 0,0,0.0005\nadd Eye UISmoothLookAt\nset Eye UISmoothLookAt lookTarget Near\nturn Eye 0,30,0");
    Frames(2);
    EXPECT_EQ("(0,30,0)\n", Run("euler Eye"));

    // Parallax with reach 0: stored as 0.1, the mouse a tenth of half the screen right of the
    // centre already turns fully.
    m_Input->SetMousePosition(Vector2f(160.0f + 16.0f, 240.0f));
    Run("object Card\nadd Card UIMouseParallax\nset Card UIMouseParallax reach 0");
    Frames(200);
    EXPECT_EQ("0.1\n", Run("field Card UIMouseParallax reach"));
    EXPECT_EQ("(0,5,0)\n", Run("euler Card"));

    // One tenth of a turn a second about y: 36 degrees in a second.
    Run("object Spinner\nadd Spinner UIConstantSpin");
    Frames(50);
    EXPECT_EQ("(0,36,0)\n", Run("euler Spinner"));

    // A drag of 10 pixels at rate 1: -5 degrees about y, and the release is no tap.
    Run("object Turntable\nadd Turntable UIDragSpin\npointer 0 100 100 new");
    Run("send Turntable Dragged v:10,0");
    EXPECT_EQ("(0,355,0)\nOff\n", Run("euler Turntable\ntap-policy"));
}

TEST_F(UIMotionTest, EdgeYawAndTiltFollowTheScreen)
{
    Run("object Left\nmove Left -160,0,0\nadd Left UIScreenEdgeYaw\nobject Right\nmove Right 160,0,0\nadd Right UIScreenEdgeYaw");
    Frames(2);
    EXPECT_EQ("(0,340,0)\n(0,20,0)\n", Run("euler Left\neuler Right"));
    EXPECT_EQ("(0,0,0)\n", Run("enable Right UIScreenEdgeYaw off\neuler Right")) << "identity at once";

    Run("object Tilted\nadd Tilted UIMotionTilt");
    Frames(2);
    Run("move Tilted 1,0,0");
    Frames(1);
    const std::string tilted = Run("euler Tilted");
    EXPECT_NE("(0,0,0)\n", tilted) << "a sideways move tilts";
    Frames(100);
    EXPECT_EQ("(0,0,0)\n", Run("euler Tilted")) << "and springs back";
    // Moved while disabled: no jump when enabled again.
    Run("enable Tilted UIMotionTilt off\nmove Tilted 50,0,0\nenable Tilted UIMotionTilt on");
    Frames(1);
    EXPECT_EQ("(0,0,0)\n", Run("euler Tilted"));
}

TEST_F(UIMotionTest, ADragMoverWithoutAPanelMovesButDoesNotGlide)
{
    Run("object Handle\nobject Window\nadd Handle UIDragMover\nset Handle UIDragMover target Window\nset Handle UIDragMover keepInside on");
    Run("pointer 0 160 240 new\nray-hit 160 240\nsend Handle PressChanged true\npointer 0 170 250\nsend Handle Dragged v:10,10");
    EXPECT_EQ("(10,10,0)\nUnlessMoved\n", Run("position Window\ntap-policy"));
    Run("send Handle PressChanged false");
    Frames(20);
    EXPECT_EQ("(10,10,0)\nFalse\n", Run("position Window\nfield Handle UIDragMover keepInside")) << "no glide; keepInside given up";

    // Locked axis: y stays.
    Run("set Handle UIDragMover axisScale 1,0,1\npointer 0 170 250\nray-hit 170 250\nsend Handle PressChanged true\npointer 0 180 300\nsend Handle Dragged v:10,50");
    EXPECT_EQ("(20,10,0)\n", Run("position Window"));
}

TEST_F(UIMotionTest, ADragMoverInAPanelGlidesAndSpringsBackInside)
{
    // A panel clipping 200 x 200 around the origin; the window a 100 x 100 widget.
    Run("object Clip\nadd Clip UIBatchPanel\nset Clip UIBatchPanel clipMode 1\nset Clip UIBatchPanel clipArea 0,0,200,200\n"
        "object Window Clip\nwidget Window 1,1,1,1\nscale Window 100,100,1\nobject Handle\nadd Handle UIDragMover\n"
        "set Handle UIDragMover target Window\nset Handle UIDragMover keepInside on");
    Frames(1);
    Run("pointer 0 160 240 new\nray-hit 160 240\nsend Handle PressChanged true\npointer 0 230 240\nsend Handle Dragged v:70,0");
    EXPECT_EQ("(70,0,0)\n", Run("position Window")) << "past the edge while dragged";
    Run("send Handle PressChanged false");
    Frames(100);
    EXPECT_EQ("(50,0,0)\n", Run("position Window")) << "sprung back inside";

    // Glide: held inside at once while dragging, momentum gone.
    Run("set Handle UIDragMover inertia 1\npointer 0 210 240\nray-hit 210 240\nsend Handle PressChanged true\npointer 0 260 240\nsend Handle Dragged v:50,0");
    EXPECT_EQ("(50,0,0)\n(0,0,0)\n", Run("position Window\nmomentum-of Handle UIDragMover"));
    // None: no momentum at all.
    Run("send Handle PressChanged false\nset Handle UIDragMover inertia 0\nray-hit 210 240\nsend Handle PressChanged true\npointer 0 200 240\nsend Handle Dragged v:-10,0");
    EXPECT_EQ("(40,0,0)\n(0,0,0)\n", Run("position Window\nmomentum-of Handle UIDragMover"));
}

TEST_F(UIMotionTest, AScrollCameraMovesAgainstTheDragInDesignPixels)
{
    {
        FullLogRecorder log;
        Run("object NoRoot\nadd NoRoot UIScrollCamera");
        EXPECT_NE(std::string::npos, log.Describe().find("] \"Objects/NoRoot\": the scroll camera has no root")) << log.Describe();
        EXPECT_EQ("False\n", Run("enabled NoRoot UIScrollCamera"));
    }
    // A root of design height 800 on a 1600-pixel-high screen: a pixel is half a unit. The
    // camera shows 320 x 1600 units; the content spans 1000 x 2000 around the origin. The root's
    // own scaling is off, so units stay the world's.
    SetRenderingSize(320, 1600);
    Run("object Root\nadd Root UIScreenRoot\nenable Root UIScreenRoot off\nset Root UIScreenRoot followScreen off\nobject Content\nobject Cam Root\ninactive Cam\ncamera Cam\n"
        "add Cam UIScrollCamera\nset Cam UIScrollCamera rootForBounds Content\nactive Cam\nobject Lens Cam\nadd Lens UIViewDragRelay");
    Frames(1);
    EXPECT_EQ("(0,0,0)\n", Run("constrain-offset Cam")) << "a root without children";
    Run("object Page Content\nwidget Page 1,1,1,1\nscale Page 1000,2000,1");
    Run("pointer 0 100 100 new\nsend Lens PressChanged true\nsend Lens Dragged v:10,0");
    EXPECT_EQ("(-5,0,-10)\nUnlessMoved\n(-1.1725,0)\n", Run("world Cam\ntap-policy\nmomentum-of Cam UIScrollCamera"));
    Run("send Lens PressChanged false");
    Frames(2);
    const std::string gliding = Run("world Cam");
    EXPECT_NE("(-5,0,-10)\n", gliding) << "it glides on";

    // Past the edge: springs back in world space and real time; the view's left edge at the
    // content's (x -500 + 160).
    Run("send Lens PressChanged true\nsend Lens Dragged v:2000,0\nsend Lens PressChanged false");
    EXPECT_EQ("True\nTrue\nTrue\n", Run("enabled Cam SpringPosition\nfield Cam SpringPosition inWorldSpace\nfield Cam SpringPosition useRealTime"));
    Frames(150);
    EXPECT_EQ("(-340,0,-10)\n", Run("world Cam"));

    // Glide: held inside at once, momentum gone.
    Run("set Cam UIScrollCamera inertia 1\nsend Lens PressChanged true\nsend Lens Dragged v:100,0");
    EXPECT_EQ("(-340,0,-10)\n(0,0)\n", Run("world Cam\nmomentum-of Cam UIScrollCamera"));
}

namespace
{
    // A drag layer and a home, each a panel, and an item with a box and a widget under the home.
    class UIDragDropTest : public UIMotionTest
    {
    protected:
        void MakeItem(bool withLayer = true)
        {
            if (withLayer)
                Run("object Layer\nadd Layer UIBatchPanel\nadd Layer UIDragLayer");
            Run("object Home\nadd Home UIBatchPanel\nobject Item Home\nmove Item 10,20,5\nbox Item\nobject Badge Item\nadd Badge RevalidateListener\nadd Item UIDragItem");
        }
    };
}

TEST_F(UIDragDropTest, TouchesAndTheLeftButtonDragTheOthersDoNot)
{
    MakeItem();
    for (const char* id : { "-2", "-3", "-100" })
    {
        Run(std::string("pointer ") + id + " 0 0 new\nsend Item Dragged v:5,5");
        EXPECT_EQ("Home\n(10,20,5)\n", Run("parent Item\nposition Item")) << id;
    }
    EXPECT_EQ("0\n", Run("revalidates"));
    Run("pointer 0 0 0 new\nsend Item PressChanged true");
    EXPECT_EQ("False\n", Run("collider-on Item")) << "off while pressed";
    Run("send Item Dragged v:5,5");
    EXPECT_EQ("Layer\n(10,20,0)\n1\n", Run("parent Item\nposition Item\nrevalidates")) << "under the layer, what is below it told";
    Run("send Item Dragged v:5,-3");
    EXPECT_EQ("(15,17,0)\n", Run("position Item"));
    // Released over nothing: home again, where it was dragged to.
    Run("ray-hit 0 0 none\nsend Item PressChanged false");
    EXPECT_EQ("True\nHome\n(15,17,0)\n1\n", Run("collider-on Item\nparent Item\nposition Item\nrevalidates"));
    // The left button drags too.
    Run("pointer -1 0 0 new\nsend Item PressChanged true\nsend Item Dragged v:1,1");
    EXPECT_EQ("Layer\n", Run("parent Item"));
}

TEST_F(UIDragDropTest, ADropAreaTakesTheItemAndItsTableRearranges)
{
    MakeItem();
    Run("object Shelf\nadd Shelf UITableLayout\nobject Box Shelf\nmove Box 100,0,0\nbox Box\nadd Box UIDropArea");
    Run("pointer 0 0 0 new\nsend Item PressChanged true\nsend Item Dragged v:5,5\nsend Item Dragged v:40,0\nray-hit 200 240 Box\nsend Item PressChanged false");
    EXPECT_EQ("Box\n(-50,20,0)\nTrue\n", Run("parent Item\nposition Item\narrange-pending Shelf")) << "the same world x and y";

    // A tap on an item never dragged leaves it where it is.
    Run("object Fresh Home\nbox Fresh\nadd Fresh UIDragItem\nsend Fresh PressChanged true\nray-hit 0 0 none\nsend Fresh PressChanged false");
    EXPECT_EQ("Home\n", Run("parent Fresh"));
}

TEST_F(UIDragDropTest, WithoutADragLayerTheItemGoesToTheSceneRoot)
{
    MakeItem(false);
    Run("pointer 0 0 0 new\nsend Item PressChanged true\nsend Item Dragged v:5,5\nsend Item Dragged v:5,5");
    EXPECT_EQ("none\n(15,25,0)\n", Run("parent Item\nposition Item")) << "and the drag goes on";
}

TEST_F(UIDragDropTest, ASpawnSurfaceTurnsADroppedItemIntoAModel)
{
    MakeItem();
    Run("prefab Model\nobject Ground\nlayer Ground 5\nbox Ground\nadd Ground UIDropSpawnSurface\nset Ground UIDropSpawnSurface alignToNormal on\n"
        "set Item UIDragItem dropModel Model");
    Run("ray-hit 200 300 Ground 0,1,0\nsend Ground DropReceived obj:Item");
    Frame();
    EXPECT_EQ("False\n1\n(40,60,0)\n5\n(0,1,0)\n", Run("alive Item\nchild-count Ground\nchild-world Ground 0\nchild-layer Ground 0\nchild-up Ground 0"));
    // Something dropped without a drag item stays.
    Run("object Stone\nsend Ground DropReceived obj:Stone");
    Frame();
    EXPECT_EQ("True\n1\n", Run("alive Stone\nchild-count Ground"));
}

TEST_F(UIMotionTest, AScrollCameraTakesTheWheelAndItsRelaysFindIt)
{
    Run("object Content\nobject Page Content\nwidget Page 1,1,1,1\nscale Page 1000,2000,1\nobject Cam\ninactive Cam\ncamera Cam\n"
        "add Cam UIScrollCamera\nset Cam UIScrollCamera rootForBounds Content\nactive Cam\nobject Lens Cam\nadd Lens UIViewDragRelay");
    Frames(1);
    EXPECT_EQ("Cam\n", Run("field Lens UIViewDragRelay scrollCamera")) << "found above the relay";
    Run("send Lens WheelScrolled f:1");
    Frames(3);
    EXPECT_EQ("(0,0,-10)\n", Run("world Cam")) << "wheelFactor 0 ignores the wheel";
    // +2 then -1: the -1 alone remains and feeds the momentum with its own sign.
    Run("set Cam UIScrollCamera wheelFactor 1\nsend Lens WheelScrolled f:2\nsend Lens WheelScrolled f:-1");
    Frames(1);
    const std::string moved = Run("world Cam");
    EXPECT_EQ("(-", moved.substr(0, 2)) << moved;

    // An older scene's reference: the camera on that object, added when missing, and the
    // reference goes.
    {
        FullLogRecorder log;
        Run("object Old\nobject Item\ninactive Item\nadd Item UIViewDragRelay\nset Item UIViewDragRelay legacyTarget Old\nactive Item");
        Frames(1);
        EXPECT_EQ("Old\nnone\nTrue\n", Run("field Item UIViewDragRelay scrollCamera\nfield Item UIViewDragRelay legacyTarget\nhas Old UIScrollCamera"));
    }
}

TEST_F(UIMotionTest, TheWheelMovesADragMoverOnlyInAPanel)
{
    Run("object Loose\nobject Handle\nadd Handle UIDragMover\nset Handle UIDragMover target Loose\nset Handle UIDragMover wheelFactor 1\n"
        "send Handle WheelScrolled f:1");
    Frames(5);
    EXPECT_EQ("(0,0,0)\n", Run("position Loose")) << "no panel: the momentum only decays";

    Run("object Clip\nadd Clip UIBatchPanel\nobject Window Clip\nwidget Window 1,1,1,1\nobject Wheel\nadd Wheel UIDragMover\n"
        "set Wheel UIDragMover target Window\nset Wheel UIDragMover wheelFactor 1\nsend Wheel WheelScrolled f:1");
    Frames(5);
    const std::string moved = Run("position Window");
    EXPECT_EQ("(-", moved.substr(0, 2)) << moved << ": the wheel feeds the momentum against its sign";
}
