using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using Lum.Net;
using RivizAdudiv;

namespace DurozTests
{
    // Plays the senders of the game's commands for the hosted tests: requests made by command
    // number and filled by parameter name, the command-list sender, the cached records and master
    // tables the requests' hooks read, and the requests' array forms. The queue itself is driven
    // through QueueProbe.
    public static class RequestCommandProbe
    {
        // The common parameters before a request's own ones in its array form.
        const int BaseElements = 12;

        static readonly List<string> s_Callbacks = new List<string>();
        static readonly List<string> s_ListLog = new List<string>();
        static readonly Dictionary<string, LumNetRequest> s_Requests = new Dictionary<string, LumNetRequest>();

        public static void Reset()
        {
            s_Callbacks.Clear();
            s_ListLog.Clear();
            s_Requests.Clear();
            UserData.Code20Data = null;
            UserData.Code21Data = null;
            AppRoot.Instance.MasterData = new MasterTableLoader();
            TimeUtil.ServerOffset = 0;
        }

        // A new request of the command under a name, its own parameters set from values: one
        // "name<TAB>value" line each; a line without a tab leaves that text unset.
        public static void Make(string name, int command, string values)
        {
            LumNetRequest request = LumNetRequestTable.Create(command);
            foreach (string line in values.Split(new[] { '\n' }, StringSplitOptions.RemoveEmptyEntries))
            {
                int tab = line.IndexOf('\t');
                PropertyInfo property = Property(request, tab < 0 ? line : line.Substring(0, tab));
                if (tab < 0)
                    property.SetValue(request, null, null);
                else if (property.PropertyType == typeof(string))
                    property.SetValue(request, line.Substring(tab + 1), null);
                else
                    property.SetValue(request, Convert.ChangeType(long.Parse(line.Substring(tab + 1), CultureInfo.InvariantCulture),
                                                                  property.PropertyType, CultureInfo.InvariantCulture), null);
            }
            s_Requests[name] = request;
        }

        static PropertyInfo Property(LumNetRequest request, string parameter)
        {
            PropertyInfo property = request.GetType().GetProperty(parameter);
            if (property == null)
                throw new ArgumentException(request.GetType().Name + " has no parameter " + parameter);
            return property;
        }

        // Sends the named request with flag 1000; its callback is recorded as
        // "name failed=F response=R".
        public static void Send(string name)
        {
            s_Requests[name].Send((failed, response) => s_Callbacks.Add(name + " failed=" + failed + " response=" + (response != null)), 1000);
        }

        public static void MakeAndSend(string name, int command, string values)
        {
            Make(name, command, values);
            Send(name);
        }

        // As a sender does: the action's time is the server clock's low 32 bits.
        public static void StampTime(string name)
        {
            Property(s_Requests[name], "time").SetValue(s_Requests[name], unchecked((uint)TimeUtil.GetServerNow()), null);
        }

        public static void SetServerNow(long serverSeconds)
        {
            TimeUtil.ServerOffset = serverSeconds - TimeUtil.ToSeconds();
        }

        public static string ServerNow()
        {
            return TimeUtil.GetServerNow().ToString(CultureInfo.InvariantCulture);
        }

        public static string TakeCallbacks()
        {
            string all = string.Join("\n", s_Callbacks.ToArray());
            s_Callbacks.Clear();
            return all;
        }

        public static string State(string name)
        {
            return "busy=" + s_Requests[name].busy + " failed=" + s_Requests[name].failed;
        }

        // The request's own elements of its array form, "Type value" each ("null" for nil),
        // joined by " | ".
        public static string OwnElements(string name)
        {
            return Describe(s_Requests[name].ToArray());
        }

        static string Describe(object[] form)
        {
            List<string> own = new List<string>();
            for (int i = BaseElements; i < form.Length; i++)
                own.Add(form[i] == null ? "null" : form[i].GetType().Name + " " + Convert.ToString(form[i], CultureInfo.InvariantCulture));
            return string.Join(" | ", own.ToArray());
        }

        // The named request's array form, packed and unpacked as the saved queue does, read into
        // a new request of its command, which takes the name readName; the index FromArray left
        // behind, then the read request's own elements.
        public static string ReadBack(string name, string readName)
        {
            LumNetRequest original = s_Requests[name];
            object[] form = MsgPackHelper.UnpackArray(new MsgPackPacker().Pack(original.ToArray()));
            LumNetRequest read = LumNetRequestTable.Create((int)original.command);
            int index = 0;
            read.FromArray(form, ref index);
            s_Requests[readName] = read;
            return index + "/" + form.Length + ": " + Describe(read.ToArray());
        }

        // A request of the command read from an array form whose own elements are all nil, under
        // the name; its own parameters as "name=value" ("<null>" for an unset text).
        public static string MakeFromNils(string name, int command)
        {
            LumNetRequest request = LumNetRequestTable.Create(command);
            object[] form = LumNetRequestTable.Create(command).ToArray();
            for (int i = BaseElements; i < form.Length; i++)
                form[i] = null;
            int index = 0;
            request.FromArray(form, ref index);
            s_Requests[name] = request;
            List<string> values = new List<string>();
            foreach (PropertyInfo property in request.GetType().GetProperties(BindingFlags.Public | BindingFlags.Instance))
            {
                if (property.DeclaringType == typeof(LumNetRequest))
                    continue;
                object value = property.GetValue(request, null);
                values.Add(property.Name + "=" + (value == null ? "<null>" : Convert.ToString(value, CultureInfo.InvariantCulture)));
            }
            values.Sort(StringComparer.Ordinal);
            return string.Join(" ", values.ToArray());
        }

