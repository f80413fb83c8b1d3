// WebViewObject of Game.dll in a test scene: a behaviour opens a loopback page in it, and the
// page's navigations, the close button and a refused load come back through the plugin.
#include <gtest/gtest.h>
#include "Classes/SendMessageQueue.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Views/ViewController.h"
#include "Plugins/WebView/WebViewPlugin.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Tests/Support/PluginBehaviourTestFixture.h"

// What mono itself holds until the process ends is no leak.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libmonosgen-2.0\n";
}

// The probes call none of the test assembly's internal calls.
void RegisterTestInternalCalls()
{
}

namespace
{
    // Puts a root view controller with a plain parent view in place, which the plugin fills with a
    // web view and a close button. Cases act on those native views, run player frames and then ask
    // the probe class what the script side received.
    class WebViewObjectScriptingTest : public PluginBehaviourTest
    {
    protected:
        void SetUp() override
        {
            PluginBehaviourTest::SetUp();
            DeviceProfile profile = GetMachineDeviceProfile();
            // A fixed version, so the plugin is told the same system whatever machine runs the
            // case.
            profile.systemVersion = "8.1";
            SetDeviceProfileForTesting(profile);
            m_Parent.SetContentScaleFactor(2.0f);
            m_Root.SetView(&m_Parent);
            ViewController::SetRootViewController(&m_Root);
        }
        void TearDown() override
        {
            // The page's component goes with the case's objects; its views leave the parent.
            PluginBehaviourTest::TearDown();
            // The root and its view are members of this fixture, so the global pointer must be
            // cleared before they go.
            ViewController::SetRootViewController(nullptr);
            ResetDeviceInfoForTesting();
            // Delivers what the teardown left in the queue, so that no message waits there for the
            // next case.
            SendMessage(GetSendMessageQueue());
        }
        // A frame of the player: the behaviours' work, then the plugins' messages.
        void PlayerFrame()
        {
            Frame(0.02, 0.01);
            SendMessage(GetSendMessageQueue());
        }
        // Tests the condition before each frame, so one that already holds costs no frame. The
        // limit is ten seconds of real time, because the loads come from a server and not from the
        // frame clock; false means that the time ran out.
        bool PlayerFramesUntil(const std::function<bool()>& done)
        {
            const double giveUp = GetTimeSinceStartup() + 10.0;
            while (!done())
            {
                if (GetTimeSinceStartup() > giveUp)
                    return false;
                PlayerFrame();
            }
            return true;
        }
        // An assertion that fails in here leaves this method but not the case, which is why
        // callers check PageView for null before they use it.
        void OpenPage(const std::string& url)
        {
            MonoClass* page = mono_class_from_name(ProbeImage(), "DurozTests", "WebViewTestPage");
            ASSERT_NE(nullptr, page);
            // For a field of a reference type mono takes the object itself, not the address of a
            // pointer to it. The address must be in place before the behaviour is added, as the
            // page loads it once it runs.
            mono_field_static_set_value(mono_class_vtable(mono_domain_get(), page), mono_class_get_field_from_name(page, "Url"), String(url));
            m_Page = MakeGameObject();
            m_Page->SetName("Page");
            AddBehaviour(m_Page, MakeScript("WebViewTestPage", 0, "DurozTests", "TestPlugins.dll"));
            PlayerFrame();
        }
        WebView* PageView() const
        {
            // The web view is the parent's first subview and its close button the second. Null
            // means that there is no view yet or that another kind of view sits in that place.
            return m_Parent.GetSubviews().empty() ? nullptr : dynamic_cast<WebView*>(m_Parent.GetSubviews()[0]);
        }
        CloseButton* PageButton() const
        {
            return m_Parent.GetSubviews().size() < 2 ? nullptr : dynamic_cast<CloseButton*>(m_Parent.GetSubviews()[1]);
        }
        // The messages so far, joined with a bar. Asking does not clear them, so later
        // expectations still contain the earlier messages.
        std::string Received() { return ProbeText("WebViewProbe", "Received"); }
        std::string State() { return ProbeText("WebViewProbe", "State"); }

