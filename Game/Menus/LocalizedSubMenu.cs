using System.Collections;
using RivizAdudiv;

// A small town screen of three counts in sentences; two of its parts are laid out as a centred
// pair a frame after start.
public class LocalizedSubMenu : MonoBehaviour
{
    public const string FirstLabelName = "ToNextLabel";
    public const string SecondLabelName = "CountLabel";
    public const string ThirdLabelName = "SecondCountLabel";
    public const string PairPartName = "CountIcon";
    public const string HiddenChildName = "Counts";
    public const string ToNextKey = "submenu_to_next";
    public const string CompleteKey = "submenu_complete";
    public const string CountKey = "submenu_count";
    public const string SecondCountKey = "submenu_second_count";

    // Nothing assigns them yet: they keep their defaults.
    public static int N;
    public static int M;
    public static object C;

    static SysFontLabel Label(Transform root, string name)
    {
        Transform t = root.Find(name);
        return t != null ? t.GetComponent<SysFontLabel>() : null;
    }

    public static int ToNextTen(int n)
    {
        int rest = n % 10;
        return rest == 0 ? 10 : 10 - rest;
    }

    void Start()
    {
        SysFontLabel first = Label(transform, FirstLabelName);
        if (first != null)
            first.SetText(C == null ? TextFormat.Of(ToNextKey, ToNextTen(N)) : TextFormat.Of(CompleteKey));
        SysFontLabel second = Label(transform, SecondLabelName);
        if (second != null)
            second.SetText(TextFormat.Of(CountKey, N));
        SysFontLabel third = Label(transform, ThirdLabelName);
        if (third != null)
            third.SetText(TextFormat.Of(SecondCountKey, M));
        Transform hidden = transform.Find(HiddenChildName);
        if (hidden != null)
            hidden.localScale = Vector3.zero;
        StartCoroutine(Layout());
    }

    IEnumerator Layout()
    {
        yield return null;
        Transform hidden = transform.Find(HiddenChildName);
        if (hidden != null)
            hidden.localScale = Vector3.one;
        Transform part = transform.Find(PairPartName);
        SysFontLabel third = Label(transform, ThirdLabelName);
        if (part == null || third == null)
            yield break;
        float a = part.localScale.x, b = third.transform.localScale.x;
        float firstX = -(a + b) / 2f + a / 2f;
        part.localPosition = new Vector3(firstX, -48f, 0f);
        third.transform.localPosition = new Vector3(firstX + a / 2f + b / 2f, -48f, 0f);
    }

    public void OnCloseButton()
    {
        MenuManager.UpdateMenuStateIfPresent();
        Destroy(gameObject);
    }
}
