using System.Collections.Generic;
using RivizAdudiv;

namespace DurozTests
{
    // On Dragged, sets the current pointer's tap policy from its list (one entry per Dragged,
    // the last repeating); on a press, to pressPolicy when that is not negative.
    public class TapPolicySetter : MonoBehaviour
    {
        public int pressPolicy = -1;
        public List<int> dragPolicies = new List<int>();
        int drags;

        void PressChanged(bool pressed)
        {
            if (pressed && pressPolicy >= 0 && UICamera.eventPointer != null)
                UICamera.eventPointer.tapPolicy = (UICamera.TapPolicy)pressPolicy;
        }

        void Dragged(Vector2 delta)
        {
            if (dragPolicies.Count == 0 || UICamera.eventPointer == null)
                return;
            UICamera.eventPointer.tapPolicy = (UICamera.TapPolicy)dragPolicies[Mathf.Min(drags, dragPolicies.Count - 1)];
            drags++;
        }
    }

    // A UI camera whose input kinds are set after its Awake (the player's platform code leaves
    // touch only there), and wide trigger boxes with recorders for the input loop's tests.
    public static class UIInputProbe
    {
        static UICamera s_Camera;

        public static void MakeCamera(bool touch, bool mouse, bool keyboard, bool gamepad, bool multi)
        {
            GameObject holder = new GameObject("InputCamera");
            holder.AddComponent<Camera>();
            s_Camera = holder.AddComponent<UICamera>();
            s_Camera.acceptTouch = touch;
            s_Camera.acceptMouse = mouse;
            s_Camera.acceptKeyboard = keyboard;
            s_Camera.acceptGamepad = gamepad;
            s_Camera.multiTouch = multi;
        }

        // A trigger box of no thickness at (x, y, z), sx by sy units, with a recorder.
        public static void MakeBox(string name, float x, float y, float z, float sx, float sy)
        {
            GameObject target = new GameObject(name);
            target.transform.position = new Vector3(x, y, z);
            BoxCollider box = target.AddComponent<BoxCollider>();
            box.isTrigger = true;
            box.size = new Vector3(sx, sy, 0f);
            target.AddComponent<UIRecorder>();
            UIRecorder.Take();
        }

        public static void SetPressPolicy(string name, int policy)
        {
            TapPolicySetter setter = Setter(name);
            setter.pressPolicy = policy;
        }

        public static void AddDragPolicy(string name, int policy)
        {
            Setter(name).dragPolicies.Add(policy);
        }

        static TapPolicySetter Setter(string name)
        {
            GameObject go = GameObject.Find(name);
            TapPolicySetter setter = go.GetComponent<TapPolicySetter>();
            return setter != null ? setter : go.AddComponent<TapPolicySetter>();
        }

        public static void Select(string name)
        {
            UICamera.SetSelection(name.Length > 0 ? GameObject.Find(name) : null);
            UIRecorder.Take();
        }

        public static string Selection()
        {
            GameObject selected = UICamera.GetSelection();
            return selected != null ? selected.name : "none";
        }

        public static void SetInputEnabled(bool enabled)
        {
            UICamera.inputEnabled = enabled;
        }

        public static void SetTooltipWait(float seconds)
        {
            s_Camera.tooltipWait = seconds;
        }

        public static void SetMirror(string name)
        {
            UICamera.eventMirror = name.Length > 0 ? GameObject.Find(name) : null;
        }

        // The finger records' ids and whether each still holds a pressed object, "id:pressed ...".
        public static string Fingers()
        {
            List<string> ids = new List<string>();
            for (int id = -1; id < 10; id++)
            {
                UICamera.MouseOrTouch finger = s_Camera.FingerRecord(id);
                if (finger != null)
                    ids.Add(id + ":" + (finger.pressTarget != null ? finger.pressTarget.name : "none"));
            }
            return string.Join(" ", ids.ToArray());
        }

        public static string Take()
        {
            return UIRecorder.Take();
        }
    }
}
