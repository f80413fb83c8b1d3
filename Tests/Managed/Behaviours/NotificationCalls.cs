using System;
using System.Collections;
using System.Collections.Generic;
using System.Reflection;
using System.Text;
using System.Threading;
using RivizAdudiv;

namespace DurozTests
{
    // Notifications from behaviour code. Each scenario answers its readings, space-separated;
    // "Type: message" stands for what a step raised.
    public static class NotificationCalls
    {
        static readonly long ReferenceTicks = new DateTime(2001, 1, 1, 0, 0, 0, DateTimeKind.Utc).Ticks;

        static string Raised(Action action)
        {
            try
            {
                action();
                return "-";
            }
            catch (Exception e)
            {
                return e.GetType().Name + ": " + e.Message;
            }
        }

        static double StoredSeconds(LocalNotification notification)
        {
            MethodInfo get = typeof(LocalNotification).GetMethod("GetFireDate", BindingFlags.Instance | BindingFlags.NonPublic);
            return (double)get.Invoke(notification, null);
        }

        static string Text(string value)
        {
            return value ?? "null";
        }

        public static string FireDates()
        {
            LocalNotification reference = new LocalNotification();
            reference.fireDate = new DateTime(2001, 1, 1, 0, 0, 0, DateTimeKind.Utc);
            DateTime unset = new LocalNotification().fireDate;
            LocalNotification local = new LocalNotification();
            DateTime when = new DateTime(2030, 5, 6, 7, 8, 9, DateTimeKind.Local);
            local.fireDate = when;
            DateTime back = local.fireDate;
            return StoredSeconds(reference) + " " + (unset.Ticks == ReferenceTicks) + " " + unset.Kind + " " +
                (back.Ticks == when.ToUniversalTime().Ticks) + " " + back.Kind;
        }

        public static string Properties()
        {
            LocalNotification n = new LocalNotification();
            List<string> readings = new List<string>();
            readings.Add(((int)n.repeatCalendar).ToString());
            n.repeatCalendar = CalendarIdentifier.HebrewCalendar;
            n.repeatCalendar = (CalendarIdentifier)11;
            readings.Add(((int)n.repeatCalendar).ToString());
            n.repeatCalendar = (CalendarIdentifier)(-1);
            readings.Add(((int)n.repeatCalendar).ToString());
            n.repeatInterval = CalendarUnit.Day | CalendarUnit.Hour;
            readings.Add(((int)n.repeatInterval).ToString());
            n.timeZone = "Europe/Paris";
            readings.Add(Text(n.timeZone));
            n.timeZone = null;
            readings.Add(Text(n.timeZone));
            n.alertBody = "body";
            n.alertAction = "act";
            n.alertLaunchImage = "img";
            n.soundName = "ding";
            readings.Add(n.alertBody + "," + n.alertAction + "," + n.alertLaunchImage + "," + n.soundName);
            n.alertBody = null;
            n.alertAction = null;
            n.alertLaunchImage = null;
            n.soundName = null;
            readings.Add(Text(n.alertBody) + "," + Text(n.alertAction) + "," + Text(n.alertLaunchImage) + "," + Text(n.soundName));
            n.hasAction = false;
            n.applicationIconBadgeNumber = 9;
            readings.Add(n.hasAction + "," + n.applicationIconBadgeNumber);
            readings.Add(Text(LocalNotification.defaultSoundName));
            return string.Join(" ", readings.ToArray());
        }

        // Made while the platform has no notification class: a holder without a notification.
        public static string Bare()
        {
            LocalNotification n = new LocalNotification();
            n.alertBody = "x";
            n.repeatInterval = CalendarUnit.Day;
            n.applicationIconBadgeNumber = 3;
            n.hasAction = true;
            n.fireDate = DateTime.UtcNow;
            return StoredSeconds(n) + " " + (int)n.repeatInterval + " " + n.applicationIconBadgeNumber + " " + n.hasAction + " " +
                Text(n.alertBody) + " " + Text(n.timeZone) + " " + (n.userInfo == null ? "null" : "table");
        }

