using System;
using System.Collections.Generic;
using System.Globalization;
using System.Linq;
using System.Reflection;
using System.Security.Cryptography;
using System.Text;

// The base of every command's request: the twelve parameters that every command sends first,
// the parameter text with its value encoding and signature, the array form that the saved queue
// keeps, and validation. A request class declares its API name and route with LumNetApi and its
// own parameters as public properties in wire order (limits with LumNetRange and
// LumNetRequired); the text form, the array form, reading back and validation walk that list.
public partial class LumNetRequest
{
    const string SignaturePair = "&sign_value=";
    // Signs in place of the latest reply's seed: before any reply, and for the commands that go
    // before a login.
    const string SeedSubstitute = "~";
    // The server reads digests and escapes in lower case.
    const string HexDigits = "0123456789abcdef";

    public Action<bool, LumNetResponse> callback;
    // Results that reach the callback as failures without any error action.
    public ServerResultCode[] handled_codes;
    public string client_version;
    public LumNetResponse response;
    // Messages of this request that take the place of the shared result texts.
    public Dictionary<ServerResultCode, string> result_texts;
    public int queue_flag;
    public int reserved_head;
    public uint user_id;
    public uint setting_0;
    public uint setting_1;
    public uint setting_2;
    public uint setting_3;
    public uint setting_4;
    public uint setting_5;
    public uint setting_6;
    public uint setting_7;
    public uint reserved_tail;
    public bool retry_confirm;
    public bool busy;
    public bool failed;
    public LumNetCommand command;

    // What the class declares: its API name, route and parameters.
    readonly ClassInfo info;

    // The signed-in user's number, stamped into every request.
    public static uint CurrentUserId;

    // The parameters every command sends first, in wire order; each pair literal after the
    // first brings the separator.
    static readonly LumNetParam[] CommonParams = {
        LumNetParam.Int32("head_rsvd=", r => r.reserved_head, (r, v) => r.reserved_head = v, int.MinValue, int.MaxValue),
        UInt32("&user_code=", r => r.user_id, (r, v) => r.user_id = v),
        UInt32("&ver_master_data=", r => r.setting_0, (r, v) => r.setting_0 = v),
        UInt32("&ver_client_config=", r => r.setting_1, (r, v) => r.setting_1 = v),
        UInt32("&ver_bundle_set_a=", r => r.setting_2, (r, v) => r.setting_2 = v),
        UInt32("&ver_bundle_set_char=", r => r.setting_3, (r, v) => r.setting_3 = v),
        UInt32("&ver_event_params=", r => r.setting_4, (r, v) => r.setting_4 = v),
        UInt32("&ver_bundle_snd=", r => r.setting_5, (r, v) => r.setting_5 = v),
        LumNetParam.Text("&client_rev_txt=", r => r.client_version, (r, v) => r.client_version = v, true),
        UInt32("&ver_queue_form=", r => r.setting_6, (r, v) => r.setting_6 = v),
        UInt32("&ver_bundle_movie=", r => r.setting_7, (r, v) => r.setting_7 = v),
        UInt32("&tail_reserved=", r => r.reserved_tail, (r, v) => r.reserved_tail = v),
    };

    // Requests are made on the main thread only.
    static readonly Dictionary<Type, ClassInfo> Infos = new Dictionary<Type, ClassInfo>();

    // Requests are signed on the main thread, one at a time, so one digest object serves all.
    static readonly MD5 Digest = MD5.Create();
    static readonly UTF8Encoding Utf8 = new UTF8Encoding(false);

    public LumNetRequest()
    {
        handled_codes = new ServerResultCode[] {
            (ServerResultCode)25, (ServerResultCode)6, (ServerResultCode)177, (ServerResultCode)178, (ServerResultCode)179 };
        result_texts = new Dictionary<ServerResultCode, string>();
        info = InfoOf(GetType());
    }

    static LumNetParam UInt32(string pair, Func<LumNetRequest, uint> get, Action<LumNetRequest, uint> set)
    {
        return LumNetParam.UInt32(pair, get, set, uint.MinValue, uint.MaxValue);
    }

