using RivizAdudiv;

// Stretches a clipping panel to the chosen screen edges and puts its grid in the top-left cell.
public class TransformFitter : MonoBehaviour
{
    public UIBatchPanel panel;
    public bool fitLeft;
    public bool fitRight;
    public bool fitTop;
    public bool fitBottom;
    public int leftMargin;
    public int rightMargin;
    public int topMargin;
    public int bottomMargin;
    public bool refitRequested;

    void Start()
    {
        if (panel == null)
            panel = GetComponent<UIBatchPanel>();
        Fit();
    }

    void Update()
    {
        if (!refitRequested)
            return;
        Fit();
        refitRequested = false;
    }

    public void Fit()
    {
        if (panel == null || !(fitLeft || fitRight || fitTop || fitBottom))
            return;
        Vector4 clip = panel.GetClipArea();
        float left = clip.x - clip.z * 0.5f;
        float right = clip.x + clip.z * 0.5f;
        float top = clip.y + clip.w * 0.5f;
        float bottom = clip.y - clip.w * 0.5f;
        Vector2 screen = ScreenSetup.DesignSize;
        if (fitLeft)
            left = -screen.x * 0.5f + leftMargin;
        if (fitRight)
            right = screen.x * 0.5f - rightMargin;
        if (fitTop)
            top = screen.y * 0.5f - topMargin;
        if (fitBottom)
            bottom = -screen.y * 0.5f + bottomMargin;
        panel.SetClipArea(new Vector4((left + right) * 0.5f, (top + bottom) * 0.5f, right - left, top - bottom));
        Transform pt = panel.transform;
        pt.localPosition = new Vector3(0f, 0f, pt.localPosition.z);

        // The grid on this object, else the first one below it.
        UIGridLayout grid = GetComponent<UIGridLayout>();
        if (grid == null)
            grid = GetComponentInChildren<UIGridLayout>();
        if (grid == null)
            return;
        Transform gt = grid.transform;
        gt.localPosition = new Vector3(left + grid.columnWidth * 0.5f, top - grid.rowHeight * 0.5f, gt.localPosition.z);
    }
}
