using System;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using System.Text;
using RivizAdudiv;
using Object = RivizAdudiv.Object;

namespace DurozTests
{
    // Counts the panel revalidations broadcast to its object.
    public class RevalidateListener : MonoBehaviour
    {
        public static int heard;

        void RevalidatePanel()
        {
            heard++;
        }
    }

    // The interaction components on named objects below a root "Objects", driven by lines of
    // commands: components added and set by reflection, notifications sent by name as the UI
    // camera sends them, and queries of colours, transforms, sprites, tweens and selection.
    public static class InteractionProbe
    {
        static GameObject s_Root;
        static readonly Dictionary<string, GameObject> s_Objects = new Dictionary<string, GameObject>();
        static AudioClip s_Clip;
        static UISpriteAtlas s_Atlas;
        static int s_Dones;
        static Object[] s_Released;

        public static void Make()
        {
            s_Objects.Clear();
            s_Root = new GameObject("Objects");
            s_Objects["Objects"] = s_Root;
            s_Dones = 0;
            s_Clip = null;
            GameObject atlas = new GameObject("Atlas");
            atlas.transform.parent = s_Root.transform;
            s_Atlas = atlas.AddComponent<UISpriteAtlas>();
            foreach (string name in new[] { "normal", "hover", "pressed" })
            {
                SpriteEntry e = new SpriteEntry();
                e.name = name;
                e.frameRect = new Rect(0f, 0f, 8f, 8f);
                e.centerRect = e.frameRect;
                s_Atlas.entries.Add(e);
            }
            UICamera.SetSelection(null);
        }

        // A mono clip of 441 frames at 44100 Hz, every sample 0.5; made when first named, since
        // only cases with an audio manager can make one.
        static AudioClip Clip()
        {
            if (s_Clip != null)
                return s_Clip;
            s_Clip = AudioClip.Create("Click", 441, 1, 44100, false, false);
            float[] data = new float[441];
            for (int i = 0; i < data.Length; i++)
                data[i] = 0.5f;
            s_Clip.SetData(data, 0);
            return s_Clip;
        }

        static float F(string text)
        {
            return float.Parse(text, CultureInfo.InvariantCulture);
        }

        static string T(float value)
        {
            return Math.Round(value, 4).ToString(CultureInfo.InvariantCulture);
        }

        static string V(Vector3 v)
        {
            return "(" + T(v.x) + "," + T(v.y) + "," + T(v.z) + ")";
        }

        static string C(Color c)
        {
            return "(" + T(c.r) + "," + T(c.g) + "," + T(c.b) + "," + T(c.a) + ")";
        }

        static GameObject Find(string name)
        {
            GameObject go;
            if (!s_Objects.TryGetValue(name, out go))
                throw new ArgumentException("no object " + name);
            return go;
        }

        static Type ComponentType(string name)
        {
            Type type = typeof(UIClickSound).Assembly.GetType(name) ?? typeof(GameObject).Assembly.GetType("RivizAdudiv." + name)
                ?? typeof(InteractionProbe).Assembly.GetType("DurozTests." + name);
            if (type == null)
                throw new ArgumentException("no component type " + name);
            return type;
        }

        static Component Get(string objectName, string typeName)
        {
            return Find(objectName).GetComponent(ComponentType(typeName));
        }

