using System;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // How text meets the generation rectangle.
    public enum TextWrapMode
    {
        // Wrapped at the width; what passes the height is cut.
        Wrap = 0,
        // Neither limit; the rectangle becomes the text's size.
        NoLimits = 1,
        // The size is lowered until the text fits.
        Shrink = 2,
        // The size is raised while the text fits.
        Grow = 3,
        // Grow when the text fits at its size, else shrink.
        BestFit = 4
    }

    public struct TextGenerationSettings
    {
        public Color color;
        // 0: the font's own size.
        public int fontSize;
        public FontStyle fontStyle;
        public bool richText;
        public TextAnchor textAnchor;
        public TextWrapMode wrapMode;
        public Vector2 extents;
        public Vector2 pivot;
        public Font font;

        static bool SameColor(Color a, Color b)
        {
            Color32 x = a;
            Color32 y = b;
            return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
        }

        static bool SameVector(Vector2 a, Vector2 b)
        {
            return Mathf.Approximately(a.x, b.x) && Mathf.Approximately(a.y, b.y);
        }

        public bool Equals(TextGenerationSettings other)
        {
            return SameColor(color, other.color) && fontSize == other.fontSize && fontStyle == other.fontStyle && richText == other.richText &&
                   textAnchor == other.textAnchor && wrapMode == other.wrapMode && SameVector(extents, other.extents) &&
                   SameVector(pivot, other.pivot) && font == other.font;
        }
    }

    // Lays text out in a rectangle through the engine, skipping a population whose string and
    // settings are unchanged; the results are copied into its lists when first read.
    public sealed class TextGenerator
    {
        // The native record; the engine reads this first field.
        internal IntPtr m_Ptr;
        string m_LastString;
        TextGenerationSettings m_LastSettings;
        bool m_HasGenerated;
        readonly List<UIVertex> m_Verts;
        readonly List<UICharInfo> m_Characters;
        readonly List<UILineInfo> m_Lines;
        bool m_VertsCached;
        bool m_CharactersCached;
        bool m_LinesCached;

        public TextGenerator()
            : this(50)
        {
        }

        public TextGenerator(int initialCapacity)
        {
            if (initialCapacity < 0)
                throw new ArgumentOutOfRangeException("initialCapacity", "The initial capacity of a text generator cannot be negative.");
            m_Verts = new List<UIVertex>((initialCapacity + 1) * 4);
            m_Characters = new List<UICharInfo>(initialCapacity + 1);
            m_Lines = new List<UILineInfo>(20);
            Init();
        }

        ~TextGenerator()
        {
            Dispose();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Init();

        // Frees the native record; a second call does nothing.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Dispose();

        public void Invalidate()
        {
            m_HasGenerated = false;
        }

        public bool Populate(string str, TextGenerationSettings settings)
        {
            if (m_HasGenerated && str == m_LastString && settings.Equals(m_LastSettings))
                return false;
            return PopulateAlways(str, settings);
        }

        public bool PopulateAlways(string str, TextGenerationSettings settings)
        {
            m_LastString = str;
            m_HasGenerated = true;
            m_VertsCached = false;
            m_CharactersCached = false;
            m_LinesCached = false;
            m_LastSettings = settings;
            TextGenerationSettings valid = ValidatedSettings(settings);
            return Populate_Internal(str, valid.font, valid.color, valid.fontSize, valid.fontStyle, valid.richText, valid.wrapMode, valid.textAnchor,
                                     valid.extents, valid.pivot);
        }

        // What a font that is not dynamic cannot do is turned off, with a warning each.
        TextGenerationSettings ValidatedSettings(TextGenerationSettings settings)
        {
            if (settings.font != null && settings.font.dynamic)
                return settings;
            if (settings.fontSize != 0 || settings.fontStyle != FontStyle.Normal)
            {
                Debug.LogWarning("Font size and style overrides are only supported for dynamic fonts.");
                settings.fontSize = 0;
                settings.fontStyle = FontStyle.Normal;
            }
            if (settings.wrapMode == TextWrapMode.Grow || settings.wrapMode == TextWrapMode.Shrink || settings.wrapMode == TextWrapMode.BestFit)
            {
                Debug.LogWarning("Shrinking and growing text to fit is only supported for dynamic fonts.");
                settings.wrapMode = TextWrapMode.Wrap;
            }
            return settings;
        }

        internal bool Populate_Internal(string text, Font font, Color color, int fontSize, FontStyle fontStyle, bool richText, TextWrapMode wrapMode,
                                        TextAnchor anchor, Vector2 extents, Vector2 pivot)
        {
            return INTERNAL_CALL_Populate_Internal(this, text, font, ref color, fontSize, fontStyle, richText, wrapMode, anchor, ref extents, ref pivot);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Populate_Internal(TextGenerator self, string text, Font font, ref Color color, int fontSize, FontStyle fontStyle,
                                                           bool richText, TextWrapMode wrapMode, TextAnchor anchor, ref Vector2 extents, ref Vector2 pivot);

        public Rect rectExtents { get { Rect value; INTERNAL_get_rectExtents(out value); return value; } }
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_rectExtents(out Rect value);
        public extern int vertexCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int characterCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int lineCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void GetVerts(UIVertex[] vertices);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void GetCharacters(UICharInfo[] characters);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void GetLines(UILineInfo[] lines);

        public Vector2 extentsSize
        {
            get
            {
                Rect extents = rectExtents;
                return new Vector2(extents.width, extents.height);
            }
        }

        public IList<UIVertex> verts
        {
            get
            {
                if (!m_VertsCached)
                {
                    UIVertex[] items = Storage<UIVertex>.Resize(m_Verts, vertexCount);
                    GetVerts(items);
                    m_VertsCached = true;
                }
                return m_Verts;
            }
        }

        public IList<UICharInfo> characters
        {
            get
            {
                if (!m_CharactersCached)
                {
                    UICharInfo[] items = Storage<UICharInfo>.Resize(m_Characters, characterCount);
                    GetCharacters(items);
                    m_CharactersCached = true;
                }
                return m_Characters;
            }
        }

        public IList<UILineInfo> lines
        {
            get
            {
                if (!m_LinesCached)
                {
                    UILineInfo[] items = Storage<UILineInfo>.Resize(m_Lines, lineCount);
                    GetLines(items);
                    m_LinesCached = true;
                }
                return m_Lines;
            }
        }

        // A list's own array and count, so that the engine fills the storage in place.
        static class Storage<T>
        {
            static readonly FieldInfo s_Items = typeof(List<T>).GetField("_items", BindingFlags.NonPublic | BindingFlags.Instance);
            static readonly FieldInfo s_Size = typeof(List<T>).GetField("_size", BindingFlags.NonPublic | BindingFlags.Instance);

            // The count becomes count; the capacity doubles (from at least 1) until it fits.
            public static T[] Resize(List<T> list, int count)
            {
                int capacity = list.Capacity;
                if (capacity < count)
                {
                    if (capacity < 1)
                        capacity = 1;
                    while (capacity < count)
                        capacity *= 2;
                    list.Capacity = capacity;
                }
                s_Size.SetValue(list, count);
                return (T[])s_Items.GetValue(list);
            }
        }
    }
}