    sealed class ClassInfo
    {
        public string ApiName = "";
        public bool RouteFlag = true;
        public LumNetParam[] Params;
    }

    // Read once per class: its LumNetApi, and its parameters, the common ones first, then the
    // public properties of each class below this one, in declaration order.
    static ClassInfo InfoOf(Type type)
    {
        ClassInfo info;
        if (Infos.TryGetValue(type, out info))
            return info;
        info = new ClassInfo();
        LumNetApiAttribute api = (LumNetApiAttribute)Attribute.GetCustomAttribute(type, typeof(LumNetApiAttribute), false);
        if (api != null)
        {
            info.ApiName = api.Name;
            info.RouteFlag = !api.Background;
        }
        List<LumNetParam> parameters = new List<LumNetParam>(CommonParams);
        int own = parameters.Count;
        for (Type t = type; t != typeof(LumNetRequest); t = t.BaseType)
        {
            PropertyInfo[] properties = t.GetProperties(BindingFlags.Public | BindingFlags.Instance | BindingFlags.DeclaredOnly);
            Array.Sort(properties, (a, b) => a.MetadataToken.CompareTo(b.MetadataToken));
            parameters.InsertRange(own, properties.Select(p => LumNetParam.ForProperty(p)));
        }
        info.Params = parameters.ToArray();
        Infos[type] = info;
        return info;
    }

    // The client version text: Major, then Minor, without a separator.
    public static string MakeClientVersion()
    {
        return AppVersion.Major.ToString(CultureInfo.InvariantCulture) + AppVersion.Minor.ToString(CultureInfo.InvariantCulture);
    }

    public virtual void OnBeforeSend()
    {
    }

    // A master table for the hooks: null without the loader or without the table.
    protected static T LoadedTable<T>() where T : class
    {
        Lum.Net.MasterTableLoader loader = AppRoot.Instance.MasterData;
        return loader == null ? null : loader.Get<T>();
    }

    // The row of an unsigned id in a table of int32 ids: above the largest id there is none.
    protected static TRow FindRow<TRow>(Func<int, TRow> findById, uint id) where TRow : class
    {
        return id <= int.MaxValue ? findById((int)id) : null;
    }

    // True: a foreground request; false: a background one, shelved and saved when it fails.
    public virtual bool GetRouteFlag()
    {
        return info.RouteFlag;
    }

    public virtual string GetApiName()
    {
        return info.ApiName;
    }

    // Reads the parameters from index on, advancing it by one element each; too few elements
    // raise IndexOutOfRangeException.
    public virtual void FromArray(object[] values, ref int index)
    {
        foreach (LumNetParam param in info.Params)
        {
            object element = values[index];
            param.SetFromElement(this, element);
            index++;
        }
    }

    public virtual object[] ToArray()
    {
        object[] values = new object[info.Params.Length];
        for (int i = 0; i < values.Length; i++)
            values[i] = info.Params[i].GetElement(this);
        return values;
    }

    public virtual string ToParamString()
    {
        return ParamText(false);
    }

    // The parameter text for a log line: a secret parameter's value is masked.
    public string ToLogString()
    {
        return ParamText(true);
    }

    string ParamText(bool masked)
    {
        StringBuilder text = new StringBuilder(256);
        foreach (LumNetParam param in info.Params)
        {
            if (masked && param.IsSecret)
                text.Append(param.Pair).Append(LumNetParam.Mask);
            else
                param.AppendPair(this, text);
        }
        return text.ToString();
    }

    public virtual string GetExtraParams()
    {
        return "";
    }

    // False from the first parameter outside its limits on.
    public virtual bool IsValid()
    {
        foreach (LumNetParam param in info.Params)
        {
            if (!param.IsValid(this))
                return false;
        }
        return true;
    }

