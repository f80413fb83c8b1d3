using System;

namespace RivizAdudiv
{
    // What a GUI event is. Codes 9, 10 and 15 are routed like ScrollWheel, 13 and 14 are the
    // command events.
    public enum EventType
    {
        MouseDown = 0,
        MouseUp = 1,
        MouseMove = 2,
        MouseDrag = 3,
        KeyDown = 4,
        KeyUp = 5,
        ScrollWheel = 6,
        Repaint = 7,
        Layout = 8,
        Ignore = 11,
        Used = 12
    }

    // The modifier keys held during an event, as bits.
    [Flags]
    public enum EventModifiers
    {
        None = 0
    }
}