        // A field's value from its text: numbers, switches, enums by number, "r,g,b,a" colours,
        // "x,y,z" vectors, "clip", "none" or an object's name for references.
        static object Value(Type type, string text)
        {
            if (type == typeof(string))
                return text == "none" ? null : text == "\"\"" ? "" : text;
            if (type == typeof(bool))
                return text == "on" || text == "true";
            if (type == typeof(float))
                return F(text);
            if (type == typeof(int))
                return int.Parse(text, CultureInfo.InvariantCulture);
            if (type.IsEnum)
                return Enum.ToObject(type, int.Parse(text, CultureInfo.InvariantCulture));
            if (type == typeof(Color))
            {
                string[] c = text.Split(',');
                return new Color(F(c[0]), F(c[1]), F(c[2]), F(c[3]));
            }
            if (type == typeof(Vector3))
            {
                string[] c = text.Split(',');
                return new Vector3(F(c[0]), F(c[1]), F(c[2]));
            }
            if (type == typeof(Vector2))
            {
                string[] c = text.Split(',');
                return new Vector2(F(c[0]), F(c[1]));
            }
            if (type == typeof(Vector4))
            {
                string[] c = text.Split(',');
                return new Vector4(F(c[0]), F(c[1]), F(c[2]), F(c[3]));
            }
            if (type == typeof(AudioClip))
                return text == "none" ? null : Clip();
            if (text == "none")
                return null;
            GameObject go = Find(text);
            if (type == typeof(GameObject))
                return go;
            if (type == typeof(Transform))
                return go.transform;
            if (type == typeof(Component))
                return go.transform;
            return go.GetComponent(type);
        }

        // A notification's argument: "true"/"false", "v:x,y", "f:x", "key:N", "obj:NAME", or a text.
        static object Argument(string text)
        {
            if (text == "true" || text == "false")
                return text == "true";
            if (text.StartsWith("v:", StringComparison.Ordinal))
            {
                string[] c = text.Substring(2).Split(',');
                return new Vector2(F(c[0]), F(c[1]));
            }
            if (text.StartsWith("f:", StringComparison.Ordinal))
                return F(text.Substring(2));
            if (text.StartsWith("key:", StringComparison.Ordinal))
                return (KeyCode)int.Parse(text.Substring(4), CultureInfo.InvariantCulture);
            if (text.StartsWith("obj:", StringComparison.Ordinal))
                return Find(text.Substring(4));
            return text;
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
                if (answer != null)
                    answers.Append(answer).Append('\n');
            }
            return answers.ToString();
        }

