using System.Globalization;
using RivizAdudiv;

// One colour's goal counter on the HUD: the quota and the count cleared, capped at 99.
public class MiniGameHudPart : MonoBehaviour
{
    public const string TargetPrefix = "/";
    public const string ZeroText = "0";
    const int CountMax = 99;

    public UITextControl targetLabel;
    public UITextControl countLabel;
    public GameObject reachedMark;
    int target;
    int shownCount;
    int count;
    Color normalColour = Color.white;
    Color reachedColour = Color.yellow;

    public int Count { get { return count; } }

    void Start()
    {
        if (countLabel != null)
            normalColour = countLabel.GetColor();
    }

    public void Setup(int newTarget, Color reached)
    {
        if (!gameObject.activeInHierarchy)
            return;
        target = newTarget;
        reachedColour = reached;
        shownCount = 0;
        count = 0;
        if (targetLabel != null)
            targetLabel.SetText(TargetPrefix + newTarget.ToString(CultureInfo.InvariantCulture));
        if (countLabel != null)
        {
            countLabel.SetColor(normalColour);
            countLabel.SetText(ZeroText);
        }
        if (reachedMark != null)
            reachedMark.SetActive(false);
    }

    public void SetCount(int n)
    {
        count = n < 0 ? 0 : (n > CountMax ? CountMax : n);
    }

    void Update()
    {
        if (shownCount == count)
            return;
        shownCount = count;
        bool reached = count >= target;
        if (countLabel != null)
        {
            countLabel.SetColor(reached ? reachedColour : normalColour);
            countLabel.SetText(count.ToString(CultureInfo.InvariantCulture));
        }
        if (reachedMark != null)
            reachedMark.SetActive(reached);
    }
}
