using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // One bit per layer.
    public struct LayerMask
    {
        public int m_Mask;

        public int value
        {
            get { return m_Mask; }
            set { m_Mask = value; }
        }

        public static implicit operator int(LayerMask mask)
        {
            return mask.m_Mask;
        }

        public static implicit operator LayerMask(int mask)
        {
            LayerMask result;
            result.m_Mask = mask;
            return result;
        }

        // "" (with an error) outside 0 to 31.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string LayerToName(int layer);

        // -1 when no layer has exactly that name.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int NameToLayer(string layerName);

        // Names of layer 0 add nothing; a name that is no layer (-1) sets bit 31.
        public static int GetMask(params string[] layerNames)
        {
            int mask = 0;
            foreach (string name in layerNames)
            {
                int layer = NameToLayer(name);
                if (layer != 0)
                    mask |= 1 << (layer & 31);
            }
            return mask;
        }
    }
}
