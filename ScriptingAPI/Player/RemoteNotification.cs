using System;
using System.Collections;
using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // A received remote notification; only the engine makes them, from the payload it kept.
    public sealed class RemoteNotification
    {
#pragma warning disable 169, 649
        IntPtr m_Ptr;
#pragma warning restore 169, 649

        RemoteNotification()
        {
        }

        ~RemoteNotification()
        {
            Destroy();
        }

        public extern string alertBody { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool hasAction { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int applicationIconBadgeNumber { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern string soundName { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern IDictionary userInfo { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Destroy();
    }
}
