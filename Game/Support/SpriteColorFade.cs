using RivizAdudiv;

// Blends a flip-book quad's vertex colour from one colour to another, then switches itself off.
public class SpriteColorFade : MonoBehaviour
{
    public SpriteSheetMesh target;
    public Color from;
    public Color to;
    public float duration;
    public float elapsed;

    public void Begin(Color fromColor, Color toColor, float seconds, SpriteSheetMesh sheet)
    {
        from = fromColor;
        to = toColor;
        duration = seconds;
        target = sheet;
        elapsed = 0f;
        enabled = true;
    }

    void Update()
    {
        if (target == null)
        {
            enabled = false;
            return;
        }
        elapsed += Time.deltaTime;
        if (elapsed < duration)
        {
            target.SetColor(Color.Lerp(from, to, elapsed / duration));
            return;
        }
        target.SetColor(to);
        enabled = false;
    }
}
