using System.Runtime.InteropServices;

namespace RivizAdudiv
{
    // One lightmap slot: the far (full) lightmap and the near (indirect) one, in the native order.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class LightmapData
    {
        internal Texture2D m_Lightmap;
        internal Texture2D m_IndirectLightmap;

        public Texture2D lightmap
        {
            get { return m_Lightmap; }
            set { m_Lightmap = value; }
        }

        public Texture2D indirectLightmap
        {
            get { return m_IndirectLightmap; }
            set { m_IndirectLightmap = value; }
        }

        // The older names of the same two textures.
        public Texture2D lightmapFar
        {
            get { return m_Lightmap; }
            set { m_Lightmap = value; }
        }

        public Texture2D lightmapNear
        {
            get { return m_IndirectLightmap; }
            set { m_IndirectLightmap = value; }
        }
    }
}
