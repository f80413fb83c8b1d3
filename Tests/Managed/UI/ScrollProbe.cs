using System.Globalization;
using System.Text;
using RivizAdudiv;
using Object = RivizAdudiv.Object;

namespace DurozTests
{
    // Scroll bars, the scroll panel on "Panel", its relays and the scroll spring, on top of the
    // sprite probe's commands (SpriteProbe.Make first): lines of commands, the sprite and panel
    // probes' among them; what the queries answered, a line each.
    public static class ScrollProbe
    {
        static int s_BarChanges;
        static int s_DragsEnded;

        static float F(string text)
        {
            return PanelProbe.F(text);
        }

        static string T(float value)
        {
            return PanelProbe.Text(value);
        }

        static string V(Vector3 v)
        {
            return PanelProbe.Vector(v);
        }

        static string Near(float value)
        {
            return System.Math.Round(value, 5).ToString(CultureInfo.InvariantCulture);
        }

        static UIScrollBar Bar(string path)
        {
            return PanelProbe.Find(path).GetComponent<UIScrollBar>();
        }

        static UIScrollPanel Scroll()
        {
            return PanelProbe.Panel.GetComponent<UIScrollPanel>();
        }

        static UIScrollBar BarOrNone(string path)
        {
            return path == "none" ? null : Bar(path);
        }

        // A screen point (pixels from the bottom left) as the camera "Root/View" sees it.
        static Vector3 World(float x, float y)
        {
            Camera view = PanelProbe.Find("View").GetComponent<Camera>();
            return view.ScreenToWorldPoint(new Vector3(x, y, 10f));
        }

        public static void Make()
        {
            s_BarChanges = 0;
            s_DragsEnded = 0;
            UICamera.eventPointer = null;
            UICamera.eventView = null;
            UICamera.eventPointerId = -1;
        }

        public static string Run(string script)
        {
            StringBuilder answers = new StringBuilder();
            foreach (string raw in script.Split('\n'))
            {
                string line = raw.Trim();
                if (line.Length == 0)
                    continue;
                string answer = Command(line.Split(' '));
                if (answer == null)
                    answers.Append(SpriteProbe.Run(line));
                else if (answer != SpriteProbe.Handled)
                    answers.Append(answer).Append('\n');
            }
            return answers.ToString();
        }

