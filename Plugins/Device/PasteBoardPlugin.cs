using System.Runtime.InteropServices;

// The general pasteboard: a text, or a PNG image read from a file.
public static class PasteBoardPlugin
{
    public static bool SetText(string text)
    {
        PasteBoardPlugin_Set(text);
        return true;
    }

    // The pasteboard's name, for the application that reads the image from it.
    public static string SetImage(string path)
    {
        return PasteBoardPlugin_SetImage(path);
    }

    // Null when the pasteboard holds no text.
    public static string GetText()
    {
        return PasteBoardPlugin_Get();
    }

    [DllImport("__Internal")]
    static extern void PasteBoardPlugin_Set(string text);

    [DllImport("__Internal")]
    static extern string PasteBoardPlugin_SetImage(string path);

    [DllImport("__Internal")]
    static extern string PasteBoardPlugin_Get();
}
