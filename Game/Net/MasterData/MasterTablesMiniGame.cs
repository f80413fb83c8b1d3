using System.Collections.Generic;

namespace Lum.Net
{
    // Mini-game settings by period.
    public class MasterTable293 : MasterTableHolder<MasterTable294>
    {
        public MasterTable294 FindCurrent(int id)
        {
            return FindCurrent(id, MasterTablePeriod.Now());
        }

        // The first period row of the id in force, else the id's row for outside any period.
        public MasterTable294 FindCurrent(int id, uint now)
        {
            MasterTable294 current = FindFirst(r => r.id == id && r.has_period != 0 && r.InPeriod(now));
            return current ?? FindFirst(r => r.id == id && r.has_period == 0);
        }
    }

    public class MasterTable294 : MsgPackRecord
    {
        public int id, has_period, start, end, column_4, column_5, column_6, column_7, column_8,
            column_9;

        // Bounds and now all unsigned: a start of -1 is 4294967295.
        public bool InPeriod(uint now)
        {
            if (start != 0 && unchecked((uint)start) > now)
                return false;
            if (end != 0 && unchecked((uint)end) < now)
                return false;
            return true;
        }
    }

    // Rows with a validity period.
    public class MasterTable295 : MasterTableHolder<MasterTable296>
    {
        public MasterTable296 FindById(int id)
        {
            return FindFirst(r => r.id == id);
        }
    }

    public class MasterTable296 : MsgPackRecord
    {
        public int id, column_1, column_2, start, end, column_5, column_6, column_7, column_8, column_9,
            column_10, column_11, column_12, column_13;

        public bool IsAvailable()
        {
            return IsAvailable(MasterTablePeriod.Now());
        }

        public bool IsAvailable(uint now)
        {
            return MasterTablePeriod.IsOpen(start, end, now);
        }
    }

    // Mini-game lookup rows.
    public class MasterTable297 : MasterTableHolder<MasterTable298>
    {
        public MasterTable298 FindById(int id)
        {
            return FindFirst(r => r.id == id);
        }
    }

    public class MasterTable298 : MsgPackRecord
    {
        public int id, column_1, column_2, column_3, column_4;
    }

    // Mini-game buttons.
    public class MasterTable303 : MasterTableHolder<MasterTable304>
    {
        public MasterTable304 FindById(int id)
        {
            return FindFirst(r => r.id == id);
        }
    }

    public class MasterTable304 : MsgPackRecord
    {
        public int id, column_1, column_2, column_3, column_4, column_5, column_6, column_7;
    }

    // Mini-game ranks: several rows per rank group.
    public class MasterTable305 : MasterTableHolder<tm_minigame_rank_info_list>
    {
        public List<tm_minigame_rank_info_list> GetSortedById(int id)
        {
            return FindAllSorted(r => r.id == id, r => r.rank_order);
        }
    }

    public class tm_minigame_rank_info_list : MsgPackRecord
    {
        public int id, column_1, rank_order, column_3, column_4, column_5, column_6, column_7, column_8,
            column_9;
    }

    // Mini-game shop.
    public class MasterTable307 : MasterTableHolder<tm_minigame_shop_list_list>
    {
        public tm_minigame_shop_list_list Find(int id, int subId)
        {
            return FindFirst(r => r.id == id && r.sub_id == subId);
        }
    }

    public class tm_minigame_shop_list_list : MsgPackRecord
    {
        public int id, sub_id, column_2, column_3, column_4, column_5, column_6, column_7, column_8;
    }

    // NG word parts: words no player text may contain.
    public class MasterTable309 : MasterTableHolder<tm_ng_word_part_text_list>
    {
    }

    public class tm_ng_word_part_text_list : MsgPackRecord
    {
        public string text;
    }

    // NG words: texts no player text may be.
    public class MasterTable311 : MasterTableHolder<tm_ng_word_text_list>
    {
    }

    public class tm_ng_word_text_list : MsgPackRecord
    {
        public string text;
    }

    // Tables without a lookup.
    public class MasterTable273 : MasterTableHolder<MasterTable274>
    {
    }

    public class MasterTable274 : MsgPackRecord
    {
        public int column_0, column_1, column_2, column_3, column_4;
    }

    public class MasterTable285 : MasterTableHolder<MasterTable286>
    {
    }

    public class MasterTable286 : MsgPackRecord
    {
        public int column_0, column_1, column_2, column_3, column_4, column_5, column_6, column_7,
            column_8, column_9, column_10, column_11, column_12, column_13, column_14, column_15,
            column_16, column_17;
    }

    public class MasterTable315 : MasterTableHolder<MasterTable316>
    {
    }

    public class MasterTable316 : MsgPackRecord
    {
        public int column_0, column_1, column_2, column_3, column_4, column_5, column_6, column_7,
            column_8, column_9, column_10, column_11, column_12, column_13, column_14, column_15,
            column_16;
    }

    public class MasterTable317 : MasterTableHolder<MasterTable318>
    {
    }

    public class MasterTable318 : MsgPackRecord
    {
        public int column_0, column_1, column_2, column_3, column_4, column_5, column_6, column_7,
            column_8, column_9, column_10, column_11, column_12, column_13, column_14, column_15,
            column_16, column_17, column_18;
    }

    public class MasterTable319 : MasterTableHolder<MasterTable320>
    {
    }

    public class MasterTable320 : MsgPackRecord
    {
        public int column_0, column_1, column_2, column_3, column_4, column_5, column_6, column_7,
            column_8, column_9, column_10, column_11, column_12, column_13, column_14, column_15,
            column_16;
    }

    public class MasterTable329 : MasterTableHolder<MasterTable330>
    {
    }

    public class MasterTable330 : MsgPackRecord
    {
        public int column_0, column_1, column_2, column_3, column_4, column_5;
    }

    public class MasterTable301 : MasterTableHolder<MasterTable302>
    {
    }

    public class MasterTable302 : MsgPackRecord
    {
        public int column_0, column_1;
    }

    // Two pairs no registry entry names: never filled by the loader.
    public class MasterTable291 : MasterTableHolder<MasterTable292>
    {
    }

    public class MasterTable292 : MsgPackRecord
    {
        public int column_0, column_1, column_2, column_3, column_4, column_5;
    }

    public class MasterTable299 : MasterTableHolder<MasterTable300>
    {
    }

    public class MasterTable300 : MsgPackRecord
    {
        public int column_0, column_1, column_2;
    }
}
