using System;
using System.Collections.Generic;

namespace DurozTests
{
    // Plays the senders of the mini game's ranking, plays and claims and of the start-up's
    // connection-error report for the hosted tests; the queue itself is driven through
    // QueueProbe.
    public static class MiniGameReportProbe
    {
        // The ranking screen's own message for a result at this position.
        public const int OwnTextPosition = 180;

        static readonly List<string> s_Callbacks = new List<string>();

        public static void Reset()
        {
            s_Callbacks.Clear();
        }

        // As the ranking screen sends a finished play: the retry question on, its own text for
        // the result at 180; the callback reads the ranking record of the reply as
        // "name failed=F response=R code=C ranking=first rank value|none".
        public static void SendScore(string name, uint minigameId, uint entryCount, uint levelIndex, uint bonusValue, string textKey)
        {
            MiniGameScoreRequest request = (MiniGameScoreRequest)QueueProbe.Make(name, (int)LumNetCommand.MiniGameScore);
            request.minigame_id = minigameId;
            request.entry_count = entryCount;
            request.level_index = levelIndex;
            request.bonus_value = bonusValue;
            request.retry_confirm = true;
            request.result_texts[(ServerResultCode)OwnTextPosition] = TextTable.Instance.Get(textKey);
            request.Send((failed, response) => {
                string ranking = "none";
                if (response != null && response.GetObjects() != null)
                {
                    IMsgPack record;
                    if (response.GetObjects().TryGetValue(ServerClassCode.MiniGameRanking, out record))
                        ranking = ((LumNetMsg57)record).rank_value_1.ToString();
                }
                s_Callbacks.Add(name + " failed=" + failed + " response=" + (response != null) +
                                (response != null ? " code=" + (int)response.GetResultCode() : "") + " ranking=" + ranking);
            }, 1000);
        }

        // As the result screen and the entry panel start a play: 135, or 136 for a paid one.
        public static void SendStart(string name, int command, uint objectId, uint carryValue, uint entryValue)
        {
            ObjectCarryEntryParams request = (ObjectCarryEntryParams)QueueProbe.Make(name, command);
            request.object_id = objectId;
            request.carry_value = carryValue;
            request.entry_value = entryValue;
            Send(name, request);
        }

        // As the ranking screen claims what an entry accumulated.
        public static void SendClaim(string name, uint objectId, uint carryValue)
        {
            MiniGameClaimRequest request = (MiniGameClaimRequest)QueueProbe.Make(name, (int)LumNetCommand.MiniGameClaim);
            request.object_id = objectId;
            request.carry_value = carryValue;
            Send(name, request);
        }

        // As the start-up sequence reports the last connection error; a null text stays unset.
        public static void SendErrorReport(string name, string errorText, string deviceUid, string deviceModel)
        {
            ConnectionErrorReportRequest request =
                (ConnectionErrorReportRequest)QueueProbe.Make(name, (int)LumNetCommand.ConnectionErrorReport);
            request.error_text = errorText;
            request.device_uid = deviceUid;
            request.device_model = deviceModel;
            Send(name, request);
        }

        static void Send(string name, LumNetRequest request)
        {
            request.Send((failed, response) => s_Callbacks.Add(name + " failed=" + failed + " response=" + (response != null)), 1000);
        }

        // Every command of the range that goes in the foreground, made and sent unfilled without
        // a callback; their numbers joined by commas.
        public static string SendForegroundOf(int first, int last)
        {
            List<string> sent = new List<string>();
            for (int command = first; command <= last; command++)
            {
                LumNetRequest request = LumNetRequestTable.Create(command);
                if (!request.GetRouteFlag())
                    continue;
                request.Send(null, 1000);
                sent.Add(command.ToString());
            }
            return string.Join(",", sent.ToArray());
        }

        public static string TakeCallbacks()
        {
            string all = string.Join("\n", s_Callbacks.ToArray());
            s_Callbacks.Clear();
            return all;
        }

        // The pending entries: command, flag, user, the array form's elements after the twelve
        // common ones (texts quoted, nil for none) and whether a callback is set.
        public static string Pending()
        {
            List<string> entries = new List<string>();
            foreach (ReqInfo entry in LumRequestManager.Instance.pending_queue)
                entries.Add((int)entry.request.command + "/" + entry.flag + "/u" + entry.request.user_id + " " +
                            OwnElements(entry.request) + " callback=" + (entry.request.callback != null));
            return string.Join("\n", entries.ToArray());
        }

        const int CommonElements = 12;

        static string OwnElements(LumNetRequest request)
        {
            object[] form = request.ToArray();
            List<string> elements = new List<string>();
            for (int i = CommonElements; i < form.Length; i++)
            {
                string text = form[i] as string;
                elements.Add(form[i] == null ? "nil" : text != null ? "\"" + text + "\"" :
                             Convert.ToString(form[i], System.Globalization.CultureInfo.InvariantCulture));
            }
            return "[" + string.Join(",", elements.ToArray()) + "]";
        }
    }
}
