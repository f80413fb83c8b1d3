using RivizAdudiv;

// Moves the field of view of the object's camera.
public class FieldOfViewTween : UITweener
{
    public float from;
    public float to;

    Camera cachedCamera;

    public Camera cameraTarget
    {
        get
        {
            if (cachedCamera == null)
                cachedCamera = camera;
            return cachedCamera;
        }
    }

    public float fieldOfView
    {
        get { return cameraTarget != null ? cameraTarget.fieldOfView : 0f; }
        set
        {
            if (cameraTarget != null)
                cameraTarget.fieldOfView = value;
        }
    }

    protected override void ApplyValue(float value, bool isFinished)
    {
        fieldOfView = from * (1f - value) + to * value;
    }

    public static FieldOfViewTween Begin(GameObject go, float duration, float fieldOfView)
    {
        FieldOfViewTween tween = Begin<FieldOfViewTween>(go, duration);
        tween.from = tween.fieldOfView;
        tween.to = fieldOfView;
        tween.EndIfInstant();
        return tween;
    }
}
