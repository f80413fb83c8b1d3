using System.Text;
using RivizAdudiv;

namespace DurozTests
{
    // Writes down the toggle messages its object receives and its toggle's callbacks.
    public class ToggleRecorder : MonoBehaviour
    {
        public static readonly StringBuilder lines = new StringBuilder();

        void ToggleChanged(bool state)
        {
            lines.Append(name).Append(":message(").Append(state).Append(") ");
        }

        public void Callback(bool state)
        {
            lines.Append(name).Append(":callback(").Append(state).Append(") ");
        }
    }

    // Toggles and their companions on objects below the panel probe's root, for the sprite
    // probe's command lines.
    public static class ToggleProbe
    {
        static UIToggleControl Toggle(string path)
        {
            return PanelProbe.Find(path).GetComponent<UIToggleControl>();
        }

        static GameObject Find(string path)
        {
            return path == "none" ? null : PanelProbe.Find(path);
        }

        internal static string Command(string[] a)
        {
            switch (a[0])
            {
                // toggle PATH START GROUP MARK [allow-none] [parent-group] [no-message]: set up
                // before it wakes; a recorder takes its callbacks and messages.
                case "toggle":
                {
                    GameObject go = PanelProbe.Child(a[1]);
                    go.SetActive(false);
                    UIToggleControl t = go.AddComponent<UIToggleControl>();
                    ToggleRecorder r = go.AddComponent<ToggleRecorder>();
                    t.onChanged += r.Callback;
                    t.startChecked = a[2] == "on";
                    GameObject group = Find(a[3]);
                    t.groupRoot = group != null ? group.transform : null;
                    GameObject mark = Find(a[4]);
                    t.checkMark = mark != null ? mark.GetComponent<UIWidget>() : null;
                    for (int i = 5; i < a.Length; i++)
                    {
                        if (a[i] == "allow-none")
                            t.allowNoneInGroup = true;
                        else if (a[i] == "parent-group")
                            t.useParentAsGroup = true;
                        else if (a[i] == "no-message")
                            t.messageName = "";
                    }
                    go.SetActive(true);
                    return SpriteProbe.Handled;
                }
                // toggle-animation PATH: the toggle's mark animation, an Animation on a new child
                // "Mark" whose default clip moves local x from 0 to 10 in 1 s.
                case "toggle-animation":
                {
                    GameObject mark = PanelProbe.Child(a[1] + "/Mark");
                    Animation anim = mark.AddComponent<Animation>();
                    AnimationClip clip = new AnimationClip();
                    AnimationCurve curve = new AnimationCurve();
                    curve.AddKey(0f, 0f);
                    curve.AddKey(1f, 10f);
                    clip.SetCurve("", typeof(Transform), "m_LocalPosition.x", curve);
                    anim.AddClip(clip, "Mark");
                    anim.clip = anim["Mark"].clip;
                    Toggle(a[1]).markAnimation = anim;
                    return SpriteProbe.Handled;
                }
                // The direction the mark animation plays: forward, backward or still.
                case "animation-direction":
                {
                    AnimationState state = Toggle(a[1]).markAnimation["Mark"];
                    return state.speed > 0f ? "forward" : state.speed < 0f ? "backward" : "still";
                }
                case "time-scale":
                    Time.timeScale = SpriteProbe.F(a[1]);
                    return SpriteProbe.Handled;
                case "toggle-receiver":
                    Toggle(a[1]).receiver = Find(a[2]);
                    return SpriteProbe.Handled;
                case "tap":
                    PanelProbe.Find(a[1]).SendMessage("Tapped", SendMessageOptions.DontRequireReceiver);
                    return SpriteProbe.Handled;
                case "set-checked":
                    Toggle(a[1]).SetChecked(a[2] == "on");
                    return SpriteProbe.Handled;
                // The states of the toggles named, in order.
                case "checked":
                {
                    StringBuilder s = new StringBuilder();
                    for (int i = 1; i < a.Length; i++)
                        s.Append(i == 1 ? "" : " ").Append(a[i]).Append('=').Append(Toggle(a[i]).GetChecked() ? "on" : "off");
                    return s.ToString();
                }
                case "group-of":
                {
                    UIToggleControl t = Toggle(a[1]);
                    return (t.groupRoot != null ? t.groupRoot.name : "none") + " parent-group " + t.useParentAsGroup;
                }
                case "toggle-log":
                {
                    string seen = ToggleRecorder.lines.ToString().Trim();
                    ToggleRecorder.lines.Length = 0;
                    return seen.Length == 0 ? "nothing" : seen;
                }
                case "toggle-current":
                    return UIToggleControl.current != null ? UIToggleControl.current.name : "none";
                case "alpha-of":
                    return SpriteProbe.Text(PanelProbe.Find(a[1]).GetComponent<UIWidget>().GetAlpha());
                // switched-behaviour PATH TARGET [inverse] / switched-object PATH TARGET [inverse]
                case "switched-behaviour":
                {
                    UIToggleSwitchedBehaviour s = PanelProbe.Find(a[1]).AddComponent<UIToggleSwitchedBehaviour>();
                    s.target = PanelProbe.Find(a[2]).GetComponent<UIWidget>();
                    s.inverse = a.Length > 3;
                    return SpriteProbe.Handled;
                }
                case "switched-object":
                {
                    UIToggleSwitchedObject s = PanelProbe.Find(a[1]).AddComponent<UIToggleSwitchedObject>();
                    s.target = PanelProbe.Find(a[2]);
                    s.inverse = a.Length > 3;
                    return SpriteProbe.Handled;
                }
                case "behaviour-on":
                    return PanelProbe.Find(a[1]).GetComponent<UIWidget>().enabled.ToString();
                case "tree-active":
                {
                    GameObject go = PanelProbe.Find(a[1]);
                    return go.activeSelf + " " + (go.transform.childCount > 0 ? go.transform.GetChild(0).gameObject.activeSelf.ToString() : "-");
                }
                default:
                    return null;
            }
        }
    }
}
