using System.Text;
using RivizAdudiv;

// An editable text on a label, focused by the UI camera's selection: on the device it mirrors
// the on-screen keyboard, elsewhere it takes the typed characters. It shows a caret while
// focused and a placeholder (the label's first text) while empty and unfocused; a single line
// too long for the label shows its end.
public class UITextEntry : MonoBehaviour
{
    public const string DefaultCaretText = "|";
    public const string DefaultSubmitMessage = "Submitted";
    public const string EditedMessage = "TextEdited";
    // The engine's platform codes of its phone players, which type through the keyboard.
    const int PhonePlatform = 8;
    const int OtherPhonePlatform = 11;
    const KeyCode LeftControl = (KeyCode)305;
    const KeyCode RightControl = (KeyCode)306;

    // The character to insert for c typed after text, or 0 to drop it.
    public delegate char Validator(string text, char c);
    public delegate void SubmitHandler(string text);

    public UITextControl label;
    public string caretText = DefaultCaretText;
    public Validator validator;
    public GameObject receiver;
    public string submitMessage = DefaultSubmitMessage;
    public SubmitHandler submitCallback;
    public string text = "";
    public int maxLength;
    public int keyboardType;
    public bool isPassword;
    public Color focusedColor = Color.white;

    string placeholderText = "";
    Color placeholderColor = Color.white;
    TouchScreenKeyboard keyboard;
    UIPivot savedPivot = UIPivot.MiddleLeft;
    float savedX;
    bool needsPrepare = true;

    // The entry whose submit is being delivered.
    public static UITextEntry current;

    internal TouchScreenKeyboard Keyboard
    {
        get { return keyboard; }
    }

    internal string PlaceholderText
    {
        get { return placeholderText; }
    }

    public void Prepare()
    {
        if (!needsPrepare)
            return;
        needsPrepare = false;
        if (label == null)
            label = GetComponentInChildren<UITextControl>();
        if (label == null)
        {
            enabled = false;
            return;
        }
        placeholderText = label.GetText();
        placeholderColor = label.GetColor();
        label.SetColorTags(false);
        savedPivot = label.GetPivot();
        savedX = label.transform.localPosition.x;
    }

    public string GetText()
    {
        Prepare();
        return text;
    }

    public void SetText(string value)
    {
        Prepare();
        text = value ?? "";
        if (label == null)
            return;
        bool focused = HasFocus();
        string shown = text.Length > 0 ? text : placeholderText;
        label.SetColorTags(false);
        label.SetText(focused ? shown + caretText : shown);
        label.SetRevealLastChar(focused);
        label.SetColor(focused || shown != placeholderText ? focusedColor : placeholderColor);
    }

    public bool HasFocus()
    {
        Prepare();
        return UICamera.GetSelection() == gameObject;
    }

    public void SetFocus(bool focus)
    {
        Prepare();
        if (focus)
            UICamera.SetSelection(gameObject);
        else if (HasFocus())
            UICamera.SetSelection(null);
    }

    public void RestoreLabel()
    {
        Prepare();
        if (label == null)
            return;
        label.SetPivot(savedPivot);
        Vector3 p = label.transform.localPosition;
        label.transform.localPosition = new Vector3(savedX, p.y, p.z);
    }

    void OnEnable()
    {
        if (UICamera.IsHoverClaimed(gameObject))
            OnSelection(true, (int)Application.platform);
    }

    void OnDisable()
    {
        if (UICamera.IsHoverClaimed(gameObject))
            OnSelection(false, (int)Application.platform);
    }

    void SelectionChanged(bool selected)
    {
        OnSelection(selected, (int)Application.platform);
    }

    void TextTyped(string typed)
    {
        OnTyped(typed, (int)Application.platform);
    }

    static bool IsPhone(int platform)
    {
        return platform == PhonePlatform || platform == OtherPhonePlatform;
    }

