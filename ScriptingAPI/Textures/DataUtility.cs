using System.Runtime.CompilerServices;

namespace RivizAdudiv.Sprites
{
    // Texture-space measures of sprites for sliced drawing.
    public sealed class DataUtility
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Vector4 GetInnerUV(Sprite sprite);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Vector4 GetOuterUV(Sprite sprite);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Vector4 GetPadding(Sprite sprite);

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
