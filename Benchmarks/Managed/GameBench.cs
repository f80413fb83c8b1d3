using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Security.Cryptography;
using System.Text;

namespace DurozBenchmarks
{
    // A reply of 10,000 records (integers in mixed wire forms, a 20-byte text, a nested list of
    // two), read and written by the game's MessagePack packer and by plain loops over a byte
    // array that give the same values and the same bytes.
    public static class MsgPackBench
    {
        const int Records = 10000;

        static readonly MsgPackPacker packer = new MsgPackPacker();
        static object tree;
        static byte[] reply;

        // Builds the reply and checks that both sides agree; false when they do not.
        public static bool Setup()
        {
            tree = MakeTree();
            reply = packer.Pack(tree);
            if (!Same(PlainWriter.Write(tree), reply))
                return false;
            return SameValue(packer.Unpack(reply), new PlainReader(reply).Read());
        }

        public static object UnpackPacker()
        {
            return packer.Unpack(reply);
        }

        public static object UnpackPlain()
        {
            return new PlainReader(reply).Read();
        }

        public static object PackPacker()
        {
            return packer.Pack(tree);
        }

        public static object PackPlain()
        {
            return PlainWriter.Write(tree);
        }

        static object MakeTree()
        {
            object[] records = new object[Records];
            for (int i = 0; i < Records; i++)
            {
                Dictionary<object, object> record = new Dictionary<object, object>();
                // uint8, uint16 and uint32 forms.
                record["id"] = (uint)(i * 7919 % 70000);
                // Positive fixints.
                record["count"] = i % 100;
                // Negative fixints, int8 and int16.
                record["delta"] = -(i % 300) * (i % 3 == 0 ? 200 : 1);
                record["stamp"] = 1300000000000L + i;
                record["name"] = "record-" + i.ToString("D13");
                record["pair"] = new object[] { i % 128, (uint)(i * 3) };
                records[i] = record;
            }
            Dictionary<object, object> top = new Dictionary<object, object>();
            top["result"] = 0;
            top["records"] = records;
            return top;
        }

        static bool Same(byte[] a, byte[] b)
        {
            if (a.Length != b.Length)
                return false;
            for (int i = 0; i < a.Length; i++)
            {
                if (a[i] != b[i])
                    return false;
            }
            return true;
        }

        // Raw keys are arrays: maps are compared in order, which both readers keep.
        static bool SameValue(object a, object b)
        {
            if (a == null || b == null)
                return a == b;
            if (a.GetType() != b.GetType())
                return false;
            byte[] raw = a as byte[];
            if (raw != null)
                return Same(raw, (byte[])b);
            object[] items = a as object[];
            if (items != null)
            {
                object[] others = (object[])b;
                if (items.Length != others.Length)
                    return false;
                for (int i = 0; i < items.Length; i++)
                {
                    if (!SameValue(items[i], others[i]))
                        return false;
                }
                return true;
            }
            Dictionary<object, object> map = a as Dictionary<object, object>;
            if (map != null)
            {
                Dictionary<object, object> other = (Dictionary<object, object>)b;
                if (map.Count != other.Count)
                    return false;
                IEnumerator<KeyValuePair<object, object>> left = map.GetEnumerator();
                IEnumerator<KeyValuePair<object, object>> right = other.GetEnumerator();
                while (left.MoveNext() && right.MoveNext())
                {
                    if (!SameValue(left.Current.Key, right.Current.Key) || !SameValue(left.Current.Value, right.Current.Value))
                        return false;
                }
                return true;
            }
            return a.Equals(b);
        }
    }

    // Reads one item by index, giving the packer's value types.
    sealed class PlainReader
    {
        readonly byte[] data;
        int position;

        public PlainReader(byte[] data)
        {
            this.data = data;
        }

        public object Read()
        {
            byte b = data[position++];
            if (b < 0x80)
                return (int)b;
            if (b >= 0xe0)
                return (int)(sbyte)b;
            if (b >= 0xa0 && b < 0xc0)
                return Raw(b & 0x1f);
            if (b >= 0x90 && b < 0xa0)
                return Array(b & 0x0f);
            if (b < 0x90)
                return Map(b & 0x0f);
            switch (b)
            {
                case 0xc0: return null;
                case 0xc2: return false;
                case 0xc3: return true;
                case 0xcc: return (uint)data[position++];
                case 0xcd: return (uint)Big(2);
                case 0xce: return (uint)Big(4);
                case 0xcf: return Big(8);
                case 0xd0: return (int)(sbyte)data[position++];
                case 0xd1: return (int)(short)Big(2);
                case 0xd2: return (int)Big(4);
                case 0xd3: return (long)Big(8);
                case 0xca: return BitConverter.ToSingle(BitConverter.GetBytes((uint)Big(4)), 0);
                case 0xcb: return BitConverter.Int64BitsToDouble((long)Big(8));
                case 0xda: return Raw((int)Big(2));
                case 0xdb: return Raw((int)Big(4));
                case 0xdc: return Array((int)Big(2));
                case 0xdd: return Array((int)Big(4));
                case 0xde: return Map((int)Big(2));
                case 0xdf: return Map((int)Big(4));
            }
            throw new FormatException();
        }

