using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // The engine's clip stack of the current GUI pass.
    internal sealed class GUIClip
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Push(ref Rect screenRect, ref Vector2 scrollOffset, ref Vector2 renderOffset, bool resetOffset);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Pop();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern Rect GetTopRect();

        public static extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Unclip_Vector2(ref Vector2 pos);

        public static extern Rect topmostRect
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Unclip_Rect(ref Rect rect);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Clip_Vector2(ref Vector2 absolutePos);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_Clip_Rect(ref Rect absoluteRect);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Reapply();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern Matrix4x4 GetMatrix();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetMatrix(ref Matrix4x4 m);

        public static extern Rect visibleRect
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_GetAbsoluteMousePosition(out Vector2 output);
    }
}
