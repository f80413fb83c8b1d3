using System;
using System.Reflection;
using RivizAdudiv;

namespace DurozTests
{
    // The internal calls of the style, style state and rect offset wrappers, reached by name
    // where their managed bodies do not exist yet.
    public static class GUIStyleCalls
    {
        const BindingFlags kAny = BindingFlags.NonPublic | BindingFlags.Public | BindingFlags.Instance | BindingFlags.Static;

        static object Call(Type type, object target, string name, params object[] arguments)
        {
            try
            {
                return type.GetMethod(name, kAny).Invoke(target, arguments);
            }
            catch (TargetInvocationException wrapped)
            {
                throw wrapped.InnerException;
            }
        }

        // Calls with references go through typed delegates, as compiled code makes them.
        delegate void OffsetRectCall(RectOffset self, ref Rect rect, out Rect value);
        delegate void ColorOut(out Color value);
        delegate void ColorIn(ref Color value);
        delegate void VectorOut(out Vector2 value);
        delegate void VectorIn(ref Vector2 value);
        delegate void DrawCall(IntPtr style, ref Rect position, GUIContent content, int controlID, bool on);
        delegate void SizeCall(IntPtr style, GUIContent content, out Vector2 size);

        static T Bound<T>(Type type, object target, string name) where T : class
        {
            MethodInfo method = type.GetMethod(name, kAny);
            return (target == null ? Delegate.CreateDelegate(typeof(T), method) : Delegate.CreateDelegate(typeof(T), target, method)) as T;
        }

        static IntPtr PtrOf(object wrapper)
        {
            return (IntPtr)wrapper.GetType().GetField("m_Ptr", kAny).GetValue(wrapper);
        }

        static void ClearPtr(object wrapper)
        {
            Call(wrapper.GetType(), wrapper, "Cleanup");
            wrapper.GetType().GetField("m_Ptr", kAny).SetValue(wrapper, IntPtr.Zero);
        }

        static string C(Color c)
        {
            return Raised.F(c.r) + "," + Raised.F(c.g) + "," + Raised.F(c.b) + "," + Raised.F(c.a);
        }

        static string R(Rect r)
        {
            return Raised.F(r.x) + "," + Raised.F(r.y) + "," + Raised.F(r.width) + "," + Raised.F(r.height);
        }

        // "added|removed from the added" of offsets (1, 2, 3, 4) and (10, 10, 100, 100).
        public static string AddAndRemove()
        {
            RectOffset offset = new RectOffset();
            offset.left = 1;
            offset.right = 2;
            offset.top = 3;
            offset.bottom = 4;
            Rect rect = new Rect(10, 10, 100, 100);
            Rect added, removed;
            Bound<OffsetRectCall>(typeof(RectOffset), null, "INTERNAL_CALL_Add")(offset, ref rect, out added);
            Bound<OffsetRectCall>(typeof(RectOffset), null, "INTERNAL_CALL_Remove")(offset, ref added, out removed);
            return R(added) + "|" + R(removed) + "|" + offset.horizontal + "," + offset.vertical;
        }

        // One line per call on wrappers without a record: what it raised.
        public static string EveryCallWithoutRecord()
        {
            RectOffset offset = new RectOffset();
            ClearPtr(offset);
            GUIStyleState state = new GUIStyleState();
            ClearPtr(state);
            GUIStyle style = new GUIStyle();
            ClearPtr(style);
            object unused;
            Color color;
            Action[] calls = new Action[] {
                () => unused = offset.horizontal, () => unused = offset.left, () => offset.bottom = 1,
                () => { Rect r = new Rect(), added; Bound<OffsetRectCall>(typeof(RectOffset), null, "INTERNAL_CALL_Add")(offset, ref r, out added); },
                () => Call(typeof(GUIStyleState), state, "SetBackgroundInternal", new object[] { null }),
                () => Bound<ColorOut>(typeof(GUIStyleState), state, "INTERNAL_get_textColor")(out color),
                () => unused = style.name, () => style.wordWrap = true, () => unused = style.fixedWidth,
                () => Call(typeof(GUIStyle), style, "GetStyleStatePtr", 0),
                () => Call(typeof(GUIStyle), new GUIStyle(), "InitCopy", style),
                () => Call(typeof(GUIStyle), null, "Internal_GetLineHeight", IntPtr.Zero),
                () => Call(typeof(GUIStyle), null, "Internal_CalcHeight", IntPtr.Zero, new GUIContent(), 10.0f),
                () => { Rect r = new Rect(); Bound<DrawCall>(typeof(GUIStyle), null, "INTERNAL_CALL_Internal_Draw2")(IntPtr.Zero, ref r, new GUIContent(), 1, false); },
                () => Cleanup(style),
            };
            string text = "";
            foreach (Action call in calls)
                text += Raised.By(call) + "\n";
            return text;
        }

        static void Cleanup(object wrapper)
        {
            Call(wrapper.GetType(), wrapper, "Cleanup");
        }

        // "what the two out-of-range indices raised|the pointer they gave".
        public static string IndicesOutsideTheRecord()
        {
            GUIStyle style = new GUIStyle();
            object statePtr = null, offsetPtr = null;
            string state = Raised.By(() => statePtr = Call(typeof(GUIStyle), style, "GetStyleStatePtr", 8));
            string offset = Raised.By(() => offsetPtr = Call(typeof(GUIStyle), style, "GetRectOffsetPtr", 4));
            string assign = Raised.By(() => Call(typeof(GUIStyle), style, "AssignRectOffset", -1, PtrOf(new RectOffset())));
            return state + "|" + offset + "|" + assign + "|" + (statePtr == null) + "," + (offsetPtr == null);
        }

