using System.Collections.Generic;
using Lum.Net;
using RivizAdudiv;

namespace DurozBenchmarks
{
    // The friend list's carousel scrolling, over lists of 1,000, 10,000 and 100,000 friends:
    // each frame the scroll panel moves a tenth of a row (turning back every 40 rows) and the list
    // does what its frame does (its rows follow the scroll, the centred row is tracked), and the
    // rows shrink by their distance from the centre. Only one list is active at a time; the
    // program drives the frames.
    public static class FriendListBench
    {
        public const int RowLimit = 15;
        static readonly int[] Lengths = { 1000, 10000, 100000 };
        static readonly List<GameObject> roots = new List<GameObject>();
        static readonly List<FriendList> lists = new List<FriendList>();

        // Moves the list's panel each frame and runs the list's frame.
        public class Scroller : MonoBehaviour
        {
            public FriendList list;
            public UIScrollPanel panel;
            int frames;

            void Update()
            {
                float step = (frames / 400) % 2 == 0 ? -FriendList.RowSpacing / 10f : FriendList.RowSpacing / 10f;
                frames++;
                panel.MoveRelative(new Vector3(step, 0f, 0f));
                list.TrackCenteredRow();
            }
        }

        static LumNetMsg37 Friends(int count)
        {
            LumNetMsg38[] entries = new LumNetMsg38[count];
            for (int i = 0; i < count; i++)
                entries[i] = new LumNetMsg38 { friend_id = (uint)(i + 1), friend_text = "Friend " + i, friend_state = 3, friend_value_8 = i };
            return new LumNetMsg37 { entries = entries };
        }

        static FriendList Make(int count, GameObject row)
        {
            GameObject root = new GameObject("FriendListBench" + count);
            GameObject view = new GameObject("view");
            view.transform.parent = root.transform;
            view.AddComponent<UIBatchPanel>().SetClipArea(new Vector4(0f, 0f, 1136f, 300f));
            UIScrollPanel panel = view.AddComponent<UIScrollPanel>();
            panel.keepInside = false;
            GameObject grid = new GameObject("grid");
            grid.transform.parent = view.transform;
            grid.AddComponent<UIGridLayout>().columnWidth = FriendList.RowSpacing;
            ScrollListLayout layout = grid.AddComponent<ScrollListLayout>();
            // The list's own start needs the scene's fader; the scroller runs its frame instead.
            FriendList list = root.AddComponent<FriendList>();
            list.enabled = false;
            list.listLayout = layout;
            list.rowPrefab = row;
            list.scrollView = new FriendList.FrindListScrollView(list);
            UserData.Code34Data = Friends(count);
            // Half way along the list, far from both ends.
            FriendList.centeredIndex = count / 2;
            list.RebuildList();
            Scroller scroller = root.AddComponent<Scroller>();
            scroller.list = list;
            scroller.panel = panel;
            root.SetActive(false);
            roots.Add(root);
            lists.Add(list);
            return list;
        }

        public static bool Setup()
        {
            SaveDataStore.Data = new SaveData();
            // The row's template waits under an inactive holder, as a prefab would; its copies are active.
            GameObject holder = new GameObject("FriendRowPrefab");
            holder.SetActive(false);
            GameObject row = new GameObject("FriendRow");
            row.transform.parent = holder.transform;
            row.AddComponent<BoxCollider>().size = new Vector3(360f, 240f, 1f);
            FriendListCell cell = row.AddComponent<FriendListCell>();
            cell.actionButtons = new GameObject[0];
            bool built = true;
            foreach (int length in Lengths)
            {
                FriendList list = Make(length, row);
                int rows = 0;
                foreach (FriendList.FrindListScrollView.Item item in list.scrollView.items)
                    if (item.row != null)
                        rows++;
                built &= list.scrollView.items.Count == length && rows > 0 && rows <= RowLimit;
            }
            return built;
        }

        static bool Use(int index)
        {
            for (int i = 0; i < roots.Count; i++)
                roots[i].SetActive(i == index);
            return true;
        }

        public static bool Use1000() { return Use(0); }
        public static bool Use10000() { return Use(1); }
        public static bool Use100000() { return Use(2); }

        // The rows the active list has now.
        public static int Rows()
        {
            for (int i = 0; i < roots.Count; i++)
                if (roots[i].activeSelf)
                    return lists[i].listLayout.transform.childCount;
            return -1;
        }
    }
}
