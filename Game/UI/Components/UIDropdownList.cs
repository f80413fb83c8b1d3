using System.Collections.Generic;
using RivizAdudiv;

public delegate void UIChoiceCallback(string choice);

public enum UIDropdownSide
{
    Auto = 0,
    Above = 1,
    Below = 2,
}

// A button that opens a list of text items beside itself, lets the player pick one by touch,
// hover or arrow keys, shows the choice on its label and reports it by callback and message.
// The list is built at each opening and destroyed at closing.
public class UIDropdownList : MonoBehaviour
{
    public const string ChoiceMessage = "OnChoiceChanged";
    public const string ListObjectName = "Drop-down List";
    const float OpenSeconds = 0.15f;
    const float HighlightSeconds = 0.1f;

    public UISpriteAtlas atlas;
    public UIBitmapFont font;
    public UITextControl label;
    public string backgroundSprite;
    public string highlightSprite;
    public List<string> items = new List<string>();
    public GameObject receiver;
    public string messageName = ChoiceMessage;
    public UIChoiceCallback onChoice;
    public string choice;
    public UIBatchPanel panel;
    public GameObject listObject;
    public UIAtlasWidget background;
    public UIAtlasWidget highlight;
    public UITextControl highlightedLabel;
    public List<UITextControl> itemLabels = new List<UITextControl>();
    public UIDropdownSide openSide = UIDropdownSide.Auto;
    public Vector2 spacing = new Vector2(4f, 4f);
    public float textScale = 1f;
    public Color textColor = Color.white;
    public Color backgroundColor = Color.white;
    public Color highlightColor = new Color(152f / 255f, 1f, 51f / 255f, 1f);
    public bool isAnimated = true;
    public bool isLocalized;
    public float backgroundBorderY;

    // The list whose choice is being reported; null outside the report.
    public static UIDropdownList current;

    public bool IsOpen
    {
        get { return listObject != null; }
    }

    public string Choice
    {
        get { return choice; }
        set { SetChoice(value); }
    }

    string Shown(string text)
    {
        return isLocalized && TextTable.HasInstance ? TextTable.Instance.Get(text) : text;
    }

    public void SetChoice(string value)
    {
        if (string.Equals(value, choice, System.StringComparison.Ordinal))
            return;
        choice = value;
        if (label != null)
            label.SetText(Shown(value));
        current = this;
        try
        {
            if (onChoice != null)
                onChoice(choice);
            if (receiver != null && !string.IsNullOrEmpty(messageName) && Application.isPlaying)
                receiver.SendMessage(messageName, choice, SendMessageOptions.DontRequireReceiver);
        }
        finally
        {
            current = null;
        }
    }

    void Start()
    {
        if (string.IsNullOrEmpty(choice))
        {
            if (items.Count > 0)
                SetChoice(items[0]);
            return;
        }
        string initial = choice;
        choice = null;
        SetChoice(initial);
    }

    void LanguageLoaded(TextTable table)
    {
        if (isLocalized && label != null && table != null)
            label.SetText(table.Get(choice));
    }

    float FontHeight()
    {
        return font != null ? font.GetSize() * textScale : 0f;
    }

    static Vector2 SpriteInset(UIAtlasWidget w)
    {
        SpriteEntry e = w != null ? w.GetSpriteEntry() : null;
        if (e == null)
            return Vector2.zero;
        return new Vector2(e.centerRect.x - e.frameRect.x, e.centerRect.y - e.frameRect.y);
    }

    void Tapped()
    {
        Open();
    }

