using System;
using RivizAdudiv;

namespace DurozTests
{
    // Behaviour-side uses of the overlay calls.
    public static class OverlayCalls
    {
        public static void DrawTexture(Texture texture, float x, float y, float width, float height)
        {
            Rect rect = new Rect(x, y, width, height);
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

        public static Material MaterialOf(GUIText text)
        {
            return text.material;
        }

        public static float SetAndGetRadius(WindZone zone, float radius)
        {
            zone.radius = radius;
            return zone.radius;
        }

        // The number read back after setting the named property to the value: enumerations as
        // their numbers, flags as 0 or 1.
        public static float NumberAfter(Component target, string property, float value)
        {
            switch (property)
            {
                case "WindZone.mode": { WindZone zone = (WindZone)target; zone.mode = (int)value; return zone.mode; }
                case "WindZone.windMain": { WindZone zone = (WindZone)target; zone.windMain = value; return zone.windMain; }
                case "WindZone.windTurbulence": { WindZone zone = (WindZone)target; zone.windTurbulence = value; return zone.windTurbulence; }
                case "WindZone.windPulseMagnitude": { WindZone zone = (WindZone)target; zone.windPulseMagnitude = value; return zone.windPulseMagnitude; }
                case "WindZone.windPulseFrequency": { WindZone zone = (WindZone)target; zone.windPulseFrequency = value; return zone.windPulseFrequency; }
                case "Projector.nearClipPlane": { Projector projector = (Projector)target; projector.nearClipPlane = value; return projector.nearClipPlane; }
                case "Projector.farClipPlane": { Projector projector = (Projector)target; projector.farClipPlane = value; return projector.farClipPlane; }
                case "Projector.fieldOfView": { Projector projector = (Projector)target; projector.fieldOfView = value; return projector.fieldOfView; }
                case "Projector.aspectRatio": { Projector projector = (Projector)target; projector.aspectRatio = value; return projector.aspectRatio; }
                case "Projector.orthographic": { Projector projector = (Projector)target; projector.orthographic = value != 0; return projector.orthographic ? 1 : 0; }
                case "Projector.orthographicSize": { Projector projector = (Projector)target; projector.orthographicSize = value; return projector.orthographicSize; }
                case "Projector.ignoreLayers": { Projector projector = (Projector)target; projector.ignoreLayers = (int)value; return projector.ignoreLayers; }
                case "LensFlare.brightness": { LensFlare flare = (LensFlare)target; flare.brightness = value; return flare.brightness; }
                case "LensFlare.fadeSpeed": { LensFlare flare = (LensFlare)target; flare.fadeSpeed = value; return flare.fadeSpeed; }
                case "GUIText.alignment": { GUIText text = (GUIText)target; text.alignment = (TextAlignment)(int)value; return (int)text.alignment; }
                case "GUIText.anchor": { GUIText text = (GUIText)target; text.anchor = (TextAnchor)(int)value; return (int)text.anchor; }
                case "GUIText.lineSpacing": { GUIText text = (GUIText)target; text.lineSpacing = value; return text.lineSpacing; }
                case "GUIText.tabSize": { GUIText text = (GUIText)target; text.tabSize = value; return text.tabSize; }
                case "GUIText.fontSize": { GUIText text = (GUIText)target; text.fontSize = (int)value; return text.fontSize; }
                case "GUIText.fontStyle": { GUIText text = (GUIText)target; text.fontStyle = (FontStyle)(int)value; return (int)text.fontStyle; }
                case "GUIText.richText": { GUIText text = (GUIText)target; text.richText = value != 0; return text.richText ? 1 : 0; }
            }
            throw new ArgumentException("no number property " + property);
        }

        // The object read back after setting the named property to the value.
        public static RivizAdudiv.Object ObjectAfter(Component target, string property, RivizAdudiv.Object value)
        {
            switch (property)
            {
                case "Projector.material": { Projector projector = (Projector)target; projector.material = (Material)value; return projector.material; }
                case "LensFlare.flare": { LensFlare flare = (LensFlare)target; flare.flare = (Flare)value; return flare.flare; }
                case "GUIText.font": { GUIText text = (GUIText)target; text.font = (Font)value; return text.font; }
                case "GUIText.material": { GUIText text = (GUIText)target; text.material = (Material)value; return text.material; }
                case "GUITexture.texture": { GUITexture texture = (GUITexture)target; texture.texture = (Texture)value; return texture.texture; }
            }
            throw new ArgumentException("no object property " + property);
        }

        // The colour read back after setting the named property to (r, g, b, a).
        public static Color ColorAfter(Component target, string property, float r, float g, float b, float a)
        {
            Color color;
            color.r = r;
            color.g = g;
            color.b = b;
            color.a = a;
            switch (property)
            {
                case "LensFlare.color": { LensFlare flare = (LensFlare)target; flare.color = color; return flare.color; }
                case "GUIText.color": { GUIText text = (GUIText)target; text.color = color; return text.color; }
                case "GUITexture.color": { GUITexture texture = (GUITexture)target; texture.color = color; return texture.color; }
            }
            throw new ArgumentException("no colour property " + property);
        }

        public static string TextAfter(GUIText text, string value)
        {
            text.text = value;
            return text.text;
        }

        public static Vector2 PixelOffsetAfter(GUIText text, float x, float y)
        {
            Vector2 offset;
            offset.x = x;
            offset.y = y;
            text.pixelOffset = offset;
            return text.pixelOffset;
        }

        public static Rect PixelInsetAfter(GUITexture texture, float x, float y, float width, float height)
        {
            Rect inset = new Rect(x, y, width, height);
            texture.pixelInset = inset;
            return texture.pixelInset;
        }

        public static Rect ScreenRect(GUIElement element)
        {
            return element.GetScreenRect();
        }

        public static bool Hits(GUIElement element, float x, float y)
        {
            Vector3 point;
            point.x = x;
            point.y = y;
            point.z = 0;
            return element.HitTest(point);
        }
    }
}
