using System;

namespace RivizAdudiv
{
    public enum TextureScaling
    {
        Stretch = 0,
        CropToFill = 1,
        FitInside = 2
    }

    // Textures drawn into a rectangle of the pass on repaint, tinted with GUI.color.
    public partial class GUI
    {
        // Tests see the records (boxed) here in place of the draw.
        internal static Action<object> textureDrawRecorder;

        static void DrawTextureRecord(ref InternalDrawTextureArguments arguments)
        {
            if (textureDrawRecorder != null)
                textureDrawRecorder(arguments);
            else
                DrawTextureRecord(ref arguments);
        }

        public static void DrawTexture(Rect position, Texture image) { DrawTexture(position, image, TextureScaling.Stretch, true, 0); }
        public static void DrawTexture(Rect position, Texture image, TextureScaling scaleMode) { DrawTexture(position, image, scaleMode, true, 0); }
        public static void DrawTexture(Rect position, Texture image, TextureScaling scaleMode, bool alphaBlend) { DrawTexture(position, image, scaleMode, alphaBlend, 0); }

        // An aspect of 0 is the texture's own.
        public static void DrawTexture(Rect position, Texture image, TextureScaling scaleMode, bool alphaBlend, float imageAspect)
        {
            if (Event.current.type != EventType.Repaint)
                return;
            if (image == null)
            {
                Debug.LogWarning("GUI.DrawTexture was given a null texture");
                return;
            }
            if (imageAspect == 0)
                imageAspect = (float)image.width / (float)image.height;
            InternalDrawTextureArguments arguments = new InternalDrawTextureArguments();
            arguments.texture = image;
            arguments.color = color;
            arguments.mat = alphaBlend ? blendMaterial : blitMaterial;
            if (!ScaledRects(position, scaleMode, imageAspect, ref arguments.screenRect, ref arguments.sourceRect))
                return;
            DrawTextureRecord(ref arguments);
        }

        public static void DrawTextureWithTexCoords(Rect position, Texture image, Rect texCoords)
        {
            DrawTextureWithTexCoords(position, image, texCoords, true);
        }

        // The coordinates go through as they are, also outside 0..1.
        public static void DrawTextureWithTexCoords(Rect position, Texture image, Rect texCoords, bool alphaBlend)
        {
            if (Event.current.type != EventType.Repaint)
                return;
            InternalDrawTextureArguments arguments = new InternalDrawTextureArguments();
            arguments.mat = alphaBlend ? blendMaterial : blitMaterial;
            arguments.texture = image;
            arguments.color = color;
            arguments.screenRect = position;
            arguments.sourceRect = texCoords;
            DrawTextureRecord(ref arguments);
        }

        // False for an unknown mode; out parameters must be written, so they are then empty.
        public static bool CalculateScaledTextureRects(Rect position, TextureScaling scaleMode, float imageAspect, out Rect outScreenRect, out Rect outSourceRect)
        {
            outScreenRect = new Rect();
            outSourceRect = new Rect();
            return ScaledRects(position, scaleMode, imageAspect, ref outScreenRect, ref outSourceRect);
        }

        // In double, each stored value rounded to float; the ordered test sends a NaN aspect
        // down the first branch.
        static bool ScaledRects(Rect position, TextureScaling scaleMode, float imageAspect, ref Rect screenRect, ref Rect sourceRect)
        {
            double destAspect = (double)position.width / position.height;
            bool wider = !(imageAspect < destAspect);
            switch (scaleMode)
            {
                case TextureScaling.Stretch:
                    screenRect = position;
                    sourceRect = new Rect(0, 0, 1, 1);
                    return true;
                case TextureScaling.CropToFill:
                    screenRect = position;
                    if (wider)
                    {
                        double s = destAspect / imageAspect;
                        sourceRect = new Rect((float)(0.5 - s * 0.5), 0, (float)s, 1);
                    }
                    else
                    {
                        double s = imageAspect / destAspect;
                        sourceRect = new Rect(0, (float)((1 - s) * 0.5), 1, (float)s);
                    }
                    return true;
                case TextureScaling.FitInside:
                    sourceRect = new Rect(0, 0, 1, 1);
                    if (wider)
                    {
                        double s = destAspect / imageAspect;
                        screenRect = new Rect(position.x, (float)(position.y + position.height * (1 - s) * 0.5), position.width, (float)(s * position.height));
                    }
                    else
                    {
                        double s = imageAspect / destAspect;
                        screenRect = new Rect((float)(position.x + position.width * (1 - s) * 0.5), position.y, (float)(s * position.width), position.height);
                    }
                    return true;
                default:
                    return false;
            }
        }
    }
}