        ulong Big(int count)
        {
            ulong value = 0;
            for (int i = 0; i < count; i++)
                value = value << 8 | data[position++];
            return value;
        }

        byte[] Raw(int length)
        {
            byte[] bytes = new byte[length];
            Buffer.BlockCopy(data, position, bytes, 0, length);
            position += length;
            return bytes;
        }

        object[] Array(int count)
        {
            object[] items = new object[count];
            for (int i = 0; i < count; i++)
                items[i] = Read();
            return items;
        }

        Dictionary<object, object> Map(int count)
        {
            Dictionary<object, object> map = new Dictionary<object, object>(count);
            for (int i = 0; i < count; i++)
            {
                object key = Read();
                map[key] = Read();
            }
            return map;
        }
    }

    // Writes the benchmark tree's value kinds in the packer's forms into a growing buffer.
    sealed class PlainWriter
    {
        byte[] buffer = new byte[256];
        int length;

        public static byte[] Write(object value)
        {
            PlainWriter writer = new PlainWriter();
            writer.Put(value);
            byte[] bytes = new byte[writer.length];
            Buffer.BlockCopy(writer.buffer, 0, bytes, 0, writer.length);
            return bytes;
        }

        void Put(object value)
        {
            if (value is int)
                PutSigned((int)value);
            else if (value is uint)
                PutUnsigned((uint)value);
            else if (value is long)
                PutSigned((long)value);
            else if (value is string)
                PutText((string)value);
            else if (value is object[])
            {
                object[] items = (object[])value;
                PutHeader(items.Length, 16, 0x90, 0xdc, 0xdd);
                for (int i = 0; i < items.Length; i++)
                    Put(items[i]);
            }
            else if (value is IDictionary)
            {
                IDictionary map = (IDictionary)value;
                PutHeader(map.Count, 16, 0x80, 0xde, 0xdf);
                foreach (DictionaryEntry entry in map)
                {
                    Put(entry.Key);
                    Put(entry.Value);
                }
            }
            else
                throw new NotSupportedException();
        }

        void PutSigned(long value)
        {
            if (value >= -32 && value <= 127)
                PutByte((byte)value);
            else if (value >= -128 && value <= 127)
                PutBig(0xd0, (ulong)value, 1);
            else if (value >= -32768 && value <= 32767)
                PutBig(0xd1, (ulong)value, 2);
            else if (value >= int.MinValue && value <= int.MaxValue)
                PutBig(0xd2, (ulong)value, 4);
            else
                PutBig(0xd3, (ulong)value, 8);
        }

        void PutUnsigned(ulong value)
        {
            if (value < 0x80)
                PutByte((byte)value);
            else if (value < 0x100)
                PutBig(0xcc, value, 1);
            else if (value < 0x10000)
                PutBig(0xcd, value, 2);
            else if (value < 0x100000000UL)
                PutBig(0xce, value, 4);
            else
                PutBig(0xcf, value, 8);
        }

        void PutText(string text)
        {
            int count = Encoding.UTF8.GetByteCount(text);
            PutHeader(count, 32, 0xa0, 0xda, 0xdb);
            Reserve(count);
            length += Encoding.UTF8.GetBytes(text, 0, text.Length, buffer, length);
        }

        void PutHeader(int count, int fixLimit, byte fixBase, byte prefix16, byte prefix32)
        {
            if (count < fixLimit)
                PutByte((byte)(fixBase | count));
            else if (count < 0x10000)
                PutBig(prefix16, (ulong)count, 2);
            else
                PutBig(prefix32, (ulong)count, 4);
        }

        void PutByte(byte value)
        {
            Reserve(1);
            buffer[length++] = value;
        }

        void PutBig(byte prefix, ulong value, int count)
        {
            Reserve(count + 1);
            buffer[length++] = prefix;
            for (int i = count - 1; i >= 0; i--)
                buffer[length++] = (byte)(value >> (8 * i));
        }

