using System.Collections.Generic;
using System.Globalization;
using RivizAdudiv;

namespace DurozTests
{
    // Writes down every message it receives; one that adds a child when hit shows what a send
    // took before it started.
    public class MessageRecorder : MonoBehaviour
    {
        public static readonly List<string> Received = new List<string>();
        public bool addChildWhenHit;

        void Hit(GameObject sender)
        {
            Received.Add(name + "<" + (sender != null ? sender.name : "null"));
            if (addChildWhenHit)
                new GameObject("late").transform.parent = transform;
        }
    }

    // The typing label, the message sender, the two fitters and the scroll list for their
    // hosted tests, on objects below one root the case drops.
    public static class TitlePartsProbe
    {
        static GameObject s_Root;
        static readonly List<int> s_Selected = new List<int>();

        static string N(float v)
        {
            return v.ToString("0.##", CultureInfo.InvariantCulture);
        }

        static string V(Vector3 v)
        {
            return N(v.x) + "," + N(v.y);
        }

        static GameObject Child(string name, GameObject parent)
        {
            GameObject go = new GameObject(name);
            go.transform.parent = (parent != null ? parent : Root()).transform;
            return go;
        }

        static GameObject Root()
        {
            if (s_Root == null)
                s_Root = new GameObject("TitlePartsRoot");
            return s_Root;
        }

        static GameObject Find(string path)
        {
            Transform t = Root().transform.Find(path);
            return t != null ? t.gameObject : null;
        }

        public static void Drop()
        {
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            s_Root = null;
            MessageRecorder.Received.Clear();
            s_Selected.Clear();
        }

        // Typing label.
        public static void MakeLabel(string shown, int charsPerSecond)
        {
            GameObject go = Child("label", null);
            go.AddComponent<SysFontLabel>().SetText(shown);
            go.AddComponent<TimedLabel>().charsPerSecond = charsPerSecond;
        }

        static TimedLabel Label()
        {
            return Find("label").GetComponent<TimedLabel>();
        }

        public static void Type(string text) { Label().StartTyping(text); }
        public static void FinishTyping() { Label().Finish(); }
        public static void StopTyping() { Label().Stop(); }
        public static string Shown() { return Find("label").GetComponent<SysFontLabel>().GetText(); }
        public static bool Typing() { return Label().IsTyping; }

        // Message sender: a target with two children (one that adds a child when hit).
        public static void MakeSender(string functionName, bool includeChildren, bool withTarget)
        {
            GameObject target = Child("target", null);
            target.AddComponent<MessageRecorder>().addChildWhenHit = true;
            Child("a", target).AddComponent<MessageRecorder>();
            Child("b", Find("target/a")).AddComponent<MessageRecorder>();
            GameObject sender = Child("sender", null);
            sender.AddComponent<MessageRecorder>();
            ButtonMessageSender s = sender.AddComponent<ButtonMessageSender>();
            s.functionName = functionName;
            s.includeChildren = includeChildren;
            s.target = withTarget ? target : null;
        }

        public static void Press(bool pressed) { Find("sender").SendMessage("PressChanged", pressed); }
        public static void Drag() { Find("sender").SendMessage("Dragged", new Vector2(3f, 0f)); }
        public static string Received() { return string.Join(" ", MessageRecorder.Received.ToArray()); }

        // Collider fitter: children named c0.. with box colliders of the given sizes ("0" for none).
        public static void MakeFitter(string sizes, int flow, int lineLength, bool sorted, bool softClip)
        {
            GameObject grid = Child("grid", null);
            grid.SetActive(false);
            if (softClip)
            {
                UIBatchPanel clip = grid.AddComponent<UIBatchPanel>();
                clip.clipMode = UIDrawBatch.UIClipMode.SoftEdge;
                clip.clipFeather = new Vector2(4f, 6f);
            }
            ColliderFitter fitter = grid.AddComponent<ColliderFitter>();
            fitter.flow = (UIGridFlow)flow;
            fitter.lineLength = lineLength;
            fitter.sortByName = sorted;
            string[] list = sizes.Split(' ');
            for (int i = 0; i < list.Length; i++)
            {
                // Named backwards, so that sorting by name reverses the child order.
                GameObject c = Child("c" + (list.Length - 1 - i), grid);
                c.transform.localPosition = new Vector3(0f, 0f, 5f);
                if (list[i] == "0")
                    continue;
                string[] wh = list[i].Split('x');
                c.AddComponent<BoxCollider>().size = new Vector3(float.Parse(wh[0], CultureInfo.InvariantCulture), float.Parse(wh[1], CultureInfo.InvariantCulture), 1f);
            }
            grid.SetActive(true);
        }

        public static void Reposition() { Find("grid").GetComponent<ColliderFitter>().Reposition(); }
        public static bool RepositionPending() { return Find("grid").GetComponent<ColliderFitter>().arrangeNow; }

        public static string Positions()
        {
            Transform grid = Find("grid").transform;
            string text = "";
            for (int i = 0; i < grid.childCount; i++)
            {
                Transform c = grid.GetChild(i);
                text += (i == 0 ? "" : " ") + c.name + "=" + V(c.localPosition) + (c.localPosition.z == 5f ? "" : " z lost");
            }
            return text;
        }

