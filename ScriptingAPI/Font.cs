namespace RivizAdudiv
{
    public sealed class Font : Object
    {
        public delegate void FontTextureRebuildCallback();

        FontTextureRebuildCallback m_FontTextureRebuildCallback;

        public FontTextureRebuildCallback textureRebuildCallback
        {
            get { return m_FontTextureRebuildCallback; }
            set { m_FontTextureRebuildCallback = value; }
        }

        // The native font calls this after it rebuilt its glyph texture.
        void InvokeFontTextureRebuildCallback_Internal()
        {
            FontTextureRebuildCallback callback = m_FontTextureRebuildCallback;
            if (callback != null)
                callback();
        }
    }
}