        // Declared before the controller that points to it and so destroyed after it. Its size is
        // the base of the frames the cases expect.
        View m_Parent{ ViewRect{ 0.0f, 0.0f, 1024.0f, 768.0f } };
        ViewController m_Root;
        GameObject* m_Page = nullptr;
    };

    // Passes the length along, so a zero byte inside the text does not cut it short.
    std::string AsText(const core::string& text) { return std::string(text.c_str(), text.size()); }
}

TEST_F(WebViewObjectScriptingTest, APageSendsItsCallsAndTheCloseTapToTheCallback)
{
    // The server answers with the type and the body given in the address; the hex digits are the
    // page text checked further down.
    OpenPage(m_Server.Url("/reply?type=text/html&hex=3c703e73686f703c2f703e"));
    WebView* web = PageView();
    ASSERT_NE(nullptr, web);
    ASSERT_NE(nullptr, PageButton());
    // The page keeps 5 free on the left and right and 10 above and below: 1024 - 10 = 1014 and 768
    // - 20 = 748. The button ends at the page's right edge, as 987 + 32 = 5 + 1014 = 1019.
    EXPECT_EQ((ViewRect{ 5, 10, 1014, 748 }), web->GetFrame());
    EXPECT_EQ((ViewRect{ 987, 10, 32, 32 }), PageButton()->GetFrame());
    EXPECT_FALSE(web->IsHidden());
    EXPECT_FALSE(PageButton()->IsHidden());
    EXPECT_EQ("loading=True code=0", State());
    ASSERT_TRUE(PlayerFramesUntil([&] { return State() == "loading=False code=0"; })) << State();
    EXPECT_EQ("<p>shop</p>", AsText(web->GetPageText()));

    // An address with this scheme is a message and not a page to load: what follows the colon is
    // unescaped and queued for the callback, so %20 arrives as a space.
    web->Navigate("duroz:open%20shop");
    EXPECT_EQ("", Received()) << "the message arrives in a later frame";
    PlayerFrame();
    EXPECT_EQ("open shop", Received());
    // The native button takes the same way through the queue as a message of the page, and it too
    // needs a frame to arrive.
    PageButton()->SendActionsForControlEvents(Button::kControlEventTouchUpInside);
    PlayerFrame();
    EXPECT_EQ("open shop|WebViewClose", Received());

    Probe("WebViewProbe", "EvaluateJS", { String("refresh()") });
    ASSERT_EQ(1u, web->GetEvaluatedScripts().size());
    EXPECT_EQ("refresh()", AsText(web->GetEvaluatedScripts()[0]));
    Probe("WebViewProbe", "LoadData", { String("<p>local</p>") });
    EXPECT_EQ("<p>local</p>", AsText(web->GetPageText()));
}

TEST_F(WebViewObjectScriptingTest, ARefusedLoadShowsTheErrorPageOfTheInitTexts)
{
    OpenPage(m_Server.Url("/reply?type=text/html&hex=3c703e"));
    // Waits for a good load first, so that the error code seen later can come from the second load
    // alone.
    ASSERT_TRUE(PlayerFramesUntil([&] { return State() == "loading=False code=0"; })) << State();
    std::string refused;
    {
        // The server gets a free port and gives it up at the end of this block. Nothing listens on
        // the address afterwards, so the connection is refused at once instead of timing out.
        LoopbackHttpServer stopped;
        refused = stopped.Url("/");
    }
    Probe("WebViewProbe", "LoadURL", { String(refused) });
    EXPECT_EQ("loading=True code=0", State());
    // Waits for a change and not for the expected state, so a wrong code fails in the comparison
    // below with its value shown and not as ten seconds of waiting.
    ASSERT_TRUE(PlayerFramesUntil([&] { return State() != "loading=True code=0"; }));
    EXPECT_EQ("loading=False code=-1004", State());
    EXPECT_EQ("<html><body bgColor=\"#1F1F1F\" text=\"#FFFFFF\"><p>Offline<br><br>Try again later</p></body></html>",
              AsText(PageView()->GetPageText()));
}

