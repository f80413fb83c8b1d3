// The compose flow of LUMMailClient in Game.dll over the mail plugin: how each way the composer
// ends reaches the component, frame by frame.
#include <gtest/gtest.h>
#include "Platform/MessageUI/MailComposeViewController.h"
#include "Platform/Views/ViewController.h"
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
            PluginBehaviourTest::TearDown();
            MailComposeViewController::SetCanSendMailForTesting(false);
            ViewController::SetRootViewController(nullptr);
        }
        void StartFlow()
        {
            if (m_Client == nullptr)
                m_Client = AddGameBehaviour("Mail", "LUMMailClient");
            ASSERT_NE(nullptr, m_Client->GetInstance());
            Probe("MailProbe", "Start", { m_Client->GetInstance(), String("Visit my town"), String("Town"), String("/no/such/image.png") });
        }
        std::string State() { return ProbeText("MailProbe", "State", { m_Client->GetInstance() }); }
        MailComposeViewController* Shown() const { return dynamic_cast<MailComposeViewController*>(m_Root.GetModalViewController()); }

        ViewController m_Root;
        MonoBehaviour* m_Client = nullptr;
    };
}

TEST_F(MailClientScriptingTest, OnlyASentMailEndsTheFlowCompleted)
{
    const struct
    {
        int result;
        const char* state;
    } cases[] = {
        { kMailComposeResultSent, "ended=True notCompleted=False" },
        { kMailComposeResultSaved, "ended=True notCompleted=True" },
        { kMailComposeResultCancelled, "ended=True notCompleted=True" },
        { kMailComposeResultFailed, "ended=True notCompleted=True" },
    };
    for (const auto& c : cases)
    {
        StartFlow();
        MailComposeViewController* composer = Shown();
        ASSERT_NE(nullptr, composer) << c.result;
        EXPECT_EQ("Town", std::string(composer->GetSubject().c_str()));
        EXPECT_EQ("Visit my town", std::string(composer->GetMessageBody().c_str()));
        EXPECT_FALSE(composer->HasToRecipients()) << "the flow's empty recipient counts as none";
        EXPECT_TRUE(composer->GetAttachments().empty());
        Frame();
        Frame();
        EXPECT_EQ("ended=False notCompleted=False", State()) << "it waits while the composer is up";
        ASSERT_TRUE(composer->FinishWithResultForTesting(c.result));
        EXPECT_EQ(nullptr, Shown());
        Frame();
        EXPECT_EQ(c.state, State()) << c.result;
    }
}

TEST_F(MailClientScriptingTest, WithoutAMailAccountTheFlowEndsInItsFirstFrame)
{
    MailComposeViewController::SetCanSendMailForTesting(false);
    StartFlow();
    EXPECT_EQ("ended=True notCompleted=True", State());
    EXPECT_EQ(nullptr, Shown());
}

TEST_F(MailClientScriptingTest, TheManagedClassKeepsOneNativeObject)
{
    MailComposeViewController::SetCanSendMailForTesting(false);
    EXPECT_EQ("same=True finished=True completed=False", ProbeText("MailProbe", "Direct", { String("a@b.c") }));
}
