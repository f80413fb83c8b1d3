using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // A flat screen-space picture or text placed by its transform in viewport fractions.
    public class GUIElement : Behaviour
    {
        public bool HitTest(Vector3 screenPosition)
        {
            return INTERNAL_CALL_HitTest(this, ref screenPosition, null);
        }

        public bool HitTest(Vector3 screenPosition, Camera camera)
        {
            return INTERNAL_CALL_HitTest(this, ref screenPosition, camera);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_HitTest(GUIElement self, ref Vector3 screenPosition, Camera camera);

        // In pixels from the lower-left corner of the camera's viewport, or of the window without one.
        public Rect GetScreenRect(Camera camera)
        {
            Rect value;
            INTERNAL_CALL_GetScreenRect(camera, out value);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_CALL_GetScreenRect(Camera camera, out Rect value);

        public Rect GetScreenRect()
        {
            return GetScreenRect(null);
        }
    }
}
