using System.Globalization;
using System.Text;
using RivizAdudiv;

namespace DurozTests
{
    // One tween of a kind on an object "Tweened" that records its messages; its state reads as
    // "progress rate enabled value", the value as each kind shows its target.
    public static class TweenProbe
    {
        static GameObject s_Object;
        static GameObject s_Target;
        static UITweener s_Tween;
        static string s_Kind;
        static int s_Done;
        static bool s_ReverseOnDone;

        static string F(float value)
        {
            return value.ToString("R", CultureInfo.InvariantCulture);
        }

        static void MakeObject(string kind)
        {
            if (s_Object != null)
                return;
            s_Object = new GameObject("Tweened");
            s_Object.AddComponent<UIRecorder>();
            if (kind == "FieldOfView")
                s_Object.AddComponent<Camera>().fieldOfView = 60f;
            else if (kind == "Volume")
                s_Object.AddComponent<AudioSource>().volume = 0f;
            else if (kind == "Transform")
            {
                s_Target = new GameObject("Target");
                s_Target.transform.position = new Vector3(100f, 0f, 0f);
                s_Target.transform.localScale = new Vector3(3f, 3f, 3f);
                s_Target.transform.rotation = Quaternion.Euler(0f, 90f, 0f);
            }
            UIRecorder.Take();
        }

        // The kind's Begin towards its end value: position x 100, scale 2, rotation y 90, field
        // of view 30 (from 60), volume 1 (from 0), transform to "Target"; then the reports.
        public static string Begin(string kind, float duration)
        {
            s_Kind = kind;
            MakeObject(kind);
            switch (kind)
            {
                case "Position": s_Tween = PositionTween.Begin(s_Object, duration, new Vector3(100f, 0f, 0f)); break;
                case "Scale": s_Tween = ScaleTween.Begin(s_Object, duration, new Vector3(2f, 2f, 2f)); break;
                case "Rotation": s_Tween = RotationTween.Begin(s_Object, duration, Quaternion.Euler(0f, 90f, 0f)); break;
                case "FieldOfView": s_Tween = FieldOfViewTween.Begin(s_Object, duration, 30f); break;
                case "Volume": s_Tween = VolumeTween.Begin(s_Object, duration, 1f); break;
                case "Transform": s_Tween = TransformTween.Begin(s_Object, duration, s_Target != null ? s_Target.transform : null); break;
            }
            s_Tween.onDone = Done;
            s_Tween.doneReceiver = s_Object;
            s_Tween.doneMessage = "Tell";
            return State();
        }

        // A colour tween on a widget and a light, towards (r, g, b).
        public static string BeginColor(float duration, float r, float g, float b)
        {
            s_Kind = "Color";
            if (s_Object == null)
            {
                s_Object = new GameObject("Tweened");
                s_Object.AddComponent<UIRecorder>();
                s_Object.AddComponent<UIWidget>().SetColor(new Color(1f, 0f, 0f));
                s_Object.AddComponent<Light>().color = new Color(1f, 0f, 0f);
                UIRecorder.Take();
            }
            s_Tween = ColorTween.Begin(s_Object, duration, new Color(r, g, b));
            return State();
        }

        static void Done(UITweener tween)
        {
            s_Done++;
            if (s_ReverseOnDone)
            {
                s_ReverseOnDone = false;
                tween.Play(tween.GetDirection() != AnimPlayDirection.Forward);
            }
        }

        public static void Configure(float delay, bool realTime, int style, int curve)
        {
            s_Tween.startDelay = delay;
            s_Tween.useRealTime = realTime;
            s_Tween.loopStyle = (UITweenStyle)style;
            s_Tween.curve = (UITweenCurve)curve;
        }

        public static void SetTimeScale(float scale)
        {
            Time.timeScale = scale;
        }

        public static void Place(float progress)
        {
            s_Tween.Progress = progress;
        }

        public static void Play(bool forward)
        {
            s_Tween.Play(forward);
        }

        public static void Toggle()
        {
            s_Tween.Toggle();
        }

        public static void ResetToStart()
        {
            s_Tween.ResetToStart();
        }

        public static void SetEnabled(bool enabled)
        {
            s_Tween.enabled = enabled;
        }

