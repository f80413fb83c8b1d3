using System;
using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // The text-editing settings a skin stores.
    [Serializable]
    public sealed class GUISettings
    {
        // Stored in this order; the serializer fills them when a skin loads.
#pragma warning disable 414
        [SerializeField] bool m_DoubleClickSelectsWord = true;
        [SerializeField] bool m_TripleClickSelectsLine = true;
        [SerializeField] Color m_CursorColor = Color.white;
        [SerializeField] float m_CursorFlashSpeed = -1.0f;
        [SerializeField] Color m_SelectionColor = new Color(0.5f, 0.5f, 1.0f);
#pragma warning restore 414

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float Internal_GetCursorFlashSpeed();
    }
}