        public static string UserInfo()
        {
            List<string> readings = new List<string>();
            LocalNotification n = new LocalNotification();
            Hashtable badKey = new Hashtable();
            badKey[3] = "three";
            readings.Add(Raised(() => n.userInfo = badKey));
            Hashtable table = new Hashtable();
            table["bytes"] = new List<byte> { 1, 2, 250 };
            table["empty"] = new List<byte>();
            DateTime date = new DateTime(2020, 2, 3, 4, 5, 6, DateTimeKind.Utc);
            table["date"] = date;
            table["long"] = 1L << 40;
            n.userInfo = table;
            IDictionary back = n.userInfo;
            ArrayList bytes = (ArrayList)back["bytes"];
            StringBuilder bytesText = new StringBuilder();
            foreach (object b in bytes)
                bytesText.Append(b.GetType().Name + ":" + b + ",");
            readings.Add(back.GetType().Name + " " + bytesText);
            object empty = back["empty"];
            readings.Add(empty.GetType().Name + ":" + ((ICollection)empty).Count);
            DateTime dateBack = (DateTime)back["date"];
            readings.Add((Math.Abs(dateBack.Ticks - date.Ticks) < TimeSpan.TicksPerSecond).ToString());
            object longBack = back["long"];
            readings.Add(longBack.GetType().Name + ":" + longBack);
            return string.Join(" ", readings.ToArray());
        }

        public static string Services()
        {
            List<string> readings = new List<string>();
            readings.Add(NotificationServices.localNotificationCount.ToString());
            readings.Add(NotificationServices.localNotifications.Length.ToString());
            readings.Add(Raised(() => NotificationServices.GetLocalNotification(NotificationServices.localNotificationCount)));
            readings.Add(Raised(() => NotificationServices.GetLocalNotification(-1)));
            readings.Add(Raised(() => NotificationServices.GetRemoteNotification(0)));
            readings.Add(Raised(() => NotificationServices.ScheduleLocalNotification(null)));
            readings.Add(Raised(() => NotificationServices.PresentLocalNotificationNow(null)));
            readings.Add(Raised(() => NotificationServices.CancelLocalNotification(null)));
            LocalNotification first = new LocalNotification();
            first.alertBody = "one";
            LocalNotification second = new LocalNotification();
            second.alertBody = "two";
            NotificationServices.ScheduleLocalNotification(first);
            NotificationServices.ScheduleLocalNotification(second);
            StringBuilder scheduled = new StringBuilder();
            foreach (LocalNotification n in NotificationServices.scheduledLocalNotifications)
                scheduled.Append(n.alertBody + ",");
            readings.Add(scheduled.ToString());
            NotificationServices.CancelLocalNotification(first);
            readings.Add(NotificationServices.scheduledLocalNotifications.Length.ToString());
            NotificationServices.CancelAllLocalNotifications();
            readings.Add(NotificationServices.scheduledLocalNotifications.Length.ToString());
            LocalNotification now = new LocalNotification();
            now.alertBody = "now";
            NotificationServices.PresentLocalNotificationNow(now);
            LocalNotification[] received = NotificationServices.localNotifications;
            readings.Add(received.Length + ":" + received[0].alertBody);
            NotificationServices.ClearLocalNotifications();
            readings.Add(NotificationServices.localNotificationCount.ToString());
            return string.Join(" ", readings.ToArray());
        }

        public static string Token()
        {
            byte[] token = NotificationServices.deviceToken;
            return token == null ? "null" : BitConverter.ToString(token);
        }

        public static string Error()
        {
            return Text(NotificationServices.registrationError);
        }

        public static void Register(int types)
        {
            NotificationServices.RegisterForRemoteNotificationTypes((RemoteNotificationType)types);
        }

        public static void Unregister()
        {
            NotificationServices.UnregisterForRemoteNotifications();
        }

