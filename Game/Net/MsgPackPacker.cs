using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;

// Turns trees of runtime values into MessagePack bytes and back. Unpacking gives null,
// booleans, Int32/UInt32/Int64/UInt64 by the wire form (not the value), Single, Double, a byte
// array for every raw, object arrays and dictionaries; a key that occurs twice (text keys by
// their bytes) keeps the later value. Malformed data raises FormatException: also a raw, an
// array or a map whose items could not fit the bytes left beside those the enclosing
// containers still owe, and nesting deeper than MaxDepth.
public class MsgPackPacker
{
    public const int MaxDepth = 100;

    static readonly Type KeyValuePairType = typeof(KeyValuePair<,>);

    // Unpacked numbers are immutable: the small ones share one box each.
    const int SmallMin = -32;
    const int SmallMax = 255;
    static readonly object[] SmallInt32 = MakeInt32Boxes();
    static readonly object[] SmallUInt32 = MakeUInt32Boxes();

    public byte[] Pack(object value)
    {
        using (MemoryStream stream = new MemoryStream())
        {
            PackToStream(stream, value);
            return stream.ToArray();
        }
    }

    public void PackToStream(Stream stream, object value)
    {
        PackObject(new MsgPackStreamWriter(stream), value);
    }

    // A primitive other than the eleven numbers and booleans (a char, an IntPtr) and any value
    // that is no null, primitive, dictionary, string or array raises NotSupportedException.
    public void PackObject(MsgPackStreamWriter writer, object value)
    {
        if (value == null)
        {
            writer.WriteNil();
            return;
        }
        Type type = value.GetType();
        if (type.IsPrimitive)
        {
            PackPrimitive(writer, value, type);
            return;
        }
        IDictionary dictionary = value as IDictionary;
        if (dictionary != null)
        {
            PackDictionary(writer, dictionary);
            return;
        }
        string text = value as string;
        if (text != null)
        {
            writer.WriteString(text);
            return;
        }
        object[] objects = value as object[];
        if (objects != null && type == typeof(object[]))
        {
            writer.WriteArrayHeader((uint)objects.Length);
            for (int i = 0; i < objects.Length; i++)
                PackObject(writer, objects[i]);
            return;
        }
        byte[] bytes = value as byte[];
        if (bytes != null)
        {
            writer.WriteArrayHeader((uint)bytes.Length);
            for (int i = 0; i < bytes.Length; i++)
                writer.WriteUInt8(bytes[i]);
            return;
        }
        Array array = value as Array;
        if (array != null)
        {
            PackArray(writer, array, type.GetElementType());
            return;
        }
        throw new NotSupportedException("MessagePack cannot hold a " + type.FullName);
    }

    static void PackPrimitive(MsgPackStreamWriter writer, object value, Type type)
    {
        switch (Type.GetTypeCode(type))
        {
            case TypeCode.Int32:
                writer.WriteInt32((int)value);
                return;
            case TypeCode.UInt32:
                writer.WriteUInt32((uint)value);
                return;
            case TypeCode.Single:
                writer.WriteFloat((float)value);
                return;
            case TypeCode.Double:
                writer.WriteDouble((double)value);
                return;
            case TypeCode.Int64:
                writer.WriteInt64((long)value);
                return;
            case TypeCode.UInt64:
                writer.WriteUInt64((ulong)value);
                return;
            case TypeCode.Boolean:
                writer.WriteBool((bool)value);
                return;
            case TypeCode.Byte:
                writer.WriteUInt8((byte)value);
                return;
            case TypeCode.SByte:
                writer.WriteInt8((sbyte)value);
                return;
            case TypeCode.Int16:
                writer.WriteInt16((short)value);
                return;
            case TypeCode.UInt16:
                writer.WriteUInt16((ushort)value);
                return;
        }
        throw new NotSupportedException("MessagePack cannot hold a " + type.FullName);
    }

    void PackDictionary(MsgPackStreamWriter writer, IDictionary dictionary)
    {
        writer.WriteMapHeader((uint)dictionary.Count);
        IDictionaryEnumerator entries = dictionary.GetEnumerator();
        try
        {
            while (entries.MoveNext())
            {
                PackObject(writer, entries.Key);
                PackObject(writer, entries.Value);
            }
        }
        finally
        {
            IDisposable disposable = entries as IDisposable;
            if (disposable != null)
                disposable.Dispose();
        }
    }

    void PackArray(MsgPackStreamWriter writer, Array array, Type elementType)
    {
        if (elementType.IsGenericType && elementType.GetGenericTypeDefinition() == KeyValuePairType)
        {
            System.Reflection.PropertyInfo key = elementType.GetProperty("Key");
            System.Reflection.PropertyInfo item = elementType.GetProperty("Value");
            writer.WriteMapHeader((uint)array.Length);
            foreach (object pair in array)
            {
                PackObject(writer, key.GetValue(pair, null));
                PackObject(writer, item.GetValue(pair, null));
            }
            return;
        }
        writer.WriteArrayHeader((uint)array.Length);
        foreach (object element in array)
            PackObject(writer, element);
    }

    public object Unpack(byte[] bytes)
    {
        return UnpackRange(bytes, 0, bytes.Length);
    }

    public object UnpackRange(byte[] bytes, int offset, int count)
    {
        using (MemoryStream stream = new MemoryStream(bytes, offset, count, false))
            return UnpackFromStream(stream);
    }

