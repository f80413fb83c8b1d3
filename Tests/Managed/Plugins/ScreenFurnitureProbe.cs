using System.Globalization;
using System.Reflection;
using System.Text;
using RivizAdudiv;

namespace DurozTests
{
    // The design screen, the loading overlay and busy icon and the usage reports for their
    // hosted tests.
    public static class ScreenFurnitureProbe
    {
        static string F(float value)
        {
            return value.ToString("0.######", CultureInfo.InvariantCulture);
        }

        static string V(Vector3 v)
        {
            return F(v.x) + "," + F(v.y) + "," + F(v.z);
        }

        public static int CountNamed(string name)
        {
            int count = 0;
            foreach (Object found in Object.FindObjectsOfType(typeof(GameObject)))
                if (found.name == name)
                    count++;
            return count;
        }

        // A 2D camera at z -10 with the design screen on it; it starts in the next frame.
        public static void MakeCamera(string name)
        {
            GameObject holder = new GameObject(name);
            holder.transform.position = new Vector3(7f, 7f, -10f);
            holder.AddComponent<Camera>();
            holder.AddComponent<ScreenSetup>();
        }

        public static string CameraState(string name)
        {
            Camera view = GameObject.Find(name).GetComponent<Camera>();
            Rect r = view.rect;
            return "design " + F(ScreenSetup.DesignSize.x) + "x" + F(ScreenSetup.DesignSize.y)
                + " rect " + F(r.x) + "," + F(r.y) + "," + F(r.width) + "," + F(r.height)
                + " at " + V(view.transform.position) + " ortho " + view.orthographic + " " + F(view.orthographicSize);
        }

        public static string BackgroundState()
        {
            GameObject background = GameObject.Find(ScreenSetup.BackgroundCameraName);
            if (background == null)
                return "none";
            Camera bars = background.GetComponent<Camera>();
            Color c = bars.backgroundColor;
            return "depth " + bars.depth.ToString("R", CultureInfo.InvariantCulture) + " clear " + bars.clearFlags
                + " colour " + F(c.r) + "," + F(c.g) + "," + F(c.b) + " mask " + bars.cullingMask
                + " ortho " + bars.orthographic + " " + F(bars.orthographicSize)
                + " under " + background.transform.parent.name + " at " + V(background.transform.localPosition);
        }

        public static void DropCameras()
        {
            foreach (Object found in Object.FindObjectsOfType(typeof(ScreenSetup)))
                Object.DestroyImmediate(((ScreenSetup)found).gameObject);
            ScreenSetup.DesignSize = Vector2.zero;
        }

        public static void Overlay(string operation)
        {
            switch (operation)
            {
                case "show": LoadingOverlay.Show(); break;
                case "hide": LoadingOverlay.Hide(); break;
                case "icon": LoadingOverlay.ShowBusyIcon(); break;
                case "hideicon": LoadingOverlay.HideBusyIcon(); break;
            }
        }

        public static void SetIconPosition(float x, float y, float z)
        {
            LoadingOverlay.SetBusyIconPosition(x, y, z);
        }

        public static string OverlayState()
        {
            StringBuilder text = new StringBuilder();
            text.Append("overlay ").Append(LoadingOverlay.Overlay != null ? LoadingOverlay.Overlay.name : "none");
            text.Append(" x").Append(CountNamed(LoadingOverlay.OverlayName));
            GameObject icon = LoadingOverlay.BusyIcon;
            text.Append(" icon ");
            if (icon == null)
                text.Append("none");
            else
                text.Append(icon.name).Append(" at ").Append(V(icon.transform.localPosition)).Append(" scale ").Append(V(icon.transform.localScale));
            text.Append(" x").Append(CountNamed(LoadingOverlay.BusyIconName));
            return text.ToString();
        }

        public static void LoadLevel(string name)
        {
            Application.LoadLevel(name);
        }

        // Also forgets a set icon position, so the next case starts from the design corner.
        public static void DropOverlay()
        {
            LoadingOverlay.Hide();
            LoadingOverlay.HideBusyIcon();
            typeof(LoadingOverlay).GetField("s_PositionSet", BindingFlags.NonPublic | BindingFlags.Static).SetValue(null, false);
        }

        // A reporter as a scene carries it, its configured text set before it starts.
        public static void MakeReporter(string name, string configured)
        {
            GameObject holder = new GameObject(name);
            holder.SetActive(false);
            InfoReporter reporter = holder.AddComponent<InfoReporter>();
            reporter.configuredText = configured;
            holder.SetActive(true);
        }

        public static string ReporterName()
        {
            return InfoReporter.Instance != null ? InfoReporter.Instance.gameObject.name : "none";
        }

        public static void SetRecords(bool present, int userId, int level)
        {
            UserData.Code1Data = present ? new LumNetMsg73 { status_value_1 = (uint)userId } : null;
            UserData.Code2Data = present ? new LumNetMsg91 { level = (short)level } : null;
        }

        public static void Report(string kind, string a, string b, string c, string d)
        {
            InfoReporter reporter = InfoReporter.Instance;
            switch (kind)
            {
                case "short": reporter.SendShortReport(a); break;
                case "report": reporter.SendReport(a, b); break;
                case "c": reporter.SendReportC(a, b, c); break;
                case "b": reporter.SendReportB(a, b, c, d); break;
            }
        }

        public static void SetLanguage(string name)
        {
            TextTable.Instance.SetLanguage(name);
        }

        public static void DropReporter()
        {
            if (InfoReporter.Instance != null)
                Object.DestroyImmediate(InfoReporter.Instance.gameObject);
            UserData.Code1Data = null;
            UserData.Code2Data = null;
        }
    }
}
