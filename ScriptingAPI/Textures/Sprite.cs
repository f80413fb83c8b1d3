using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    public enum SpriteMeshType
    {
        FullRect = 0,
        Tight = 1
    }

    public enum SpritePackingMode
    {
        Tight = 0,
        Rectangle = 1
    }

    public enum SpritePackingRotation
    {
        None = 0,
        Any = 15
    }

    // A rectangle of a texture and the mesh that draws it.
    public sealed class Sprite : Object
    {
        public static Sprite Create(Texture2D texture, Rect rect, Vector2 pivot, float pixelsToUnits, uint extrude, SpriteMeshType meshType, Vector4 border)
        {
            return INTERNAL_CALL_Create(texture, ref rect, ref pivot, pixelsToUnits, extrude, meshType, ref border);
        }

        public static Sprite Create(Texture2D texture, Rect rect, Vector2 pivot, float pixelsToUnits, uint extrude, SpriteMeshType meshType)
        {
            return Create(texture, rect, pivot, pixelsToUnits, extrude, meshType, Vector4.zero);
        }

        public static Sprite Create(Texture2D texture, Rect rect, Vector2 pivot, float pixelsToUnits, uint extrude)
        {
            return Create(texture, rect, pivot, pixelsToUnits, extrude, SpriteMeshType.Tight);
        }

        public static Sprite Create(Texture2D texture, Rect rect, Vector2 pivot, float pixelsToUnits)
        {
            return Create(texture, rect, pivot, pixelsToUnits, 0);
        }

        public static Sprite Create(Texture2D texture, Rect rect, Vector2 pivot)
        {
            return Create(texture, rect, pivot, 100.0f);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Sprite INTERNAL_CALL_Create(Texture2D texture, ref Rect rect, ref Vector2 pivot, float pixelsToUnits, uint extrude, SpriteMeshType meshType, ref Vector4 border);

        public extern Bounds bounds { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public Rect rect { get { Rect value; INTERNAL_get_rect(out value); return value; } }
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_rect(out Rect value);

        public extern Texture2D texture { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Invalid, and raising, for a sprite packed tight.
        public Rect textureRect { get { Rect value; INTERNAL_get_textureRect(out value); return value; } }
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_textureRect(out Rect value);

        public Vector2 textureRectOffset
        {
            get
            {
                Vector2 offset;
                Internal_GetTextureRectOffset(this, out offset);
                return offset;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_GetTextureRectOffset(Sprite sprite, out Vector2 output);

        public extern bool packed { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern SpritePackingMode packingMode { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern SpritePackingRotation packingRotation { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Left, bottom, right, top, in pixels.
        public Vector4 border { get { Vector4 value; INTERNAL_get_border(out value); return value; } }
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_border(out Vector4 value);
    }
}
