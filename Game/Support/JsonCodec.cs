using System;
using System.Collections;
using System.Globalization;
using System.Text;

// JSON text to and from a tree of plain objects: Hashtable for objects, ArrayList for arrays,
// double for numbers, string, bool and null. Commas between members and elements are optional.
// The state of the last decode is kept for its error report.
public static class JsonCodec
{
    enum Token { None, ObjectOpen, ObjectClose, ArrayOpen, ArrayClose, Colon, Comma, String, Number, True, False, Null }

    // Nesting beyond this is refused rather than risking the stack on a hostile reply.
    const int MaxDepth = 512;

    const string Whitespace = " \t\n\r\f";
    const string NumberCharacters = "0123456789+-.eE";

    // A \u escape keeps its four characters as written, enclosed in these.
    const string UnicodeEscapePrefix = "&#x";
    const string UnicodeEscapeSuffix = ";";

    // Between object members and between array elements.
    const string Separator = ", ";
    const int WriterCapacity = 2000;
    const int SnippetBefore = 5;
    const int SnippetAfter = 15;

    static string lastText = "";
    static int lastErrorIndex = -1;

    sealed class Reader
    {
        public char[] text;
        public int index;
        public bool success = true;
        public int depth;
    }

    // The root value; null when the text is null or does not parse. Text after the first
    // complete value is ignored.
    public static object Decode(string json)
    {
        lastText = json;
        if (json == null)
            return null;
        Reader reader = new Reader { text = json.ToCharArray() };
        object value = ReadValue(reader);
        lastErrorIndex = reader.success ? -1 : reader.index;
        return reader.success ? value : null;
    }

    public static bool LastDecodeSuccessful()
    {
        return lastErrorIndex == -1;
    }

    public static int GetLastErrorIndex()
    {
        return lastErrorIndex;
    }

    // From 5 characters before the error to 15 after it, clipped to the text.
    public static string GetLastErrorSnippet()
    {
        if (lastErrorIndex == -1 || lastText == null)
            return "";
        int start = Math.Max(0, lastErrorIndex - SnippetBefore);
        int end = Math.Min(lastText.Length - 1, lastErrorIndex + SnippetAfter);
        return end < start ? "" : lastText.Substring(start, end - start + 1);
    }

    static object ReadValue(Reader reader)
    {
        switch (PeekToken(reader))
        {
            case Token.String:
                return ReadString(reader);
            case Token.Number:
                return ReadNumber(reader);
            case Token.ObjectOpen:
                return ReadNested(reader, true);
            case Token.ArrayOpen:
                return ReadNested(reader, false);
            case Token.True:
                NextToken(reader);
                return true;
            case Token.False:
                NextToken(reader);
                return false;
            case Token.Null:
                NextToken(reader);
                return null;
            default:
                reader.success = false;
                return null;
        }
    }

    static object ReadNested(Reader reader, bool isObject)
    {
        if (++reader.depth > MaxDepth)
        {
            reader.success = false;
            return null;
        }
        object value = isObject ? (object)ReadObject(reader) : ReadArray(reader);
        reader.depth--;
        return value;
    }

    static Hashtable ReadObject(Reader reader)
    {
        NextToken(reader);
        Hashtable table = new Hashtable();
        while (NextItemFollows(reader, Token.ObjectClose))
        {
            // A bad key or a missing colon makes this object null; the decode goes on.
            string key = ReadString(reader);
            if (key == null)
                return null;
            if (NextToken(reader) != Token.Colon)
                return null;
            object value = ReadValue(reader);
            if (!reader.success)
                return null;
            table[key] = value;
        }
        return reader.success ? table : null;
    }

    static ArrayList ReadArray(Reader reader)
    {
        NextToken(reader);
        ArrayList list = new ArrayList();
        while (NextItemFollows(reader, Token.ArrayClose))
        {
            object value = ReadValue(reader);
            if (!reader.success)
                return null;
            list.Add(value);
        }
        return reader.success ? list : null;
    }

    // Skips commas; false at the closing token (consumed) and, failing, at the end of the text.
    static bool NextItemFollows(Reader reader, Token close)
    {
        for (;;)
        {
            Token token = PeekToken(reader);
            if (token == Token.None)
            {
                reader.success = false;
                return false;
            }
            if (token != Token.Comma && token != close)
                return true;
            NextToken(reader);
            if (token == close)
                return false;
        }
    }

    // An unterminated string reads as null without failing the decode.
    static string ReadString(Reader reader)
    {
        SkipWhitespace(reader);
        char[] text = reader.text;
        if (reader.index >= text.Length || text[reader.index] != '"')
            return null;
        reader.index++;
        StringBuilder builder = new StringBuilder();
        while (reader.index < text.Length)
        {
            char c = text[reader.index++];
            if (c == '"')
                return builder.ToString();
            if (c != '\\')
            {
                builder.Append(c);
                continue;
            }
            if (reader.index >= text.Length)
                break;
            char escaped = text[reader.index++];
            switch (escaped)
            {
                case '"':
                case '\\':
                case '/':
                    builder.Append(escaped);
                    break;
                case 'b': builder.Append('\b'); break;
                case 'f': builder.Append('\f'); break;
                case 'n': builder.Append('\n'); break;
                case 'r': builder.Append('\r'); break;
                case 't': builder.Append('\t'); break;
                case 'u':
                    if (text.Length - reader.index < 4)
                        return null;
                    builder.Append(UnicodeEscapePrefix).Append(text, reader.index, 4).Append(UnicodeEscapeSuffix);
                    reader.index += 4;
                    break;
            }
        }
        return null;
    }

