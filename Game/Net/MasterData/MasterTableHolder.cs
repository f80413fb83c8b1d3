using System;
using System.Collections.Generic;
using System.Linq;

namespace Lum.Net
{
    // A master table: one row per element of the file's top-level array, in file order. Rows
    // are records whose int columns read numbers of any width (floats rounded half to even,
    // booleans 0 and 1, nil 0); a short row, a raw or an array in a number column fails.
    public abstract class MasterTableHolder<TRow> : IMsgPack where TRow : IMsgPack, new()
    {
        // Null until filled.
        public TRow[] rows;

        public void Unpack(object[] values)
        {
            // Assigned only once every row has been read: a failed table keeps no half rows.
            rows = MsgPackHelper.ToArrayOf<TRow>(values);
        }

        protected TRow FindFirst(Func<TRow, bool> match)
        {
            if (rows == null)
                return default(TRow);
            foreach (TRow row in rows)
            {
                if (match(row))
                    return row;
            }
            return default(TRow);
        }

        protected List<TRow> FindAll(Func<TRow, bool> match)
        {
            List<TRow> found = new List<TRow>();
            if (rows != null)
            {
                foreach (TRow row in rows)
                {
                    if (match(row))
                        found.Add(row);
                }
            }
            return found;
        }

        // The matching rows by ascending key; equal keys keep table order (OrderBy is stable,
        // List.Sort is not).
        protected List<TRow> FindAllSorted(Func<TRow, bool> match, Func<TRow, int> key)
        {
            return FindAll(match).OrderBy(key).ToList();
        }
    }

    // Period tests against the server clock (game seconds, TimeUtil.GetServerNow).
    public static class MasterTablePeriod
    {
        // The low 32 bits of the server clock, unsigned, as the inclusive test reads it.
        public static uint Now()
        {
            return unchecked((uint)TimeUtil.GetServerNow());
        }

        // Open when start is 0 or reached and end is 0 or not passed, both bounds included. The
        // columns are signed and now unsigned, compared widened: a negative start always
        // passes, a negative end always fails.
        public static bool IsOpen(int start, int end, uint now)
        {
            return (start == 0 || start <= now) && (end == 0 || end >= now);
        }
    }
}
