using System;
using System.Collections.Generic;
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

        // Always this ray: the platform has no pointer in space.
        public Ray mouseRay
        {
            get { return new Ray(new Vector3(0, 1, 0), new Vector3(0, 1, 0)); }
            set { }
        }

        bool GetModifierBit(int bit)
        {
            return ((int)modifiers & bit) != 0;
        }

        void SetModifierBit(int bit, bool value)
        {
            modifiers = (EventModifiers)(value ? (int)modifiers | bit : (int)modifiers & ~bit);
        }

        public bool modifierBit01 { get { return GetModifierBit(0x01); } set { SetModifierBit(0x01, value); } }
        public bool modifierBit02 { get { return GetModifierBit(0x02); } set { SetModifierBit(0x02, value); } }
        public bool modifierBit04 { get { return GetModifierBit(0x04); } set { SetModifierBit(0x04, value); } }
        public bool modifierBit08 { get { return GetModifierBit(0x08); } set { SetModifierBit(0x08, value); } }
        public bool modifierBit10 { get { return GetModifierBit(0x10); } set { SetModifierBit(0x10, value); } }
        public bool modifierBit20 { get { return GetModifierBit(0x20); } set { SetModifierBit(0x20, value); } }
        // Set by the chord parser for navigation and function keys.
        public bool modifierBit40 { get { return GetModifierBit(0x40); } }

        public bool isKey
        {
            get
            {
                EventType t = type;
                return t == EventType.KeyDown || t == EventType.KeyUp;
            }
        }

        public bool isMouse
        {
            get
            {
                EventType t = type;
                return t == EventType.MouseMove || t == EventType.MouseDown || t == EventType.MouseUp || t == EventType.MouseDrag;
            }
        }

        // What a key-name entry of a chord gives: its key code, its character (0 for none) and
        // what it does to the navigation bit 0x40 (1 sets it, -1 clears it, 0 leaves it).
        struct ChordKey
        {
            public KeyCode keyCode;
            public char character;
            public int navigation;

            public ChordKey(int keyCode, int character, int navigation)
            {
                this.keyCode = (KeyCode)keyCode;
                this.character = (char)character;
                this.navigation = navigation;
            }
        }

        static readonly string[] s_ChordNames = {
            "[0]", "[1]", "[2]", "[3]", "[4]", "[5]", "[6]", "[7]", "[8]", "[9]",
            "[.]", "[/]", "[-]", "[+]", "[=]", "[equals]", "[enter]",
            "up", "down", "left", "right", "insert", "home", "end", "pgdn", "page up", "pageup", "page down",
            "backspace", "delete", "tab",
            "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12", "f13", "f14", "f15",
            "[esc]", "return", "space"
        };

        static readonly ChordKey[] s_ChordKeys = {
            new ChordKey(256, '0', 0), new ChordKey(257, '1', 0), new ChordKey(258, '2', 0), new ChordKey(259, '3', 0), new ChordKey(260, '4', 0),
            new ChordKey(261, '5', 0), new ChordKey(262, '6', 0), new ChordKey(263, '7', 0), new ChordKey(264, '8', 0), new ChordKey(265, '9', 0),
            new ChordKey(266, '.', 0), new ChordKey(267, '/', 0), new ChordKey(269, '-', 0), new ChordKey(270, '+', 0), new ChordKey(272, '=', 0),
            new ChordKey(272, '=', 0), new ChordKey(271, 10, 0),
            new ChordKey(273, 0, 1), new ChordKey(274, 0, 1), new ChordKey(276, 0, 1), new ChordKey(275, 0, 1), new ChordKey(277, 0, 1),
            new ChordKey(278, 0, 1), new ChordKey(279, 0, 1), new ChordKey(281, 0, 1), new ChordKey(280, 0, 1), new ChordKey(280, 0, 1),
            new ChordKey(281, 0, 1), new ChordKey(8, 0, 1), new ChordKey(127, 0, 1), new ChordKey(9, 0, 0),
            new ChordKey(282, 0, 1), new ChordKey(283, 0, 1), new ChordKey(284, 0, 1), new ChordKey(285, 0, 1), new ChordKey(286, 0, 1),
            new ChordKey(287, 0, 1), new ChordKey(288, 0, 1), new ChordKey(289, 0, 1), new ChordKey(290, 0, 1), new ChordKey(291, 0, 1),
            new ChordKey(292, 0, 1), new ChordKey(293, 0, 1), new ChordKey(294, 0, 1), new ChordKey(295, 0, 1), new ChordKey(296, 0, 1),
            new ChordKey(27, 0, 0), new ChordKey(13, 10, -1), new ChordKey(32, ' ', -1)
        };

        static Dictionary<string, int> s_ChordIndex;

        // The modifier bit of a chord's prefix character; 0 for any other character.
        static int PrefixBit(char c)
        {
            switch (c)
            {
                case '#': return 0x01;
                case '^': return 0x02;
                case '&': return 0x04;
                case '%': return 0x08;
                default: return 0;
            }
        }

        // A key-down event from a chord: modifier prefixes, then a key name or a single character.
        public static Event ParseKeyChord(string key)
        {
            Event evt = new Event();
            evt.type = EventType.KeyDown;
            if (string.IsNullOrEmpty(key))
                return evt;
            int start = 0;
            int bits = 0;
            while (start < key.Length && PrefixBit(key[start]) != 0)
                bits |= PrefixBit(key[start++]);
            evt.modifiers = (EventModifiers)((int)evt.modifiers | bits);
            string name = key.Substring(start).ToLowerInvariant();

            if (s_ChordIndex == null)
            {
                s_ChordIndex = new Dictionary<string, int>(s_ChordNames.Length);
                for (int i = 0; i < s_ChordNames.Length; i++)
                    s_ChordIndex[s_ChordNames[i]] = i;
            }
            int index;
            if (s_ChordIndex.TryGetValue(name, out index))
            {
                ChordKey entry = s_ChordKeys[index];
                evt.keyCode = entry.keyCode;
                if (entry.character != 0)
                    evt.character = entry.character;
                if (entry.navigation > 0)
                    evt.modifiers = (EventModifiers)((int)evt.modifiers | 0x40);
                else if (entry.navigation < 0)
                    evt.modifiers = (EventModifiers)((int)evt.modifiers & ~0x40);
                return evt;
            }
            if (name.Length == 1)
            {
                evt.character = name[0];
                evt.keyCode = (KeyCode)name[0];
                if ((int)evt.modifiers != 0)
                    evt.character = (char)0;
                return evt;
            }
            // By the key code's own name; a number is no name.
            foreach (string keyName in Enum.GetNames(typeof(KeyCode)))
            {
                if (string.Equals(keyName, name, StringComparison.OrdinalIgnoreCase))
                {
                    evt.keyCode = (KeyCode)Enum.Parse(typeof(KeyCode), keyName);
                    return evt;
                }
            }
            Debug.LogError("Unable to find a key named '" + name + "'");
            return evt;
        }

        public override int GetHashCode()
        {
            int hash = 1;
            if (isKey)
                hash = (int)keyCode & 0xFFFF;
            if (isMouse)
                hash = mousePosition.GetHashCode();
            return unchecked(hash * 37) | (int)modifiers;
        }

        public override bool Equals(object obj)
        {
            if (obj == null)
                return false;
            if (ReferenceEquals(this, obj))
                return true;
            if (obj.GetType() != GetType())
                return false;
            Event other = (Event)obj;
            if (type != other.type || modifiers != other.modifiers)
                return false;
            if (isKey)
                return keyCode == other.keyCode && modifiers == other.modifiers;
            if (isMouse)
                return mousePosition == other.mousePosition;
            return false;
        }

        public override string ToString()
        {
            if (isKey)
            {
                if (character == 0)
                    return string.Format("Event:{0}   Character:\\0   Modifiers:{1}   KeyCode:{2}", type, modifiers, keyCode);
                return string.Format("Event:" + type + "   Character:" + (int)character + "   Modifiers:" + modifiers + "   KeyCode:" + keyCode, new object[0]);
            }
            if (isMouse)
                return string.Format("Event: {0}   Position: {1} Modifiers: {2}", type, mousePosition, modifiers);
            if ((int)type == 13 || (int)type == 14)
                return string.Format("Event: {0}  \"{1}\"", type, commandName);
            return "Event: " + type;
        }
    }
}