        void Reserve(int count)
        {
            if (length + count <= buffer.Length)
                return;
            byte[] grown = new byte[Math.Max(buffer.Length * 2, length + count)];
            Buffer.BlockCopy(buffer, 0, grown, 0, length);
            buffer = grown;
        }
    }

    // One reply of 5,000 placed-object entries (1,000 of each of codes 3 to 7) and a 1,000-friend
    // list, decoded into records (header, factory, each record's Unpack) against the packer's
    // Unpack of the same bytes alone.
    public static class RecordsBench
    {
        const int PerList = 1000;

        static readonly MsgPackPacker packer = new MsgPackPacker();
        static byte[] reply;

        public static bool Setup()
        {
            List<object> elements = new List<object>();
            elements.Add(new object[] { 0, 5u, 0u, 77, 0 });
            elements.Add(List(3, i => new object[] { (uint)(1000 + i), i << 12, (byte)(i % 2), (short)(i % 2), 1700000000 + i, 3600 }));
            elements.Add(List(4, i => new object[] { (uint)(2000 + i), i << 12, (byte)3, (short)0, (uint)(i % 50), 1700000000 + i, 600, 7200 }));
            elements.Add(List(5, i => new object[] { (uint)(3000 + i), i << 12, (byte)2, (short)1, 1700000000 - i, 900 }));
            elements.Add(List(6, i => new object[] { (uint)(4000 + i), i << 12, (byte)0, (short)0 }));
            elements.Add(List(7, i => new object[] { (uint)(5000 + i), i << 12, (byte)0, (short)1, (uint)(i % 9) }));
            elements.Add(List(34, i => new object[] { (uint)(70000 + i), "friend-" + i.ToString("D6", CultureInfo.InvariantCulture), (byte)(i % 4), 1700000000 - i * 60, i, -i, 0, 1, 2 }));
            reply = packer.Pack(elements.ToArray());
            List<IMsgPack> records = Records();
            LumNetMsg37 friends = (LumNetMsg37)records[5];
            LumNetMsg48 last = ((LumNetMsg47)records[4]).entries[PerList - 1];
            return records.Count == 6 && friends.entries.Length == PerList && friends.entries[999].friend_text == "friend-000999"
                && friends.entries[999].friend_value_5 == -999 && last.object_id == 5999 && last.variant_id == 999 % 9
                && ((object[])packer.Unpack(reply)).Length == 7;
        }

        static object[] List(int code, Func<int, object[]> entry)
        {
            object[] entries = new object[PerList];
            for (int i = 0; i < PerList; i++)
                entries[i] = entry(i);
            return new object[] { code, entries };
        }

        static List<IMsgPack> Records()
        {
            object[] elements = MsgPackHelper.UnpackArray(reply);
            result_info header = new result_info();
            header.Unpack((object[])elements[0]);
            List<IMsgPack> records = new List<IMsgPack>();
            for (int i = 1; i < elements.Length; i++)
            {
                object[] element = (object[])elements[i];
                IMsgPack record = LumNetMsgFactory.Create(LumNetMsgFactory.ParseCode((int)element[0]));
                record.Unpack(element);
                records.Add(record);
            }
            return records;
        }

        public static object DecodeRecords()
        {
            return Records();
        }

        public static object PlainUnpack()
        {
            return packer.Unpack(reply);
        }
    }

    // Signing the body of a command-18 request (its 14 pairs, two 20-character texts with
    // blanks, "&" and "é"), against the same text made by one concatenation, lower-cased,
    // digested by one kept MD5 object and written in hex by a table.
    public static class SignBench
    {
        const string Key = "LumSignKey#1";
        const string Suffix = "q8Vw3nTz0RkLx5Jc2HpY7uDs4MfA6eGb";
        const string Hex = "0123456789abcdef";

        static readonly MD5 md5 = MD5.Create();
        static TextEntryRequest request;
        static string encodedText;
        static string encodedExtra;

        // Makes the request and checks that both sides sign alike; false when they do not.
        public static bool Setup()
        {
            LumNetDataStore.Instance.last_header = null;
            request = (TextEntryRequest)LumNetRequestTable.Create(18);
            // The array form as the saved queue keeps it: the common parameters, then the two texts.
            object[] values = {
                0, 123456789u, 20150101u, 3u, 17u, 9u, 250u, 4u, Encoding.UTF8.GetBytes(LumNetRequest.MakeClientVersion()), 1u, 12u, 0u,
                Encoding.UTF8.GetBytes("Grand Caf\u00e9 & Bar One"), Encoding.UTF8.GetBytes("Blue Sky & Th\u00e9 Party") };
            int index = 0;
            request.FromArray(values, ref index);
            encodedText = LumNetRequest.UrlEncode(request.text_value);
            encodedExtra = LumNetRequest.UrlEncode(request.extra_text);
            return request.BuildBody() == PlainBody();
        }

