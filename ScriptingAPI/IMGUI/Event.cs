using System;
using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // One immediate-mode GUI event. Owns its native record, whoever created it, and frees it when
    // finalized.
    public sealed class Event
    {
        internal IntPtr m_Ptr;

        static Event s_Current;
        static Event s_MasterEvent;

        public Event()
        {
            Init();
        }

        public Event(Event other)
        {
            if (other == null)
                throw new ArgumentException("Event to copy from is null.");
            InitCopy(other);
        }

        // Takes the native record over.
        Event(IntPtr ptr)
        {
            InitPtr(ptr);
        }

        ~Event()
        {
            Cleanup();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Init();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InitCopy(Event other);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InitPtr(IntPtr ptr);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Cleanup();

        // The native GUI makes the master event current before each GUI pass.
        static void Internal_MakeMasterEventCurrent()
        {
            if (s_MasterEvent == null)
                s_MasterEvent = new Event();
            s_Current = s_MasterEvent;
            Internal_SetNativeEvent(s_MasterEvent.m_Ptr);
        }

        // Null goes back to the master event.
        public static Event current
        {
            get { return s_Current; }
            set
            {
                s_Current = value != null ? value : s_MasterEvent;
                Internal_SetNativeEvent(s_Current.m_Ptr);
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_SetNativeEvent(IntPtr ptr);

        // The type unfiltered.
        public extern EventType rawType
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // The type as the GUI sees it now: a disabled GUI sees only repaint, layout and used.
        public extern EventType type
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern EventType GetTypeForControl(int controlID);

        public Vector2 mousePosition
        {
            get
            {
                Vector2 value;
                Internal_GetMousePosition(out value);
                return value;
            }
            set { Internal_SetMousePosition(value); }
        }

        public Vector2 delta
        {
            get
            {
                Vector2 value;
                Internal_GetMouseDelta(out value);
                return value;
            }
            set { Internal_SetMouseDelta(value); }
        }

        void Internal_SetMousePosition(Vector2 value)
        {
            INTERNAL_CALL_Internal_SetMousePosition(this, ref value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_SetMousePosition(Event self, ref Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_GetMousePosition(out Vector2 value);

        void Internal_SetMouseDelta(Vector2 value)
        {
            INTERNAL_CALL_Internal_SetMouseDelta(this, ref value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_SetMouseDelta(Event self, ref Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_GetMouseDelta(out Vector2 value);

        public extern int button
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern EventModifiers modifiers
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float pressure
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int clickCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern char character
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // "" when the event carries no command.
        public extern string commandName
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Kept in 16 bits.
        public extern KeyCode keyCode
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Marks the event as used: later controls see EventType.Used.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Use();

        // The oldest queued GUI event into this one; false, this one unchanged, when none is queued.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool PopEvent(Event outEvent);
    }
}