        static string Command(string[] a)
        {
            switch (a[0])
            {
                // bar PATH BACKGROUND FOREGROUND: a scroll bar on an object over two widgets,
                // counting its change reports.
                case "bar":
                {
                    UIScrollBar bar = PanelProbe.Find(a[1]).AddComponent<UIScrollBar>();
                    bar.background = PanelProbe.Find(a[2]).GetComponent<UIAtlasWidget>();
                    bar.foreground = PanelProbe.Find(a[3]).GetComponent<UIAtlasWidget>();
                    bar.onChange += b => s_BarChanges++;
                    return SpriteProbe.Handled;
                }
                case "bar-empty":
                    PanelProbe.Child(a[1]).AddComponent<UIScrollBar>();
                    return SpriteProbe.Handled;
                case "bar-value":
                    Bar(a[1]).SetValue(F(a[2]));
                    return SpriteProbe.Handled;
                case "bar-size":
                    Bar(a[1]).SetBarSize(F(a[2]));
                    return SpriteProbe.Handled;
                case "bar-inverted":
                    Bar(a[1]).SetInverted(a[2] == "on");
                    return SpriteProbe.Handled;
                case "bar-direction":
                    Bar(a[1]).SetDirection((UIScrollBarDirection)int.Parse(a[2], CultureInfo.InvariantCulture));
                    return SpriteProbe.Handled;
                case "bar-layout":
                    Bar(a[1]).ForceUpdate();
                    return SpriteProbe.Handled;
                case "bar-point":
                    Bar(a[1]).SetFromLocalPoint(new Vector2(F(a[2]), F(a[3])));
                    return SpriteProbe.Handled;
                case "bar-set-alpha":
                    Bar(a[1]).SetAlpha(F(a[2]));
                    return SpriteProbe.Handled;
                case "bar-vs":
                    return Near(Bar(a[1]).GetValue()) + " " + Near(Bar(a[1]).GetBarSize());
                case "bar-alpha":
                    return T(Bar(a[1]).GetAlpha());
                // "value size dirty changes": the reports since the last query.
                case "bar-state":
                {
                    UIScrollBar bar = Bar(a[1]);
                    string text = Near(bar.GetValue()) + " " + Near(bar.GetBarSize()) + " " + bar.dirty + " " + s_BarChanges;
                    s_BarChanges = 0;
                    return text;
                }
                // "pivot position scale" of a widget.
                case "placed":
                {
                    UIWidget w = PanelProbe.Find(a[1]).GetComponent<UIWidget>();
                    Transform t = w.transform;
                    return w.GetPivot() + " " + V(t.localPosition) + " " + V(t.localScale);
                }
                case "self-active":
                    return PanelProbe.Find(a[1]).activeSelf.ToString();
                case "collider-centre":
                {
                    Vector3 c = PanelProbe.Find(a[1]).GetComponent<BoxCollider>().center;
                    return T(c.x) + "," + T(c.y);
                }
                // The hooks' press of a widget's object, as the UI camera would deliver it with
                // the pointer at the screen point.
                case "hook-press":
                {
                    UICamera.eventView = PanelProbe.Find("View").GetComponent<Camera>();
                    UICamera.lastPointerPosition = new Vector2(F(a[2]), F(a[3]));
                    PanelProbe.Find(a[1]).SendMessage("PressChanged", true, SendMessageOptions.DontRequireReceiver);
                    return SpriteProbe.Handled;
                }
                // view: an orthographic camera "View" one unit per pixel around the origin.
                case "view":
                {
                    Camera c = PanelProbe.Child("View").AddComponent<Camera>();
                    c.orthographic = true;
                    c.orthographicSize = Screen.height * 0.5f;
                    c.nearClipPlane = 0.1f;
                    c.farClipPlane = 100f;
                    c.transform.position = new Vector3(0f, 0f, -10f);
                    return SpriteProbe.Handled;
                }
                // scroll [H V]: a scroll panel on the panel, with bars or "none".
                case "scroll":
                {
                    UIScrollPanel s = PanelProbe.Panel.gameObject.AddComponent<UIScrollPanel>();
                    if (a.Length > 2)
                    {
                        s.horizontalBar = BarOrNone(a[1]);
                        s.verticalBar = BarOrNone(a[2]);
                    }
                    s.onDragEnded = () => s_DragsEnded++;
                    return SpriteProbe.Handled;
                }
                case "inertia":
                    Scroll().inertia = (UIDragInertia)int.Parse(a[1], CultureInfo.InvariantCulture);
                    return SpriteProbe.Handled;
                case "visibility":
                    Scroll().barVisibility = (UIScrollBarVisibility)int.Parse(a[1], CultureInfo.InvariantCulture);
                    return SpriteProbe.Handled;
                case "lock-fitting":
                    Scroll().lockWhenFitting = a[1] == "on";
                    return SpriteProbe.Handled;
                case "axis":
                    Scroll().axisScale = new Vector3(F(a[1]), F(a[2]), F(a[3]));
                    return SpriteProbe.Handled;
                case "wheel-factor":
                    Scroll().wheelFactor = F(a[1]);
                    return SpriteProbe.Handled;
                case "refresh-bars":
                    Scroll().RefreshScrollBars(a[1] == "on");
                    return SpriteProbe.Handled;
                case "drag-amount":
                    Scroll().SetDragAmount(F(a[1]), F(a[2]), a[3] == "on");
                    return SpriteProbe.Handled;
                case "reset":
                    Scroll().ResetPosition();
                    return SpriteProbe.Handled;
                case "move-relative":
                    Scroll().MoveRelative(new Vector3(F(a[1]), F(a[2]), F(a[3])));
                    return SpriteProbe.Handled;
                case "can-drag":
                    return Scroll().CanDrag().ToString();
                case "needs":
                    return Scroll().NeedsHorizontalScroll() + " " + Scroll().NeedsVerticalScroll();
                // "content position | clip area".
                case "scrolled":
                {
                    Vector4 c = PanelProbe.Panel.GetClipArea();
                    return V(PanelProbe.Panel.transform.localPosition) + " | " + T(c.x) + "," + T(c.y) + "," + T(c.z) + "," + T(c.w);
                }
                case "momentum":
                {
                    Vector3 m = Scroll().GetMomentum();
                    return "(" + Near(m.x) + "," + Near(m.y) + "," + Near(m.z) + ")";
                }
                case "keep-inside":
                    Scroll().keepInside = a[1] == "on";
                    return SpriteProbe.Handled;
                // send PATH MESSAGE BOOL: a notification with a bool, as the UI camera sends it.
                case "send":
                    PanelProbe.Find(a[1]).SendMessage(a[2], a[3] == "true", SendMessageOptions.DontRequireReceiver);
                    return SpriteProbe.Handled;
                case "set-momentum":
                    Scroll().SetMomentum(new Vector3(F(a[1]), F(a[2]), F(a[3])));
                    return SpriteProbe.Handled;
                case "drags-ended":
                    return s_DragsEnded.ToString();
                // press X Y [ID]: a press of pointer ID (0) whose ray hit the content at the
                // screen point; then drag X Y moves it there; release ends it.
                case "press":
                {
                    UICamera.eventView = PanelProbe.Find("View").GetComponent<Camera>();
                    UICamera.eventPointer = new UICamera.MouseOrTouch();
                    UICamera.eventPointer.position = new Vector2(F(a[1]), F(a[2]));
                    UICamera.eventPointerId = a.Length > 3 ? int.Parse(a[3], CultureInfo.InvariantCulture) : 0;
                    RaycastHit hit = new RaycastHit();
                    hit.point = World(F(a[1]), F(a[2]));
                    UICamera.lastRayHit = hit;
                    Scroll().HandlePress(true);
                    return SpriteProbe.Handled;
                }
                case "drag":
                    UICamera.eventPointer.position = new Vector2(F(a[1]), F(a[2]));
                    Scroll().HandleDrag(Vector2.zero);
                    return SpriteProbe.Handled;
                case "tap-policy":
                    return UICamera.eventPointer.tapPolicy.ToString();
                // release [ID]: the release of pointer ID (the pressing one).
                case "release":
                    if (a.Length > 1)
                        UICamera.eventPointerId = int.Parse(a[1], CultureInfo.InvariantCulture);
                    Scroll().HandlePress(false);
                    return SpriteProbe.Handled;
                case "wheel":
                    Scroll().HandleWheel(F(a[1]));
                    return SpriteProbe.Handled;
                case "spring-running":
                {
                    UIScrollSpring spring = PanelProbe.Panel.GetComponent<UIScrollSpring>();
                    return spring != null && spring.enabled ? "running " + V(spring.target) : "idle";
                }
                // relay PATH [legacy OBJECT]: a relay on an existing object.
                case "relay":
                {
                    GameObject go = PanelProbe.Find(a[1]);
                    if (a.Length < 4)
                    {
                        go.AddComponent<UIScrollDragRelay>();
                        return SpriteProbe.Handled;
                    }
                    // Awake must see the older scene's reference: set it while the object sleeps.
                    go.SetActive(false);
                    go.AddComponent<UIScrollDragRelay>().legacyPanel = PanelProbe.Find(a[3]).transform;
                    go.SetActive(true);
                    return SpriteProbe.Handled;
                }
                case "relay-panel":
                {
                    UIScrollDragRelay relay = PanelProbe.Find(a[1]).GetComponent<UIScrollDragRelay>();
                    return (relay.scrollPanel != null ? relay.scrollPanel.name : "none") + (relay.legacyPanel != null ? " legacy kept" : "");
                }
                case "relay-enabled":
                    PanelProbe.Find(a[1]).GetComponent<UIScrollDragRelay>().enabled = a[2] == "on";
                    return SpriteProbe.Handled;
                // typeout PATH RATE: a type-out on a label's object.
                case "typeout":
                    PanelProbe.Find(a[1]).AddComponent<UITypeOut>().revealRate = int.Parse(a[2], CultureInfo.InvariantCulture);
                    return SpriteProbe.Handled;
                case "typeout-state":
                {
                    UITypeOut t = PanelProbe.Find(a[1]).GetComponent<UITypeOut>();
                    string text = PanelProbe.Find(a[1]).GetComponent<UITextControl>().GetText();
                    return (t != null ? t.revealRate.ToString(CultureInfo.InvariantCulture) : "gone") + " \"" + text.Replace("\n", "|") + "\"";
                }
                // chat PATH [log]: a text entry and a chat box on a new object, with a log beside
                // it when asked.
                case "chat":
                {
                    GameObject go = PanelProbe.Child(a[1]);
                    UITextEntry entry = go.AddComponent<UITextEntry>();
                    UIChatBox chat = go.AddComponent<UIChatBox>();
                    if (a.Length > 2)
                        chat.log = PanelProbe.Child(a[1] + "Log").AddComponent<UITextLog>();
                    entry.SetText("");
                    return SpriteProbe.Handled;
                }
                case "chat-type":
                    PanelProbe.Find(a[1]).GetComponent<UITextEntry>().SetText(a[2]);
                    return SpriteProbe.Handled;
                case "chat-submit":
                    PanelProbe.Find(a[1]).SendMessage("Submitted", PanelProbe.Find(a[1]).GetComponent<UITextEntry>().GetText(), SendMessageOptions.DontRequireReceiver);
                    return SpriteProbe.Handled;
                // "entry-text skip log-entries last-entry"
                case "chat-state":
                {
                    UIChatBox chat = PanelProbe.Find(a[1]).GetComponent<UIChatBox>();
                    string text = chat.entry.GetText();
                    string state = "\"" + text + "\" " + chat.skipNextReturn;
                    if (chat.log == null)
                        return state + " no-log";
                    int n = chat.log.EntryCount;
                    return state + " " + n + (n > 0 ? " " + chat.log.GetEntry(n - 1).text : "");
                }
                // hint PATH LABEL FRAME: a hint box on an object with its label and background
                // ("none" for either).
                case "hint":
                {
                    UIHintBox box = PanelProbe.Find(a[1]).AddComponent<UIHintBox>();
                    box.hintLabel = a[2] == "none" ? null : PanelProbe.Find(a[2]).GetComponent<UITextControl>();
                    box.frameSprite = a[3] == "none" ? null : PanelProbe.Find(a[3]).GetComponent<UIAtlasWidget>();
                    return SpriteProbe.Handled;
                }
                case "hint-show":
                    UIHintBox.ShowText(a.Length > 1 ? a[1] : "");
                    return SpriteProbe.Handled;
                // "current position scale" of a hint box.
                case "hint-state":
                {
                    UIHintBox box = PanelProbe.Find(a[1]).GetComponent<UIHintBox>();
                    float current = (float)typeof(UIHintBox).GetField("current", System.Reflection.BindingFlags.Instance | System.Reflection.BindingFlags.NonPublic).GetValue(box);
                    return Near(current) + " " + V(box.transform.localPosition) + " " + V(box.transform.localScale);
                }
                case "alpha":
                    return Near(PanelProbe.Find(a[1]).GetComponent<UIWidget>().GetColor().a);
                case "destroy-hint":
                    Object.DestroyImmediate(PanelProbe.Find(a[1]).GetComponent<UIHintBox>());
                    return SpriteProbe.Handled;
                // spring OBJECT X Y Z STRENGTH: UIScrollSpring.Begin on the object.
                case "spring":
                    UIScrollSpring.Begin(PanelProbe.Find(a[1]), new Vector3(F(a[2]), F(a[3]), F(a[4])), F(a[5]));
                    return SpriteProbe.Handled;
                // "enabled arriveDistance target position".
                case "spring-state":
                {
                    UIScrollSpring spring = PanelProbe.Find(a[1]).GetComponent<UIScrollSpring>();
                    return spring.enabled + " " + T(spring.arriveDistance) + " " + V(spring.target) + " " + V(spring.transform.localPosition);
                }
            }
            return null;
        }
    }
}
