using System;
using System.Reflection;
using RivizAdudiv;

namespace DurozTests
{
    // The automatic-layout text fields, toolbars, grids, bars, areas, scroll views and windows
    // in one scenario per OnGUI; records "<event type>:" and what the scenario saw, per pass.
    public class LayoutFamilyProbe : MonoBehaviour
    {
        const BindingFlags kAny = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Static | BindingFlags.Instance;
        public string scenario = "";
        // The skins are given the test's font: a skin without one leaves the GUI none.
        public Font font;
        string m_Text = "ab";
        GUISkin m_Skin;
        GUIStyle m_Own;

        static string R(Rect r)
        {
            return Raised.F(r.x) + "," + Raised.F(r.y) + "," + Raised.F(r.width) + "," + Raised.F(r.height);
        }

        static GUIStyle Named(string name, int padding)
        {
            GUIStyle style = new GUIStyle();
            style.name = name;
            style.padding = new RectOffset(padding, padding, 0, 0);
            style.stretchWidth = false;
            return style;
        }

        // One skin for all passes, so the styles a group keeps from the layout are the skin's.
        GUISkin Skin(params GUIStyle[] custom)
        {
            if (m_Skin != null)
                return m_Skin;
            GUISkin skin = ScriptableObject.CreateInstance<GUISkin>();
            skin.font = font;
            m_Skin = skin;
            skin.textField.stretchWidth = false;
            skin.customStyles = custom;
            return skin;
        }

        static object CurrentGroup()
        {
            object current = typeof(GUILayoutUtility).GetField("current", kAny).GetValue(null);
            return current.GetType().GetField("currentGroup", kAny).GetValue(current);
        }

        static object GroupField(string name)
        {
            object group = CurrentGroup();
            return group.GetType().GetField(name, kAny).GetValue(group);
        }