    // One complete item; bytes after it are not read.
    public object UnpackFromStream(Stream stream)
    {
        return UnpackObject(new MsgPackTokenReader(stream));
    }

    public object UnpackObject(MsgPackTokenReader reader)
    {
        return UnpackObject(reader, 0, 0);
    }

    // owed: the items that the open containers still expect after this one. Each takes at
    // least a byte, so a count that cannot fit beside them is refused before anything of it
    // is allocated or read.
    object UnpackObject(MsgPackTokenReader reader, int depth, ulong owed)
    {
        if (!reader.ReadHeader())
            throw new FormatException();
        switch (reader.kind)
        {
            case MsgPackTokenReader.PositiveFixInt:
            case MsgPackTokenReader.NegativeFixInt:
            case 0xd0:
            case 0xd1:
            case 0xd2:
                return BoxInt32(reader.int32Value);
            case 0xcc:
            case 0xcd:
            case 0xce:
                return BoxUInt32(reader.uint32Value);
            case 0xc0:
                return null;
            case 0xc2:
            case 0xc3:
                return reader.boolValue;
            case 0xca:
                return reader.singleValue;
            case 0xcb:
                return reader.doubleValue;
            case 0xcf:
                return reader.uint64Value;
            case 0xd3:
                return reader.int64Value;
            case MsgPackTokenReader.FixRaw:
            case 0xda:
            case 0xdb:
                return ReadRaw(reader, owed);
            case MsgPackTokenReader.FixArray:
            case 0xdc:
            case 0xdd:
                return ReadArray(reader, depth + 1, owed);
            case MsgPackTokenReader.FixMap:
            case 0xde:
            case 0xdf:
                return ReadMap(reader, depth + 1, owed);
        }
        throw new FormatException();
    }

    static byte[] ReadRaw(MsgPackTokenReader reader, ulong owed)
    {
        uint length = reader.length;
        CheckFits(reader, length + owed);
        byte[] bytes = new byte[length];
        if (reader.ReadRawBytes(bytes, 0, bytes.Length) != bytes.Length)
            throw new FormatException();
        return bytes;
    }

    object ReadArray(MsgPackTokenReader reader, int depth, ulong owed)
    {
        uint count = reader.length;
        if (depth > MaxDepth)
            throw new FormatException();
        CheckFits(reader, count + owed);
        if (reader.BytesLeft < 0)
            return ReadArrayOfUnknownSize(reader, count, depth);
        object[] items = new object[count];
        for (int i = 0; i < items.Length; i++)
            items[i] = UnpackObject(reader, depth, owed + (ulong)(items.Length - 1 - i));
        return items;
    }

    // Without a known length nothing guards the count: grow as the items arrive.
    object ReadArrayOfUnknownSize(MsgPackTokenReader reader, uint count, int depth)
    {
        List<object> items = new List<object>();
        for (uint i = 0; i < count; i++)
            items.Add(UnpackObject(reader, depth, 0));
        return items.ToArray();
    }

    object ReadMap(MsgPackTokenReader reader, int depth, ulong owed)
    {
        uint count = reader.length;
        if (depth > MaxDepth)
            throw new FormatException();
        // Every pair takes at least two bytes.
        CheckFits(reader, 2UL * count + owed);
        Dictionary<object, object> map = new Dictionary<object, object>(reader.BytesLeft < 0 ? 0 : (int)count, KeyComparer.Instance);
        for (uint i = 0; i < count; i++)
        {
            ulong after = owed + 2UL * (count - 1 - i);
            object key = UnpackObject(reader, depth, after + 1);
            object value = UnpackObject(reader, depth, after);
            if (key == null)
                throw new FormatException();
            map[key] = value;
        }
        return map;
    }

    static void CheckFits(MsgPackTokenReader reader, ulong size)
    {
        long left = reader.BytesLeft;
        if (left >= 0 && size > (ulong)left)
            throw new FormatException();
    }

    // Text keys arrive as byte arrays: two keys of the same bytes are the same key.
    sealed class KeyComparer : IEqualityComparer<object>
    {
        public static readonly KeyComparer Instance = new KeyComparer();

        public new bool Equals(object a, object b)
        {
            byte[] left = a as byte[];
            byte[] right = b as byte[];
            if (left == null || right == null)
                return left == null && right == null && object.Equals(a, b);
            if (left.Length != right.Length)
                return false;
            for (int i = 0; i < left.Length; i++)
            {
                if (left[i] != right[i])
                    return false;
            }
            return true;
        }

        public int GetHashCode(object value)
        {
            byte[] bytes = value as byte[];
            if (bytes == null)
                return value.GetHashCode();
            int hash = -2128831035;
            for (int i = 0; i < bytes.Length; i++)
                hash = (hash ^ bytes[i]) * 16777619;
            return hash;
        }
    }

    static object BoxInt32(int value)
    {
        return value >= SmallMin && value <= SmallMax ? SmallInt32[value - SmallMin] : value;
    }

    static object BoxUInt32(uint value)
    {
        return value <= SmallMax ? SmallUInt32[value] : value;
    }

    static object[] MakeInt32Boxes()
    {
        object[] boxes = new object[SmallMax - SmallMin + 1];
        for (int i = 0; i < boxes.Length; i++)
            boxes[i] = i + SmallMin;
        return boxes;
    }

    static object[] MakeUInt32Boxes()
    {
        object[] boxes = new object[SmallMax + 1];
        for (uint i = 0; i < boxes.Length; i++)
            boxes[i] = i;
        return boxes;
    }
}
