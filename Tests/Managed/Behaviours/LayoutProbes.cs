using System;
using System.Reflection;
using RivizAdudiv;

namespace DurozTests
{
    // Runs one automatic-layout scenario in its OnGUI and records, in the passes after the
    // layout, the rects it was given ("x,y,w,h" each); in the layout pass "layout:" and the rects
    // it got there.
    public class LayoutProbe : MonoBehaviour
    {
        public string scenario = "";

        static string R(Rect r)
        {
            return Raised.F(r.x) + "," + Raised.F(r.y) + "," + Raised.F(r.width) + "," + Raised.F(r.height);
        }

        static GUILayoutOption[] O(params GUILayoutOption[] options)
        {
            return options;
        }

        void OnGUI()
        {
            bool layout = Event.current.type == EventType.Layout;
            string rects = "";
            Action<Rect> add = r => rects += (rects.Length > 0 ? " " : "") + R(r);
            try
            {
                switch (scenario)
                {
                    case "interpolate":
                        GUILayout.BeginHorizontal(GUIStyle.none, GUILayout.Width(40));
                        add(GUILayoutUtility.GetRect(10, 30, 10, 10, GUILayout.ExpandWidth(false)));
                        add(GUILayoutUtility.GetRect(10, 30, 10, 10, GUILayout.ExpandWidth(false)));
                        GUILayout.EndHorizontal();
                        break;
                    case "stretch":
                        GUILayout.BeginHorizontal(GUIStyle.none, GUILayout.Width(100));
                        add(GUILayoutUtility.GetRect(10, 30, 10, 10, GUILayout.ExpandWidth(true)));
                        add(GUILayoutUtility.GetRect(10, 30, 10, 10, GUILayout.ExpandWidth(false)));
                        GUILayout.EndHorizontal();
                        break;
                    case "flexible":
                        GUILayout.BeginHorizontal(GUIStyle.none, GUILayout.Width(100));
                        GUILayout.FlexibleSpace();
                        add(GUILayoutUtility.GetRect(10, 10, 10, 10, GUILayout.ExpandWidth(true)));
                        GUILayout.EndHorizontal();
                        break;
                    case "rounding":
                        GUILayout.BeginHorizontal(GUIStyle.none, GUILayout.Width(12.5f));
                        add(GUILayoutUtility.GetRect(10.5f, 10.5f, 1, 1, GUILayout.ExpandWidth(false)));
                        add(GUILayoutUtility.GetRect(1, 1, 1, 1, GUILayout.ExpandWidth(false)));
                        add(GUILayoutUtility.GetRect(1, 1, 1, 1, GUILayout.ExpandWidth(false)));
                        GUILayout.EndHorizontal();
                        break;
                    case "options":
                        GUILayout.BeginHorizontal(GUIStyle.none, GUILayout.Width(200));
                        add(GUILayoutUtility.GetRect(0, 0, 1, 1, GUILayout.MinWidth(80), GUILayout.MaxWidth(50)));
                        add(GUILayoutUtility.GetRect(0, 0, 1, 1, GUILayout.MaxWidth(50), GUILayout.MinWidth(80)));
                        GUILayout.EndHorizontal();
                        break;
                    case "spaces":
                        GUILayout.BeginVertical(GUIStyle.none, GUILayout.Width(50));
                        add(GUILayoutUtility.GetRect(5, 5, 5, 5, GUILayout.ExpandWidth(false)));
                        GUILayout.Space(10);
                        add(GUILayoutUtility.GetRect(5, 5, 5, 5, GUILayout.ExpandWidth(false)));
                        GUILayout.EndVertical();
                        GUILayout.BeginHorizontal(GUIStyle.none, GUILayout.Width(50));
                        add(GUILayoutUtility.GetRect(5, 5, 5, 5, GUILayout.ExpandWidth(false)));
                        GUILayout.Space(10);
                        add(GUILayoutUtility.GetRect(5, 5, 5, 5, GUILayout.ExpandWidth(false)));
                        GUILayout.EndHorizontal();
                        break;
                    case "margins":
                        GUIStyle spaced = new GUIStyle();
                        spaced.margin = new RectOffset(4, 4, 4, 4);
                        spaced.stretchWidth = false;
                        GUILayout.BeginHorizontal(GUIStyle.none);
                        add(GUILayoutUtility.GetRect(10, 10, 10, 10, spaced));
                        add(GUILayoutUtility.GetRect(10, 10, 10, 10, spaced));
                        GUILayout.EndHorizontal();
                        break;
                    case "aspect":
                        GUILayout.BeginVertical(GUIStyle.none, GUILayout.Width(300));
                        add(GUILayoutUtility.GetAspectRect(2, GUIStyle.none, GUILayout.ExpandWidth(true)));
                        GUILayout.EndVertical();
                        break;
                    case "lastRect":
                        add(GUILayoutUtility.GetLastRect());
                        add(GUILayoutUtility.GetRect(4, 4, 4, 4, GUILayout.ExpandWidth(false)));
                        add(GUILayoutUtility.GetLastRect());
                        break;
                    case "oneTooMany":
                        add(GUILayoutUtility.GetRect(4, 4, 4, 4, GUILayout.ExpandWidth(false)));
                        if (!layout)
                            add(GUILayoutUtility.GetRect(4, 4, 4, 4, GUILayout.ExpandWidth(false)));
                        break;
                    case "used":
                        add(GUILayoutUtility.GetRect(4, 4, 4, 4, GUILayout.ExpandWidth(false)));
                        if (!layout)
                            Event.current.Use();
                        add(GUILayoutUtility.GetRect(7, 7, 7, 7, GUILayout.ExpandWidth(false)));
                        break;
                }
            }
            catch (ArgumentException e)
            {
                rects += " raised " + e.Message;
            }
            Recorder.Record((layout ? "layout:" : "") + rects);
        }

        // A group of a type that is no group type.
        public static string GroupOfString()
        {
            MethodInfo create = typeof(GUILayoutUtility).GetMethod("CreateGroupOfType", BindingFlags.NonPublic | BindingFlags.Static);
            try
            {
                create.Invoke(null, new object[] { typeof(string) });
                return "created";
            }
            catch (TargetInvocationException e)
            {
                return e.InnerException.GetType().Name;
            }
        }
    }
}
