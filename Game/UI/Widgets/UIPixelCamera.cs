using RivizAdudiv;

// Keeps a UI camera orthographic with one world unit, times the object's world scale, per
// screen pixel vertically, whatever part of the screen its viewport covers.
public class UIPixelCamera : MonoBehaviour
{
    Camera cameraRef;
    Transform transformRef;

    void Start()
    {
        cameraRef = GetComponent<Camera>();
        transformRef = transform;
        if (cameraRef != null)
            cameraRef.orthographic = true;
    }

    void Update()
    {
        if (cameraRef == null)
            return;
        Rect rect = cameraRef.rect;
        float height = Screen.height;
        float bottom = rect.y * height;
        float top = (rect.y + rect.height) * height;
        float size = (top - bottom) * 0.5f * transformRef.lossyScale.y;
        if (!Mathf.Approximately(cameraRef.orthographicSize, size))
            cameraRef.orthographicSize = size;
    }
}