        // The cached records of the store's latest replies, as the game copies them.
        public static void RefreshUserData()
        {
            UserData.RefreshFromStore();
        }

        public static void DropCounters()
        {
            UserData.Code20Data = null;
        }

        public static void DropProductCounts()
        {
            UserData.Code21Data = null;
        }

        // The action counters' 39 values (class code, then indices 1 to 38), "<none>" without
        // the record.
        public static string Counters()
        {
            LumNetMsg90 counters = UserData.Code20Data;
            if (counters == null)
                return "<none>";
            List<string> values = new List<string> { counters.class_code.ToString(CultureInfo.InvariantCulture) };
            for (int i = 1; i <= 38; i++)
                values.Add(counters.Get(i).ToString(CultureInfo.InvariantCulture));
            return string.Join(" ", values.ToArray());
        }

        // The per-product collection list: "product:count:first:last" each, "<none>" without it.
        public static string ProductCounts()
        {
            LumNetMsg67 counts = UserData.Code21Data;
            if (counts == null)
                return "<none>";
            List<string> entries = new List<string>();
            if (counts.EntryList != null)
            {
                foreach (LumNetMsg68 entry in counts.EntryList)
                    entries.Add(entry.item_id + ":" + entry.count + ":" + entry.first_value + ":" + entry.last_value);
            }
            return string.Join(",", entries.ToArray());
        }

        // A master table of the loader with rows "id:value,...": the value is the amount of the
        // tap bonus tables (MasterTable271, MasterTable279) and column 20 of the town object
        // rewards (MasterTable325); every other column is 0.
        public static void SetTable(string table, string rows)
        {
            List<string[]> pairs = new List<string[]>();
            foreach (string row in rows.Split(new[] { ',' }, StringSplitOptions.RemoveEmptyEntries))
                pairs.Add(row.Split(':'));
            IMsgPack holder;
            switch (table)
            {
                case "MasterTable271":
                    holder = new MasterTable271 { rows = pairs.ConvertAll(p => new MasterTable272 { id = Int(p[0]), amount = Int(p[1]) }).ToArray() };
                    break;
                case "MasterTable279":
                    holder = new MasterTable279 { rows = pairs.ConvertAll(p => new tm_friend_tap_bonus_info_list { id = Int(p[0]), amount = Int(p[1]) }).ToArray() };
                    break;
                case "MasterTable325":
                    holder = new MasterTable325 { rows = pairs.ConvertAll(p => new MasterTable326 { id = Int(p[0]), reward_points = Int(p[1]) }).ToArray() };
                    break;
                default:
                    throw new ArgumentException("no such table here: " + table);
            }
            Entry(table).table = holder;
        }

        public static void RemoveTable(string table)
        {
            Entry(table).table = null;
        }

        public static void RemoveLoader()
        {
            AppRoot.Instance.MasterData = null;
        }

        static MasterTableEntry Entry(string table)
        {
            if (AppRoot.Instance.MasterData == null)
                AppRoot.Instance.MasterData = new MasterTableLoader();
            foreach (MasterTableEntry entry in AppRoot.Instance.MasterData.GetTables())
            {
                if (entry.name == table)
                    return entry;
            }
            throw new ArgumentException("the loader has no table " + table);
        }

        static int Int(string text)
        {
            return int.Parse(text, CultureInfo.InvariantCulture);
        }

        // The settings' eight version numbers become first to first + 7.
        public static void SetVersions(int first)
        {
            NetSettingsRecord record = AppRoot.Instance.Settings.downloaded;
            record.key0_version = first;
            record.key1_version = first + 1;
            record.key2_version = first + 2;
            record.key3_version = first + 3;
            record.key4_version = first + 4;
            record.key5_version = first + 5;
            record.key6_version = first + 6;
            record.key7_version = first + 7;
        }

        // The command list of the data-loading screens, played as their sender does: each command
        // made by number and sent unchanged with no callback, the next once the one before is no
        // longer busy. Logged: "n queued=<queue length after the send>" and "n failed=F".
        public static void PlayCommandList(string commands)
        {
            CoroutineHost.Run(CommandList(Array.ConvertAll(commands.Split(','), Int)));
        }

        static IEnumerator CommandList(int[] commands)
        {
            foreach (int command in commands)
            {
                LumNetRequest request = LumNetRequestTable.Create(command);
                request.Send(null, 1000);
                s_ListLog.Add(command + " queued=" + LumRequestManager.Instance.QueueCount);
                while (request.busy)
                    yield return null;
                s_ListLog.Add(command + " failed=" + request.failed);
            }
            s_ListLog.Add("done");
        }

        public static string TakeListLog()
        {
            string all = string.Join("\n", s_ListLog.ToArray());
            s_ListLog.Clear();
            return all;
        }
    }
}
