using System;
using System.Globalization;
using System.Linq.Expressions;
using System.Reflection;
using System.Text;

// One parameter of a request: its pair literal (the separator, its name and the equals sign),
// and how its value goes into the parameter text and the array form, comes back from the array
// form and is checked against its limits.
internal abstract class LumNetParam
{
    public readonly string Pair;
    public readonly bool IsSecret;
    public const string Mask = "***";

    protected LumNetParam(string pair)
    {
        Pair = pair;
        IsSecret = System.Array.IndexOf(LumNetParamNames.Secret, pair) >= 0;
    }

    // The pair: numbers in invariant decimal, texts through the value encoding.
    public abstract void AppendPair(LumNetRequest request, StringBuilder text);
    // Numbers boxed as their own type, texts as they are (an absent one as null).
    public abstract object GetElement(LumNetRequest request);
    // Numbers through the class library's conversion (nil 0, out of range OverflowException, a
    // byte array InvalidCastException); texts only from byte arrays (MessagePack raws), any other
    // element giving the empty text.
    public abstract void SetFromElement(LumNetRequest request, object element);
    public abstract bool IsValid(LumNetRequest request);

    public static LumNetParam UInt32(string pair, Func<LumNetRequest, uint> get, Action<LumNetRequest, uint> set, uint min, uint max)
    {
        return new Number<uint>(pair, get, set, e => Convert.ToUInt32(e, CultureInfo.InvariantCulture), v => LumNetRequest.CheckRange(v, true, min, max));
    }

    public static LumNetParam Int32(string pair, Func<LumNetRequest, int> get, Action<LumNetRequest, int> set, int min, int max)
    {
        return new Number<int>(pair, get, set, e => Convert.ToInt32(e, CultureInfo.InvariantCulture), v => LumNetRequest.CheckRange(v, true, min, max));
    }

    public static LumNetParam Int16(string pair, Func<LumNetRequest, short> get, Action<LumNetRequest, short> set, short min, short max)
    {
        return new Number<short>(pair, get, set, e => Convert.ToInt16(e, CultureInfo.InvariantCulture), v => LumNetRequest.CheckRange(v, true, min, max));
    }

    // A required text must be present and not empty.
    public static LumNetParam Text(string pair, Func<LumNetRequest, string> get, Action<LumNetRequest, string> set, bool required)
    {
        return new TextParam(pair, get, set, required);
    }

    // A request class's parameter property: its pair literal is the LumNetParamNames constant of
    // its name, its limits those of its LumNetRange, else its whole type.
    public static LumNetParam ForProperty(PropertyInfo property)
    {
        FieldInfo literal = typeof(LumNetParamNames).GetField(property.Name, BindingFlags.Public | BindingFlags.Static);
        if (literal == null)
            throw new InvalidOperationException("No pair literal for the request parameter " + property.Name);
        string pair = (string)literal.GetValue(null);
        LumNetRangeAttribute range = (LumNetRangeAttribute)Attribute.GetCustomAttribute(property, typeof(LumNetRangeAttribute));
        switch (Type.GetTypeCode(property.PropertyType))
        {
            case TypeCode.UInt32:
                return UInt32(pair, Getter<uint>(property), Setter<uint>(property),
                    range != null ? (uint)range.Min : uint.MinValue, range != null ? (uint)range.Max : uint.MaxValue);
            case TypeCode.Int32:
                return Int32(pair, Getter<int>(property), Setter<int>(property),
                    range != null ? (int)range.Min : int.MinValue, range != null ? (int)range.Max : int.MaxValue);
            case TypeCode.Int16:
                return Int16(pair, Getter<short>(property), Setter<short>(property),
                    range != null ? (short)range.Min : short.MinValue, range != null ? (short)range.Max : short.MaxValue);
            case TypeCode.String:
                return Text(pair, Getter<string>(property), Setter<string>(property), Attribute.IsDefined(property, typeof(LumNetRequiredAttribute)));
        }
        throw new InvalidOperationException("A request parameter is a text, a uint32, an int32 or an int16: " + property.Name);
    }

    static Func<LumNetRequest, T> Getter<T>(PropertyInfo property)
    {
        ParameterExpression request = Expression.Parameter(typeof(LumNetRequest), "request");
        return Expression.Lambda<Func<LumNetRequest, T>>(Access(request, property), request).Compile();
    }

    static Action<LumNetRequest, T> Setter<T>(PropertyInfo property)
    {
        ParameterExpression request = Expression.Parameter(typeof(LumNetRequest), "request");
        ParameterExpression value = Expression.Parameter(typeof(T), "value");
        return Expression.Lambda<Action<LumNetRequest, T>>(Expression.Assign(Access(request, property), value), request, value).Compile();
    }

    static Expression Access(ParameterExpression request, PropertyInfo property)
    {
        return Expression.Property(Expression.Convert(request, property.DeclaringType), property);
    }

    sealed class Number<T> : LumNetParam where T : struct, IFormattable
    {
        readonly Func<LumNetRequest, T> get;
        readonly Action<LumNetRequest, T> set;
        readonly Func<object, T> convert;
        readonly Func<T, bool> inRange;

        public Number(string pair, Func<LumNetRequest, T> get, Action<LumNetRequest, T> set, Func<object, T> convert, Func<T, bool> inRange)
            : base(pair)
        {
            this.get = get;
            this.set = set;
            this.convert = convert;
            this.inRange = inRange;
        }

        public override void AppendPair(LumNetRequest request, StringBuilder text)
        {
            text.Append(Pair).Append(get(request).ToString(null, CultureInfo.InvariantCulture));
        }

        public override object GetElement(LumNetRequest request)
        {
            return get(request);
        }

        public override void SetFromElement(LumNetRequest request, object element)
        {
            set(request, convert(element));
        }

        public override bool IsValid(LumNetRequest request)
        {
            return inRange(get(request));
        }
    }

    sealed class TextParam : LumNetParam
    {
        readonly Func<LumNetRequest, string> get;
        readonly Action<LumNetRequest, string> set;
        readonly bool required;

        public TextParam(string pair, Func<LumNetRequest, string> get, Action<LumNetRequest, string> set, bool required)
            : base(pair)
        {
            this.get = get;
            this.set = set;
            this.required = required;
        }

        public override void AppendPair(LumNetRequest request, StringBuilder text)
        {
            text.Append(Pair);
            LumNetRequest.AppendUrlEncoded(text, get(request));
        }

        public override object GetElement(LumNetRequest request)
        {
            return get(request);
        }

        public override void SetFromElement(LumNetRequest request, object element)
        {
            byte[] raw = element as byte[];
            set(request, raw != null ? Encoding.UTF8.GetString(raw) : "");
        }

        public override bool IsValid(LumNetRequest request)
        {
            return LumNetRequest.CheckText(get(request), required);
        }
    }
}

// The inclusive limits of a number parameter narrower than its type.
[AttributeUsage(AttributeTargets.Property)]
public sealed class LumNetRangeAttribute : Attribute
{
    public readonly long Min;
    public readonly long Max;

    public LumNetRangeAttribute(long min, long max)
    {
        Min = min;
        Max = max;
    }
}

// A text parameter that must be present and not empty.
[AttributeUsage(AttributeTargets.Property)]
public sealed class LumNetRequiredAttribute : Attribute
{
}

// A request class's API name, and whether it is a background request (route flag false).
[AttributeUsage(AttributeTargets.Class)]
public sealed class LumNetApiAttribute : Attribute
{
    public readonly string Name;
    public bool Background;

    public LumNetApiAttribute(string name)
    {
        Name = name;
    }
}
