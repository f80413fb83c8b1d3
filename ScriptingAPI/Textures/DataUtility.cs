using System.Runtime.CompilerServices;

namespace RivizAdudiv.Sprites
{
    // Texture-space measures of sprites for sliced drawing.
    public sealed class DataUtility
    {
        public static Vector4 GetInnerUV(Sprite sprite)
        {
            Vector4 value;
            INTERNAL_CALL_GetInnerUV(sprite, out value);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GetInnerUV(Sprite sprite, out Vector4 value);

        public static Vector4 GetOuterUV(Sprite sprite)
        {
            Vector4 value;
            INTERNAL_CALL_GetOuterUV(sprite, out value);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GetOuterUV(Sprite sprite, out Vector4 value);

        public static Vector4 GetPadding(Sprite sprite)
        {
            Vector4 value;
            INTERNAL_CALL_GetPadding(sprite, out value);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GetPadding(Sprite sprite, out Vector4 value);

        public static Vector2 GetMinSize(Sprite sprite)
        {
            Vector2 size;
            Internal_GetMinSize(sprite, out size);
            return size;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_GetMinSize(Sprite sprite, out Vector2 output);
    }
}
