using RivizAdudiv;

// Scales textures in place.
public static class TextureResizer
{
    // Nearest-pixel scaling to the new size, on the calling thread. False, with the texture left
    // as it was, when a side would not be positive.
    public static bool ResizePoint(Texture2D texture, int width, int height)
    {
        if (texture == null || width <= 0 || height <= 0)
            return false;
        int oldWidth = texture.width;
        int oldHeight = texture.height;
        Color32[] source = texture.GetPixels32();
        Color32[] scaled = new Color32[width * height];
        for (int y = 0; y < height; ++y)
        {
            int row = (int)((long)y * oldHeight / height) * oldWidth;
            for (int x = 0; x < width; ++x)
                scaled[y * width + x] = source[row + (int)((long)x * oldWidth / width)];
        }
        if (!texture.Resize(width, height))
            return false;
        texture.SetPixels32(scaled);
        texture.Apply();
        return true;
    }
}