        public static void ReverseOnDone()
        {
            s_ReverseOnDone = true;
        }

        public static string State()
        {
            return F(s_Tween.GetProgress()) + " " + F(s_Tween.GetRate()) + " " + s_Tween.enabled + " " + Value();
        }

        static string Value()
        {
            Transform t = s_Object.transform;
            switch (s_Kind)
            {
                case "Position": return F(t.localPosition.x);
                case "Scale": return F(t.localScale.x);
                case "Rotation": return F(t.localRotation.eulerAngles.y);
                case "FieldOfView": return F(s_Object.GetComponent<Camera>().fieldOfView);
                case "Color":
                    Color w = s_Object.GetComponent<UIWidget>().GetColor();
                    Light l = s_Object.GetComponent<Light>();
                    return F(w.r) + "/" + F(w.g) + "/" + F(w.b) + "/" + F(l.color.r) + "/" + F(l.color.g) + "/" + F(l.color.b) + "/" + l.enabled;
                case "Volume":
                    AudioSource source = s_Object.GetComponent<AudioSource>();
                    return source != null ? F(source.volume) + "/" + source.enabled : "none";
                case "Transform":
                    return F(t.position.x) + "/" + F(t.localScale.x) + "/" + F(t.rotation.eulerAngles.y) + "/" + (t.parent != null ? t.parent.name : "root");
            }
            return "";
        }

        // onDone calls since the last reading, then the messages the object received.
        public static string Reports()
        {
            string text = s_Done + "\n" + UIRecorder.Take();
            s_Done = 0;
            return text;
        }

        // The next Begin starts on new objects.
        public static void Clear()
        {
            Object.DestroyImmediate(s_Object);
            if (s_Target != null)
                Object.DestroyImmediate(s_Target);
            s_Object = null;
            s_Target = null;
            s_Tween = null;
            UIRecorder.Take();
        }

        // --- Kind-specific set-ups ----------------------------------------------------------

        // The volume tween's next step finds no source.
        public static void DropAudioSource()
        {
            Object.DestroyImmediate(s_Object.GetComponent<AudioSource>());
        }

        // The object moves under "Holder" at x 10 before the transform tween first moves it.
        public static void MoveUnderHolder()
        {
            GameObject holder = new GameObject("Holder");
            holder.transform.position = new Vector3(10f, 0f, 0f);
            s_Object.transform.parent = holder.transform;
            s_Object.transform.localPosition = Vector3.zero;
        }

        public static void SetFrom(bool useSource)
        {
            TransformTween tween = (TransformTween)s_Tween;
            if (!useSource)
            {
                tween.from = null;
                return;
            }
            GameObject source = new GameObject("Source");
            source.transform.position = new Vector3(-100f, 0f, 0f);
            tween.from = source.transform;
        }

        public static void SetParentWhenFinished(bool parent)
        {
            ((TransformTween)s_Tween).parentWhenFinished = parent;
        }

        public static void ClearTo()
        {
            ((TransformTween)s_Tween).to = null;
        }

        // A table layout on a parent "Table" of the object, or none.
        public static void UpdateTable(bool withTable)
        {
            if (withTable)
            {
                GameObject table = new GameObject("Table");
                table.AddComponent<UITableLayout>().onArranged = () => s_TableArrangements++;
                s_TableArrangements = 0;
                s_Object.transform.parent = table.transform;
            }
            ((ScaleTween)s_Tween).updateTable = true;
        }

        static int s_TableArrangements;

        // "updateTable arranged" ("-" without a table): whether the table arranged its children
        // since the last look (the tween's request is served in the table's late update).
        public static string TableState()
        {
            StringBuilder text = new StringBuilder();
            text.Append(((ScaleTween)s_Tween).updateTable).Append(' ');
            UITableLayout table = s_Object.transform.parent != null ? s_Object.transform.parent.GetComponent<UITableLayout>() : null;
            if (table == null)
                return text.Append('-').ToString();
            text.Append(s_TableArrangements > 0 || table.arrangePending);
            s_TableArrangements = 0;
            table.arrangePending = false;
            return text.ToString();
        }
    }
}
