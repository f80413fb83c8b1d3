using System;
using System.Runtime.InteropServices;
using RivizAdudiv;

// The system-font rasteriser's native side: it renders a text into a coverage picture.
public static class SysFont
{
    public enum Alignment
    {
        Left = 0,
        Center = 1,
        Right = 2,
    }

    // The texts go as UTF-8 bytes with their lengths: the marshaller's own conversion throws on
    // an unpaired surrogate and a NUL would end the text.
    [DllImport("__Internal")]
    internal static extern IntPtr _SysFont_RenderText(byte[] text, int textLength, byte[] fontName, int fontNameLength, int fontSize,
        bool bold, bool italic, int alignment, bool multiLine, int maxWidth, int maxHeight, [Out] int[] sizes);

    [DllImport("__Internal")]
    internal static extern void _SysFont_FreePixels(IntPtr pixels);

    [DllImport("__Internal")]
    static extern int _SysFont_LiveBuffers();

    [DllImport("__Internal")]
    static extern void _SysFont_SetFailForTests(bool fails);

    // Pictures rendered and not yet released.
    public static int LiveBuffers
    {
        get { return _SysFont_LiveBuffers(); }
    }

    // Tests: every render fails as when no texture can be had.
    public static void SetFailForTests(bool fails)
    {
        _SysFont_SetFailForTests(fails);
    }

    // The text as UTF-8 into buffer (grown as needed); its length in bytes. An unpaired
    // surrogate and a NUL each become U+FFFD.
    internal static int ToUtf8(string text, ref byte[] buffer)
    {
        int length = text.Length;
        if (buffer == null || buffer.Length < length * 3)
            buffer = new byte[Math.Max(length * 3, 16)];
        int n = 0;
        for (int i = 0; i < length; i++)
        {
            int c = text[i];
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            {
                c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
                i++;
                buffer[n++] = (byte)(0xF0 | (c >> 18));
                buffer[n++] = (byte)(0x80 | ((c >> 12) & 0x3F));
                buffer[n++] = (byte)(0x80 | ((c >> 6) & 0x3F));
                buffer[n++] = (byte)(0x80 | (c & 0x3F));
                continue;
            }
            if (c == 0 || (c >= 0xD800 && c <= 0xDFFF))
                c = 0xFFFD;
            if (c < 0x80)
            {
                buffer[n++] = (byte)c;
            }
            else if (c < 0x800)
            {
                buffer[n++] = (byte)(0xC0 | (c >> 6));
                buffer[n++] = (byte)(0x80 | (c & 0x3F));
            }
            else
            {
                buffer[n++] = (byte)(0xE0 | (c >> 12));
                buffer[n++] = (byte)(0x80 | ((c >> 6) & 0x3F));
                buffer[n++] = (byte)(0x80 | (c & 0x3F));
            }
        }
        return n;
    }
}

// One text's properties and its rendered picture. A property marks the image for rendering
// only when its value differs; the second font name is kept for the other platform and never
// renders.
public class SysFontTextImage
{
    string text = "";
    string fontName = "";
    string secondFontName = "";
    int fontSize = 16;
    bool bold;
    bool italic;
    SysFont.Alignment alignment = SysFont.Alignment.Left;
    bool multiLine;
    int maxWidthPixels;
    int maxHeightPixels;
    bool changed = true;

    IntPtr pixels = IntPtr.Zero;
    byte[] upload;
    Texture2D texture;
    int textureWidth;
    int textureHeight;
    int textWidth;
    int textHeight;
    readonly int[] sizes = new int[4];
    int renderCount;
    byte[] textBytes;
    byte[] fontNameBytes;

    public string Text
    {
        get { return text; }
        set { Set(ref text, value ?? ""); }
    }

    public string FontName
    {
        get { return fontName; }
        set { Set(ref fontName, value ?? ""); }
    }

    // The same name through the accessor the other platform shares.
    public string FontNameAlt
    {
        get { return FontName; }
        set { FontName = value; }
    }

    public string SecondFontName
    {
        get { return secondFontName; }
        set { secondFontName = value ?? ""; }
    }

    public int FontSize
    {
        get { return fontSize; }
        set { if (fontSize != value) { fontSize = value; changed = true; } }
    }

    public bool Bold
    {
        get { return bold; }
        set { if (bold != value) { bold = value; changed = true; } }
    }

    public bool Italic
    {
        get { return italic; }
        set { if (italic != value) { italic = value; changed = true; } }
    }

    public SysFont.Alignment Alignment
    {
        get { return alignment; }
        set { if (alignment != value) { alignment = value; changed = true; } }
    }

    public bool MultiLine
    {
        get { return multiLine; }
        set { if (multiLine != value) { multiLine = value; changed = true; } }
    }

    public int MaxWidthPixels
    {
        get { return maxWidthPixels; }
        set { if (maxWidthPixels != value) { maxWidthPixels = value; changed = true; } }
    }

    public int MaxHeightPixels
    {
        get { return maxHeightPixels; }
        set { if (maxHeightPixels != value) { maxHeightPixels = value; changed = true; } }
    }

    void Set(ref string field, string value)
    {
        if (string.Equals(field, value, StringComparison.Ordinal))
            return;
        field = value;
        changed = true;
    }

    public bool IsChanged
    {
        get { return changed; }
    }

    public int TextureWidth
    {
        get { return textureWidth; }
    }

    public int TextureHeight
    {
        get { return textureHeight; }
    }

    public int TextWidth
    {
        get { return textWidth; }
    }

    public int TextHeight
    {
        get { return textHeight; }
    }

    public Texture Texture
    {
        get { return texture; }
    }

    // Renders performed, for tests.
    public int RenderCount
    {
        get { return renderCount; }
    }

    // Renders the properties into the texture; false, with everything as it was and the change
    // still pending, when nothing could be rendered.
    public bool Render()
    {
        int textLength = SysFont.ToUtf8(text, ref textBytes);
        int fontNameLength = SysFont.ToUtf8(fontName, ref fontNameBytes);
        IntPtr rendered = SysFont._SysFont_RenderText(textBytes, textLength, fontNameBytes, fontNameLength, fontSize, bold, italic, (int)alignment,
            multiLine, maxWidthPixels, maxHeightPixels, sizes);
        if (rendered == IntPtr.Zero)
            return false;
        renderCount++;
        int w = sizes[0], h = sizes[1];
        int length = w * h;
        if (upload == null || upload.Length != length)
            upload = new byte[length];
        Marshal.Copy(rendered, upload, 0, length);
        if (texture == null)
        {
            texture = new Texture2D(w, h, TextureFormat.Alpha8, false);
            texture.hideFlags = (HideFlags)6;
            texture.filterMode = FilterMode.Point;
            texture.wrapMode = TextureWrapMode.Clamp;
        }
        else if (texture.width != w || texture.height != h)
        {
            texture.Resize(w, h, TextureFormat.Alpha8, false);
        }
        texture.LoadRawTextureData(upload);
        texture.Apply(false);
        if (pixels != IntPtr.Zero)
            SysFont._SysFont_FreePixels(pixels);
        pixels = rendered;
        textureWidth = w;
        textureHeight = h;
        textWidth = sizes[2];
        textHeight = sizes[3];
        changed = false;
        return true;
    }

    // The native picture and the texture go; the properties stay.
    public void Release()
    {
        if (pixels != IntPtr.Zero)
            SysFont._SysFont_FreePixels(pixels);
        pixels = IntPtr.Zero;
        if (texture != null)
            UIUtil.ReleaseObjectNow(texture);
        texture = null;
        upload = null;
        changed = true;
    }
}