        // A style state's background: the texture, then null once it is destroyed; its colour.
        public static string Background(Texture2D texture)
        {
            GUIStyleState state = new GUIStyleState();
            Call(typeof(GUIStyleState), state, "SetBackgroundInternal", texture);
            bool same = Call(typeof(GUIStyleState), state, "GetBackgroundInternal") == (object)texture;
            DestroyNow(texture);
            Call(typeof(GUIStyleState), state, "SetBackgroundInternal", texture);
            bool gone = Call(typeof(GUIStyleState), state, "GetBackgroundInternal") == null;
            Color color = new Color(0.25f, 0.5f, 0.75f, 1.0f);
            Bound<ColorIn>(typeof(GUIStyleState), state, "INTERNAL_set_textColor")(ref color);
            Color read;
            Bound<ColorOut>(typeof(GUIStyleState), state, "INTERNAL_get_textColor")(out read);
            return same + "|" + gone + "|" + C(read);
        }

        static void DestroyNow(RivizAdudiv.Object target)
        {
            RivizAdudiv.Object.DestroyImmediate(target);
        }

        // The native record of a new style, for the native side to read.
        public static GUIStyle NewStyle()
        {
            return new GUIStyle();
        }

        public static IntPtr PointerOf(GUIStyle style)
        {
            return PtrOf(style);
        }

        // A state and an offset written through the record's pointers and copied from other records.
        public static string StatesAndOffsets()
        {
            GUIStyle style = new GUIStyle();
            GUIStyleState state = new GUIStyleState();
            Color red = new Color(1, 0, 0, 1);
            Bound<ColorIn>(typeof(GUIStyleState), state, "INTERNAL_set_textColor")(ref red);
            Call(typeof(GUIStyle), style, "AssignStyleState", 5, PtrOf(state));
            RectOffset padding = new RectOffset();
            padding.left = 3;
            padding.right = 4;
            padding.top = 1;
            padding.bottom = 2;
            Call(typeof(GUIStyle), style, "AssignRectOffset", 2, PtrOf(padding));
            IntPtr statePtr = (IntPtr)Call(typeof(GUIStyle), style, "GetStyleStatePtr", 5);
            IntPtr paddingPtr = (IntPtr)Call(typeof(GUIStyle), style, "GetRectOffsetPtr", 2);
            IntPtr basePtr = PtrOf(style);
            Vector2 offset = new Vector2(2, 3);
            Bound<VectorIn>(typeof(GUIStyle), style, "INTERNAL_set_Internal_clipOffset")(ref offset);
            Vector2 clip;
            Bound<VectorOut>(typeof(GUIStyle), style, "INTERNAL_get_Internal_clipOffset")(out clip);
            style.name = "box";
            GUIStyle copy = (GUIStyle)Activator.CreateInstance(typeof(GUIStyle));
            Call(typeof(GUIStyle), copy, "Cleanup");
            Call(typeof(GUIStyle), copy, "InitCopy", style);
            style.name = "changed";
            return ((long)statePtr - (long)basePtr) + "|" + ((long)paddingPtr - (long)basePtr) + "|" + Raised.F(clip.x) + "," + Raised.F(clip.y) + "|" + copy.name;
        }

        // Measuring through the calls: "size of empty content|height with a fixed height|characters that fit|line height".
        public static string Measure()
        {
            GUIStyle style = new GUIStyle();
            RectOffset padding = new RectOffset();
            padding.left = 3;
            padding.right = 4;
            padding.top = 1;
            padding.bottom = 2;
            Call(typeof(GUIStyle), style, "AssignRectOffset", 2, PtrOf(padding));
            Vector2 measured;
            Bound<SizeCall>(typeof(GUIStyle), null, "Internal_CalcSize")(PtrOf(style), new GUIContent(), out measured);
            style.fixedHeight = 25;
            float height = (float)Call(typeof(GUIStyle), null, "Internal_CalcHeight", PtrOf(style), new GUIContent(), 100.0f);
            int fit = (int)Call(typeof(GUIStyle), null, "Internal_GetNumCharactersThatFitWithinWidth", PtrOf(style), "abcdef", 7.0f + 20.0f);
            float line = (float)Call(typeof(GUIStyle), null, "Internal_GetLineHeight", PtrOf(style));
            return Raised.F(measured.x) + "," + Raised.F(measured.y) + "|" + Raised.F(height) + "|" + fit + "|" + Raised.F(line);
        }

        // A content with only a tooltip.
        public static GUIContent Tooltip(string tooltip)
        {
            GUIContent content = new GUIContent();
            typeof(GUIContent).GetField("m_Tooltip", kAny).SetValue(content, tooltip);
            return content;
        }

        // A prefix label drawn through its own content.
        public static void DrawPrefixLabel()
        {
            GUIStyle style = new GUIStyle();
            Rect rect = new Rect(0, 0, 10, 10);
            Bound<DrawCall>(typeof(GUIStyle), null, "INTERNAL_CALL_Internal_DrawPrefixLabel")(PtrOf(style), ref rect, Tooltip("second"), 5, false);
        }
    }
}
