using System.Runtime.InteropServices;

// Saves an image file (PNG or JPEG) to the device's photo album; nothing is reported back.
public static class PhotoAlbumPlugin
{
    public static void SaveFromPath(string path)
    {
        PhotoAlbumPlugin_SaveFromPath(path);
    }

    [DllImport("__Internal")]
    static extern void PhotoAlbumPlugin_SaveFromPath(string path);
}
