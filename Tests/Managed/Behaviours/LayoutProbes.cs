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
                    case "groupMismatch":
                        if (layout)
                            add(GUILayoutUtility.GetRect(4, 4, 4, 4, GUILayout.ExpandWidth(false)));
                        else
                        {
                            GUILayout.BeginHorizontal();
                            GUILayout.EndHorizontal();
                        }
                        break;
                    case "button":
                        GUIStyle fixedButton = new GUIStyle();
                        fixedButton.fixedWidth = 40;
                        fixedButton.fixedHeight = 20;
                        if (GUILayout.Button("B", fixedButton))
                            rects = "pressed";
                        add(GUILayoutUtility.GetLastRect());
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

    // The layout classes themselves, reached by name (they are the engine's own).
    public static class LayoutClassCalls
    {
        const BindingFlags kAny = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Instance | BindingFlags.Static;
        static readonly Assembly s_Engine = typeof(GUIStyle).Assembly;

        static Type T(string name)
        {
            return s_Engine.GetType("RivizAdudiv." + name);
        }

        static object Make(string type, params object[] arguments)
        {
            return Activator.CreateInstance(T(type), kAny, null, arguments, null);
        }

        static object Get(object target, string field)
        {
            return target.GetType().GetField(field, kAny).GetValue(target);
        }

        static void Set(object target, string field, object value)
        {
            target.GetType().GetField(field, kAny).SetValue(target, value);
        }

        static object Call(object target, string method, params object[] arguments)
        {
            try
            {
                return target.GetType().GetMethod(method, kAny).Invoke(target, arguments);
            }
            catch (TargetInvocationException e)
            {
                throw e.InnerException;
            }
        }

        static object Option(int kind, object value)
        {
            return Activator.CreateInstance(typeof(GUILayoutOption), kAny, null, new object[] { Enum.ToObject(T("LayoutOptionKind"), kind), value }, null);
        }

        static Array Options(params object[] options)
        {
            Array array = Array.CreateInstance(typeof(GUILayoutOption), options.Length);
            for (int i = 0; i < options.Length; i++)
                array.SetValue(options[i], i);
            return array;
        }

        static string Sizes(object entry)
        {
            return Get(entry, "minWidth") + "," + Get(entry, "maxWidth") + "," + Get(entry, "minHeight") + "," + Get(entry, "maxHeight") + " " + Get(entry, "stretchWidth");
        }

        // "unknown kind|int for a float|expand values|stretch from the style".
        public static string OptionKinds()
        {
            object entry = Make("LayoutEntry", 1f, 2f, 3f, 4f, GUIStyle.none);
            string before = Sizes(entry);
            Call(entry, "ApplyOptions", Options(Option(9, 5f)));
            string unknown = Sizes(entry) == before ? "unchanged" : "changed " + Sizes(entry);
            string cast = Raised.By(() => Call(entry, "ApplyOptions", Options(Option(0, 5)))).Split('|')[0];
            object expanded = Get(GUILayout.ExpandWidth(true), "value"), shrunk = Get(GUILayout.ExpandWidth(false), "value");
            GUIStyle stretching = new GUIStyle();
            stretching.stretchWidth = true;
            object free = Make("LayoutEntry", 0f, 0f, 0f, 0f, stretching);
            stretching.fixedWidth = 12;
            object fixedWidth = Make("LayoutEntry", 0f, 0f, 0f, 0f, stretching);
            return unknown + "|" + cast + "|" + expanded.GetType().Name + " " + expanded + " " + shrunk + "|" + Get(free, "stretchWidth") + " " + Get(fixedWidth, "stretchWidth");
        }

        // Grids of five cells of 10 x 10: "two a row|none a row|below one a row".
        public static string Grids()
        {
            GUIStyle cell = new GUIStyle();
            cell.fixedWidth = 10;
            cell.fixedHeight = 10;
            GUIContent[] five = { new GUIContent("a"), new GUIContent("b"), new GUIContent("c"), new GUIContent("d"), new GUIContent("e") };
            string r = "";
            foreach (int xCount in new[] { 2, 0, -1 })
                r += (r.Length > 0 ? "|" : "") + Sizes(Make("GridLayoutEntry", five, xCount, cell, null));
            return r;
        }

        // "same behaviour cache twice|behaviour and window of one number share".
        public static string Caches()
        {
            Type layout = typeof(GUILayoutUtility);
            MethodInfo select = layout.GetMethod("SelectCache", kAny);
            object behaviour = select.Invoke(null, new object[] { 7, false });
            object again = select.Invoke(null, new object[] { 7, false });
            object window = select.Invoke(null, new object[] { 7, true });
            return ReferenceEquals(behaviour, again) + "|" + ReferenceEquals(behaviour, window);
        }

        // A word-wrap entry with a height option keeps it at any width.
        public static string WordWrapHeight()
        {
            GUIStyle wrapping = new GUIStyle();
            wrapping.wordWrap = true;
            object entry = Make("WordWrapLayoutEntry", wrapping, new GUIContent("some words to wrap"), Options(GUILayout.Height(40)));
            string heights = "";
            foreach (float width in new[] { 20f, 300f })
            {
                Call(entry, "SetHorizontal", 0f, width);
                Call(entry, "CalcHeight");
                heights += Get(entry, "minHeight") + "," + Get(entry, "maxHeight") + " ";
            }
            return heights.Trim();
        }

        // Content 500 high in a 200-high scroll group with a 10-wide vertical bar, 100 wide:
        // "client height|rect height|content width beside the bar|minimum width asked".
        public static string ScrollGroup()
        {
            object group = Make("ScrollLayoutGroup");
            GUIStyle bar = new GUIStyle();
            bar.fixedWidth = 10;
            bar.fixedHeight = 10;
            Set(group, "verticalScrollbar", bar);
            Set(group, "horizontalScrollbar", bar);
            Set(group, "resetCoords", true);
            GUIStyle content = new GUIStyle();
            content.stretchWidth = true;
            object child = Make("LayoutEntry", 10f, 1000f, 500f, 500f, content);
            Call(group, "Add", child);
            Call(group, "CalcWidth");
            float asked = (float)Get(group, "minWidth");
            Call(group, "SetHorizontal", 0f, 100f);
            Call(group, "CalcHeight");
            Call(group, "SetVertical", 0f, 200f);
            Rect rect = (Rect)Get(group, "rect"), childRect = (Rect)Get(child, "rect");
            object wide = Make("ScrollLayoutGroup");
            Call(wide, "Add", Make("LayoutEntry", 100f, 100f, 5f, 5f, GUIStyle.none));
            Call(wide, "CalcWidth");
            return Get(group, "clientHeight") + "|" + rect.height + "|" + childRect.width + "|" + asked + " " + Get(wide, "minWidth");
        }
    }
}

