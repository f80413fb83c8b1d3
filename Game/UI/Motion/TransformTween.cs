using RivizAdudiv;

// Moves, turns and scales the object towards another transform, from a third one or from where
// it stood when it first moved.
public class TransformTween : UITweener
{
    public Transform from;
    public Transform to;
    public bool parentWhenFinished;

    bool startStateKept;
    Vector3 startPosition;
    Quaternion startRotation;
    Vector3 startScale;

    protected override void ApplyValue(float value, bool isFinished)
    {
        if (to == null)
            return;
        Transform own = cachedTarget;
        if (!startStateKept)
        {
            startStateKept = true;
            startPosition = own.position;
            startRotation = own.rotation;
            startScale = own.localScale;
        }
        Vector3 p0 = from != null ? from.position : startPosition;
        Vector3 s0 = from != null ? from.localScale : startScale;
        Quaternion r0 = from != null ? from.rotation : startRotation;
        own.position = p0 * (1f - value) + to.position * value;
        own.localScale = s0 * (1f - value) + to.localScale * value;
        own.rotation = Quaternion.Slerp(r0, to.rotation, value);
        if (isFinished && parentWhenFinished)
            own.parent = to;
    }

    public static TransformTween Begin(GameObject go, float duration, Transform to)
    {
        return BeginFrom(go, duration, null, to);
    }

    public static TransformTween BeginFrom(GameObject go, float duration, Transform from, Transform to)
    {
        TransformTween tween = Begin<TransformTween>(go, duration);
        tween.from = from;
        tween.to = to;
        tween.EndIfInstant();
        return tween;
    }
}
