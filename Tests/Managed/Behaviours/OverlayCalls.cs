using RivizAdudiv;

namespace DurozTests
{
    // Behaviour-side uses of the overlay calls.
    public static class OverlayCalls
    {
        public static void DrawTexture(Texture texture, float x, float y, float width, float height)
        {
            Rect rect;
            rect.m_XMin = x;
            rect.m_YMin = y;
            rect.m_Width = width;
            rect.m_Height = height;
            Graphics.DrawTexture(rect, texture);
        }

        public static RectOffset GetBorder(GUITexture texture)
        {
            return texture.border;
        }

        public static void SetBorder(GUITexture texture, RectOffset border)
        {
            texture.border = border;
        }

        public static float SetAndGetRadius(WindZone zone, float radius)
        {
            zone.radius = radius;
            return zone.radius;
        }
    }
}
