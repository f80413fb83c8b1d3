using System.Collections;
using System.Globalization;
using System.Text;

// JSON text into a tree of plain objects: Hashtable for objects, ArrayList for arrays, double
// for numbers, string, bool and null. Commas between members and elements are optional.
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

    sealed class Reader
    {
        public char[] text;
        public int index;
        public bool success = true;
        public int depth;
    }

    // The root value; null when the text is null or does not parse.
    public static object Decode(string json)
    {
        if (json == null)
            return null;
        Reader reader = new Reader { text = json.ToCharArray() };
        object value = ReadValue(reader);
        return reader.success ? value : null;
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
            string key = ReadString(reader);
            if (key == null)
                return null;
            if (NextToken(reader) != Token.Colon)
            {
                reader.success = false;
                return null;
            }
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

    static string ReadString(Reader reader)
    {
        SkipWhitespace(reader);
        char[] text = reader.text;
        if (reader.index >= text.Length || text[reader.index] != '"')
        {
            reader.success = false;
            return null;
        }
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
                    {
                        reader.success = false;
                        return null;
                    }
                    builder.Append(UnicodeEscapePrefix).Append(text, reader.index, 4).Append(UnicodeEscapeSuffix);
                    reader.index += 4;
                    break;
            }
        }
        reader.success = false;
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
}