TEST_F(WebViewObjectScriptingTest, TheComponentRemembersItsSwitchesAndItsDestructionRemovesTheViews)
{
    // The switches can be read on a component that has had no Init, and asking for them must not
    // create a native view.
    EXPECT_EQ("visible=True button=True touch=True loading=False code=0", ProbeText("WebViewProbe", "Uninitialised"));
    EXPECT_TRUE(m_Parent.GetSubviews().empty()) << "nothing native before Init";

    OpenPage(m_Server.Url("/empty"));
    ASSERT_EQ(2u, m_Parent.GetSubviews().size());
    // Three readings of visible, button and touch: as they start, after all three are off, and
    // after touch alone is on again. The checks that follow look at the native views as the last
    // reading left them.
    EXPECT_EQ("visible=True button=True touch=True; visible=False button=False touch=False; visible=False button=False touch=True",
              ProbeText("WebViewProbe", "RememberedAfterChanges"));
    EXPECT_TRUE(PageView()->IsHidden());
    EXPECT_FALSE(PageView()->IsUserInteractionEnabled());
    EXPECT_TRUE(PageButton()->IsUserInteractionEnabled());

    // No frame runs between this call and the check, so the views must leave the parent during the
    // destruction itself.
    Probe("WebViewProbe", "DestroyView");
    EXPECT_TRUE(m_Parent.GetSubviews().empty()) << "OnDestroy destroys the plugin";
}

namespace
{
    // The game's page about the player: its address carries the player's number; the page's
    // close message takes the view away, anything else but a link leaves it.
    class WebViewPageTest : public WebViewObjectScriptingTest
    {
    protected:
        // The page's view object and the fader the page made are no objects of the case.
        void TearDown() override
        {
            // The objects are found by name, and this goes first, while the scripting that the
            // base teardown ends is still there.
            StopRoutinesAndDestroy({ "WebViewObject", "ScreenFader" });
            WebViewObjectScriptingTest::TearDown();
        }
        // The value follows mono's rule for static fields: a number is passed by its address, an
        // object reference as itself. A missing class or field fails with its name, which shows a
        // renamed member at once.
        void SetStatic(const char* className, const char* field, void* value)
        {
            MonoClass* klass = mono_class_from_name(GameImage(), "", className);
            ASSERT_NE(nullptr, klass) << className;
            MonoClassField* found = mono_class_get_field_from_name(klass, field);
            ASSERT_NE(nullptr, found) << className << "." << field;
            mono_field_static_set_value(mono_class_vtable(mono_domain_get(), klass), found, value);
        }
        void OpenPlayerPage(uint32_t user)
        {
            SetStatic("LumNetRequest", "CurrentUserId", &user);
            // The prefixes are set before the behaviour exists, because the page builds its
            // address when it starts. They differ in body and parameter name, so the server's list
            // tells which of the two was asked for.
            SetStatic("WebViewPage", "PagePrefix", String(m_Server.Url("/reply?type=text/html&hex=3c703e&user=")));
            SetStatic("WebViewPage", "AlternatePrefix", String(m_Server.Url("/reply?type=text/html&hex=3c623e&other=")));
            m_PageBehaviour = AddGameBehaviour("PlayerPage", "WebViewPage");
            m_Page = m_PageBehaviour->GetGameObject();
            PlayerFrame();
        }
        // A handler of the page that a button reaches by its name.
        void CallHandler(const char* name)
        {
            MonoObject* page = GetScriptingObjectForComponent(m_PageBehaviour);
            ASSERT_NE(nullptr, page);
            MonoMethod* method = mono_class_get_method_from_name(mono_object_get_class(page), name, 0);
            ASSERT_NE(nullptr, method) << name;
            // Receives a managed exception, which then fails the case under the handler's name
            // instead of travelling on through the native frames.
            MonoObject* raised = nullptr;
            mono_runtime_invoke(method, page, nullptr, &raised);
            EXPECT_EQ(nullptr, raised) << name << " threw";
        }
        // Compares the whole path with its query, so a missing number or suffix does not count as
        // a match.
        bool Asked(const std::string& path) const
        {
            for (const LoopbackHttpServer::Request& request : m_Server.Requests())
                if (request.path == path)
                    return true;
            return false;
        }

