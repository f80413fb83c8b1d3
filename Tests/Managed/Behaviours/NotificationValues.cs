using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Text;

namespace DurozTests
{
    // User-info dictionaries for the notification conversions, and a text of what came back.
    public static class NotificationValues
    {
        public static Hashtable MixedUserInfo(long dateTicks)
        {
            Hashtable table = new Hashtable();
            table["date"] = new DateTime(dateTicks, DateTimeKind.Utc);
            table["bytes"] = new List<byte> { 1, 2, 250 };
            table["long"] = 5000000000L;
            table["text"] = "caf\u00e9";
            return table;
        }

        public static Hashtable EmptyByteList()
        {
            Hashtable table = new Hashtable();
            table["bytes"] = new List<byte>();
            return table;
        }

        public static Hashtable NumbersAndNesting()
        {
            Hashtable table = new Hashtable();
            table["int"] = 7;
            table["float"] = 1.5f;
            table["double"] = 2.25;
            table["bool"] = true;
            table["list"] = new ArrayList { "a", 3, null };
            Dictionary<string, object> inner = new Dictionary<string, object>();
            inner["k"] = "v";
            table["inner"] = inner;
            table["nothing"] = null;
            return table;
        }

        public static Hashtable NonStringKey()
        {
            Hashtable table = new Hashtable();
            table[3] = "three";
            return table;
        }

        public static Hashtable UnconvertibleValue()
        {
            Hashtable table = new Hashtable();
            table["when"] = TimeSpan.FromSeconds(1);
            return table;
        }

        public static Hashtable BytesThenText()
        {
            Hashtable table = new Hashtable();
            table["bytes"] = new ArrayList { (byte)1, "two" };
            return table;
        }

        // "key=Type:value" per entry, keys sorted; lists as [..], dictionaries as {..}.
        public static string Describe(object value)
        {
            if (value == null)
                return "null";
            IDictionary dictionary = value as IDictionary;
            if (dictionary != null)
            {
                List<string> keys = new List<string>();
                foreach (object key in dictionary.Keys)
                    keys.Add((string)key);
                keys.Sort(StringComparer.Ordinal);
                StringBuilder text = new StringBuilder(value.GetType().Name + "{");
                for (int i = 0; i < keys.Count; i++)
                    text.Append((i > 0 ? "," : "") + keys[i] + "=" + Describe(dictionary[keys[i]]));
                return text.Append("}").ToString();
            }
            IList list = value as IList;
            if (list != null && !(value is string))
            {
                StringBuilder text = new StringBuilder(value.GetType().Name + "[");
                for (int i = 0; i < list.Count; i++)
                    text.Append((i > 0 ? "," : "") + Describe(list[i]));
                return text.Append("]").ToString();
            }
            if (value is DateTime)
                return "DateTime:" + ((DateTime)value).Ticks.ToString(CultureInfo.InvariantCulture);
            return value.GetType().Name + ":" + Convert.ToString(value, CultureInfo.InvariantCulture);
        }
    }
}
