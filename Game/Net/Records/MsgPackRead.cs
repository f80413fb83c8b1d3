using System;
using System.Globalization;
using System.Reflection;
using System.Text;

// The reading rule of each field type, applied to the value at the field's index. An index at
// or past the end (or no array at all) raises IndexOutOfRangeException.
//
// Numbers go through Convert: nil reads 0, booleans 0 and 1, floats the nearest integer (ties
// to even); a value outside the field's type raises OverflowException, a raw, an array or a map
// InvalidCastException. A text must be a raw (UTF-8), a list an array of arrays; nil raises
// ArgumentNullException, another kind InvalidCastException.
public static class MsgPackRead
{
    static readonly UTF8Encoding Utf8 = new UTF8Encoding(false);

    // What record fillers call for a text whose raw they hold.
    internal static readonly MethodInfo TextOfRaw = typeof(MsgPackRead).GetMethod("TextOf", BindingFlags.NonPublic | BindingFlags.Static);

    public static object At(object[] values, int index)
    {
        if (values == null)
            throw new IndexOutOfRangeException("The record has no array to read index " + index + " from");
        if (index >= values.Length)
            throw new IndexOutOfRangeException("The record's array ends before index " + index);
        return values[index];
    }

    // The decoder gives int or uint for every 32-bit form: those take a short way, every other
    // value Convert's.
    public static int Int32(object[] values, int index)
    {
        object value = At(values, index);
        if (value is int)
            return (int)value;
        return Convert.ToInt32(value, CultureInfo.InvariantCulture);
    }

    public static uint UInt32(object[] values, int index)
    {
        object value = At(values, index);
        if (value is uint)
            return (uint)value;
        if (value is int && (int)value >= 0)
            return (uint)(int)value;
        return Convert.ToUInt32(value, CultureInfo.InvariantCulture);
    }

    public static long Int64(object[] values, int index)
    {
        return Convert.ToInt64(At(values, index), CultureInfo.InvariantCulture);
    }

    public static short Int16(object[] values, int index)
    {
        object value = At(values, index);
        if (value is int && (int)value >= short.MinValue && (int)value <= short.MaxValue)
            return (short)(int)value;
        return Convert.ToInt16(value, CultureInfo.InvariantCulture);
    }

    public static byte UInt8(object[] values, int index)
    {
        object value = At(values, index);
        if (value is int && (int)value >= 0 && (int)value <= byte.MaxValue)
            return (byte)(int)value;
        return Convert.ToByte(value, CultureInfo.InvariantCulture);
    }

    public static string Text(object[] values, int index)
    {
        return TextOf(Of<byte[]>(values, index, "text"));
    }

    static string TextOf(byte[] raw)
    {
        return Utf8.GetString(raw);
    }

    public static T[] List<T>(object[] values, int index) where T : IMsgPack, new()
    {
        return MsgPackHelper.ToArrayOf<T>(Of<object[]>(values, index, "list"));
    }

    static T Of<T>(object[] values, int index, string what) where T : class
    {
        object value = At(values, index);
        if (value == null)
            throw new ArgumentNullException("values", "The " + what + " at index " + index + " is nil");
        T typed = value as T;
        if (typed == null)
            throw new InvalidCastException("The " + what + " at index " + index + " is a " + value.GetType().Name);
        return typed;
    }
}
