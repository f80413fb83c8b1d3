using System;
using System.Collections;
using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // A notification the application schedules for itself; the native side keeps the platform's
    // notification until the finaliser lets it go.
    public sealed class LocalNotification
    {
#pragma warning disable 169, 649
        IntPtr m_Ptr;
#pragma warning restore 169, 649

        // The platform's reference date, 2001-01-01 00:00:00 UTC.
        static long s_ReferenceDateTicks;

        static LocalNotification()
        {
            s_ReferenceDateTicks = new DateTime(2001, 1, 1, 0, 0, 0, DateTimeKind.Utc).Ticks;
        }

        public LocalNotification()
        {
            InitWrapper();
        }

        ~LocalNotification()
        {
            Destroy();
        }

        // Read without conversion to local time: the kind stays unspecified.
        public DateTime fireDate
        {
            get { return new DateTime((long)(GetFireDate() * 10000000.0) + s_ReferenceDateTicks); }
            set { SetFireDate((double)(value.ToUniversalTime().Ticks - s_ReferenceDateTicks) / 10000000.0); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern double GetFireDate();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void SetFireDate(double dt);

        public extern string timeZone { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern CalendarUnit repeatInterval { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern CalendarIdentifier repeatCalendar { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern string alertBody { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern string alertAction { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool hasAction { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern string alertLaunchImage { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int applicationIconBadgeNumber { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern string soundName { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public static extern string defaultSoundName { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern IDictionary userInfo { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InitWrapper();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Destroy();
    }
}
