// The compose flow of LUMMailClient in Game.dll over the mail plugin: how each way the composer
// ends reaches the component, frame by frame.
#include <algorithm>
#include <gtest/gtest.h>
#include "Platform/MessageUI/MailComposeViewController.h"
#include "Platform/Views/ViewController.h"
#include "Tests/Support/FixtureFolders.h"
#include "Tests/Support/PluginBehaviourTestFixture.h"

// What mono itself holds until the process ends is no leak.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libmonosgen-2.0\n";
}

extern "C" void MailClientView_release(void* handle);

// The probes call none of the test assembly's internal calls.
void RegisterTestInternalCalls()
{
}

namespace
{
    class MailClientScriptingTest : public PluginBehaviourTest
    {
    protected:
        void SetUp() override
        {
            PluginBehaviourTest::SetUp();
            ViewController::SetRootViewController(&m_Root);
            MailComposeViewController::SetCanSendMailForTesting(true);
        }
        void TearDown() override
        {
            // MailClient keeps its native object for the process; the case's domain goes now.
            if (GameImage() != nullptr)
            {
                MonoClass* client = mono_class_from_name(GameImage(), "", "MailClient");
                void* handle = nullptr;
                if (client != nullptr)
                    mono_field_static_get_value(mono_class_vtable(mono_domain_get(), client), mono_class_get_field_from_name(client, "handle"), &handle);
                MailClientView_release(handle);
            }
            Probe("MailProbe", "ResetInput");
            PluginBehaviourTest::TearDown();
            MailComposeViewController::SetCanSendMailForTesting(false);
            ViewController::SetRootViewController(nullptr);
        }
        void Create(int kind = 0, bool withCallback = true, const std::string& image = "/no/such/image.png")
        {
            MonoBoolean callback = withCallback ? 1 : 0;
            Probe("MailProbe", "Create", { &kind, String("Visit my town"), String("Town"), String(image), &callback });
        }
        std::string State() { return ProbeText("MailProbe", "State"); }
        static int Clients()
        {
            dynamic_array<Object*> all(kMemTempAlloc);
            FindObjectsOfType(kClassID_GameObject, &all, false);
            return int(std::count_if(all.begin(), all.end(), [](Object* o) { return std::string(o->GetName()) == "LUMMailClient"; }));
        }
        MailComposeViewController* Shown() const { return dynamic_cast<MailComposeViewController*>(m_Root.GetModalViewController()); }

        ViewController m_Root;
    };
}

TEST_F(MailClientScriptingTest, TheFlowShowsTheComposerReportsHowItEndedAndRemovesItsObject)
{
    const struct
    {
        int result;
        const char* callback;
        const char* end;
    } cases[] = {
        { kMailComposeResultSent, "callback=same=True state=1 notSent=False", "state=3 notSent=False notCompleted=False input=False" },
        { kMailComposeResultSaved, "callback=same=True state=1 notSent=True", "state=3 notSent=True notCompleted=True input=False" },
        { kMailComposeResultCancelled, "callback=same=True state=1 notSent=True", "state=3 notSent=True notCompleted=True input=False" },
        { kMailComposeResultFailed, "callback=same=True state=1 notSent=True", "state=3 notSent=True notCompleted=True input=False" },
    };
    for (const auto& c : cases)
    {
        Create(0, true, ImageFixtureFolder() + "/red_blue_2x1.png");
        EXPECT_EQ(1, Clients());
        Frame();
        MailComposeViewController* composer = Shown();
        ASSERT_NE(nullptr, composer) << c.result;
        EXPECT_EQ("Town", std::string(composer->GetSubject().c_str()));
        EXPECT_EQ("Visit my town", std::string(composer->GetMessageBody().c_str()));
        EXPECT_FALSE(composer->HasToRecipients()) << "the flow's empty recipient counts as none";
        ASSERT_EQ(1u, composer->GetAttachments().size()) << "the image";
        EXPECT_EQ("image/png", std::string(composer->GetAttachments()[0].mimeType.c_str()));
        EXPECT_GT(composer->GetAttachments()[0].data.size(), 8u);
        Frame();
        EXPECT_EQ("state=1 notSent=False notCompleted=False input=False callback=none", State()) << "it waits while the composer is up";
        ASSERT_TRUE(composer->FinishWithResultForTesting(c.result));
        EXPECT_EQ(nullptr, Shown());
        ASSERT_TRUE(FramesUntil([&]() { return State().find("state=3") == 0; }, 2.0)) << State();
        const std::string state = State();
        EXPECT_EQ(0u, state.find(c.end)) << state;
        EXPECT_NE(std::string::npos, state.find(c.callback)) << state;
        EXPECT_EQ(1, Clients()) << "the object goes in the frame after the end";
        Frame();
        EXPECT_EQ(0, Clients());
        EXPECT_NE(std::string::npos, State().find("input=True")) << State();
    }
}

TEST_F(MailClientScriptingTest, WithoutAMailAccountOrACallbackOrTheComposeKindTheFlowStillEnds)
{
    const struct
    {
        bool canSend;
        int kind;
        bool callback;
        const char* state;
    } cases[] = {
        { false, 0, true, "state=3 notSent=True notCompleted=True input=True callback=same=True state=1 notSent=True" },
        { true, 0, false, nullptr },
        { true, 5, true, "state=3 notSent=False notCompleted=False input=True callback=same=True state=1 notSent=False" },
    };
    for (const auto& c : cases)
    {
        MailComposeViewController::SetCanSendMailForTesting(c.canSend);
        Create(c.kind, c.callback);
        Frame();
        if (c.state == nullptr)
        {
            MailComposeViewController* composer = Shown();
            ASSERT_NE(nullptr, composer);
            ASSERT_TRUE(composer->FinishWithResultForTesting(kMailComposeResultSent));
            ASSERT_TRUE(FramesUntil([&]() { return State().find("state=3") == 0; }, 2.0)) << State();
            EXPECT_EQ("state=3 notSent=False notCompleted=False input=False callback=none", State());
        }
        EXPECT_TRUE(FramesUntil([&]() { return Clients() == 0; }, 2.0)) << c.kind;
        if (c.state != nullptr)
        {
            EXPECT_EQ(nullptr, Shown()) << c.kind;
            EXPECT_EQ(c.state, State()) << c.kind;
        }
        EXPECT_NE(std::string::npos, State().find("input=True")) << State();
    }
}

TEST_F(MailClientScriptingTest, TheRoutinesDoNothingUntilStartedAndTheFlowCannotBeReset)
{
    EXPECT_EQ("compose=ComposeMailIterator dialog=ShowMailDialogIterator state=0 reset=NotSupported afterDispose=False state=0",
              ProbeText("MailProbe", "Routines"));
    EXPECT_EQ(nullptr, Shown());
}

TEST_F(MailClientScriptingTest, TheManagedClassKeepsOneNativeObject)
{
    MailComposeViewController::SetCanSendMailForTesting(false);
    EXPECT_EQ("same=True finished=True completed=False", ProbeText("MailProbe", "Direct", { String("a@b.c") }));
}
