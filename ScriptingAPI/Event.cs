using System;

namespace RivizAdudiv
{
    public sealed class Event
    {
        static void Internal_MakeMasterEventCurrent()
        {
            throw new NotImplementedException("Event.Internal_MakeMasterEventCurrent arrives with the immediate-mode GUI");
        }
    }
}