        MonoBehaviour* m_PageBehaviour = nullptr;
    };
}

TEST_F(WebViewPageTest, ThePageCarriesThePlayersNumberAndRunsTheStartScriptWithoutACloseButton)
{
    OpenPlayerPage(4711u);
    WebView* web = PageView();
    ASSERT_NE(nullptr, web);
    // The suffix lands inside the query because the prefix already contains one: "user=" + 4711 +
    // "/page.html".
    ASSERT_TRUE(PlayerFramesUntil([&] { return Asked("/reply?type=text/html&hex=3c703e&user=4711/page.html"); }))
        << "the address is the prefix, the player's number and the suffix";
    // A fatal check, since the next line reads the first script.
    ASSERT_EQ(1u, web->GetEvaluatedScripts().size());
    EXPECT_NE(std::string::npos, AsText(web->GetEvaluatedScripts()[0]).find("webkitTouchCallout"));
    EXPECT_FALSE(web->IsHidden());
    ASSERT_NE(nullptr, PageButton());
    EXPECT_TRUE(PageButton()->IsHidden()) << "the page has no native close button";
}

TEST_F(WebViewPageTest, OnlyTheCloseMessageTakesThePageAway)
{
    OpenPlayerPage(12u);
    ASSERT_NE(nullptr, PageView());
    // Two frames follow each message: the first delivers it at its end, after the behaviours ran,
    // and the second lets the page act on it. The unknown message gets as many frames as the close
    // message, so an unchanged view count is not just a check made too early.
    PageView()->Navigate("duroz:something%20else");
    PlayerFrame();
    PlayerFrame();
    EXPECT_EQ(2u, m_Parent.GetSubviews().size()) << "an unknown message changes nothing";
    PageView()->Navigate("duroz:WebViewClose");
    PlayerFrame();
    PlayerFrame();
    EXPECT_TRUE(m_Parent.GetSubviews().empty()) << "the close message destroys the view";
}

TEST_F(WebViewPageTest, TheAlternatePageKeepsThePlayersNumberAndTheView)
{
    OpenPlayerPage(305u);
    // The first page has to be asked for before the handler runs; otherwise the switch could
    // overtake the first load.
    ASSERT_TRUE(PlayerFramesUntil([&] { return Asked("/reply?type=text/html&hex=3c703e&user=305/page.html"); }));
    CallHandler("LoadAlternatePage");
    ASSERT_TRUE(PlayerFramesUntil([&] { return Asked("/reply?type=text/html&hex=3c623e&other=305/page.html"); }))
        << "the second prefix, the same number and suffix";
    // Still one web view and its button: the second address is loaded into the existing view.
    EXPECT_EQ(2u, m_Parent.GetSubviews().size());
}

TEST_F(WebViewPageTest, CloseTakesTheViewAwayAFrameLater)
{
    OpenPlayerPage(9u);
    ASSERT_EQ(2u, m_Parent.GetSubviews().size());
    // Calls the handler directly, with no message in between. The count right after it shows that
    // the removal is put off, and the frames below carry it out.
    CallHandler("Close");
    EXPECT_EQ(2u, m_Parent.GetSubviews().size()) << "the view stays for this frame";
    PlayerFrame();
    PlayerFrame();
    EXPECT_TRUE(m_Parent.GetSubviews().empty());
}

