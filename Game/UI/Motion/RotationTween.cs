using RivizAdudiv;

// Turns the object's local rotation between two sets of Euler angles.
public class RotationTween : UITweener
{
    public Vector3 from = Vector3.zero;
    public Vector3 to = Vector3.zero;

    public Quaternion rotation
    {
        get { return cachedTarget.localRotation; }
        set { cachedTarget.localRotation = value; }
    }

    protected override void ApplyValue(float value, bool isFinished)
    {
        cachedTarget.localRotation = Quaternion.Slerp(Quaternion.Euler(from), Quaternion.Euler(to), value);
    }

    public static RotationTween Begin(GameObject go, float duration, Quaternion rotation)
    {
        RotationTween tween = Begin<RotationTween>(go, duration);
        tween.from = tween.rotation.eulerAngles;
        tween.to = rotation.eulerAngles;
        tween.EndIfInstant();
        return tween;
    }
}
