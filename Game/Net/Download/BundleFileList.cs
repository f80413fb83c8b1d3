using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Text;

namespace Lum.Net
{
    // One file of a bundle set's list: its MD5 digest (lower-case hex) and its size in bytes.
    public class BundleFileEntry
    {
        public const string SizeMember = "size";
        public const string DigestMember = "md5";

        public string digest;
        public int size;

        public BundleFileEntry(int size, string digest)
        {
            this.size = size;
            this.digest = digest;
        }

        // From a decoded list member. A size that is not a decimal int32 of 0 or more raises
        // FormatException; a missing size is 0, a missing digest null.
        public BundleFileEntry(Hashtable member)
        {
            if (member == null)
                throw new ArgumentNullException("member");
            if (member.ContainsKey(SizeMember))
            {
                string text = TextOf(member[SizeMember]);
                int parsed;
                if (text == null || !int.TryParse(text, NumberStyles.None, CultureInfo.InvariantCulture, out parsed))
                    throw new FormatException("The size " + (text ?? "null") + " is not a decimal size");
                size = parsed;
            }
            if (member.ContainsKey(DigestMember))
                digest = TextOf(member[DigestMember]);
        }

        // The decoder's numbers are doubles: 12.0 reads "12", 1.5 "1.5" (no size).
        static string TextOf(object value)
        {
            return value == null ? null : Convert.ToString(value, CultureInfo.InvariantCulture);
        }

        public Hashtable ToObject()
        {
            Hashtable member = new Hashtable();
            member[SizeMember] = size;
            member[DigestMember] = digest;
            return member;
        }
    }

    // The JSON list of a bundle set's files: name -> size and digest.
    public class BundleFileList
    {
        public Dictionary<string, BundleFileEntry> entries = new Dictionary<string, BundleFileEntry>();

        public BundleFileList()
        {
        }

        public BundleFileList(byte[] bytes)
        {
            Parse(bytes);
        }

        // False, with no entries, for no bytes, text that is not JSON, a value that is no object
        // (at the top or for a member) and a size that is not a decimal int32 of 0 or more.
        public bool Parse(byte[] bytes)
        {
            entries.Clear();
            if (bytes == null)
                return false;
            Hashtable members = JsonCodec.Decode(new UTF8Encoding(false).GetString(bytes)) as Hashtable;
            if (members == null)
                return Refuse("the file list is not a JSON object");
            Dictionary<string, BundleFileEntry> parsed = new Dictionary<string, BundleFileEntry>();
            foreach (DictionaryEntry member in members)
            {
                Hashtable value = member.Value as Hashtable;
                if (value == null)
                    return Refuse("the entry " + member.Key + " is not an object");
                try
                {
                    parsed[(string)member.Key] = new BundleFileEntry(value);
                }
                catch (FormatException e)
                {
                    return Refuse("the entry " + member.Key + ": " + e.Message);
                }
            }
            entries = parsed;
            return true;
        }

        static bool Refuse(string why)
        {
            RivizAdudiv.Debug.LogError("BundleFileList: " + why);
            return false;
        }

        public int SizeOf(string name)
        {
            BundleFileEntry entry;
            return entries.TryGetValue(name, out entry) ? entry.size : 0;
        }

        public string DigestOf(string name)
        {
            BundleFileEntry entry;
            return entries.TryGetValue(name, out entry) ? entry.digest : "";
        }

        // Wraps past int.MaxValue.
        public int TotalSize()
        {
            int total = 0;
            foreach (BundleFileEntry entry in entries.Values)
                total = unchecked(total + entry.size);
            return total;
        }
    }
}