        public static string Remote()
        {
            StringBuilder text = new StringBuilder();
            foreach (RemoteNotification remote in NotificationServices.remoteNotifications)
            {
                List<string> keys = new List<string>();
                foreach (DictionaryEntry entry in remote.userInfo)
                    keys.Add(entry.Key + "=" + entry.Value);
                keys.Sort(StringComparer.Ordinal);
                text.Append(remote.alertBody + "|" + remote.hasAction + "|" + remote.applicationIconBadgeNumber + "|" +
                    Text(remote.soundName) + "|" + string.Join(",", keys.ToArray()) + ";");
            }
            return text.ToString();
        }

        public static void ClearRemote()
        {
            NotificationServices.ClearRemoteNotifications();
        }

        // Wrappers dropped without Destroy; the finaliser frees their native side.
        public static void DropWrappers(int count)
        {
            for (int i = 0; i < count; ++i)
            {
                LocalNotification n = new LocalNotification();
                n.alertBody = "dropped";
                n.userInfo = new Hashtable { { "k", "v" } };
            }
            RemoteNotification[] remotes = NotificationServices.remoteNotifications;
            remotes = null;
        }
    }

    // Schedules a repeating notification with user information, reads it back, reads the
    // received remote notification and has the unhandled-exception handler log a chain, from a
    // worker thread, where the handler returns.
    public class NotificationScene : MonoBehaviour
    {
        void Start()
        {
            LocalNotification n = new LocalNotification();
            n.fireDate = new DateTime(2031, 7, 8, 9, 10, 11, DateTimeKind.Utc);
            n.repeatInterval = CalendarUnit.Week;
            n.repeatCalendar = CalendarIdentifier.JapaneseCalendar;
            Hashtable info = new Hashtable();
            info["level"] = 4;
            n.userInfo = info;
            n.alertBody = "Harvest";
            NotificationServices.ScheduleLocalNotification(n);
            foreach (LocalNotification scheduled in NotificationServices.scheduledLocalNotifications)
            {
                Recorder.Record("scheduled " + scheduled.alertBody + " " + scheduled.fireDate.ToString("yyyy-MM-dd HH:mm:ss") + " " +
                    scheduled.repeatInterval + " " + scheduled.repeatCalendar + " level=" + scheduled.userInfo["level"]);
            }
            foreach (RemoteNotification remote in NotificationServices.remoteNotifications)
                Recorder.Record("remote " + remote.alertBody + " " + remote.applicationIconBadgeNumber);
            Thread worker = new Thread(() => UnhandledCalls.Handle(UnhandledCalls.Chain()));
            worker.Start();
            worker.Join();
            Recorder.Record("handled");
        }
    }

    // The unhandled-exception handler, reached as the runtime reaches it.
    public static class UnhandledCalls
    {
        static readonly Type Handler = typeof(MonoBehaviour).Assembly.GetType("RivizAdudiv.UnhandledExceptionHandler");

        public static Exception Chain()
        {
            return new InvalidOperationException("outer", new ArgumentException("middle", new FormatException("inner")));
        }

        public static void Handle(object exception)
        {
            MethodInfo handle = Handler.GetMethod("HandleUnhandledException", BindingFlags.Static | BindingFlags.NonPublic);
            handle.Invoke(null, new object[] { null, new UnhandledExceptionEventArgs(exception, true) });
        }

        public static void HandleOnMainThread()
        {
            Handle(Chain());
        }

        public static string HandleOnWorker(bool notAnException)
        {
            Thread worker = new Thread(() => Handle(notAnException ? (object)"text" : Chain()));
            worker.Start();
            worker.Join();
            return "returned";
        }

    }

    // Its own thread throws the chain and nothing catches it: logged, then the runtime ends the process.
    public class WorkerThrower : MonoBehaviour
    {
        void Start()
        {
            new Thread(() => { throw UnhandledCalls.Chain(); }).Start();
        }
    }
}
