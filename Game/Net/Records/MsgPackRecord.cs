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

    static readonly MethodInfo UnpackMethod = typeof(MsgPackRecord).GetMethod("Unpack");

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
    // class gets a method that stores field n from index n, in order: a failure leaves the
    // fields before it as read.
    static Filler MakeFiller(Type type)
    {
        List<FieldInfo> fields = FieldsOf(type);
        MethodInfo[] readers = new MethodInfo[fields.Count];
        for (int i = 0; i < fields.Count; i++)
        {
            readers[i] = ReaderOf(fields[i]);
            if (readers[i] == null)
                throw new NotSupportedException(fields[i].DeclaringType.Name + "." + fields[i].Name + ": a record field cannot be a " + fields[i].FieldType.Name);
        }
        DynamicMethod method = new DynamicMethod("Fill" + type.Name, typeof(void),
            new[] { typeof(MsgPackRecord), typeof(object[]) }, typeof(MsgPackRecord).Module, true);
        ILGenerator il = method.GetILGenerator();
        FillLocals locals = new FillLocals(il, type);
        il.Emit(OpCodes.Ldarg_0);
        il.Emit(OpCodes.Castclass, type);
        il.Emit(OpCodes.Stloc, locals.Record);
        il.Emit(OpCodes.Ldarg_1);
        il.Emit(OpCodes.Stloc, locals.Values);
        EmitFill(il, locals, fields, readers);
        il.Emit(OpCodes.Ret);
        return (Filler)method.CreateDelegate(typeof(Filler));
    }

    // The reader of a whole list of T: each value taken as an array (none when it is not one)
    // fills a new T, as T's Unpack would, without looking T's filler up per entry. Null when T
    // reads itself otherwise, or has a field no rule reads (its Unpack then raises).
    internal static Func<object[], T[]> ListReaderOf<T>() where T : IMsgPack, new()
    {
        Type type = typeof(T);
        if (type.IsValueType || !typeof(MsgPackRecord).IsAssignableFrom(type))
            return null;
        InterfaceMapping map = type.GetInterfaceMap(typeof(IMsgPack));
        if (map.TargetMethods.Length != 1 || map.TargetMethods[0].MethodHandle != UnpackMethod.MethodHandle)
            return null;
        ConstructorInfo constructor = type.GetConstructor(Type.EmptyTypes);
        if (constructor == null)
            return null;
        List<FieldInfo> fields = FieldsOf(type);
        MethodInfo[] readers = new MethodInfo[fields.Count];
        for (int i = 0; i < fields.Count; i++)
        {
            // A list of records without a public constructor has no reader: T's Unpack then
            // raises as it always did.
            try
            {
                readers[i] = ReaderOf(fields[i]);
            }
            catch (ArgumentException)
            {
                return null;
            }
            if (readers[i] == null)
                return null;
        }
        DynamicMethod method = new DynamicMethod("ReadListOf" + type.Name, type.MakeArrayType(),
            new[] { typeof(object[]) }, typeof(MsgPackRecord).Module, true);
        ILGenerator il = method.GetILGenerator();
        FillLocals locals = new FillLocals(il, type);
        LocalBuilder records = il.DeclareLocal(type.MakeArrayType());
        LocalBuilder index = il.DeclareLocal(typeof(int));
        Label test = il.DefineLabel();
        Label body = il.DefineLabel();
        il.Emit(OpCodes.Ldarg_0);
        il.Emit(OpCodes.Ldlen);
        il.Emit(OpCodes.Conv_I4);
        il.Emit(OpCodes.Newarr, type);
        il.Emit(OpCodes.Stloc, records);
        il.Emit(OpCodes.Ldc_I4_0);
        il.Emit(OpCodes.Stloc, index);
        il.Emit(OpCodes.Br, test);
        il.MarkLabel(body);
        il.Emit(OpCodes.Newobj, constructor);
        il.Emit(OpCodes.Stloc, locals.Record);
        il.Emit(OpCodes.Ldloc, records);
        il.Emit(OpCodes.Ldloc, index);
        il.Emit(OpCodes.Ldloc, locals.Record);
        il.Emit(OpCodes.Stelem, type);
        il.Emit(OpCodes.Ldarg_0);
        il.Emit(OpCodes.Ldloc, index);
        il.Emit(OpCodes.Ldelem_Ref);
        il.Emit(OpCodes.Isinst, typeof(object[]));
        il.Emit(OpCodes.Stloc, locals.Values);
        EmitFill(il, locals, fields, readers);
        il.Emit(OpCodes.Ldloc, index);
        il.Emit(OpCodes.Ldc_I4_1);
        il.Emit(OpCodes.Add);
        il.Emit(OpCodes.Stloc, index);
        il.MarkLabel(test);
        il.Emit(OpCodes.Ldloc, index);
        il.Emit(OpCodes.Ldloc, records);
        il.Emit(OpCodes.Ldlen);
        il.Emit(OpCodes.Conv_I4);
        il.Emit(OpCodes.Blt, body);
        il.Emit(OpCodes.Ldloc, records);
        il.Emit(OpCodes.Ret);
        return (Func<object[], T[]>)method.CreateDelegate(typeof(Func<object[], T[]>));
    }

    sealed class FillLocals
    {
        public readonly LocalBuilder Record;
        public readonly LocalBuilder Values;
        public readonly LocalBuilder Value;
        public readonly LocalBuilder Number;
        public readonly LocalBuilder Raw;

        public FillLocals(ILGenerator il, Type type)
        {
            Record = il.DeclareLocal(type);
            Values = il.DeclareLocal(typeof(object[]));
            Value = il.DeclareLocal(typeof(object));
            Number = il.DeclareLocal(typeof(int));
            Raw = il.DeclareLocal(typeof(byte[]));
        }
    }

    // Stores every field of Record from Values. When Values holds every index, the forms the
    // decoder gives for the values that fit (int and uint, raws for texts) are stored in line
    // and any other value goes to its field's reader; else every field goes to its reader,
    // which raises at the first index it cannot read.
    static void EmitFill(ILGenerator il, FillLocals locals, List<FieldInfo> fields, MethodInfo[] readers)
    {
        if (fields.Count == 0)
            return;
        Label slow = il.DefineLabel();
        Label done = il.DefineLabel();
        il.Emit(OpCodes.Ldloc, locals.Values);
        il.Emit(OpCodes.Brfalse, slow);
        il.Emit(OpCodes.Ldloc, locals.Values);
        il.Emit(OpCodes.Ldlen);
        il.Emit(OpCodes.Conv_I4);
        il.Emit(OpCodes.Ldc_I4, fields.Count);
        il.Emit(OpCodes.Blt, slow);
        for (int i = 0; i < fields.Count; i++)
            EmitInlineField(il, locals, fields[i], readers[i], i);
        il.Emit(OpCodes.Br, done);
        il.MarkLabel(slow);
        for (int i = 0; i < fields.Count; i++)
            EmitReaderCall(il, locals, fields[i], readers[i], i);
        il.MarkLabel(done);
    }

    static void EmitReaderCall(ILGenerator il, FillLocals locals, FieldInfo field, MethodInfo reader, int index)
    {
        il.Emit(OpCodes.Ldloc, locals.Record);
        il.Emit(OpCodes.Ldloc, locals.Values);
        il.Emit(OpCodes.Ldc_I4, index);
        il.Emit(OpCodes.Call, reader);
        il.Emit(OpCodes.Stfld, field);
    }

    // Value, when it is boxed as the type given, unboxed into the field (widened by the
    // conversion when there is one), then on to next; otherwise on to the label given.
    static void EmitStoreUnboxed(ILGenerator il, FillLocals locals, FieldInfo field, Type boxed, OpCode? conversion, Label otherwise, Label next)
    {
        il.Emit(OpCodes.Ldloc, locals.Value);
        il.Emit(OpCodes.Isinst, boxed);
        il.Emit(OpCodes.Brfalse, otherwise);
        il.Emit(OpCodes.Ldloc, locals.Record);
        il.Emit(OpCodes.Ldloc, locals.Value);
        il.Emit(OpCodes.Unbox_Any, boxed);
        if (conversion.HasValue)
            il.Emit(conversion.Value);
        il.Emit(OpCodes.Stfld, field);
        il.Emit(OpCodes.Br, next);
    }

    // Number into the field, narrowed by the conversion when there is one, then on to next.
    static void EmitStoreNumber(ILGenerator il, FillLocals locals, FieldInfo field, OpCode? conversion, Label next)
    {
        il.Emit(OpCodes.Ldloc, locals.Record);
        il.Emit(OpCodes.Ldloc, locals.Number);
        if (conversion.HasValue)
            il.Emit(conversion.Value);
        il.Emit(OpCodes.Stfld, field);
        il.Emit(OpCodes.Br, next);
    }

    // The same value the field's reader gives, for the forms it reads without Convert.
    static void EmitInlineField(ILGenerator il, FillLocals locals, FieldInfo field, MethodInfo reader, int index)
    {
        Type type = field.FieldType;
        Label byReader = il.DefineLabel();
        Label next = il.DefineLabel();
        il.Emit(OpCodes.Ldloc, locals.Values);
        il.Emit(OpCodes.Ldc_I4, index);
        il.Emit(OpCodes.Ldelem_Ref);
        il.Emit(OpCodes.Stloc, locals.Value);
        if (type == typeof(int) || type == typeof(long))
        {
            EmitStoreUnboxed(il, locals, field, typeof(int), type == typeof(long) ? OpCodes.Conv_I8 : (OpCode?)null, byReader, next);
        }
        else if (type == typeof(uint))
        {
            Label notUInt = il.DefineLabel();
            EmitStoreUnboxed(il, locals, field, typeof(uint), null, notUInt, next);
            il.MarkLabel(notUInt);
            EmitInt32OrReader(il, locals, byReader);
            // A negative int is the reader's to refuse.
            il.Emit(OpCodes.Ldloc, locals.Number);
            il.Emit(OpCodes.Ldc_I4_0);
            il.Emit(OpCodes.Blt, byReader);
            EmitStoreNumber(il, locals, field, null, next);
        }
        else if (type == typeof(short))
        {
            EmitInt32OrReader(il, locals, byReader);
            // -32768 to 32767, as one unsigned comparison.
            il.Emit(OpCodes.Ldloc, locals.Number);
            il.Emit(OpCodes.Ldc_I4, 32768);
            il.Emit(OpCodes.Add);
            il.Emit(OpCodes.Ldc_I4, 65535);
            il.Emit(OpCodes.Bgt_Un, byReader);
            EmitStoreNumber(il, locals, field, OpCodes.Conv_I2, next);
        }
        else if (type == typeof(byte))
        {
            EmitInt32OrReader(il, locals, byReader);
            // 0 to 255: a negative one is above as unsigned.
            il.Emit(OpCodes.Ldloc, locals.Number);
            il.Emit(OpCodes.Ldc_I4, 255);
            il.Emit(OpCodes.Bgt_Un, byReader);
            EmitStoreNumber(il, locals, field, OpCodes.Conv_U1, next);
        }
        else if (type == typeof(string))
        {
            il.Emit(OpCodes.Ldloc, locals.Value);
            il.Emit(OpCodes.Isinst, typeof(byte[]));
            il.Emit(OpCodes.Stloc, locals.Raw);
            il.Emit(OpCodes.Ldloc, locals.Raw);
            il.Emit(OpCodes.Brfalse, byReader);
            il.Emit(OpCodes.Ldloc, locals.Record);
            il.Emit(OpCodes.Ldloc, locals.Raw);
            il.Emit(OpCodes.Call, MsgPackRead.TextOfRaw);
            il.Emit(OpCodes.Stfld, field);
            il.Emit(OpCodes.Br, next);
        }
        il.MarkLabel(byReader);
        EmitReaderCall(il, locals, field, reader, index);
        il.MarkLabel(next);
    }

    // Number = Value as an int; to byReader when Value is no int.
    static void EmitInt32OrReader(ILGenerator il, FillLocals locals, Label byReader)
    {
        il.Emit(OpCodes.Ldloc, locals.Value);
        il.Emit(OpCodes.Isinst, typeof(int));
        il.Emit(OpCodes.Brfalse, byReader);
        il.Emit(OpCodes.Ldloc, locals.Value);
        il.Emit(OpCodes.Unbox_Any, typeof(int));
        il.Emit(OpCodes.Stloc, locals.Number);
    }

    // The field's reader; null for a type no rule reads.
    static MethodInfo ReaderOf(FieldInfo field)
    {
        Type type = field.FieldType;
        string reader;
        if (ReaderOfType.TryGetValue(type, out reader))
            return typeof(MsgPackRead).GetMethod(reader);
        Type element = type.IsArray ? type.GetElementType() : null;
        if (element != null && typeof(IMsgPack).IsAssignableFrom(element) && element.GetConstructor(Type.EmptyTypes) != null)
            return typeof(MsgPackRead).GetMethod("List").MakeGenericMethod(element);
        return null;
    }
}