    // The selection handler for a platform code: the player's or a test's.
    internal void OnSelection(bool selected, int platform)
    {
        Prepare();
        if (label == null || !enabled || !gameObject.activeInHierarchy)
            return;
        if (selected)
        {
            string shown = label.GetText();
            text = shown == placeholderText ? "" : shown;
            label.SetColor(focusedColor);
            if (isPassword)
                label.SetMasked(true);
            if (IsPhone(platform))
            {
                keyboard = isPassword ? TouchScreenKeyboard.Open(text, TouchScreenKeyboardType.Default, false, false, true)
                    : TouchScreenKeyboard.Open(text, (TouchScreenKeyboardType)keyboardType);
            }
            else
            {
                Input.imeCompositionMode = IMECompositionMode.On;
                Camera view = UICamera.eventView;
                if (view != null)
                {
                    Vector2 fraction = label.GetPivotFraction();
                    Vector2 size = label.GetUnitSize();
                    Vector3 world = label.transform.TransformPoint(new Vector3(fraction.x, fraction.y + size.y, 0f));
                    Vector3 screen = view.WorldToScreenPoint(world);
                    Input.compositionCursorPos = new Vector2(screen.x, screen.y);
                }
            }
            RefreshLabel();
            return;
        }
        if (keyboard != null)
            keyboard.active = false;
        if (text.Length == 0)
        {
            label.SetText(placeholderText);
            label.SetColor(placeholderColor);
            if (isPassword)
                label.SetMasked(false);
        }
        else
        {
            label.SetText(text);
        }
        label.SetRevealLastChar(false);
        Input.imeCompositionMode = IMECompositionMode.Off;
        RestoreLabel();
    }

    // Typed characters for a platform code: the phones type through their keyboard instead.
    // The new text is built in one pass with the length limit applied as it grows (a
    // surrogate pair is one character), and one notice tells of all the input's edits.
    internal void OnTyped(string typed, int platform)
    {
        Prepare();
        if (typed == null || label == null || !enabled || !gameObject.activeInHierarchy || IsPhone(platform) || !HasFocus())
            return;
        bool singleLine = label.GetLineLimit() == 1;
        StringBuilder built = Builder(text);
        int characters = CountCharacters(text);
        int limit = maxLength > 0 ? maxLength : int.MaxValue;
        bool edited = false;
        for (int i = 0; i < typed.Length; i++)
        {
            char c = typed[i];
            if (c >= ' ')
            {
                char result = validator != null ? validator(built.ToString(), c) : c;
                if (result == 0)
                    continue;
                edited = true;
                if (result < FirstSurrogate || result > LastSurrogate)
                {
                    if (characters < limit)
                    {
                        built.Append(result);
                        characters++;
                    }
                }
                else
                {
                    Append(built, result, ref characters, limit);
                }
            }
            else if (c == '\b')
            {
                if (built.Length > 0)
                {
                    int last = built.Length - 1;
                    int cut = last > 0 && char.IsLowSurrogate(built[last]) && char.IsHighSurrogate(built[last - 1]) ? 2 : 1;
                    built.Length -= cut;
                    characters--;
                    edited = true;
                }
            }
            else if (c == '\r' || c == '\n')
            {
                UICamera camera = UICamera.eventCamera;
                bool returnConfirms = camera != null && (camera.confirmKey == KeyCode.Return || camera.confirmKeyAlt == KeyCode.Return);
                bool control = Input.GetKey(LeftControl) || Input.GetKey(RightControl);
                if (returnConfirms && (singleLine || !control))
                {
                    text = built.ToString();
                    if (edited)
                        Edited();
                    Submit();
                    return;
                }
                char result = validator != null ? validator(built.ToString(), c) : c;
                if (result == 0)
                    continue;
                if (result == '\r' || result == '\n')
                {
                    if (!singleLine)
                        Append(built, '\n', ref characters, limit);
                }
                else
                {
                    Append(built, result, ref characters, limit);
                }
                edited = true;
            }
        }
        text = built.ToString();
        if (edited)
            Edited();
        RefreshLabel();
    }

    StringBuilder builder;

    StringBuilder Builder(string start)
    {
        if (builder == null)
            builder = new StringBuilder();
        builder.Length = 0;
        builder.Append(start);
        return builder;
    }

    // Appends c unless the text already holds maxLength characters; the second half of a pair
    // joins the first and adds no character.
    static void Append(StringBuilder built, char c, ref int characters, int limit)
    {
        bool joinsPair = char.IsLowSurrogate(c) && built.Length > 0 && char.IsHighSurrogate(built[built.Length - 1]);
        if (joinsPair)
        {
            built.Append(c);
            return;
        }
        if (characters >= limit)
            return;
        built.Append(c);
        characters++;
    }

    const char FirstSurrogate = '\uD800';
    const char LastSurrogate = '\uDFFF';

