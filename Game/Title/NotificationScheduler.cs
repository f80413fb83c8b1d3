using System;
using System.Collections.Generic;
using System.Globalization;
using RivizAdudiv;

// The game's local notifications: none while the game runs, up to seven once it goes to the
// background or quits (the first construction and production to finish, and reminders after 1,
// 2, 3, 7 and 14 days). One scheduler lives for the whole process.
public class NotificationScheduler : MonoBehaviour
{
    // Any value but 0 switches the notifications off (the settings screen writes it).
    public const string OffKey = "NotificationsOff";
    public const string ActionKey = "notification_action";
    public const string ReminderKey = "notification_reminder";
    public const string ReadyKeyPrefix = "notification_ready_";
    // Placed objects whose end is worth a notice: producing, under construction.
    public static readonly int[] ReadyKinds = { 6, 1 };
    public static readonly long[] ReminderDelays = { 86400, 172800, 259200, 604800, 1209600 };

    static NotificationScheduler instance;

    public struct Notice
    {
        public long Delay;
        public string BodyKey;
    }

    void Awake()
    {
        if (instance != null && instance != this)
        {
            Destroy(gameObject);
            return;
        }
        instance = this;
        DontDestroyOnLoad(gameObject);
        ClearAll();
    }

    void OnDestroy()
    {
        if (instance == this)
            instance = null;
    }

    void OnApplicationPause(bool paused)
    {
        if (paused && !IsServiceEnded())
            ScheduleAll();
        else
            ClearAll();
    }

    void OnApplicationQuit()
    {
        if (IsServiceEnded())
            ClearAll();
        else
            ScheduleAll();
    }

    public static void ClearAll()
    {
        if (NotificationServices.localNotificationCount > 0)
            NotificationServices.ClearLocalNotifications();
        LocalNotificationPlugin.ClearBadge();
    }

    public void ScheduleAll()
    {
        NotificationServices.CancelAllLocalNotifications();
        if (PlayerPrefs.GetInt(OffKey, 0) != 0)
            return;
        foreach (Notice notice in Plan(MapObjectPutList.Items, TimeUtil.GetServerNow()))
            Schedule(notice.Delay, TextFormat.Text(notice.BodyKey));
    }

    // What a pause schedules, in order: the two ready notices where an object of the kind is
    // still running, then the five reminders.
    public static List<Notice> Plan(IList<MapObjectPutList.Item> items, long now)
    {
        List<Notice> notices = new List<Notice>();
        foreach (int kind in ReadyKinds)
        {
            long delay = ShortestRemaining(items, kind, now);
            if (delay != 0)
                notices.Add(new Notice { Delay = delay, BodyKey = ReadyKeyPrefix + kind.ToString(CultureInfo.InvariantCulture) });
        }
        foreach (long delay in ReminderDelays)
            notices.Add(new Notice { Delay = delay, BodyKey = ReminderKey });
        return notices;
    }

    static void Schedule(long delay, string body)
    {
        if (delay == 0)
            return;
        LocalNotification notification = new LocalNotification();
        notification.applicationIconBadgeNumber = 1;
        notification.fireDate = DateTime.Now.AddSeconds(delay);
        notification.alertBody = body;
        notification.soundName = LocalNotification.defaultSoundName;
        notification.alertAction = TextFormat.Text(ActionKey);
        NotificationServices.ScheduleLocalNotification(notification);
    }

    // The shortest time still to run of the placed objects of the kind; 0 when none is running.
    public static long ShortestRemaining(IList<MapObjectPutList.Item> items, int kind, long now)
    {
        long best = 0;
        if (items == null)
            return best;
        foreach (MapObjectPutList.Item item in items)
        {
            if (item == null || item.State != kind)
                continue;
            long remaining = item.EndTime - now;
            if (remaining > 0 && (best == 0 || remaining <= best))
                best = remaining;
        }
        return best;
    }

    public static bool IsServiceEnded()
    {
        double end = ServiceEndTime.Parse(TextFormat.Text(StartupSequence.ServiceEndKey));
        double now = ServiceEndTime.NowSeconds();
        Debug.LogError("NotificationScheduler: service end " + end.ToString("R", CultureInfo.InvariantCulture));
        Debug.LogError("NotificationScheduler: now " + now.ToString("R", CultureInfo.InvariantCulture));
        Debug.LogError("NotificationScheduler: checked at " + DateTime.UtcNow.ToString("u", CultureInfo.InvariantCulture));
        return end < now;
    }
}

// The service end time of the text table: decimal seconds since 1970 in the current culture,
// every number style allowed; anything that is no finite number counts as 0, so the service has
// ended ("NaN" would otherwise compare as never ended).
public static class ServiceEndTime
{
    public static double Parse(string text)
    {
        double end;
        if (text == null || !double.TryParse(text, NumberStyles.Any, CultureInfo.CurrentCulture, out end))
            return 0.0;
        if (double.IsNaN(end) || double.IsInfinity(end))
            return 0.0;
        return end;
    }

    public static double NowSeconds()
    {
        return (DateTime.UtcNow - new DateTime(1970, 1, 1, 0, 0, 0, DateTimeKind.Utc)).TotalSeconds;
    }

    public static bool HasEnded(string text)
    {
        return Parse(text) < NowSeconds();
    }
}