        // Transform fitter on a clipping panel, its grid one level below.
        public static void MakeTransformFitter(float sx, float sy, bool left, bool right, bool top, bool bottom, int margin)
        {
            ScreenSetup.DesignSize = new Vector2(sx, sy);
            GameObject panel = Child("panel", null);
            panel.SetActive(false);
            panel.transform.localPosition = new Vector3(7f, 9f, 3f);
            UIBatchPanel clip = panel.AddComponent<UIBatchPanel>();
            clip.clipArea = new Vector4(0f, 0f, 400f, 300f);
            GameObject grid = Child("grid", panel);
            UIGridLayout g = grid.AddComponent<UIGridLayout>();
            g.columnWidth = 100f;
            g.rowHeight = 50f;
            grid.transform.localPosition = new Vector3(1f, 1f, 2f);
            TransformFitter fitter = panel.AddComponent<TransformFitter>();
            fitter.fitLeft = left;
            fitter.fitRight = right;
            fitter.fitTop = top;
            fitter.fitBottom = bottom;
            fitter.leftMargin = fitter.rightMargin = fitter.topMargin = fitter.bottomMargin = margin;
            panel.SetActive(true);
        }

        public static string Fitted()
        {
            GameObject panel = Find("panel");
            Vector4 c = panel.GetComponent<UIBatchPanel>().GetClipArea();
            Vector3 p = panel.transform.localPosition;
            Vector3 g = Find("panel/grid").transform.localPosition;
            return "edges " + N(c.x - c.z * 0.5f) + " " + N(c.x + c.z * 0.5f) + " " + N(c.y + c.w * 0.5f) + " " + N(c.y - c.w * 0.5f) +
                   " panel " + V(p) + "," + N(p.z) + " grid " + V(g) + "," + N(g.z);
        }

        // Scroll list: a clipped scroll view (400 x 300 about its centre) whose content holds the list.
        public static void MakeList(int flow, bool withGrid)
        {
            GameObject view = Child("view", null);
            view.SetActive(false);
            UIBatchPanel clip = view.AddComponent<UIBatchPanel>();
            clip.clipArea = new Vector4(0f, 0f, 400f, 300f);
            view.AddComponent<UIScrollPanel>();
            GameObject list = Child("list", view);
            if (withGrid)
            {
                UIGridLayout g = list.AddComponent<UIGridLayout>();
                g.flow = (UIGridFlow)flow;
                g.columnWidth = 400f;
                g.rowHeight = 300f;
            }
            ScrollListLayout layout = list.AddComponent<ScrollListLayout>();
            layout.onItemSelected = index => s_Selected.Add(index);
            string[] names = { "left", "right", "up", "down" };
            GameObject[] indicators = new GameObject[4];
            for (int i = 0; i < 4; i++)
                indicators[i] = Child(names[i], null);
            layout.leftIndicator = indicators[0];
            layout.rightIndicator = indicators[1];
            layout.upIndicator = indicators[2];
            layout.downIndicator = indicators[3];
            view.SetActive(true);
        }

        static ScrollListLayout List()
        {
            return Find("view/list").GetComponent<ScrollListLayout>();
        }

        // A row (outside the list until adopted) whose widget spans width x height about (dx, 0).
        static GameObject Row(string name, float width, float height, float dx, bool ownPanel)
        {
            GameObject row = Child(name, null);
            row.transform.localPosition = new Vector3(50f, 60f, 70f);
            row.transform.localScale = new Vector3(2f, 2f, 2f);
            if (ownPanel)
                row.AddComponent<UIBatchPanel>();
            GameObject w = Child("w", row);
            w.AddComponent<CountingWidget>().pivot = UIPivot.MiddleCenter;
            w.transform.localPosition = new Vector3(dx, 0f, 0f);
            w.transform.localScale = new Vector3(width, height, 1f);
            return row;
        }

        public static void AddRows(int count)
        {
            int start = List().Count();
            for (int i = 0; i < count; i++)
                List().AddItem(Row("row" + (start + i), 10f, 10f, 0f, false));
        }

        public static void AddRow(string name, float width, float height, float dx, bool ownPanel)
        {
            List().AddItem(Row(name, width, height, dx, ownPanel));
        }

        public static void RemoveRow(string name) { List().RemoveItem(FindRow(name)); }
        public static void ClearRows() { List().ClearItems(); }
        public static void Relayout() { List().Relayout(); }

        static GameObject FindRow(string name)
        {
            GameObject inList = Find("view/list/" + name);
            return inList != null ? inList : Find(name);
        }

        public static void TapRow(string name) { FindRow(name).SendMessage("Tapped"); }
        public static string Selected() { return string.Join(" ", s_Selected.ConvertAll(i => i.ToString()).ToArray()); }

        // Each adopted row: name, index, position and scale, its drag relay's panel, its own clipping panel.
        public static string Rows()
        {
            Transform list = Find("view/list").transform;
            UIScrollPanel view = Find("view").GetComponent<UIScrollPanel>();
            string text = "";
            for (int i = 0; i < list.childCount; i++)
            {
                Transform row = list.GetChild(i);
                ListItemClickRelay relay = row.GetComponent<ListItemClickRelay>();
                UIScrollDragRelay drag = row.GetComponent<UIScrollDragRelay>();
                text += (i == 0 ? "" : " ") + row.name + (row.gameObject.activeSelf ? "" : "(off)") + ":" + (relay != null ? relay.index.ToString() : "-") +
                        (drag != null && drag.scrollPanel == view ? "" : " no drag relay") + (row.GetComponent<UIBatchPanel>() != null ? " own panel" : "") +
                        (row.localScale == Vector3.one ? "" : " scaled");
            }
            return text + " | items " + List().Count() + " grid " + (List().GetComponent<UIGridLayout>() != null);
        }

        public static string Indicators()
        {
            string text = "";
            foreach (string name in new[] { "left", "right", "up", "down" })
                if (Find(name).activeSelf)
                    text += (text.Length == 0 ? "" : " ") + name;
            return text.Length == 0 ? "none" : text;
        }

        public static void ShowIndicator(string name) { Find(name).SetActive(true); }
    }
}
