using System;
using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    public sealed class Font : Object
    {
        public delegate void FontTextureRebuildCallback();

        FontTextureRebuildCallback m_FontTextureRebuildCallback;

        public Font()
        {
            Internal_CreateFont(this, null);
        }

        public Font(string name)
        {
            Internal_CreateFont(this, name);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CreateFont(Font self, string name);

        public extern Material material { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // Dynamic fonts only.
        public extern string[] fontNames { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        public extern CharacterInfo[] characterInfo { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        public extern bool dynamic { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool HasCharacter(char c);

        public FontTextureRebuildCallback rebuildCallback
        {
            get { return m_FontTextureRebuildCallback; }
            set { m_FontTextureRebuildCallback = value; }
        }

        public void AddRebuildCallback(FontTextureRebuildCallback callback)
        {
            m_FontTextureRebuildCallback = (FontTextureRebuildCallback)Delegate.Combine(m_FontTextureRebuildCallback, callback);
        }

        public void RemoveRebuildCallback(FontTextureRebuildCallback callback)
        {
            m_FontTextureRebuildCallback = (FontTextureRebuildCallback)Delegate.Remove(m_FontTextureRebuildCallback, callback);
        }

        // The native font calls this after it rebuilt its glyph texture.
        void InvokeFontTextureRebuildCallback_Internal()
        {
            FontTextureRebuildCallback callback = m_FontTextureRebuildCallback;
            if (callback != null)
                callback();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RequestCharactersInTexture(string characters, int size, FontStyle style);

        public void RequestCharactersInTexture(string characters, int size)
        {
            RequestCharactersInTexture(characters, size, FontStyle.Normal);
        }

        public void RequestCharactersInTexture(string characters)
        {
            RequestCharactersInTexture(characters, 0, FontStyle.Normal);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool GetCharacterInfo(char ch, out CharacterInfo info, int size, FontStyle style);

        public bool GetCharacterInfo(char ch, out CharacterInfo info, int size)
        {
            return GetCharacterInfo(ch, out info, size, FontStyle.Normal);
        }

        public bool GetCharacterInfo(char ch, out CharacterInfo info)
        {
            return GetCharacterInfo(ch, out info, 0, FontStyle.Normal);
        }

        // Four vertices per character and four more.
        public static int VertexCountForString(string str)
        {
            return str.Length * 4 + 4;
        }
    }
}