        void OnGUI()
        {
            string seen = (int)Event.current.type + ":";
            Action<string> add = s => seen += (seen.EndsWith(":") ? "" : " ") + s;
            switch (scenario)
            {
                case "all":
                    {
                        GUI.skin = Skin();
                        GUIStyle plain = Named("plain", 0);
                        Action mark = () => add(GUIUtility.GetControlID(FocusType.Passive) + "@" + R(GUILayoutUtility.GetLastRect()));
                        GUILayout.TextField("text", plain);
                        mark();
                        GUILayout.TextArea("area", plain);
                        mark();
                        GUILayout.PasswordField("pw", '*', plain);
                        mark();
                        GUILayout.Toolbar(0, new[] { "a", "b" }, plain);
                        mark();
                        GUILayout.SelectionGrid(0, new[] { "a", "b", "c" }, 2, plain);
                        mark();
                        GUILayout.HorizontalSlider(1, 0, 2, plain, plain);
                        mark();
                        GUILayout.VerticalSlider(1, 0, 2, plain, plain);
                        mark();
                        GUILayout.HorizontalScrollbar(1, 1, 0, 10, plain);
                        mark();
                        GUILayout.VerticalScrollbar(1, 1, 0, 10, plain);
                        mark();
                        GUILayout.BeginScrollView(Vector2.zero, plain, plain, GUILayout.Width(60), GUILayout.Height(40));
                        GUILayout.Label("in", plain);
                        GUILayout.EndScrollView();
                        mark();
                        GUILayout.BeginArea(new Rect(200, 200, 50, 50));
                        GUILayout.Label("inside", plain);
                        mark();
                        GUILayout.EndArea();
                        GUILayout.Window(3, new Rect(100, 100, 80, 60), id => GUILayout.Label("w", plain), "t", plain);
                        mark();
                        break;
                    }
                case "composition":
                    {
                        GUI.skin = Skin();
                        m_Text = GUILayout.TextField(m_Text, Named("plain", 0), GUILayout.ExpandWidth(false));
                        add(m_Text + " " + R(GUILayoutUtility.GetLastRect()));
                        break;
                    }
                case "password":
                    {
                        GUI.skin = Skin();
                        GUILayout.PasswordField("abc", '*', Named("wide", 20), GUILayout.ExpandWidth(false));
                        add(R(GUILayoutUtility.GetLastRect()));
                        break;
                    }
                case "toolbar":
                    {
                        GUIStyle b = Named("b", 0);
                        b.margin = new RectOffset(2, 9, 0, 0);
                        GUIStyle middle = Named("b" + typeof(GUI).GetField("kToolbarMiddleSuffix", kAny).GetValue(null), 0);
                        middle.margin = new RectOffset(1, 7, 0, 0);
                        GUIStyle last = Named("b" + typeof(GUI).GetField("kToolbarLastSuffix", kAny).GetValue(null), 1);
                        last.margin = new RectOffset(5, 3, 0, 0);
                        GUI.skin = Skin(middle, last);
                        // Two: middle "a" (8), last "bb" (16 + 2): 18 * 2 + the first variant's left (the middle's 1) + max(7, 5) + 3.
                        GUILayout.Toolbar(0, new[] { "a", "bb" }, b, GUILayout.ExpandWidth(false));
                        add(R(GUILayoutUtility.GetLastRect()));
                        // One: the given style throughout: 8 + 2 + 9.
                        GUILayout.Toolbar(0, new[] { "a" }, b, GUILayout.ExpandWidth(false));
                        add(R(GUILayoutUtility.GetLastRect()));
                        break;
                    }
                case "scrollstyles":
                    {
                        if (m_Own == null)
                            m_Own = Named("sv" + typeof(GUILayout).GetField("kScrollViewVerticalSuffix", kAny).GetValue(null), 0);
                        GUIStyle own = m_Own;
                        GUISkin skin = Skin(own);
                        GUI.skin = skin;
                        GUILayout.BeginScrollView(Vector2.zero, Named("sv", 0));
                        add(ReferenceEquals(GroupField("verticalScrollbar"), own) + " " + ReferenceEquals(GroupField("horizontalScrollbar"), skin.horizontalScrollbar));
                        GUILayout.EndScrollView();
                        GUILayout.BeginScrollView(Vector2.zero, Named("other", 0));
                        add(ReferenceEquals(GroupField("verticalScrollbar"), skin.verticalScrollbar) + " " +
                            ReferenceEquals(GroupField("horizontalScrollbar"), skin.horizontalScrollbar));
                        GUILayout.EndScrollView();
                        break;
                    }
                case "areaused":
                    {
                        GUI.skin = Skin();
                        GUILayout.BeginArea(new Rect(10, 10, 50, 50));
                        if (Event.current.type == EventType.KeyDown)
                            Event.current.Use();
                        GUILayout.EndArea();
                        // Where the local origin is: still the area's corner while its clip is open.
                        Vector2 origin = GUIUtility.GUIToScreenPoint(Vector2.zero);
                        add(Raised.F(origin.x) + "," + Raised.F(origin.y));
                        break;
                    }
                case "bracket":
                    {
                        // A window run between the bracket calls selects its own layout cache and
                        // changes the matrix; the caller's groups and matrix come back.
                        GUI.skin = Skin();
                        GUILayout.BeginVertical();
                        object group = CurrentGroup();
                        Matrix4x4 matrix = GUI.matrix;
                        typeof(GUI).GetMethod("BeginWindows", kAny).Invoke(null, new object[] { 0, 0 });
                        GUI.Window(5, new Rect(0, 0, 50, 50), id => {
                            GUI.matrix = Matrix4x4.Scale(new Vector3(2, 2, 1));
                            Recorder.Record("w" + (int)Event.current.type + ":" + ReferenceEquals(CurrentGroup(), group));
                        }, "t", Named("win", 0));
                        typeof(GUI).GetMethod("EndWindows", kAny).Invoke(null, null);
                        add(ReferenceEquals(CurrentGroup(), group) + " " + (GUI.matrix == matrix));
                        GUILayout.EndVertical();
                        break;
                    }
                case "windowoptions":
                    {
                        GUI.skin = Skin();
                        GUILayout.Window(4, new Rect(10, 20, 200, 100), id => {
                            Recorder.Record("w" + (int)Event.current.type + ":" + R((Rect)GroupField("rect")) + " " + Raised.F((float)GroupField("minWidth")) + "," +
                                            Raised.F((float)GroupField("maxWidth")) + " " + GroupField("isWindow") + " " + GroupField("windowID"));
                        }, "t", Named("win", 0), GUILayout.Width(50));
                        break;
                    }
            }
            Recorder.Record(seen);
        }
    }
}