        static string Command(string[] a)
        {
            switch (a[0])
            {
                // object NAME [PARENT]
                case "object":
                {
                    GameObject go = new GameObject(a[1]);
                    go.transform.parent = (a.Length > 2 ? Find(a[2]) : s_Root).transform;
                    s_Objects[a[1]] = go;
                    return null;
                }
                case "add":
                    Find(a[1]).AddComponent(ComponentType(a[2]));
                    return null;
                // A sprite widget of the probe's atlas.
                case "sprite":
                {
                    UIAtlasWidget w = Find(a[1]).AddComponent<UIAtlasWidget>();
                    w.SetAtlas(s_Atlas);
                    w.SetSpriteName(a[2]);
                    return null;
                }
                // set OBJECT COMPONENT FIELD VALUE
                case "set":
                {
                    Component c = Get(a[1], a[2]);
                    FieldInfo field = c.GetType().GetField(a[3], BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic);
                    field.SetValue(c, Value(field.FieldType, a[4]));
                    return null;
                }
                case "enable":
                    ((Behaviour)Get(a[1], a[2])).enabled = a[3] == "on";
                    return null;
                case "enabled":
                {
                    Component c = Get(a[1], a[2]);
                    return c == null ? "none" : ((Behaviour)c).enabled.ToString();
                }
                case "has":
                    return (Get(a[1], a[2]) != null).ToString();
                case "inactive":
                    Find(a[1]).SetActive(false);
                    return null;
                case "active":
                    Find(a[1]).SetActive(true);
                    return null;
                case "self-active":
                    return Find(a[1]).activeSelf.ToString();
                case "destroy-component":
                    Object.DestroyImmediate(Get(a[1], a[2]));
                    return null;
                case "destroy":
                    Object.DestroyImmediate(Find(a[1]));
                    return null;
                // send OBJECT MESSAGE [ARGUMENT]
                case "send":
                    if (a.Length > 3)
                        Find(a[1]).SendMessage(a[2], Argument(a[3]), SendMessageOptions.DontRequireReceiver);
                    else
                        Find(a[1]).SendMessage(a[2], SendMessageOptions.DontRequireReceiver);
                    return null;
                case "claim-hover":
                    UICamera.ClaimHover(Find(a[1]), a[2] == "on");
                    return null;
                case "select":
                    UICamera.SetSelection(a[1] == "none" ? null : Find(a[1]));
                    return null;
                case "selection":
                {
                    GameObject s = UICamera.GetSelection();
                    return s != null ? s.name : "none";
                }
                case "recorder":
                    Find(a[1]).AddComponent<UIRecorder>();
                    return null;
                case "heard":
                    return UIRecorder.Take().TrimEnd('\n').Replace('\n', '|');
                case "widget":
                    Find(a[1]).AddComponent<ProbeWidget>().color = (Color)Value(typeof(Color), a[2]);
                    return null;
                case "renderer":
                {
                    MeshRenderer r = Find(a[1]).AddComponent<MeshRenderer>();
                    r.material = new Material(Shader.Find("Diffuse") ?? Shader.Find("VertexLit"));
                    r.material.color = (Color)Value(typeof(Color), a[2]);
                    return null;
                }
                case "light":
                    Find(a[1]).AddComponent<Light>().color = (Color)Value(typeof(Color), a[2]);
                    return null;
                case "box":
                    Find(a[1]).AddComponent<BoxCollider>();
                    return null;
                case "collider":
                    Find(a[1]).collider.enabled = a[2] == "on";
                    return null;
                // The colour the tint works on: widget, else material, else light.
                case "color":
                {
                    GameObject go = Find(a[1]);
                    UIWidget w = go.GetComponent<UIWidget>();
                    if (w != null)
                        return C(w.GetColor());
                    if (go.renderer != null)
                        return C(go.renderer.material.color);
                    return go.light != null ? C(go.light.color) : "none";
                }
                case "move":
                    Find(a[1]).transform.localPosition = (Vector3)Value(typeof(Vector3), a[2]);
                    return null;
                case "scale":
                    Find(a[1]).transform.localScale = (Vector3)Value(typeof(Vector3), a[2]);
                    return null;
                case "turn":
                    Find(a[1]).transform.localRotation = Quaternion.Euler((Vector3)Value(typeof(Vector3), a[2]));
                    return null;
                case "position":
                    return V(Find(a[1]).transform.localPosition);
                case "local-scale":
                    return V(Find(a[1]).transform.localScale);
                case "rotation":
                {
                    Quaternion q = Find(a[1]).transform.localRotation;
                    return "(" + T(q.x) + "," + T(q.y) + "," + T(q.z) + "," + T(q.w) + ")";
                }
                case "sprite-name":
                {
                    string s = Find(a[1]).GetComponent<UIAtlasWidget>().GetSpriteName();
                    return s == null ? "none" : s.Length == 0 ? "\"\"" : s;
                }
                // tween OBJECT TYPE: "enabled goal curve duration direction" of the object's tween.
                case "tween":
                {
                    UITweener t = (UITweener)Get(a[1], a[2]);
                    if (t == null)
                        return "none";
                    string goal = t is ColorTween ? C(((ColorTween)t).to) : t is PositionTween ? V(((PositionTween)t).to)
                        : t is ScaleTween ? V(((ScaleTween)t).to) : t is RotationTween ? V(((RotationTween)t).to) : "";
                    return t.enabled + " " + goal + " " + t.curve + " " + T(t.duration) + " " + t.GetDirection();
                }
                // A position tween of its own on an object: group, duration 0.1.
                case "own-tween":
                {
                    PositionTween t = Find(a[1]).AddComponent<PositionTween>();
                    t.group = int.Parse(a[2], CultureInfo.InvariantCulture);
                    t.duration = 0.1f;
                    t.to = new Vector3(10f, 0f, 0f);
                    t.enabled = false;
                    return null;
                }
                case "tween-direction":
                {
                    UITweener[] all = Find(a[1]).GetComponents<UITweener>();
                    StringBuilder text = new StringBuilder();
                    foreach (UITweener t in all)
                        text.Append(text.Length > 0 ? " " : "").Append(t.group).Append(':').Append(t.enabled ? "on" : "off").Append(':').Append(t.GetDirection());
                    return text.ToString();
                }
                case "tween-done":
                {
                    UITweener t = Find(a[1]).GetComponent<UITweener>();
                    return (t.onDone != null) + " " + (t.doneReceiver != null ? t.doneReceiver.name : "none") + " " + (t.doneMessage ?? "none");
                }
                case "trigger-done":
                    Find(a[1]).GetComponent<UITweenTrigger>().onDone = t => s_Dones++;
                    return null;
                case "tint-base":
                    return C(Find(a[1]).GetComponent<UIPointerTint>().GetBaseTint());
                case "set-base-tint":
                    Find(a[1]).GetComponent<UIPointerTint>().SetBaseTint((Color)Value(typeof(Color), a[2]));
                    return null;
                case "live":
                    return Find(a[1]).GetComponent<UIPointerTintButton>().IsLive().ToString();
                case "set-live":
                    Find(a[1]).GetComponent<UIPointerTintButton>().SetLive(a[2] == "on");
                    return null;
                case "receiver":
                {
                    GameObject r = Find(a[1]).GetComponent<UIMessageOnNotify>().receiver;
                    return r != null ? r.name : "none";
                }
                // An Animation with a one-second clip "Move" moving x from 0 to 10.
                case "animation":
                {
                    Animation anim = Find(a[1]).AddComponent<Animation>();
                    AnimationClip clip = new AnimationClip();
                    clip.SetCurve("", typeof(Transform), "localPosition.x", AnimationCurve.Linear(0f, 0f, 1f, 10f));
                    anim.AddClip(clip, "Move");
                    anim.clip = clip;
                    return null;
                }
                // "direction doneReceiver" of the object's player, or none.
                case "player":
                {
                    ActiveAnimation p = Find(a[1]).GetComponent<ActiveAnimation>();
                    if (p == null)
                        return "none";
                    FieldInfo d = typeof(ActiveAnimation).GetField("playDirection", BindingFlags.Instance | BindingFlags.NonPublic);
                    return (d != null ? d.GetValue(p).ToString() + " " : "") + (p.doneReceiver != null ? p.doneReceiver.name : "none") + " " + p.enabled;
                }
                // camera NAME: an orthographic camera at z -10 showing one unit per pixel.
                case "camera":
                {
                    Camera c = Find(a[1]).AddComponent<Camera>();
                    c.orthographic = true;
                    c.orthographicSize = Screen.height * 0.5f;
                    c.nearClipPlane = 0.1f;
                    c.farClipPlane = 100f;
                    c.transform.position = new Vector3(0f, 0f, -10f);
                    return null;
                }
                case "world":
                    return V(Find(a[1]).transform.position);
                // "level applied alpha" of a fader.
                case "fader":
                {
                    UIGroupFader f = Find(a[1]).GetComponent<UIGroupFader>();
                    return f.level + " " + T(f.appliedAlpha) + " " + T(f.alpha);
                }
                case "alpha-of":
                    return T(Find(a[1]).GetComponent<UIWidget>().GetAlpha());
                case "collider-on":
                    return Find(a[1]).collider.enabled.ToString();
                case "widget-alpha":
                    Find(a[1]).GetComponent<UIWidget>().SetAlpha(F(a[2]));
                    return null;
                // pointer ID X Y: the pointer the UI camera is dispatching, at a screen point,
                // seen through the camera "View".
                case "pointer":
                {
                    UICamera.eventPointerId = int.Parse(a[1], CultureInfo.InvariantCulture);
                    if (UICamera.eventPointer == null || a.Length > 4)
                        UICamera.eventPointer = new UICamera.MouseOrTouch();
                    UICamera.eventPointer.position = new Vector2(F(a[2]), F(a[3]));
                    UICamera.eventView = s_Objects.ContainsKey("View") ? Find("View").GetComponent<Camera>() : null;
                    return null;
                }
                case "tap-policy":
                    return UICamera.eventPointer.tapPolicy.ToString();
                // ray-hit X Y [OBJECT [NX,NY,NZ]]: where the pointer's ray hit: the world point of
                // the screen point on the plane z 0, the object's collider, the normal.
                case "ray-hit":
                {
                    Camera view = Find("View").GetComponent<Camera>();
                    object hit = new RaycastHit();
                    Vector3 world = view.ScreenToWorldPoint(new Vector3(F(a[1]), F(a[2]), -view.transform.position.z));
                    typeof(RaycastHit).GetField("m_Point", BindingFlags.Instance | BindingFlags.NonPublic).SetValue(hit, world);
                    if (a.Length > 3 && a[3] != "none")
                        typeof(RaycastHit).GetField("m_Collider", BindingFlags.Instance | BindingFlags.NonPublic).SetValue(hit, Find(a[3]).collider);
                    if (a.Length > 4)
                        typeof(RaycastHit).GetField("m_Normal", BindingFlags.Instance | BindingFlags.NonPublic).SetValue(hit, Value(typeof(Vector3), a[4]));
                    UICamera.lastRayHit = (RaycastHit)hit;
                    return null;
                }
                case "parent":
                {
                    Transform p = Find(a[1]).transform.parent;
                    return p != null ? p.name : "none";
                }
                case "reparent":
                    Find(a[1]).transform.parent = a[2] == "none" ? null : Find(a[2]).transform;
                    return null;
                case "revalidates":
                {
                    int n = RevalidateListener.heard;
                    RevalidateListener.heard = 0;
                    return n.ToString();
                }
                // clips OBJECT NAME...: an Animation with one-second clips of those names.
                case "clips":
                {
                    Animation anim = Find(a[1]).AddComponent<Animation>();
                    for (int i = 2; i < a.Length; i++)
                    {
                        AnimationClip clip = new AnimationClip();
                        clip.SetCurve("", typeof(Transform), "localPosition.x", AnimationCurve.Linear(0f, 0f, 1f, 1f));
                        clip.name = a[i];
                        anim.AddClip(clip, a[i]);
                    }
                    return null;
                }
                // "layer playing" of a state.
                case "state":
                {
                    Animation anim = Find(a[1]).GetComponent<Animation>();
                    return anim[a[2]].layer + " " + anim.IsPlaying(a[2]);
                }
                case "quality":
                    QualitySettings.SetQualityLevel(int.Parse(a[1], CultureInfo.InvariantCulture));
                    return null;
                case "lod":
                    return Shader.globalMaximumLOD.ToString();
                case "set-lod":
                    Shader.globalMaximumLOD = int.Parse(a[1], CultureInfo.InvariantCulture);
                    return null;
                // web OBJECT ADDRESS: an image widget and a web texture downloading the address.
                case "web":
                {
                    GameObject go = Find(a[1]);
                    go.SetActive(false);
                    go.AddComponent<UIImageWidget>();
                    go.AddComponent<UIWebTexture>().address = a[2];
                    go.SetActive(true);
                    return null;
                }
                // "texture width x height, scale" shown by the object's image widget, or none.
                case "shown":
                {
                    GameObject go = Find(a[1]);
                    UIImageWidget w = go.GetComponent<UIImageWidget>();
                    Material m = w.GetMaterial();
                    Texture t = m != null ? m.mainTexture : null;
                    return t == null ? "none" : t.width + "x" + t.height + " " + V(go.transform.localScale);
                }
                case "web-kept":
                {
                    UIWebTexture web = Find(a[1]).GetComponent<UIWebTexture>();
                    return (web.material != null) + " " + (web.texture != null);
                }
                case "web-destroy":
                {
                    UIWebTexture web = Find(a[1]).GetComponent<UIWebTexture>();
                    s_Released = new Object[] { web.material, web.texture };
                    Object.DestroyImmediate(web);
                    return null;
                }
                case "web-released":
                    return (s_Released[0] == null) + " " + (s_Released[1] == null);
                case "panel-of":
                {
                    UIBatchPanel p = Find(a[1]).GetComponent<UIWidget>().GetPanel();
                    return p != null ? p.name : "none";
                }
                case "world-euler":
                    return V(Find(a[1]).transform.rotation.eulerAngles);
                case "euler":
                    return V(Find(a[1]).transform.localRotation.eulerAngles);
                case "world-rotation":
                {
                    Quaternion q = Find(a[1]).transform.rotation;
                    return "(" + T(q.x) + "," + T(q.y) + "," + T(q.z) + "," + T(q.w) + ")";
                }
                case "time-scale":
                    Time.timeScale = F(a[1]);
                    return null;
                case "update-manager":
                    UpdateManager.CreateInstance();
                    return null;
                case "prefab":
                {
                    // An inactive object to copy, outside the root.
                    GameObject go = new GameObject(a[1]);
                    go.AddComponent<BoxCollider>();
                    s_Objects[a[1]] = go;
                    return null;
                }
                case "children":
                {
                    Transform t = Find(a[1]).transform;
                    StringBuilder text = new StringBuilder();
                    for (int i = 0; i < t.childCount; i++)
                        text.Append(i > 0 ? " " : "").Append(t.GetChild(i).name);
                    return text.ToString();
                }
                case "child-count":
                    return Find(a[1]).transform.childCount.ToString();
                case "child-world":
                    return V(Find(a[1]).transform.GetChild(int.Parse(a[2], CultureInfo.InvariantCulture)).position);
                case "child-rotation":
                {
                    Quaternion q = Find(a[1]).transform.GetChild(int.Parse(a[2], CultureInfo.InvariantCulture)).rotation;
                    return "(" + T(q.x) + "," + T(q.y) + "," + T(q.z) + "," + T(q.w) + ")";
                }
                case "child-layer":
                    return Find(a[1]).transform.GetChild(int.Parse(a[2], CultureInfo.InvariantCulture)).gameObject.layer.ToString();
                case "layer":
                    Find(a[1]).layer = int.Parse(a[2], CultureInfo.InvariantCulture);
                    return null;
                case "alive":
                {
                    GameObject go;
                    s_Objects.TryGetValue(a[1], out go);
                    return (go != null).ToString();
                }
                // field OBJECT COMPONENT FIELD: a field's value as text.
                case "field":
                {
                    Component c = Get(a[1], a[2]);
                    object v = c.GetType().GetField(a[3], BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic).GetValue(c);
                    return v is float ? T((float)v) : v is Vector3 ? V((Vector3)v) : v is Object ? (((Object)v) != null ? ((Object)v).name : "none") : v == null ? "none" : v.ToString();
                }
                case "momentum-of":
                {
                    Component c = Get(a[1], a[2]);
                    object m = c.GetType().GetMethod("GetMomentum").Invoke(c, null);
                    if (m is Vector2)
                        return "(" + T(((Vector2)m).x) + "," + T(((Vector2)m).y) + ")";
                    return V((Vector3)m);
                }
                case "constrain-offset":
                    return V(Find(a[1]).GetComponent<UIScrollCamera>().ComputeConstrainOffset());
                case "child-up":
                    return V(Find(a[1]).transform.GetChild(int.Parse(a[2], CultureInfo.InvariantCulture)).rotation * Vector3.up);
                case "arrange-pending":
                    return Find(a[1]).GetComponent<UITableLayout>().arrangePending.ToString();
                case "source-pitch":
                {
                    AudioListener l = (AudioListener)Object.FindObjectOfType(typeof(AudioListener));
                    AudioSource source = l != null ? l.GetComponent<AudioSource>() : null;
                    return source != null ? T(source.pitch) : "none";
                }
                case "state-time":
                {
                    AnimationState s = Find(a[1]).GetComponent<Animation>()["Move"];
                    return T(s.time) + " " + T(s.speed);
                }
            }
            throw new ArgumentException("unknown command " + a[0]);
        }
    }
}