    void Open()
    {
        // A font of no height would give the items endless touch areas: such a list stays shut.
        float fontHeight = FontHeight();
        if (IsOpen || atlas == null || font == null || items.Count < 2 || fontHeight <= 0f)
        {
            Close(false);
            return;
        }
        itemLabels.Clear();
        UIKeySelectLinks links = GetComponent<UIKeySelectLinks>();
        if (links != null)
            links.enabled = false;

        Transform t = transform;
        if (panel == null)
            panel = UIBatchPanel.FindPanel(t, true);
        Bounds bounds = UIMath.LocalWidgetBounds(t.parent, t);

        listObject = new GameObject(ListObjectName);
        listObject.layer = gameObject.layer;
        Transform lt = listObject.transform;
        lt.parent = t.parent;
        lt.localPosition = bounds.min;
        lt.localRotation = Quaternion.identity;
        lt.localScale = Vector3.one;

        int depth = UIUtil.NextWidgetDepth(panel.gameObject);
        background = UIUtil.CreateSprite(listObject, atlas, backgroundSprite);
        background.SetPivot(UIPivot.UpperLeft);
        background.SetDepth(depth);
        background.SetColor(backgroundColor);
        Vector4 border = background.GetBorder();
        float bx = border.x;
        float by = border.y;
        backgroundBorderY = by;
        background.transform.localPosition = new Vector3(0f, by, 0f);

        highlight = UIUtil.CreateSprite(listObject, atlas, highlightSprite);
        highlight.SetPivot(UIPivot.UpperLeft);
        highlight.SetColor(highlightColor);
        Vector2 inset = SpriteInset(highlight);

        float width = 0f;
        float y = -spacing.y;
        List<UITextControl> made = new List<UITextControl>();
        for (int i = 0; i < items.Count; i++)
        {
            string item = items[i];
            UITextControl lbl = UIUtil.CreateWidget<UITextControl>(listObject);
            lbl.SetPivot(UIPivot.UpperLeft);
            lbl.SetFont(font);
            lbl.SetText(Shown(item));
            lbl.SetColor(textColor);
            Transform lbt = lbl.transform;
            lbt.localPosition = new Vector3(bx + spacing.x, y, 0f);
            lbl.SnapToPixels();
            if (textScale != 1f)
                lbt.localScale = lbt.localScale * textScale;
            made.Add(lbl);
            y -= fontHeight + spacing.y;
            width = Mathf.Max(width, lbl.GetUnitSize().x * fontHeight);

            UIEventHooks hooks = UIEventHooks.Get(lbl.gameObject);
            hooks.onHoverChanged = ItemHovered;
            hooks.onPressChanged = ItemPressed;
            hooks.userData = item;
            if (item == choice)
                Highlight(lbl, true);
            itemLabels.Add(lbl);
        }
        width = Mathf.Max(width, bounds.size.x - (bx + spacing.x) * 2f);

        for (int i = 0; i < made.Count; i++)
        {
            BoxCollider box = UIUtil.FitBoxCollider(made[i].gameObject);
            Vector3 c = box.center;
            box.center = new Vector3(width * 0.5f / fontHeight, -0.5f, c.z);
            box.size = new Vector3(width / fontHeight, (fontHeight + spacing.y) / fontHeight, 1f);
        }

        width += (bx + spacing.x) * 2f;
        y -= by;
        background.transform.localScale = new Vector3(width, -y + by, 1f);
        highlight.transform.localScale = new Vector3(width - (bx + spacing.x) * 2f + inset.x * 2f, fontHeight + inset.y * 2f, 1f);

        bool openAbove = openSide == UIDropdownSide.Above;
        if (openSide == UIDropdownSide.Auto)
        {
            UICamera cam = UICamera.FindForLayer(gameObject.layer);
            if (cam != null)
            {
                Camera c = cam.GetComponent<Camera>();
                if (c != null)
                    openAbove = c.WorldToViewportPoint(t.position).y < 0.5f;
            }
        }

        if (isAnimated)
        {
            float bottom = y + fontHeight;
            AnimateItem(highlight, openAbove, bottom);
            for (int i = 0; i < made.Count; i++)
                AnimateItem(made[i], openAbove, bottom);
            FadeIn(background);
            GrowIn(background, openAbove, fontHeight);
        }
        if (openAbove)
            lt.localPosition = new Vector3(bounds.min.x, bounds.max.y - y - by, bounds.min.z);
    }

    static void FadeIn(UIWidget w)
    {
        Color c = w.GetColor();
        w.SetAlpha(0f);
        ColorTween.Begin(w.gameObject, OpenSeconds, c).curve = UITweenCurve.EaseOut;
    }

    static void SlideIn(UIWidget w, bool openAbove, float bottom)
    {
        Transform t = w.transform;
        Vector3 p = t.localPosition;
        t.localPosition = new Vector3(p.x, openAbove ? bottom : 0f, p.z);
        PositionTween.Begin(w.gameObject, OpenSeconds, p).curve = UITweenCurve.EaseOut;
    }

