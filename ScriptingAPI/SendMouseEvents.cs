using System;

namespace RivizAdudiv
{
    // Turns the mouse pointer into messages to the game objects under it, once per frame.
    class SendMouseEvents
    {
        static void DoSendMouseEvents(int mouseUsed, int skipRTCameras)
        {
            throw new NotImplementedException("SendMouseEvents.DoSendMouseEvents arrives with the cameras and physics ray casts");
        }
    }
}
