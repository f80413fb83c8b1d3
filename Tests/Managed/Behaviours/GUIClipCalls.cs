using System;
using System.Reflection;
using RivizAdudiv;

namespace DurozTests
{
    // The clip stack's internal calls, bound by name (the class is the engine's own).
    public static class GUIClipCalls
    {
        delegate void PushCall(ref Rect screenRect, ref Vector2 scrollOffset, ref Vector2 renderOffset, bool resetOffset);
        delegate void Plain();
        delegate void RectOut(out Rect value);
        delegate bool BoolGet();
        delegate Matrix4x4 MatrixGet();
        delegate void MatrixIn(ref Matrix4x4 m);
        delegate void PointRef(ref Vector2 point);
        delegate void RectRef(ref Rect rect);
        delegate void PointOut(out Vector2 point);
        delegate float FloatGet();

        static readonly Type s_Clip = typeof(GUIStyle).Assembly.GetType("RivizAdudiv.GUIClip");

        static T Bound<T>(Type type, string name) where T : class
        {
            MethodInfo method = type.GetMethod(name, BindingFlags.NonPublic | BindingFlags.Public | BindingFlags.Static);
            return Delegate.CreateDelegate(typeof(T), method) as T;
        }

        static Rect Out(Type type, string name)
        {
            Rect value;
            Bound<RectOut>(type, name)(out value);
            return value;
        }

        static string R(Rect r)
        {
            return Raised.F(r.x) + "," + Raised.F(r.y) + "," + Raised.F(r.width) + "," + Raised.F(r.height);
        }

        static string P(Vector2 p)
        {
            return Raised.F(p.x) + "," + Raised.F(p.y);
        }

        // After a push of (10, 20, 100, 50) scrolled by (0, 5): "top|topmost|visible|unclipped point|clipped back|unclipped rect|clipped back|enabled".
        public static string PushAndConvert()
        {
            Rect screen = new Rect(10, 20, 100, 50);
            Vector2 scroll = new Vector2(0, 5), render = new Vector2(0, 0);
            Bound<PushCall>(s_Clip, "INTERNAL_CALL_Push")(ref screen, ref scroll, ref render, false);
            Vector2 point = new Vector2(1, 2);
            Bound<PointRef>(s_Clip, "INTERNAL_CALL_Unclip_Vector2")(ref point);
            Vector2 back = point;
            Bound<PointRef>(s_Clip, "INTERNAL_CALL_Clip_Vector2")(ref back);
            Rect rect = new Rect(1, 2, 3, 4);
            Bound<RectRef>(s_Clip, "INTERNAL_CALL_Unclip_Rect")(ref rect);
            Rect rectBack = rect;
            Bound<RectRef>(s_Clip, "INTERNAL_CALL_Internal_Clip_Rect")(ref rectBack);
            string text = R(Out(s_Clip, "GetTopRect")) + "|" + R(Out(s_Clip, "INTERNAL_get_topmostRect")) + "|" +
                          R(Out(s_Clip, "INTERNAL_get_visibleRect")) + "|" + P(point) + "|" + P(back) + "|" + R(rect) + "|" + R(rectBack) + "|" +
                          Bound<BoolGet>(s_Clip, "get_enabled")();
            Bound<Plain>(s_Clip, "Pop")();
            return text;
        }

        // The matrix set, read back; then the absolute mouse position after a reapply.
        public static string MatrixAndMouse()
        {
            Matrix4x4 m = Matrix4x4.identity;
            m[0, 3] = 7;
            m[1, 3] = 9;
            Bound<MatrixIn>(s_Clip, "INTERNAL_CALL_SetMatrix")(ref m);
            Matrix4x4 read = Bound<MatrixGet>(s_Clip, "GetMatrix")();
            Bound<Plain>(s_Clip, "Reapply")();
            Vector2 mouse;
            Bound<PointOut>(s_Clip, "Internal_GetAbsoluteMousePosition")(out mouse);
            Matrix4x4 identity = Matrix4x4.identity;
            Bound<MatrixIn>(s_Clip, "INTERNAL_CALL_SetMatrix")(ref identity);
            return Raised.F(read[0, 3]) + "," + Raised.F(read[1, 3]) + "," + Raised.F(read[0, 0]) + "|" + P(mouse);
        }

        public static void Pop()
        {
            Bound<Plain>(s_Clip, "Pop")();
        }

        public static float CursorFlashSpeed()
        {
            return Bound<FloatGet>(typeof(GUISettings), "Internal_GetCursorFlashSpeed")();
        }
    }
}
