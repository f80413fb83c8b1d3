using System;
using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // An ICMP echo to an address, sent by the engine's ping thread.
    public sealed class Ping
    {
        internal IntPtr pingWrapper;

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Ping(string address);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void DestroyPing();

        ~Ping()
        {
            DestroyPing();
        }

        public extern bool isDone
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Milliseconds from sending to the answer; -1 until one came.
        public extern int time
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern string ip
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}