    static object ReadNumber(Reader reader)
    {
        SkipWhitespace(reader);
        char[] text = reader.text;
        int start = reader.index;
        while (reader.index < text.Length && NumberCharacters.IndexOf(text[reader.index]) >= 0)
            reader.index++;
        double number;
        if (!double.TryParse(new string(text, start, reader.index - start), NumberStyles.Float,
                CultureInfo.InvariantCulture, out number))
        {
            // A run that is no number ("-", "1e") fails the decode where it starts.
            reader.index = start;
            reader.success = false;
            return null;
        }
        return number;
    }

    static void SkipWhitespace(Reader reader)
    {
        while (reader.index < reader.text.Length && Whitespace.IndexOf(reader.text[reader.index]) >= 0)
            reader.index++;
    }

    static Token PeekToken(Reader reader)
    {
        int saved = reader.index;
        Token token = NextToken(reader);
        reader.index = saved;
        return token;
    }

    static Token NextToken(Reader reader)
    {
        SkipWhitespace(reader);
        char[] text = reader.text;
        if (reader.index == text.Length)
            return Token.None;
        char c = text[reader.index];
        switch (c)
        {
            case '{': reader.index++; return Token.ObjectOpen;
            case '}': reader.index++; return Token.ObjectClose;
            case '[': reader.index++; return Token.ArrayOpen;
            case ']': reader.index++; return Token.ArrayClose;
            case ',': reader.index++; return Token.Comma;
            case ':': reader.index++; return Token.Colon;
            case '"': reader.index++; return Token.String;
        }
        if (c == '-' || (c >= '0' && c <= '9'))
        {
            reader.index++;
            return Token.Number;
        }
        if (Matches(reader, "false"))
            return Token.False;
        if (Matches(reader, "true"))
            return Token.True;
        if (Matches(reader, "null"))
            return Token.Null;
        return Token.None;
    }

    static bool Matches(Reader reader, string word)
    {
        if (reader.text.Length - reader.index < word.Length)
            return false;
        for (int i = 0; i < word.Length; i++)
            if (reader.text[reader.index + i] != word[i])
                return false;
        reader.index += word.Length;
        return true;
    }

    // JSON text of the tree; null when some value has no JSON form (enumerations, decimals,
    // generic collections, other objects, NaN and the infinities). Member order is the table's own.
    public static string Encode(object value)
    {
        StringBuilder builder = new StringBuilder(WriterCapacity);
        return WriteValue(value, builder) ? builder.ToString() : null;
    }

    // A table or an untyped list only.
    public static string WriteObjectOrArray(object value)
    {
        StringBuilder builder = new StringBuilder(WriterCapacity);
        bool written;
        if (value is Hashtable)
            written = WriteObject((Hashtable)value, builder);
        else if (value is ArrayList)
            written = WriteArray((ArrayList)value, builder);
        else
            written = false;
        return written ? builder.ToString() : null;
    }

    static bool WriteValue(object value, StringBuilder builder)
    {
        if (value is Array)
            return WriteArray(new ArrayList((Array)value), builder);
        if (value is string)
        {
            WriteString((string)value, builder);
            return true;
        }
        if (value is char)
        {
            WriteString(((char)value).ToString(), builder);
            return true;
        }
        if (value is Hashtable)
            return WriteObject((Hashtable)value, builder);
        if (value is ArrayList)
            return WriteArray((ArrayList)value, builder);
        if (value is bool)
        {
            builder.Append((bool)value ? "true" : "false");
            return true;
        }
        if (IsNumber(value))
            return WriteNumber(Convert.ToDouble(value, CultureInfo.InvariantCulture), builder);
        if (value == null)
        {
            builder.Append("null");
            return true;
        }
        return false;
    }

    static bool IsNumber(object value)
    {
        return value is sbyte || value is byte || value is short || value is ushort || value is int ||
               value is uint || value is long || value is ulong || value is float || value is double;
    }

    static bool WriteObject(Hashtable table, StringBuilder builder)
    {
        builder.Append('{');
        bool first = true;
        foreach (DictionaryEntry entry in table)
        {
            if (!first)
                builder.Append(Separator);
            first = false;
            WriteString(entry.Key.ToString(), builder);
            builder.Append(':');
            if (!WriteValue(entry.Value, builder))
                return false;
        }
        builder.Append('}');
        return true;
    }

    static bool WriteArray(ArrayList list, StringBuilder builder)
    {
        builder.Append('[');
        for (int i = 0; i < list.Count; i++)
        {
            if (i > 0)
                builder.Append(Separator);
            if (!WriteValue(list[i], builder))
                return false;
        }
        builder.Append(']');
        return true;
    }

    // No \u escapes are written: characters beyond ASCII and other control characters stay as
    // they are.
    static void WriteString(string text, StringBuilder builder)
    {
        builder.Append('"');
        foreach (char c in text)
        {
            switch (c)
            {
                case '"': builder.Append("\\\""); break;
                case '\\': builder.Append("\\\\"); break;
                case '\b': builder.Append("\\b"); break;
                case '\f': builder.Append("\\f"); break;
                case '\n': builder.Append("\\n"); break;
                case '\r': builder.Append("\\r"); break;
                case '\t': builder.Append("\\t"); break;
                default: builder.Append(c); break;
            }
        }
        builder.Append('"');
    }

    // Up to 15 significant digits; the exponent form below 1e-4 and from 1e15 on. NaN and the
    // infinities have no JSON form, and the decoder refuses them: they fail the text.
    static bool WriteNumber(double number, StringBuilder builder)
    {
        if (double.IsNaN(number) || double.IsInfinity(number))
            return false;
        // Near the largest double, 15 digits round up past it and would read back as an overflow.
        string text = Math.Abs(number) > 1e308 ? number.ToString("R", CultureInfo.InvariantCulture)
                                               : number.ToString("G15", CultureInfo.InvariantCulture);
        builder.Append(text);
        return true;
    }
}