        public static object BuildBody()
        {
            return request.BuildBody();
        }

        public static object PlainMd5()
        {
            return PlainBody();
        }

        static string PlainBody()
        {
            CultureInfo invariant = CultureInfo.InvariantCulture;
            string parameters = string.Concat(new string[] {
                "head_rsvd=", request.reserved_head.ToString(invariant),
                "&user_code=", request.user_id.ToString(invariant),
                "&ver_master_data=", request.setting_0.ToString(invariant),
                "&ver_client_config=", request.setting_1.ToString(invariant),
                "&ver_bundle_set_a=", request.setting_2.ToString(invariant),
                "&ver_bundle_set_char=", request.setting_3.ToString(invariant),
                "&ver_event_params=", request.setting_4.ToString(invariant),
                "&ver_bundle_snd=", request.setting_5.ToString(invariant),
                "&client_rev_txt=", request.client_version,
                "&ver_queue_form=", request.setting_6.ToString(invariant),
                "&ver_bundle_movie=", request.setting_7.ToString(invariant),
                "&tail_reserved=", request.reserved_tail.ToString(invariant),
                "&text_val=", encodedText,
                "&text_ext=", encodedExtra });
            byte[] digest = md5.ComputeHash(Encoding.UTF8.GetBytes(parameters.ToLowerInvariant() + Key + "~" + Suffix));
            char[] hex = new char[32];
            for (int i = 0; i < 16; i++)
            {
                hex[2 * i] = Hex[digest[i] >> 4];
                hex[2 * i + 1] = Hex[digest[i] & 15];
            }
            return parameters + "&sign_value=" + new string(hex);
        }
    }

    // A master table file of 10,000 rows of 22 columns (integers in mixed wire forms), decoded
    // by the registry entry, against the same bytes through TripleDES, the zlib codec and the
    // packer alone.
    public static class MasterTableBench
    {
        const int Rows = 10000;
        const int Columns = 22;
        const int MaxInflated = 64 << 20;

        static Lum.Net.MasterTableEntry entry;
        static byte[] file;
        static byte[] key;

        public static bool Setup()
        {
            object[] rows = new object[Rows];
            for (int i = 0; i < Rows; i++)
            {
                object[] row = new object[Columns];
                for (int c = 0; c < Columns; c++)
                    row[c] = (c % 3 == 0) ? (object)(i * 7919 + c) : (c % 3 == 1) ? (object)(i % 100) : (object)(-(i * 31 % 40000));
                rows[i] = row;
            }
            key = SecureFile.DeriveKey(GameConfig.MasterKeyText, 24);
            file = Encrypt(ZlibCodec.Compress(new MsgPackPacker().Pack(rows)));
            entry = new Lum.Net.MasterTableEntry(typeof(Lum.Net.MasterTable325));
            entry.Load(file);
            Lum.Net.MasterTable325 table = (Lum.Net.MasterTable325)entry.table;
            object[] plain = (object[])PlainDecode();
            return table.rows.Length == Rows && plain.Length == Rows &&
                   table.rows[Rows - 1].id == Convert.ToInt32(((object[])plain[Rows - 1])[0]) &&
                   table.rows[Rows - 1].column_21 == Convert.ToInt32(((object[])plain[Rows - 1])[21]);
        }

        public static object Entry()
        {
            entry.Load(file);
            return entry.table;
        }

        public static object PlainDecode()
        {
            using (TripleDES cipher = TripleDES.Create())
            {
                byte[] iv = new byte[8];
                Array.Copy(key, iv, 8);
                using (ICryptoTransform decryptor = cipher.CreateDecryptor(key, iv))
                {
                    byte[] packed = ZlibCodec.Inflate(decryptor.TransformFinalBlock(file, 0, file.Length), MaxInflated);
                    return new MsgPackPacker().Unpack(packed);
                }
            }
        }

        static byte[] Encrypt(byte[] plain)
        {
            using (TripleDES cipher = TripleDES.Create())
            {
                byte[] iv = new byte[8];
                Array.Copy(key, iv, 8);
                using (ICryptoTransform encryptor = cipher.CreateEncryptor(key, iv))
                    return encryptor.TransformFinalBlock(plain, 0, plain.Length);
            }
        }
    }
}