    // The parameter text with its signature. The signature covers the lower-cased text, the key,
    // the seed and the suffix; the body carries the text as it is.
    public string BuildBody()
    {
        string parameters = ToParamString();
        string signature = Md5Hex(parameters.ToLowerInvariant() + LumNetConstants.SignatureKey + SeedText() + LumNetConstants.SignatureSuffix);
        LogUtil.Log("Signed the request body of " + GetApiName());
        return parameters + SignaturePair + signature;
    }

    string SeedText()
    {
        result_info header = LumNetDataStore.Instance.last_header;
        if (header == null)
            return SeedSubstitute;
        switch (command)
        {
            case LumNetCommand.TextPairLogin:
            case LumNetCommand.DeviceLogin:
            case LumNetCommand.TextLogin:
            case LumNetCommand.StartupIdentity:
                return SeedSubstitute;
        }
        return header.sign_seed.ToString(CultureInfo.InvariantCulture);
    }

    // The message of a result: this request's own text for it, else the table's.
    public string GetResultText(ServerResultCode code)
    {
        string text;
        if (result_texts != null && result_texts.TryGetValue(code, out text))
            return text;
        return ServerResultText.GetMessage(code);
    }

    public bool IsHandledCode(ServerResultCode code)
    {
        foreach (ServerResultCode handled in handled_codes)
        {
            if (handled == code)
                return true;
        }
        return false;
    }

    // The MD5 digest of the UTF-8 bytes of text, as 32 hexadecimal digits; null digests as "".
    public static string Md5Hex(string text)
    {
        byte[] digest = Digest.ComputeHash(Utf8.GetBytes(text ?? ""));
        char[] hex = new char[digest.Length * 2];
        for (int i = 0; i < digest.Length; i++)
        {
            hex[2 * i] = HexDigits[digest[i] >> 4];
            hex[2 * i + 1] = HexDigits[digest[i] & 0x0f];
        }
        return new string(hex);
    }

    // The value encoding of text parameters: form encoding of the UTF-8 bytes, a space as "+",
    // letters, digits, "-", "." and "_" kept, every other byte escaped; null encodes as "".
    public static string UrlEncode(string text)
    {
        StringBuilder encoded = new StringBuilder();
        AppendUrlEncoded(encoded, text);
        return encoded.ToString();
    }

    internal static void AppendUrlEncoded(StringBuilder encoded, string text)
    {
        if (string.IsNullOrEmpty(text))
            return;
        byte[] bytes = Utf8.GetBytes(text);
        for (int i = 0; i < bytes.Length; i++)
        {
            byte b = bytes[i];
            if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '-' || b == '.' || b == '_')
                encoded.Append((char)b);
            else if (b == ' ')
                encoded.Append('+');
            else
                encoded.Append('%').Append(HexDigits[b >> 4]).Append(HexDigits[b & 0x0f]);
        }
    }

    // True unless required and the text is absent or empty.
    public static bool CheckText(string value, bool required)
    {
        return !required || !string.IsNullOrEmpty(value);
    }

    // The range checks of the parameters: true exactly when min <= value <= max, bounds
    // included; required changes nothing.
    public static bool CheckRange(sbyte value, bool required, sbyte min, sbyte max) { return value >= min && value <= max; }
    public static bool CheckRange(byte value, bool required, byte min, byte max) { return value >= min && value <= max; }
    public static bool CheckRange(char value, bool required, char min, char max) { return value >= min && value <= max; }
    public static bool CheckRange(short value, bool required, short min, short max) { return value >= min && value <= max; }
    public static bool CheckRange(ushort value, bool required, ushort min, ushort max) { return value >= min && value <= max; }
    public static bool CheckRange(int value, bool required, int min, int max) { return value >= min && value <= max; }
    public static bool CheckRange(uint value, bool required, uint min, uint max) { return value >= min && value <= max; }
    public static bool CheckRange(long value, bool required, long min, long max) { return value >= min && value <= max; }
    public static bool CheckRange(ulong value, bool required, ulong min, ulong max) { return value >= min && value <= max; }
    // A value that is not a number fails.
    public static bool CheckRange(float value, bool required, float min, float max) { return value >= min && value <= max; }
}
