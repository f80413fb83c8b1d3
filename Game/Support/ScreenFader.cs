using System;
using System.Collections;
using RivizAdudiv;

// The full-screen fade: a quad in front of everything going opaque (fade out) or clear (fade
// in) over a time, then the caller's handler. A fade out leaves the screen covered until the
// next fade in.
public class ScreenFader : MonoBehaviour
{
    const string ObjectName = "ScreenFader";
    // The toolkit's widget shader: unlit, its texture times the vertex colour, blended by alpha.
    public const string ShaderName = "Toolkit/Widgets";
    const int DirectionIn = 1;
    const int DirectionOut = 2;

    // Becomes the overlay's main texture; a white one gives a plain colour.
    public Texture2D overlayTexture;

    Mesh quad;
    Color overlayColor;
    MeshRenderer overlayRenderer;
    int direction = DirectionIn;
    float duration;
    float elapsed;

    static ScreenFader instance;

    // The scene's fader; a scene without one gets one, so that callers need not check.
    public static ScreenFader Instance
    {
        get
        {
            if (instance == null)
                new GameObject(ObjectName).AddComponent<ScreenFader>();
            return instance;
        }
    }

    public bool IsFadedOut { get { return direction == DirectionOut && elapsed >= duration; } }

    public Color OverlayColor { get { return overlayColor; } }

    void Awake()
    {
        overlayColor = new Color(0f, 0f, 0f, 0f);
        Material material = null;
        Shader shader = Shader.Find(ShaderName);
        if (shader != null)
        {
            material = new Material(shader);
            material.mainTexture = overlayTexture;
        }
        else
            Debug.LogError("ScreenFader: no shader named " + ShaderName);

        quad = new Mesh();
        quad.vertices = new[] { new Vector3(-1f, -1f, 1f), new Vector3(1f, -1f, 1f), new Vector3(-1f, 1f, 1f), new Vector3(1f, 1f, 1f) };
        quad.triangles = new[] { 0, 2, 1, 2, 3, 1 };
        quad.uv = new[] { Vector2.zero, Vector2.zero, Vector2.zero, Vector2.zero };
        ApplyColor();

        MeshFilter filter = GetComponent<MeshFilter>();
        if (filter == null)
            filter = gameObject.AddComponent<MeshFilter>();
        filter.mesh = quad;
        overlayRenderer = GetComponent<MeshRenderer>();
        if (overlayRenderer == null)
            overlayRenderer = gameObject.AddComponent<MeshRenderer>();
        overlayRenderer.material = material;
        overlayRenderer.castShadows = false;
        overlayRenderer.receiveShadows = false;
        overlayRenderer.enabled = false;

        instance = this;
        // Larger than the visible area whatever the camera.
        transform.localScale = new Vector3(Screen.width, Screen.height, -800f);
        direction = DirectionIn;
    }

    void OnDestroy()
    {
        if (instance == this)
            instance = null;
    }

    public void FadeOut(float seconds, Action onDone)
    {
        Begin(DirectionOut, seconds, onDone);
    }

    public void FadeIn(float seconds, Action onDone)
    {
        Begin(DirectionIn, seconds, onDone);
    }

    // A fade already going that way calls its handler at once; another is abandoned with its
    // handler.
    void Begin(int newDirection, float seconds, Action onDone)
    {
        if (direction == newDirection)
        {
            if (onDone != null)
                onDone();
            return;
        }
        elapsed = 0f;
        duration = seconds;
        direction = newDirection;
        StopAllCoroutines();
        StartCoroutine(FadeRoutine(onDone));
    }

    // The overlay's colour; the fade keeps its own alpha.
    public void SetColor(Color color)
    {
        overlayColor = new Color(color.r, color.g, color.b, overlayColor.a);
        ApplyColor();
    }

    public void ApplyFade(float t)
    {
        overlayColor.a = direction == DirectionOut ? t : 1f - t;
        ApplyColor();
    }

    void ApplyColor()
    {
        Color32 c = overlayColor;
        quad.colors32 = new[] { c, c, c, c };
    }

    public IEnumerator FadeRoutine(Action onDone)
    {
        overlayRenderer.enabled = true;
        if (duration > 0f)
        {
            while (elapsed < duration)
            {
                ApplyFade(elapsed / duration);
                yield return null;
                elapsed += Time.deltaTime;
            }
        }
        ApplyFade(1f);
        if (onDone != null)
            onDone();
        if (overlayColor.a <= 0f)
            overlayRenderer.enabled = false;
    }
}
