using System.Text;
using RivizAdudiv;

// Sharing to the messenger application through its URL schemes, or its web site when it is not
// installed. The three prefixes come with the game's settings; empty until then.
public static class ExternalApp
{
    const string HexDigits = "0123456789ABCDEF";

    // Text share in the messenger's own scheme, text share on its web site, image share in its
    // scheme.
    public static string TextSchemePrefix = "";
    public static string TextWebPrefix = "";
    public static string ImageSchemePrefix = "";

    public static void OpenWithText(string text)
    {
        string prefix = SysDevice.CanOpenURL(TextSchemePrefix) ? TextSchemePrefix : TextWebPrefix;
        Application.OpenURL(prefix + UrlEncode(text));
    }

    // The image goes on the general pasteboard, whose name the messenger reads it from.
    public static void OpenWithTextIfInstalled(string imagePath)
    {
        if (!SysDevice.CanOpenURL(ImageSchemePrefix))
            return;
        string pasteboard = PasteBoardPlugin.SetImage(imagePath);
        Application.OpenURL(ImageSchemePrefix + pasteboard);
    }

    // UTF-8 bytes; ASCII letters, digits, "-", "." and "_" as they are, every other byte as
    // "%" and two upper-case hexadecimal digits.
    public static string UrlEncode(string text)
    {
        byte[] bytes = Encoding.UTF8.GetBytes(text);
        StringBuilder encoded = new StringBuilder(bytes.Length * 3);
        foreach (byte value in bytes)
        {
            bool kept = (value >= '0' && value <= '9') || (value >= 'A' && value <= 'Z') || (value >= 'a' && value <= 'z') ||
                        value == '-' || value == '.' || value == '_';
            if (kept)
                encoded.Append((char)value);
            else
            {
                encoded.Append('%');
                encoded.Append(HexDigits[value >> 4]);
                encoded.Append(HexDigits[value & 15]);
            }
        }
        return encoded.ToString();
    }
}
