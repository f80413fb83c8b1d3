using System.Collections.Generic;
using System.Reflection;
using RivizAdudiv;

namespace DurozTests
{
    // A scene's behaviour that opens a page in a WebViewObject on its own game object and keeps
    // what the page hands back.
    public class WebViewTestPage : MonoBehaviour
    {
        // Set by the test before the first frame (no initialisers: the class constructor would
        // run after that).
        public static string Url;
        public static List<string> Received;
        public static WebViewObject View;

        void Start()
        {
            Received = new List<string>();
            View = gameObject.AddComponent<WebViewObject>();
            View.Init("Offline", "Try again later", text => Received.Add(text));
            View.SetMargins(10, 20, 10, 20);
            View.SetVisibility(true);
            View.SetVisibilityButton(true);
            View.LoadURL(Url);
        }
    }

    // Stands as the town's hub under its name: the messages a page sends it.
    public class WebViewHubProbe : MonoBehaviour
    {
        public static List<string> Heard = new List<string>();

        void OnShopButton() { Heard.Add("OnShopButton"); }
        void OnFriendsButton() { Heard.Add("OnFriendsButton"); }
        void OnScenarioButton() { Heard.Add("OnScenarioButton"); }
        void OpenShop() { Heard.Add("OpenShop"); }
    }

    public static class WebViewProbe
    {
        public static string HubName() { return GameNames.Objects.TownMenu; }

        public static string HubHeard()
        {
            string heard = string.Join(" ", WebViewHubProbe.Heard.ToArray());
            WebViewHubProbe.Heard.Clear();
            return heard;
        }

        public static string Received()
        {
            return WebViewTestPage.Received == null ? "" : string.Join("|", WebViewTestPage.Received.ToArray());
        }

        public static string State()
        {
            WebViewObject view = WebViewTestPage.View;
            return "loading=" + view.IsLoading() + " code=" + view.GetErrorCode();
        }

        public static void LoadURL(string url)
        {
            WebViewTestPage.View.LoadURL(url);
        }

        static string Remembered(WebViewObject view)
        {
            System.Type type = typeof(WebViewObject);
            BindingFlags flags = BindingFlags.Instance | BindingFlags.NonPublic;
            return "visible=" + type.GetField("visibility", flags).GetValue(view) +
                   " button=" + type.GetField("visibilityButton", flags).GetValue(view) +
                   " touch=" + type.GetField("touchEnabled", flags).GetValue(view);
        }

        // Every operation on a component that was never initialised; what it remembers and answers.
        public static string Uninitialised()
        {
            WebViewObject view = new GameObject("Bare").AddComponent<WebViewObject>();
            view.SetMargins(1, 2, 3, 4);
            view.SetVisibility(true);
            view.SetVisibilityButton(true);
            view.SetTouchEnable(true);
            view.SetTouchEnableButton(true);
            view.LoadURL("http://127.0.0.1:1/");
            view.EvaluateJS("x()");
            view.LoadData("<p/>");
            view.CallFromJS("no callback");
            string state = Remembered(view) + " loading=" + view.IsLoading() + " code=" + view.GetErrorCode();
            Object.DestroyImmediate(view.gameObject);
            return state;
        }

        // What the initialised page's component remembers after these calls.
        public static string RememberedAfterChanges()
        {
            WebViewObject view = WebViewTestPage.View;
            string initial = Remembered(view);
            view.SetVisibility(false);
            view.SetVisibilityButton(false);
            view.SetTouchEnable(false);
            view.SetTouchEnableButton(true);
            string changed = Remembered(view);
            view.TouchEnabled = true;
            return initial + "; " + changed + "; " + Remembered(view);
        }

        public static void DestroyView()
        {
            Object.DestroyImmediate(WebViewTestPage.View);
        }

        public static void EvaluateJS(string script)
        {
            WebViewTestPage.View.EvaluateJS(script);
        }

        public static void LoadData(string html)
        {
            WebViewTestPage.View.LoadData(html);
        }
    }
}
