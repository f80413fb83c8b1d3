using System;
using System.Collections.Generic;
using System.Reflection;

// A record whose public instance fields are its wire fields, in declaration order (a base
// class's first): field n is read from index n by the reading rule of its type (MsgPackRead).
// Field types: int, uint, long, short, byte, string and arrays of IMsgPack records.
public abstract class MsgPackRecord : IMsgPack
{
    delegate object Reader(object[] values, int index);

    sealed class Slot
    {
        public FieldInfo Field;
        public Reader Read;
    }

    static readonly Dictionary<Type, Reader> ReaderOfType = new Dictionary<Type, Reader> {
        { typeof(int), (values, index) => MsgPackRead.Int32(values, index) },
        { typeof(uint), (values, index) => MsgPackRead.UInt32(values, index) },
        { typeof(long), (values, index) => MsgPackRead.Int64(values, index) },
        { typeof(short), (values, index) => MsgPackRead.Int16(values, index) },
        { typeof(byte), (values, index) => MsgPackRead.UInt8(values, index) },
        { typeof(string), (values, index) => MsgPackRead.Text(values, index) },
    };

    // Records are read on the main thread only.
    static readonly Dictionary<Type, Slot[]> SlotsOfType = new Dictionary<Type, Slot[]>();

    public void Unpack(object[] values)
    {
        Slot[] slots = SlotsOf(GetType());
        for (int i = 0; i < slots.Length; i++)
            slots[i].Field.SetValue(this, slots[i].Read(values, i));
    }

    static Slot[] SlotsOf(Type type)
    {
        Slot[] slots;
        if (SlotsOfType.TryGetValue(type, out slots))
            return slots;
        List<Slot> list = new List<Slot>();
        for (Type t = type; t != typeof(MsgPackRecord); t = t.BaseType)
        {
            FieldInfo[] fields = t.GetFields(BindingFlags.Public | BindingFlags.Instance | BindingFlags.DeclaredOnly);
            Array.Sort(fields, (a, b) => a.MetadataToken.CompareTo(b.MetadataToken));
            List<Slot> own = new List<Slot>();
            foreach (FieldInfo field in fields)
                own.Add(new Slot { Field = field, Read = ReaderOf(field) });
            list.InsertRange(0, own);
        }
        slots = list.ToArray();
        SlotsOfType[type] = slots;
        return slots;
    }

    static Reader ReaderOf(FieldInfo field)
    {
        Type type = field.FieldType;
        Reader read;
        if (ReaderOfType.TryGetValue(type, out read))
            return read;
        Type element = type.IsArray ? type.GetElementType() : null;
        if (element != null && typeof(IMsgPack).IsAssignableFrom(element) && element.GetConstructor(Type.EmptyTypes) != null)
        {
            MethodInfo method = typeof(ListReader<>).MakeGenericType(element).GetMethod("Read");
            return (Reader)Delegate.CreateDelegate(typeof(Reader), method);
        }
        throw new NotSupportedException(field.DeclaringType.Name + "." + field.Name + ": a record field cannot be a " + type.Name);
    }

    static class ListReader<T> where T : IMsgPack, new()
    {
        public static object Read(object[] values, int index)
        {
            return MsgPackRead.List<T>(values, index);
        }
    }
}
