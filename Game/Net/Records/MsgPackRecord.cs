using System;
using System.Collections.Generic;
using System.Reflection;
using System.Reflection.Emit;

// A record whose public instance fields are its wire fields, in declaration order (a base
// class's first): field n is read from index n by the reading rule of its type (MsgPackRead).
// Field types: int, uint, long, short, byte, string and arrays of IMsgPack records.
public abstract class MsgPackRecord : IMsgPack
{
    delegate void Filler(MsgPackRecord record, object[] values);

    static readonly Dictionary<Type, string> ReaderOfType = new Dictionary<Type, string> {
        { typeof(int), "Int32" },
        { typeof(uint), "UInt32" },
        { typeof(long), "Int64" },
        { typeof(short), "Int16" },
        { typeof(byte), "UInt8" },
        { typeof(string), "Text" },
    };

    // One filler per record class, made on its first Unpack. Records are read on the main
    // thread only.
    static readonly Dictionary<Type, Filler> FillerOfType = new Dictionary<Type, Filler>();

    public void Unpack(object[] values)
    {
        Filler fill;
        Type type = GetType();
        if (!FillerOfType.TryGetValue(type, out fill))
        {
            fill = MakeFiller(type);
            FillerOfType[type] = fill;
        }
        fill(this, values);
    }

    static List<FieldInfo> FieldsOf(Type type)
    {
        List<FieldInfo> list = new List<FieldInfo>();
        for (Type t = type; t != typeof(MsgPackRecord); t = t.BaseType)
        {
            FieldInfo[] fields = t.GetFields(BindingFlags.Public | BindingFlags.Instance | BindingFlags.DeclaredOnly);
            Array.Sort(fields, (a, b) => a.MetadataToken.CompareTo(b.MetadataToken));
            list.InsertRange(0, fields);
        }
        return list;
    }

    // Reading by reflection costs several times the decoding of the values themselves, so each
    // class gets a method that stores field n from MsgPackRead's reader of index n, in order:
    // a failure leaves the fields before it as read.
    static Filler MakeFiller(Type type)
    {
        List<FieldInfo> fields = FieldsOf(type);
        MethodInfo[] readers = new MethodInfo[fields.Count];
        for (int i = 0; i < fields.Count; i++)
            readers[i] = ReaderOf(fields[i]);
        DynamicMethod method = new DynamicMethod("Fill" + type.Name, typeof(void),
            new[] { typeof(MsgPackRecord), typeof(object[]) }, typeof(MsgPackRecord).Module, true);
        ILGenerator il = method.GetILGenerator();
        LocalBuilder record = il.DeclareLocal(type);
        il.Emit(OpCodes.Ldarg_0);
        il.Emit(OpCodes.Castclass, type);
        il.Emit(OpCodes.Stloc, record);
        for (int i = 0; i < fields.Count; i++)
        {
            il.Emit(OpCodes.Ldloc, record);
            il.Emit(OpCodes.Ldarg_1);
            il.Emit(OpCodes.Ldc_I4, i);
            il.Emit(OpCodes.Call, readers[i]);
            il.Emit(OpCodes.Stfld, fields[i]);
        }
        il.Emit(OpCodes.Ret);
        return (Filler)method.CreateDelegate(typeof(Filler));
    }

    static MethodInfo ReaderOf(FieldInfo field)
    {
        Type type = field.FieldType;
        string reader;
        if (ReaderOfType.TryGetValue(type, out reader))
            return typeof(MsgPackRead).GetMethod(reader);
        Type element = type.IsArray ? type.GetElementType() : null;
        if (element != null && typeof(IMsgPack).IsAssignableFrom(element) && element.GetConstructor(Type.EmptyTypes) != null)
            return typeof(MsgPackRead).GetMethod("List").MakeGenericMethod(element);
        throw new NotSupportedException(field.DeclaringType.Name + "." + field.Name + ": a record field cannot be a " + type.Name);
    }
}
