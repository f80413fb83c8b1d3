using RivizAdudiv;

// Moves the colour of the object's widget, its renderer's material and its light together; a
// light too dark to see is switched off.
public class ColorTween : UITweener
{
    const float LightOffBrightness = 0.01f;

    public Color from = Color.white;
    public Color to = Color.white;

    UIWidget widget;
    Material material;
    Light lightTarget;

    void Awake()
    {
        widget = GetComponent<UIWidget>();
        Renderer own = renderer;
        if (own != null)
            material = own.material;
        lightTarget = light;
    }

    // The widget's colour, else the light's, else the material's, else black.
    public Color color
    {
        get
        {
            if (widget != null)
                return widget.GetColor();
            if (lightTarget != null)
                return lightTarget.color;
            if (material != null)
                return material.color;
            return Color.black;
        }
        set
        {
            if (widget != null)
                widget.SetColor(value);
            if (material != null)
                material.color = value;
            if (lightTarget != null)
            {
                lightTarget.color = value;
                lightTarget.enabled = value.r + value.g + value.b > LightOffBrightness;
            }
        }
    }

    protected override void ApplyValue(float value, bool isFinished)
    {
        color = Color.Lerp(from, to, value);
    }

    public static ColorTween Begin(GameObject go, float duration, Color color)
    {
        ColorTween tween = Begin<ColorTween>(go, duration);
        tween.from = tween.color;
        tween.to = color;
        tween.EndIfInstant();
        return tween;
    }
}
