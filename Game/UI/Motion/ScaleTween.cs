using RivizAdudiv;

// Grows or shrinks the object's local scale; with updateTable the table layout on the object or
// above it arranges its children again after every step.
public class ScaleTween : UITweener
{
    public Vector3 from = Vector3.one;
    public Vector3 to = Vector3.one;
    public bool updateTable;

    UITableLayout table;

    public Vector3 scale
    {
        get { return cachedTarget.localScale; }
        set { cachedTarget.localScale = value; }
    }

    protected override void ApplyValue(float value, bool isFinished)
    {
        cachedTarget.localScale = from * (1f - value) + to * value;
        if (!updateTable)
            return;
        if (table == null)
        {
            table = UIUtil.FindInAncestors<UITableLayout>(gameObject);
            if (table == null)
            {
                updateTable = false;
                return;
            }
        }
        table.arrangePending = true;
    }

    public static ScaleTween Begin(GameObject go, float duration, Vector3 scale)
    {
        ScaleTween tween = Begin<ScaleTween>(go, duration);
        tween.from = tween.scale;
        tween.to = scale;
        tween.EndIfInstant();
        return tween;
    }
}
