using System;
using System.Reflection;
using System.Reflection.Emit;

// Records from MessagePack data: whole messages, masked messages and lists of element records.
public static class MsgPackHelper
{
    // One new T per value, each unpacked from its value taken as an array (none when it is not
    // one, which its Unpack refuses).
    public static T[] ToArrayOf<T>(object[] values) where T : IMsgPack, new()
    {
        if (values == null)
            throw new ArgumentNullException("values");
        Func<object[], T[]> read = ListOf<T>.Read;
        if (read != null)
            return read(values);
        T[] records = new T[values.Length];
        for (int i = 0; i < values.Length; i++)
        {
            T record = Maker<T>.Make();
            records[i] = record;
            record.Unpack(values[i] as object[]);
        }
        return records;
    }

    // Records of the common kind are read by one method per class for the whole list.
    static class ListOf<T> where T : IMsgPack, new()
    {
        public static readonly Func<object[], T[]> Read = MsgPackRecord.ListReaderOf<T>();
    }

    // new T() goes through Activator, which costs more than reading the record's fields: a
    // class gets a compiled constructor call instead.
    static class Maker<T> where T : new()
    {
        public static readonly Func<T> Make = Compile();

        static Func<T> Compile()
        {
            ConstructorInfo constructor = typeof(T).GetConstructor(Type.EmptyTypes);
            if (typeof(T).IsValueType || constructor == null)
                return () => new T();
            DynamicMethod method = new DynamicMethod("Make" + typeof(T).Name, typeof(T), Type.EmptyTypes, typeof(MsgPackHelper).Module, true);
            ILGenerator il = method.GetILGenerator();
            il.Emit(OpCodes.Newobj, constructor);
            il.Emit(OpCodes.Ret);
            return (Func<T>)method.CreateDelegate(typeof(Func<T>));
        }
    }

    public static T UnpackAs<T>(byte[] bytes) where T : IMsgPack, new()
    {
        T record = new T();
        record.Unpack(UnpackArray(bytes));
        return record;
    }

    // As UnpackAs, for a type known at run time; a type that is no IMsgPack raises
    // InvalidCastException.
    public static IMsgPack UnpackAsType(byte[] bytes, Type type)
    {
        object instance = Activator.CreateInstance(type);
        IMsgPack record = instance as IMsgPack;
        if (record == null)
            throw new InvalidCastException(type.FullName + " does not read MessagePack arrays");
        record.Unpack(UnpackArray(bytes));
        return record;
    }

    public static T DecodeAs<T>(byte[] bytes) where T : IMsgPack, new()
    {
        return UnpackAs<T>(ResponseCodec.Unmask(bytes));
    }

    public static IMsgPack DecodeAsType(byte[] bytes, Type type)
    {
        return UnpackAsType(ResponseCodec.Unmask(bytes), type);
    }

    // The one value the bytes hold, which must be an array (else InvalidCastException).
    public static object[] UnpackArray(byte[] bytes)
    {
        object value = new MsgPackPacker().Unpack(bytes);
        object[] array = value as object[];
        if (array == null)
            throw new InvalidCastException("The MessagePack value is " + (value == null ? "nil" : "a " + value.GetType().Name) + ", not an array");
        return array;
    }
}
