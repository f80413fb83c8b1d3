using RivizAdudiv;

namespace DurozBenchmarks
{
    // A grid's arrangement of 500 children (rows of 10, no scroll panel above), against a loop
    // over the same children, skipping inactive ones as the grid must, setting the same 500
    // local positions.
    public static class GridBench
    {
        const int Children = 500;
        const int Row = 10;

        static UIGridLayout grid;
        static Transform parent;
        static Transform[] children;

        public static bool Setup()
        {
            GameObject root = new GameObject("GridBench");
            parent = root.transform;
            grid = root.AddComponent<UIGridLayout>();
            grid.lineLength = Row;
            grid.columnWidth = 20f;
            grid.rowHeight = 30f;
            children = new Transform[Children];
            for (int i = 0; i < Children; i++)
            {
                children[i] = new GameObject("c" + i).transform;
                children[i].parent = root.transform;
            }
            // Start has not run in a benchmark: the grid is started by hand.
            grid.SendMessage("Start");
            Vector3 last = children[Children - 1].localPosition;
            SetDirectly();
            return last == children[Children - 1].localPosition && last == new Vector3(20f * (Row - 1), -30f * (Children / Row - 1), 0f);
        }

        public static object Arrange()
        {
            grid.Arrange();
            return grid;
        }

        public static object SetDirectly()
        {
            int x = 0, y = 0;
            int count = parent.childCount;
            for (int i = 0; i < count; i++)
            {
                Transform t = parent.GetChild(i);
                if (!t.gameObject.activeSelf)
                    continue;
                t.localPosition = new Vector3(20f * x, -30f * y, t.localPosition.z);
                if (++x >= Row)
                {
                    x = 0;
                    y++;
                }
            }
            return children;
        }
    }
}
