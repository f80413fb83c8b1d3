using RivizAdudiv;

public enum UICharFilterRule
{
    None = 0,
    Integer = 1,
    Decimal = 2,
    Alphanumeric = 3,
    LowercaseId = 4,
    PersonName = 5,
}

// Restricts what a text entry on the same object accepts: numbers, letters and digits,
// lower-case identifiers or person names with capitals. Code units compare by value, so the
// culture plays no part.
public class UICharFilter : MonoBehaviour
{
    const string Period = ".";
    const string Apostrophe = "'";

    public UICharFilterRule rule = UICharFilterRule.None;

    void Start()
    {
        UITextEntry entry = GetComponent<UITextEntry>();
        if (entry != null)
            entry.validator = Filter;
    }

    public char Filter(string text, char c)
    {
        if (!enabled)
            return c;
        return Apply(rule, text, c);
    }

    // The rule's answer for c typed after text: c, c in the other case, or 0.
    internal static char Apply(UICharFilterRule rule, string text, char c)
    {
        if (text == null)
            text = "";
        bool digit = c >= '0' && c <= '9';
        bool lower = c >= 'a' && c <= 'z';
        bool upper = c >= 'A' && c <= 'Z';
        switch (rule)
        {
            case UICharFilterRule.None:
                return c;
            case UICharFilterRule.Integer:
                if (digit || (c == '-' && text.Length == 0))
                    return c;
                return (char)0;
            case UICharFilterRule.Decimal:
                if (digit || (c == '-' && text.Length == 0) || (c == '.' && !text.Contains(Period)))
                    return c;
                return (char)0;
            case UICharFilterRule.Alphanumeric:
                return digit || lower || upper ? c : (char)0;
            case UICharFilterRule.LowercaseId:
                if (upper)
                    return (char)(c + 32);
                return digit || lower ? c : (char)0;
            case UICharFilterRule.PersonName:
                char prev = text.Length > 0 ? text[text.Length - 1] : ' ';
                if (lower)
                    return prev == ' ' ? (char)(c - 32) : c;
                if (upper)
                    return prev == ' ' || prev == '\'' ? c : (char)(c + 32);
                if (c == '\'')
                    return prev != ' ' && prev != '\'' && !text.Contains(Apostrophe) ? c : (char)0;
                if (c == ' ')
                    return prev != ' ' && prev != '\'' ? c : (char)0;
                return (char)0;
        }
        return (char)0;
    }
}
