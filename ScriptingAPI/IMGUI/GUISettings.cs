using System;
using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // The text-editing settings a skin stores.
    [Serializable]
    public sealed class GUISettings
    {
        // Stored in this order; the serializer fills them when a skin loads.
        [SerializeField] bool m_DoubleClickSelectsWord = true;
        [SerializeField] bool m_TripleClickSelectsLine = true;
        [SerializeField] Color m_CursorColor = Color.white;
        [SerializeField] float m_CursorFlashSpeed = -1.0f;
        [SerializeField] Color m_SelectionColor = new Color(0.5f, 0.5f, 1.0f);

        public bool doubleClickSelectsWord { get { return m_DoubleClickSelectsWord; } set { m_DoubleClickSelectsWord = value; } }
        public bool tripleClickSelectsLine { get { return m_TripleClickSelectsLine; } set { m_TripleClickSelectsLine = value; } }
        public Color cursorColor { get { return m_CursorColor; } set { m_CursorColor = value; } }

        // A negative stored rate means the platform's.
        public float cursorFlashSpeed
        {
            get { return m_CursorFlashSpeed >= 0 ? m_CursorFlashSpeed : Internal_GetCursorFlashSpeed(); }
            set { m_CursorFlashSpeed = value; }
        }

        public Color selectionColor { get { return m_SelectionColor; } set { m_SelectionColor = value; } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float Internal_GetCursorFlashSpeed();
    }
}
