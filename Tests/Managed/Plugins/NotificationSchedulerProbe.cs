using System;
using System.Collections.Generic;
using System.Globalization;
using RivizAdudiv;
using Object = RivizAdudiv.Object;

namespace DurozTests
{
    // The notification scheduler on objects the case drops, over a text table of its texts, a
    // fixed server clock and placed objects the case lists.
    public static class NotificationSchedulerProbe
    {
        static readonly List<GameObject> s_Objects = new List<GameObject>();
        public const long Now = 3000000;

        public static void Reset(TextAsset texts)
        {
            Drop();
            TimeUtil.UnixSecondsForTesting = Now;
            TimeUtil.SetServerOffset(0);
            PlayerPrefs.DeleteKey(NotificationScheduler.OffKey);
            MapObjectPutList.Items = new List<MapObjectPutList.Item>();
            NotificationServices.CancelAllLocalNotifications();
            GameObject table = new GameObject("texts");
            table.AddComponent<TextTable>().Load(texts);
            s_Objects.Add(table);
        }

        public static void Drop()
        {
            foreach (GameObject go in s_Objects)
                if (go != null)
                    Object.DestroyImmediate(go);
            s_Objects.Clear();
            foreach (NotificationScheduler scheduler in Object.FindObjectsOfType(typeof(NotificationScheduler)))
                Object.DestroyImmediate(scheduler.gameObject);
            TimeUtil.UnixSecondsForTesting = null;
            MapObjectPutList.Items = new List<MapObjectPutList.Item>();
        }

        public static void AddScheduler()
        {
            GameObject go = new GameObject("notifications");
            go.AddComponent<NotificationScheduler>();
            s_Objects.Add(go);
        }

        public static int SchedulerCount()
        {
            return Object.FindObjectsOfType(typeof(NotificationScheduler)).Length;
        }

        public static void Place(int state, int secondsLeft)
        {
            MapObjectPutList.Items.Add(new MapObjectPutList.Item { State = state, EndTime = TimeUtil.GetServerNow() + secondsLeft });
        }

        public static void SetOff(int value)
        {
            PlayerPrefs.SetInt(NotificationScheduler.OffKey, value);
        }

        // The clock around the last pause or quit, in universal time as a fire date reads back:
        // the scheduler reads the clock when it schedules each notice, somewhere between the two,
        // and a loaded machine may hold the call for most of a second.
        static DateTime sentFrom = DateTime.UtcNow;
        static DateTime sentUntil = DateTime.UtcNow;

        public static void Pause(bool paused)
        {
            sentFrom = DateTime.UtcNow;
            foreach (NotificationScheduler scheduler in Object.FindObjectsOfType(typeof(NotificationScheduler)))
                scheduler.gameObject.SendMessage("OnApplicationPause", paused);
            sentUntil = DateTime.UtcNow;
        }

        public static void Quit()
        {
            sentFrom = DateTime.UtcNow;
            foreach (NotificationScheduler scheduler in Object.FindObjectsOfType(typeof(NotificationScheduler)))
                scheduler.gameObject.SendMessage("OnApplicationQuit");
            sentUntil = DateTime.UtcNow;
        }

        // The whole seconds a notice was scheduled for: a fire date is the scheduler's clock
        // reading plus them, the reading lies between the two around the call, and while the call
        // took less than a second one whole number fits; more are shown as "FROM..TO".
        static string Delay(DateTime fireDate)
        {
            const double slack = 0.001;
            long least = (long)Math.Ceiling((fireDate - sentUntil).TotalSeconds - slack);
            long most = (long)Math.Floor((fireDate - sentFrom).TotalSeconds + slack);
            return least == most ? least.ToString(CultureInfo.InvariantCulture)
                                 : least.ToString(CultureInfo.InvariantCulture) + ".." + most.ToString(CultureInfo.InvariantCulture);
        }

        // One "delay body badge sound-is-default action" line per scheduled notification, the
        // delay in whole seconds from the last pause or quit.
        public static string Scheduled()
        {
            List<string> lines = new List<string>();
            foreach (LocalNotification notice in NotificationServices.scheduledLocalNotifications)
            {
                string delay = Delay(notice.fireDate);
                lines.Add(delay + " " + notice.alertBody + " " +
                    notice.applicationIconBadgeNumber.ToString(CultureInfo.InvariantCulture) + " " +
                    (notice.soundName == LocalNotification.defaultSoundName ? "default" : notice.soundName) + " " + notice.alertAction);
            }
            return string.Join("\n", lines.ToArray());
        }

        public static int ScheduledCount()
        {
            return NotificationServices.scheduledLocalNotifications.Length;
        }
    }
}