    // Characters as the player sees them: a surrogate pair is one.
    static int CountCharacters(string value)
    {
        int count = 0;
        for (int i = 0; i < value.Length; i++)
        {
            if (!(char.IsLowSurrogate(value[i]) && i > 0 && char.IsHighSurrogate(value[i - 1])))
                count++;
        }
        return count;
    }

    // The length in units of the first n characters of value.
    static int LengthOfCharacters(string value, int n)
    {
        int i = 0;
        for (int k = 0; k < n && i < value.Length; k++)
            i += i + 1 < value.Length && char.IsHighSurrogate(value[i]) && char.IsLowSurrogate(value[i + 1]) ? 2 : 1;
        return i;
    }

    void Edited()
    {
        gameObject.SendMessage(EditedMessage, this, SendMessageOptions.DontRequireReceiver);
    }

    void Update()
    {
        if (keyboard == null)
            return;
        string typed = keyboard.text ?? "";
        if (typed != text)
        {
            string rebuilt = typed;
            if (validator != null)
            {
                StringBuilder built = Builder("");
                for (int i = 0; i < typed.Length; i++)
                {
                    char c = validator(built.ToString(), typed[i]);
                    if (c != 0)
                        built.Append(c);
                }
                rebuilt = built.ToString();
            }
            text = rebuilt;
            if (rebuilt != typed)
                keyboard.text = rebuilt;
            RefreshLabel();
        }
        if (keyboard.done)
        {
            keyboard = null;
            Submit();
        }
    }

    void Submit()
    {
        current = this;
        if (submitCallback != null)
            submitCallback(text);
        if (receiver == null)
            receiver = gameObject;
        receiver.SendMessage(submitMessage, text, SendMessageOptions.DontRequireReceiver);
        current = null;
        SetFocus(false);
    }

    public void RefreshLabel()
    {
        Prepare();
        if (maxLength > 0 && text.Length > maxLength)
            text = text.Substring(0, LengthOfCharacters(text, maxLength));
        UIBitmapFont font = label != null ? label.GetFont() : null;
        if (font == null)
            return;
        bool focused = HasFocus();
        string shown = focused ? text + Input.compositionString + caretText : text;
        label.SetColorTags(false);
        int wrapWidth = label.GetWrapWidth();
        float width = wrapWidth / label.transform.localScale.x;
        if (label.GetLineLimit() != 1)
        {
            shown = font.BreakLines(shown, width, 0, false, UISymbolMode.Off);
        }
        else
        {
            // Without a wrap width a single line has no limit to fit.
            string tail = wrapWidth > 0 ? font.GetFittingTail(shown, width, false, UISymbolMode.Off) : shown;
            if (tail != shown)
            {
                shown = tail;
                Vector3 p = label.transform.localPosition;
                label.transform.localPosition = new Vector3(savedX + wrapWidth, p.y, p.z);
                label.SetPivot(RightColumn(savedPivot));
            }
            else
            {
                RestoreLabel();
            }
        }
        label.SetText(shown);
        label.SetRevealLastChar(focused);
    }

    static UIPivot RightColumn(UIPivot pivot)
    {
        if (pivot == UIPivot.MiddleLeft)
            return UIPivot.MiddleRight;
        if (pivot == UIPivot.UpperLeft)
            return UIPivot.UpperRight;
        if (pivot == UIPivot.LowerLeft)
            return UIPivot.LowerRight;
        return pivot;
    }
}

// A text entry whose text is kept in the preferences under a key: loaded at start, stored at
// shutdown. A password is never stored.
public class UIStoredTextEntry : UITextEntry
{
    const string PasswordNotStoredWarning = "A password entry keeps its text out of the preferences: nothing is stored";

    public string prefsKey;
    bool warned;

    void Start()
    {
        LoadStored();
    }

    void OnApplicationQuit()
    {
        SaveStored();
    }

    public void LoadStored()
    {
        if (!string.IsNullOrEmpty(prefsKey) && PlayerPrefs.HasKey(prefsKey))
            SetText(PlayerPrefs.GetString(prefsKey));
    }

    public void SaveStored()
    {
        if (string.IsNullOrEmpty(prefsKey))
            return;
        if (isPassword)
        {
            if (!warned)
                Debug.LogWarning(PasswordNotStoredWarning, this);
            warned = true;
            return;
        }
        PlayerPrefs.SetString(prefsKey, text);
    }
}
