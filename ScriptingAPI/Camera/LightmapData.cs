using System.Runtime.InteropServices;

namespace RivizAdudiv
{
    // One lightmap slot: the lightmap and the indirect one, in the order of the native record.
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

        // The older name of the lightmap.
        public Texture2D lightmapFar
        {
            get { return m_Lightmap; }
            set { m_Lightmap = value; }
        }
    }
}
