#include <gtest/gtest.h>
#include <memory>
#include "Classes/iPhoneInputTestFixture.h"
#include "Platform/Keyboard/KeyboardDelegate.h"
#include "Tests/Support/ViewsTestFixture.h"

namespace
{
    struct ViewDeleter
    {
        void operator()(DurozView* view) const { DUROZ_DELETE(view, kMemDefault); }
    };
    using DurozViewPtr = std::unique_ptr<DurozView, ViewDeleter>;

    using DurozViewTest = ViewsTest;

    void ExpectReported(int width, int height)
    {
        int w = 0, h = 0;
        GetReportedSurfaceSize(w, h);
        EXPECT_EQ(width, w);
        EXPECT_EQ(height, h);
    }
}

TEST_F(DurozViewTest, FromTheMainScreenItReportsItsSurfaceInPixels)
{
    UseDevice("iPhone4,1", "6.0", 2.0f, 640, 960);
    DurozViewPtr view(DurozView::CreateFromMainScreen());
    EXPECT_EQ(320.0f, view->GetBounds().width);
    EXPECT_EQ(480.0f, view->GetBounds().height);
    EXPECT_EQ(2.0f, view->GetContentScaleFactor());
    ExpectReported(640, 960);
    CreateScreenManager();
    EXPECT_EQ(1, GetScreenManager().GetScreenOrientation()) << "before the first rotation the view reports portrait";
    EXPECT_EQ(0, view->ContentOrientation());
    EXPECT_TRUE(view->IsMultipleTouchEnabled());
    EXPECT_TRUE(view->IsExclusiveTouch());
    EXPECT_TRUE(view->IsAccessibilityElement());
    EXPECT_EQ(unsigned(View::kAccessibilityTraitAllowsDirectInteraction), view->GetAccessibilityTraits());

    UseDevice("iPhone1,2", "4.3", 1.0f, 320, 480);
    DurozView old(ViewRect{ 0.0f, 0.0f, 300.0f, 200.0f }, 1.5f);
    EXPECT_FALSE(old.IsAccessibilityElement()) << "accessibility from 5.0";
    ExpectReported(450, 300);
}

TEST_F(DurozViewTest, LayoutMarksTheSurfaceOnlyWhenTheBoundsChangedAndAlwaysReports)
{
    DurozView view(320.0f, 480.0f);
    ResetScreenStateForTesting();
    view.LayoutSubviews();
    EXPECT_FALSE(view.NeedsRecreate());
    ExpectReported(320, 480);

    view.WillRotateTo(3);
    view.SetBounds(480.0f, 320.0f);
    view.LayoutIfNeeded();
    EXPECT_TRUE(view.NeedsRecreate());
    ExpectReported(480, 320);
    CreateScreenManager();
    EXPECT_EQ(3, GetScreenManager().GetScreenOrientation()) << "the content orientation goes with the size";
    EXPECT_EQ(480.0f, view.GetSurfaceSize().width);
}

TEST_F(DurozViewTest, TurningTellsTheRenderDelegateAndObserversAndAMarkedSurfaceIsRecreated)
{
    DurozView view(320.0f, 480.0f);
    view.WillRotateTo(2);
    view.DidRotate();
    EXPECT_EQ(std::vector<std::string>({ "render delegate 2", "kDurozViewWillRotate", "kDurozViewDidRotate" }), Events());
    EXPECT_EQ(2, view.ContentOrientation());

    Events().clear();
    view.SetNeedsRecreate();
    view.DidRotate();
    EXPECT_EQ(std::vector<std::string>({ "frame", "kDurozViewDidRotate" }), Events());
    EXPECT_FALSE(view.NeedsRecreate());

    view.SetNeedsRecreate();
    view.RecreateGLESSurface();
    EXPECT_FALSE(view.NeedsRecreate()) << "without display code the mark still clears";
}

TEST_F(DurozViewTest, InitDurozViewMakesTheResizingEngineViewOfTheMainScreen)
{
    UseDevice("iPad3,4", "7.0", 2.0f, 1536, 2048);
    DurozView* view = InitDurozView();
    ASSERT_EQ(view, GetViewHierarchy().durozView);
    EXPECT_EQ(768.0f, view->GetBounds().width);
    EXPECT_EQ(2.0f, view->GetContentScaleFactor());
    EXPECT_EQ(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight, view->GetAutoresizingMask());

    // It is the main touch view: touches are measured in its bounds, sensors turn with it.
    ASSERT_EQ(view->GetTouchView(), GetMainTouchView());
    EXPECT_EQ(768.0f, GetMainTouchView()->width);
    EXPECT_EQ(1024.0f, GetMainTouchView()->height);
    EXPECT_TRUE(IsMultiTouchEnabled()) << "multi-touch is on from the start";
    view->SetBounds(1024.0f, 768.0f);
    view->LayoutSubviews();
    EXPECT_EQ(1024.0f, GetMainTouchView()->width);
    EXPECT_EQ(768.0f, GetMainTouchView()->height);
    const Vector3f platform(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(platform, CompensateSensorVector(platform)) << "no rotation yet";
    view->WillRotateTo(3);
    EXPECT_EQ(3, GetMainTouchView()->contentOrientation);
    EXPECT_EQ(Vector3f(-2.0f, 1.0f, 3.0f), CompensateSensorVector(platform));
    DUROZ_DELETE(view, kMemDefault);
    EXPECT_EQ(nullptr, GetMainTouchView());
}

namespace
{
    DurozView* gTouchedView = nullptr;
    void ToEngineView(const PlatformTouchSet& touches, const PlatformTouchSet& all)
    {
        gTouchedView->TouchesBegan(touches, all);
    }

    class DurozViewTouchTest : public DeviceInputTest
    {
    protected:
        DurozViewTouchTest()
            : viewScript(&ToEngineView) {}
        TouchScript viewScript;
    };
}

TEST_F(DurozViewTouchTest, TouchesReachTheEngineTouchState)
{
    DurozView view(320.0f, 480.0f);
    gTouchedView = &view;
    viewScript.Begin(&mainView, 10.0f, 20.0f);
    viewScript.Deliver();
    const std::vector<Touch> touches = Frame();
    ASSERT_EQ(1u, touches.size());
    EXPECT_EQ(0, touches[0].phase);
    EXPECT_EQ(10.0f, touches[0].rawPosition.x);
    gTouchedView = nullptr;
}

TEST_F(DurozViewTest, ADeletedEngineViewLeavesTheHierarchy)
{
    DurozView* view = InitDurozView();
    GetViewHierarchy().rootView = view;
    DUROZ_DELETE(view, kMemDefault);
    EXPECT_EQ(nullptr, GetViewHierarchy().durozView);
    EXPECT_EQ(nullptr, GetViewHierarchy().rootView);
    EXPECT_EQ(0, GetShellHooks().getContentOrientation()) << "nothing left to ask";
}

TEST_F(DurozViewTest, TheKeyboardHostFollowsTheViewsBounds)
{
    GetKeyboardHost() = KeyboardHost();
    DurozView view(ViewRect{ 0.0f, 0.0f, 300.0f, 200.0f }, 1.5f);
    EXPECT_EQ(300.0f, GetKeyboardHost().viewWidth);
    EXPECT_EQ(200.0f, GetKeyboardHost().viewHeight);
    view.OnUpdateSurfaceSize(ViewSize{ 200.0f, 300.0f });
    EXPECT_EQ(200.0f, GetKeyboardHost().viewWidth);
    EXPECT_EQ(300.0f, GetKeyboardHost().viewHeight);
    GetKeyboardHost() = KeyboardHost();
}