    static void AnimateItem(UIWidget w, bool openAbove, float bottom)
    {
        FadeIn(w);
        SlideIn(w, openAbove, bottom);
    }

    void GrowIn(UIWidget w, bool openAbove, float fontHeight)
    {
        float h = fontHeight + backgroundBorderY * 2f;
        Transform t = w.transform;
        Vector3 s = t.localScale;
        t.localScale = new Vector3(s.x, h, s.z);
        ScaleTween.Begin(w.gameObject, OpenSeconds, s).curve = UITweenCurve.EaseOut;
        if (openAbove)
        {
            Vector3 p = t.localPosition;
            t.localPosition = new Vector3(p.x, p.y - s.y + h, p.z);
            PositionTween.Begin(w.gameObject, OpenSeconds, p).curve = UITweenCurve.EaseOut;
        }
    }

    void Highlight(UITextControl lbl, bool instant)
    {
        if (highlight == null || lbl == null)
            return;
        PositionTween sliding = lbl.GetComponent<PositionTween>();
        if (sliding != null && sliding.enabled)
            return;
        highlightedLabel = lbl;
        Vector2 inset = SpriteInset(highlight);
        Vector3 target = lbl.transform.localPosition + new Vector3(-inset.x, inset.y, 0f);
        if (!instant && isAnimated)
            PositionTween.Begin(highlight.gameObject, HighlightSeconds, target).curve = UITweenCurve.EaseOut;
        else
            highlight.transform.localPosition = target;
    }

    void ItemHovered(GameObject go, bool isOver)
    {
        if (isOver)
            Highlight(go.GetComponent<UITextControl>(), false);
    }

    void ItemPressed(GameObject go, bool isPressed)
    {
        if (isPressed)
            SelectItem(go.GetComponent<UITextControl>(), true);
    }

    void SelectItem(UITextControl lbl, bool instant)
    {
        Highlight(lbl, instant);
        UIEventHooks hooks = lbl != null ? lbl.GetComponent<UIEventHooks>() : null;
        SetChoice(hooks != null ? hooks.userData as string : null);
        UIClickSound[] sounds = GetComponents<UIClickSound>();
        for (int i = 0; i < sounds.Length; i++)
        {
            if (sounds[i].trigger == UIClickSoundTrigger.Click)
                UISound.Play(sounds[i].clip, sounds[i].volume, 1f);
        }
    }

    void KeyNavigated(KeyCode key)
    {
        if (!enabled || !gameObject.activeInHierarchy)
            return;
        UIKeySelectLinks links = GetComponent<UIKeySelectLinks>();
        if (links != null && links.enabled)
            return;
        int i = highlightedLabel != null ? itemLabels.IndexOf(highlightedLabel) : -1;
        switch (key)
        {
            case KeyCode.UpArrow:
                if (i > 0)
                    SelectItem(itemLabels[i - 1], false);
                break;
            case KeyCode.DownArrow:
                if (i + 1 < itemLabels.Count)
                    SelectItem(itemLabels[i + 1], false);
                break;
            case KeyCode.Escape:
                Close(false);
                break;
        }
    }

    void SelectionChanged(bool selected)
    {
        Close(selected);
    }

    void Close(bool selected)
    {
        if (selected || listObject == null)
            return;
        itemLabels.Clear();
        UIKeySelectLinks links = GetComponent<UIKeySelectLinks>();
        if (links != null)
            links.enabled = true;
        if (isAnimated)
        {
            UIWidget[] widgets = listObject.GetComponentsInChildren<UIWidget>();
            for (int i = 0; i < widgets.Length; i++)
            {
                Color c = widgets[i].GetColor();
                c.a = 0f;
                ColorTween.Begin(widgets[i].gameObject, OpenSeconds, c).curve = UITweenCurve.EaseOut;
            }
            Collider[] colliders = listObject.GetComponentsInChildren<Collider>();
            for (int i = 0; i < colliders.Length; i++)
                colliders[i].enabled = false;
            UpdateManager.AddDelayedDestroy(listObject, OpenSeconds);
        }
        else
        {
            Destroy(listObject);
        }
        background = null;
        highlight = null;
        listObject = null;
    }
}
