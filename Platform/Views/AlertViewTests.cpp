/*
 * Drives alerts through the test controls: an alert is created and shown, AnswerAlert stands in
 * for the tap, and one pass of the main run loop carries the answer to a delegate that records it.
 * The alerts on screen are shared state outside the tests, so the fixture resets them after each
 * one.
 */
#include <gtest/gtest.h>
#include <vector>
#include "Platform/Application/RunLoop.h"
#include "Platform/Views/AlertView.h"

namespace
{
    struct RecordingAlertDelegate : AlertViewDelegate
    {
        void ClickedButtonAtIndex(AlertView& alert, int buttonIndex) override
        {
            heard.push_back(buttonIndex);
            // Read inside the callback, so it tells whether the alert had already left the screen
            // by then. The member starts true, so a false can only come from a call.
            stillVisible = alert.IsVisible();
        }
        std::vector<int> heard;
        bool stillVisible = true;
    };

    class AlertViewTest : public ::testing::Test
    {
    protected:
        void TearDown() override { AlertView::ResetForTesting(); }
    };
}

TEST_F(AlertViewTest, TheNewestAlertIsAnsweredAndItsDelegateHearsOnTheNextTurn)
{
    RecordingAlertDelegate first, second;
    AlertView::Create("Title", "one", &first, nullptr, { "A", "B" })->Show();
    AlertView* newest = AlertView::Create(nullptr, "two", &second, "Cancel", { "OK" });
    newest->Show();
    EXPECT_EQ(-1, AlertView::GetVisibleAlertsForTesting()[0]->GetCancelButtonIndex());
    EXPECT_TRUE(AlertView::GetVisibleAlertsForTesting()[0]->HasTitle());
    EXPECT_FALSE(newest->HasTitle());

    // The newest alert has Cancel at 0 and OK at 1, so 2 is refused and both alerts stay up.
    EXPECT_FALSE(AlertView::AnswerAlert(2));
    ASSERT_TRUE(AlertView::AnswerAlert(1));
    ASSERT_EQ(1u, AlertView::GetVisibleAlertsForTesting().size());
    EXPECT_EQ("one", AlertView::GetVisibleAlertsForTesting()[0]->GetMessage());
    EXPECT_TRUE(second.heard.empty()) << "not in the turn of the tap";
    RunLoop::Main().RunOnce(0.0);
    EXPECT_EQ(std::vector<int>{ 1 }, second.heard);
    EXPECT_FALSE(second.stillVisible);

    // A forgotten delegate hears nothing; the alert still goes away.
    AlertView::ForgetDelegate(&first);
    ASSERT_TRUE(AlertView::AnswerAlert(0));
    RunLoop::Main().RunOnce(0.0);
    EXPECT_TRUE(first.heard.empty());
    EXPECT_TRUE(AlertView::GetVisibleAlertsForTesting().empty());
    EXPECT_FALSE(AlertView::AnswerAlert(0));
}

TEST_F(AlertViewTest, AResetDropsPendingAnswersAndAnUnshownAlertIsReleasedByItsOwner)
{
    RecordingAlertDelegate listener;
    AlertView::Create(nullptr, "m", &listener, "No", { "Yes" })->Show();
    ASSERT_TRUE(AlertView::AnswerAlert(0));
    // The answer is already pending here; if the reset kept it, the run-loop turn below would
    // reach the listener.
    AlertView::ResetForTesting();
    RunLoop::Main().RunOnce(0.0);
    EXPECT_TRUE(listener.heard.empty());

    AlertView* unshown = AlertView::Create(nullptr, "m", &listener, nullptr, {});
    EXPECT_FALSE(unshown->IsVisible());
    unshown->Release();
    EXPECT_TRUE(AlertView::GetVisibleAlertsForTesting().empty());
}
