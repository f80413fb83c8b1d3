using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    public sealed class GL
    {
        // A unit-square projection (0 to 1 on both axes) with identity view.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void LoadOrtho();

        // The current camera's pixel rectangle as the projection.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void LoadPixelMatrix();

        public static void LoadPixelMatrix(float left, float right, float bottom, float top)
        {
            LoadPixelMatrixArgs(left, right, bottom, top);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void LoadPixelMatrixArgs(float left, float right, float bottom, float top);

        public static void Viewport(Rect pixelRect)
        {
            INTERNAL_CALL_Viewport(ref pixelRect);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Viewport(ref Rect pixelRect);

        // Saves the view, world and projection matrices; at most 15 saves can be outstanding.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void PushMatrix();

        // Brings back the three matrices of the matching PushMatrix.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void PopMatrix();

        // Clears depth and stencil when asked, then draws the camera's sky (nothing without one).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClearWithSkybox(bool clearDepth, Camera camera);
    }
}
