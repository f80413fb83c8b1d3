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

        // When the last pause or quit went out: the delays are read from it, not from the moment
        // they are read, which a loaded machine puts a second later.
        static DateTime sentAt = DateTime.UtcNow;

        public static void Pause(bool paused)
        {
            sentAt = DateTime.UtcNow;
            foreach (NotificationScheduler scheduler in Object.FindObjectsOfType(typeof(NotificationScheduler)))
                scheduler.gameObject.SendMessage("OnApplicationPause", paused);
        }

        public static void Quit()
        {
            sentAt = DateTime.UtcNow;
            foreach (NotificationScheduler scheduler in Object.FindObjectsOfType(typeof(NotificationScheduler)))
                scheduler.gameObject.SendMessage("OnApplicationQuit");
        }

        // One "delay body badge sound-is-default action" line per scheduled notification, the
        // delay in whole seconds from the last pause or quit.
        public static string Scheduled()
        {
            List<string> lines = new List<string>();
            foreach (LocalNotification notice in NotificationServices.scheduledLocalNotifications)
            {
                long delay = (long)Math.Round((notice.fireDate - sentAt).TotalSeconds);
                lines.Add(delay.ToString(CultureInfo.InvariantCulture) + " " + notice.alertBody + " " +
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
