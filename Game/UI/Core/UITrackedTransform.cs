using RivizAdudiv;

// A panel's record of one watched transform: the local values and visible state seen at the
// last change test, and the panel's flags for this frame.
public class UITrackedTransform
{
    const float VisibleAlpha = 0.001f;

    public Transform transform;
    public UIWidget widget;
    public GameObject gameObject;
    public int ownVisibleFlag = -1;
    public bool lastActive;
    public Vector3 lastPosition;
    public Quaternion lastRotation;
    public Vector3 lastScale;
    public int changeFlag = -1;

    public UITrackedTransform(Transform t)
    {
        transform = t;
        gameObject = t.gameObject;
        lastPosition = t.localPosition;
        lastRotation = t.localRotation;
        lastScale = t.localScale;
    }

    public int GetVisibleFlag()
    {
        return (object)widget != null ? widget.GetVisibleFlag() : ownVisibleFlag;
    }

    public void SetVisibleFlag(int value)
    {
        if ((object)widget != null)
            widget.SetVisibleFlag(value);
        else
            ownVisibleFlag = value;
    }

    // Moves of an object that stays hidden are not recorded.
    public bool HasChanged()
    {
        // A widget enabled in the scene is on an active object: one look at it suffices.
        bool active = (object)widget != null ? widget.EnabledInScene && widget.color.a > VisibleAlpha : UIUtil.GetActive(gameObject);
        if (active == lastActive)
        {
            if (!active)
                return false;
            Vector3 position = transform.localPosition;
            Quaternion rotation = transform.localRotation;
            Vector3 scale = transform.localScale;
            // An unmoved transform gives back the very values stored: that is the frame's usual
            // answer, and the cheapest to reach.
            if (position.x == lastPosition.x && position.y == lastPosition.y && position.z == lastPosition.z
                && rotation.x == lastRotation.x && rotation.y == lastRotation.y && rotation.z == lastRotation.z && rotation.w == lastRotation.w
                && scale.x == lastScale.x && scale.y == lastScale.y && scale.z == lastScale.z)
                return false;
            float x = position.x - lastPosition.x;
            float y = position.y - lastPosition.y;
            float z = position.z - lastPosition.z;
            bool same = x * x + y * y + z * z < VectorEquality;
            same = same && rotation.x * lastRotation.x + rotation.y * lastRotation.y + rotation.z * lastRotation.z + rotation.w * lastRotation.w > RotationEquality;
            if (same)
            {
                x = scale.x - lastScale.x;
                y = scale.y - lastScale.y;
                z = scale.z - lastScale.z;
                if (x * x + y * y + z * z < VectorEquality)
                    return false;
            }
            lastPosition = position;
            lastRotation = rotation;
            lastScale = scale;
            return true;
        }
        lastActive = active;
        lastPosition = transform.localPosition;
        lastRotation = transform.localRotation;
        lastScale = transform.localScale;
        return true;
    }

    // The engine's approximate equalities of vectors and rotations, spelled out in the change
    // test: it runs for every tracked transform of every panel each frame.
    const float VectorEquality = 9.99999944e-11f;
    const float RotationEquality = 0.999999f;
}