namespace
{
    // The game's banner page over the town (its address is the unit tests'): an unknown message,
    // and a link shown in an inset view with the native close button, whose close gives the
    // page back.
    class WebViewScreenTest : public WebViewPageTest
    {
    protected:
        void TearDown() override
        {
            // The inset view's object comes from the screen under test, so it is removed by name
            // before the base class removes the page's own view object.
            StopRoutinesAndDestroy({ "WebViewInset_inset" });
            WebViewPageTest::TearDown();
        }
        void OpenScreen()
        {
            m_PageBehaviour = AddGameBehaviour("Banner", "WebViewScreen");
            m_Page = m_PageBehaviour->GetGameObject();
            PlayerFrame();
        }
        // Views come in pairs of a web view and its button: 0 and 1 belong to the page, 2 and 3 to
        // the inset. Null when the index is past the end or holds another kind of view.
        WebView* ViewAt(size_t n) const
        {
            return m_Parent.GetSubviews().size() <= n ? nullptr : dynamic_cast<WebView*>(m_Parent.GetSubviews()[n]);
        }
    };
}

TEST_F(WebViewScreenTest, ThePagesMessagesForTheHubReachTheTownsHubObject)
{
    GameObject* hub = MakeGameObject();
    // The name comes from the probe and is not written out here, so the hub object is the one the
    // page looks up.
    hub->SetName(ProbeText("WebViewProbe", "HubName").c_str());
    AddBehaviour(hub, MakeScript("WebViewHubProbe", 0, "DurozTests", "TestPlugins.dll"));
    ProbeText("WebViewProbe", "HubHeard");
    OpenScreen();
    ASSERT_NE(nullptr, PageView());
    // Each message gets its own two frames, so the calls reach the hub in the order of this list:
    // shop, friends, quest and then the bakery marker, which ends in OpenShop.
    for (const char* message : { "duroz:webview:shop", "duroz:webview:friends", "duroz:webview:quest", "duroz:shop:bakery" })
    {
        PageView()->Navigate(message);
        PlayerFrame();
        PlayerFrame();
    }
    EXPECT_EQ("OnShopButton OnFriendsButton OnScenarioButton OpenShop", ProbeText("WebViewProbe", "HubHeard"))
        << "messages 3, 6 and 7 and the shop marker go to the hub found by the town's name for it";
}

TEST_F(WebViewScreenTest, ALinkOpensAnInsetViewWithACloseButtonThatClosesItAlone)
{
    OpenScreen();
    WebView* main = PageView();
    ASSERT_NE(nullptr, main);
    EXPECT_TRUE(main->IsHidden()) << "the language gate hides the page while its text is not in the table";
    ASSERT_NE(nullptr, PageButton());
    EXPECT_TRUE(PageButton()->IsHidden()) << "no native close button on the page";

    main->Navigate("duroz:something%20else");
    PlayerFrame();
    PlayerFrame();
    EXPECT_EQ(2u, m_Parent.GetSubviews().size()) << "an unknown message changes nothing";

    // The message is a complete address behind the scheme. It opens a view of its own, so the
    // count goes from 2 to 4, one web view and one button more.
    main->Navigate(("duroz:" + m_Server.Url("/reply?type=text/html&hex=3c693e&link=1")).c_str());
    PlayerFrame();
    PlayerFrame();
    ASSERT_EQ(4u, m_Parent.GetSubviews().size()) << "the link opens a second view";
    WebView* inset = ViewAt(2);
    ASSERT_NE(nullptr, inset);
    ASSERT_TRUE(PlayerFramesUntil([&] { return Asked("/reply?type=text/html&hex=3c693e&link=1"); })) << "the message is its address";
    Button* insetButton = dynamic_cast<Button*>(m_Parent.GetSubviews()[3]);
    ASSERT_NE(nullptr, insetButton);
    EXPECT_FALSE(insetButton->IsHidden()) << "the inset view has the native close button";

    // Sent from the inset view, so the close has to reach the object that owns this view and not
    // the page behind it.
    inset->Navigate("duroz:WebViewClose");
    PlayerFrame();
    PlayerFrame();
    EXPECT_EQ(2u, m_Parent.GetSubviews().size()) << "the close message closes only the inset view";
    // The same object as before the link: the page was kept and not built anew.
    EXPECT_EQ(main, PageView());
}
