using System;
using RivizAdudiv;

// The cells an area's layout asset marks: 1 blocked, 2 blocked special ground, 3 spawn.
public class TownLayout : MonoBehaviour
{
    [Serializable]
    public class Cell
    {
        public int x;
        public int y;
        public int kind;
    }

    public Cell[] cells;
}
