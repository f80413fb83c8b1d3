using RivizAdudiv;

// Fades a group of widgets by one alpha (each widget keeps its own share): colliders go off
// while the group is not fully visible, its children go off once it has faded out.
public class UIGroupFader : MonoBehaviour
{
    const string NoWidgets = "The group fader has no widget to fade";
    const int FadedOut = 0;
    const int PartlyVisible = 1;
    const int FullyVisible = 2;

    public Collider[] colliders;
    public UIWidget[] widgets;
    public float[] baseAlpha;
    public float alpha = 1f;
    public float appliedAlpha = 1f;
    public int level = FullyVisible;

    void Start()
    {
        colliders = GetComponentsInChildren<Collider>(true);
        widgets = GetComponentsInChildren<UIWidget>(true);
        if (widgets.Length == 0)
        {
            Debug.LogError(NoWidgets, this);
            enabled = false;
            return;
        }
        baseAlpha = new float[widgets.Length];
        for (int i = 0; i < widgets.Length; i++)
            baseAlpha[i] = widgets[i].GetAlpha();
        appliedAlpha = Mathf.Clamp01(alpha);
        level = appliedAlpha > 0.99f ? FullyVisible : appliedAlpha < 0.01f ? FadedOut : PartlyVisible;
        Apply();
    }

    void Update()
    {
        alpha = Mathf.Clamp01(alpha);
        if (alpha == appliedAlpha)
            return;
        appliedAlpha = alpha;
        Apply();
    }

    void SetColliders(bool on)
    {
        for (int i = 0; i < colliders.Length; i++)
        {
            if (colliders[i] != null)
                colliders[i].enabled = on;
        }
    }

    void SetChildren(bool active)
    {
        Transform t = transform;
        for (int i = 0; i < t.childCount; i++)
            UIUtil.SetTreeActive(t.GetChild(i).gameObject, active);
    }

    // A faded-out group that gets an alpha of 0.01 or more comes back first; leaving full
    // visibility switches the pointer tints below off for good, so half-faded buttons stay still.
    void Apply()
    {
        float a = Mathf.Clamp01(alpha);
        for (int i = 0; i < widgets.Length; i++)
        {
            if (widgets[i] != null)
                widgets[i].SetAlpha(baseAlpha[i] * a);
        }
        if (level == FadedOut)
        {
            SetChildren(true);
            SetColliders(false);
            level = PartlyVisible;
        }
        else if (level == FullyVisible && a < 0.99f)
        {
            UIPointerTint[] tints = GetComponentsInChildren<UIPointerTint>(true);
            for (int i = 0; i < tints.Length; i++)
                tints[i].enabled = false;
            SetColliders(false);
            level = PartlyVisible;
        }
        if (level != PartlyVisible)
            return;
        if (a < 0.01f)
        {
            SetChildren(false);
            level = FadedOut;
        }
        else if (a > 0.99f)
        {
            SetColliders(true);
            level = FullyVisible;
        }
    }
}
