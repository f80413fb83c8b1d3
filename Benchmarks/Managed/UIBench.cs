using System.Collections.Generic;
using RivizAdudiv;

namespace DurozBenchmarks
{
    // 100,000 positions added to the UI toolkit's buffer list after a Clear, against a List of the
    // same vectors doing the same: both keep their arrays, so only the adding is measured.
    public static class BufferListBench
    {
        const int Count = 100000;

        static readonly UIBufferList<Vector3> buffer = new UIBufferList<Vector3>();
        static readonly List<Vector3> list = new List<Vector3>();

        // Fills both once and checks they hold the same vectors; false when they do not.
        public static bool Setup()
        {
            FillBufferList();
            FillList();
            if (buffer.count != Count || list.Count != Count)
                return false;
            for (int i = 0; i < Count; i++)
            {
                if (!buffer.items[i].Equals(list[i]))
                    return false;
            }
            return true;
        }

        public static object FillBufferList()
        {
            buffer.Clear();
            for (int i = 0; i < Count; i++)
                buffer.Add(new Vector3(i, i + 1, i + 2));
            return buffer;
        }

        public static object FillList()
        {
            list.Clear();
            for (int i = 0; i < Count; i++)
                list.Add(new Vector3(i, i + 1, i + 2));
            return list;
        }
    }
}
