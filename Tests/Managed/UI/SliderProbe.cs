using System.Text;
using RivizAdudiv;

namespace DurozTests
{
    // Writes down the slider messages its object receives and its slider's callbacks.
    public class SliderRecorder : MonoBehaviour
    {
        public static readonly StringBuilder lines = new StringBuilder();

        void OnValueChanged(float v)
        {
            lines.Append("message ").Append(SpriteProbe.Text(v)).Append(" current ")
                .Append(UIPositionControl.current != null ? UIPositionControl.current.name : "none").Append(' ');
        }

        public void Callback(float v)
        {
            lines.Append("callback ").Append(SpriteProbe.Text(v)).Append(" current ")
                .Append(UIPositionControl.current != null ? UIPositionControl.current.name : "none").Append(' ');
        }
    }

    // Sliders at x -100 below the panel probe's root, with a foreground "Fg" (a probe widget
    // scaled 200 x 20, or a filled sprite) and a thumb "Thumb", and a 320 x 480 pixel camera for
    // pointer events, for the sprite probe's command lines.
    public static class SliderProbe
    {
        static Camera s_View;

        static UIPositionControl Slider(string path)
        {
            return PanelProbe.Find(path).GetComponent<UIPositionControl>();
        }

        internal static string Command(string[] a)
        {
            switch (a[0])
            {
                // slider PATH STEPS [vertical] [filled MODE REVERSE] [bare] [boxed] [no-receiver] [thumbed]
                case "slider":
                {
                    GameObject go = PanelProbe.Child(a[1]);
                    go.SetActive(false);
                    go.transform.localPosition = new Vector3(-100f, 0f, 0f);
                    bool bare = System.Array.IndexOf(a, "bare") > 0;
                    if (System.Array.IndexOf(a, "boxed") > 0)
                    {
                        BoxCollider box = go.AddComponent<BoxCollider>();
                        box.center = new Vector3(100f, 0f, 0f);
                        box.size = new Vector3(200f, 20f, 1f);
                    }
                    UIPositionControl s = go.AddComponent<UIPositionControl>();
                    s.steps = SpriteProbe.I(a[2]);
                    if (System.Array.IndexOf(a, "vertical") > 0)
                        s.direction = UIPositionDirection.Vertical;
                    if (!bare)
                    {
                        GameObject fg = PanelProbe.Child(a[1] + "/Fg");
                        fg.transform.localScale = new Vector3(200f, 20f, 1f);
                        int filled = System.Array.IndexOf(a, "filled");
                        if (filled > 0)
                        {
                            UIFilledAtlasWidget w = fg.AddComponent<UIFilledAtlasWidget>();
                            w.SetFillMode((UIFillMode)SpriteProbe.I(a[filled + 1]));
                            w.SetReverseFill(a[filled + 2] == "on");
                        }
                        else
                        {
                            fg.AddComponent<ProbeWidget>();
                        }
                        s.foreground = fg.transform;
                        s.thumb = PanelProbe.Child(a[1] + "/Thumb").transform;
                        if (System.Array.IndexOf(a, "thumbed") > 0)
                            s.thumb.gameObject.AddComponent<BoxCollider>();
                    }
                    SliderRecorder r = go.AddComponent<SliderRecorder>();
                    if (System.Array.IndexOf(a, "no-receiver") < 0)
                        s.receiver = go;
                    s.onChange += r.Callback;
                    go.SetActive(true);
                    return SpriteProbe.Handled;
                }
                case "slider-value":
                    Slider(a[1]).SetValue(SpriteProbe.F(a[2]));
                    return SpriteProbe.Handled;
                case "slider-force":
                    Slider(a[1]).ForceUpdate();
                    return SpriteProbe.Handled;
                case "slider-key":
                    PanelProbe.Find(a[1]).SendMessage("KeyNavigated", (KeyCode)SpriteProbe.I(a[2]));
                    return SpriteProbe.Handled;
                // slider-press PATH X Y [thumb]: a pointer pressed at the screen point (or dragged on the
                // thumb), seen by the camera.
                case "slider-press":
                {
                    if (s_View == null)
                    {
                        GameObject cam = new GameObject("SliderView");
                        cam.transform.position = new Vector3(0f, 0f, -10f);
                        s_View = cam.AddComponent<Camera>();
                        s_View.orthographic = true;
                        s_View.orthographicSize = 240f;
                        s_View.nearClipPlane = 0.1f;
                        s_View.farClipPlane = 100f;
                    }
                    UICamera.MouseOrTouch pointer = new UICamera.MouseOrTouch();
                    pointer.position = new Vector2(SpriteProbe.F(a[2]), SpriteProbe.F(a[3]));
                    UICamera.eventView = s_View;
                    UICamera.eventPointer = pointer;
                    // On the thumb: through the hooks the slider put there at Start.
                    GameObject thumb = a.Length > 4 && a[4] == "thumb" ? PanelProbe.Find(a[1] + "/Thumb") : null;
                    UIEventHooks hooks = thumb != null ? thumb.GetComponent<UIEventHooks>() : null;
                    if (thumb != null && (hooks == null || hooks.onPressChanged == null))
                        return "no thumb hooks";
                    if (thumb != null)
                        hooks.onDragged(thumb, Vector2.zero);
                    else
                        PanelProbe.Find(a[1]).SendMessage("PressChanged", true);
                    UICamera.eventView = null;
                    UICamera.eventPointer = null;
                    return "tap " + pointer.tapPolicy;
                }
                case "slider-state":
                {
                    UIPositionControl s = Slider(a[1]);
                    string text = "value " + SpriteProbe.Text(s.Value) + " raw " + SpriteProbe.Text(s.rawValue);
                    if (s.foreground != null)
                    {
                        Vector3 k = s.foreground.localScale;
                        UIWidget w = s.foreground.GetComponent<UIWidget>();
                        UIFilledAtlasWidget f = w as UIFilledAtlasWidget;
                        text += " fg " + SpriteProbe.Text(k.x) + "," + SpriteProbe.Text(k.y) + "," + SpriteProbe.Text(k.z) + " on " + w.enabled
                            + (f != null ? " fill " + SpriteProbe.Text(f.GetFillFraction()) : "");
                    }
                    if (s.thumb != null)
                        text += " thumb " + SpriteProbe.Text(s.thumb.localPosition.x) + "," + SpriteProbe.Text(s.thumb.localPosition.y);
                    return text;
                }
                case "slider-log":
                {
                    string seen = SliderRecorder.lines.ToString().Trim();
                    SliderRecorder.lines.Length = 0;
                    return seen.Length == 0 ? "nothing" : seen;
                }
                // value-color PATH WIDGET: the colour companion on the slider's object.
                case "value-color":
                {
                    UIValueColor c = PanelProbe.Find(a[1]).AddComponent<UIValueColor>();
                    c.widget = PanelProbe.Find(a[2]).GetComponent<UIWidget>();
                    return SpriteProbe.Handled;
                }
                case "widget-color":
                {
                    Color c = PanelProbe.Find(a[1]).GetComponent<UIWidget>().GetColor();
                    return SpriteProbe.Text(c.r) + "," + SpriteProbe.Text(c.g) + "," + SpriteProbe.Text(c.b) + "," + SpriteProbe.Text(c.a);
                }
                case "volume-control":
                    PanelProbe.Find(a[1]).AddComponent<UIVolumeControl>();
                    return SpriteProbe.Handled;
                case "volume":
                    return SpriteProbe.Text(UISound.GetVolume());
                case "set-volume":
                    UISound.SetVolume(SpriteProbe.F(a[1]));
                    return SpriteProbe.Handled;
                default:
                    return null;
            }
        }
    }
}
