using RivizAdudiv;

// Confines its camera to the screen rectangle between two markers another camera sees.
public class UIRegionCamera : MonoBehaviour
{
    public Camera referenceCamera;
    public Transform upperLeftMarker;
    public Transform lowerRightMarker;
    Camera ownCamera;
    public float heightScale = 1f;

    void Start()
    {
        ownCamera = GetComponent<Camera>();
        if (referenceCamera == null)
            referenceCamera = Camera.main;
    }

    void Update()
    {
        if (upperLeftMarker == null || lowerRightMarker == null || referenceCamera == null || ownCamera == null)
            return;
        Vector3 a = referenceCamera.WorldToScreenPoint(upperLeftMarker.position);
        Vector3 b = referenceCamera.WorldToScreenPoint(lowerRightMarker.position);
        float w = Screen.width;
        float h = Screen.height;
        Rect rect = new Rect(a.x / w, b.y / h, (b.x - a.x) / w, (a.y - b.y) / h);
        float size = heightScale * rect.height;
        if (ownCamera.rect != rect)
            ownCamera.rect = rect;
        if (ownCamera.orthographicSize != size)
            ownCamera.orthographicSize = size;
    }
}
