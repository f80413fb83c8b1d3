using RivizAdudiv;

// Moves the object's local position.
public class PositionTween : UITweener
{
    public Vector3 from = Vector3.zero;
    public Vector3 to = Vector3.zero;

    public Vector3 position
    {
        get { return cachedTarget.localPosition; }
        set { cachedTarget.localPosition = value; }
    }

    protected override void ApplyValue(float value, bool isFinished)
    {
        cachedTarget.localPosition = from * (1f - value) + to * value;
    }

    public static PositionTween Begin(GameObject go, float duration, Vector3 position)
    {
        PositionTween tween = Begin<PositionTween>(go, duration);
        tween.from = tween.position;
        tween.to = position;
        tween.EndIfInstant();
        return tween;
    }
}
