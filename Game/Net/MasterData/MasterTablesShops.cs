using System.Collections.Generic;

namespace Lum.Net
{
    // Money exchange; the shop screens sort the rows themselves.
    public class MasterTable266 : MasterTableHolder<tm_change_money_list_list>
    {
    }

    public class tm_change_money_list_list : IMsgPack
    {
        public int column_0, column_1, column_2, column_3, column_4, column_5, column_6, column_7,
            column_8, column_9, column_10;

        public void Unpack(object[] values)
        {
            column_0 = MsgPackRead.Int32(values, 0);
            column_1 = MsgPackRead.Int32(values, 1);
            column_2 = MsgPackRead.Int32(values, 2);
            column_3 = MsgPackRead.Int32(values, 3);
            column_4 = MsgPackRead.Int32(values, 4);
            column_5 = MsgPackRead.Int32(values, 5);
            column_6 = MsgPackRead.Int32(values, 6);
            column_7 = MsgPackRead.Int32(values, 7);
            column_8 = MsgPackRead.Int32(values, 8);
            column_9 = MsgPackRead.Int32(values, 9);
            column_10 = MsgPackRead.Int32(values, 10);
        }
    }

    // NPC shop goods.
    public class MasterTable313 : MasterTableHolder<tm_npc_shop_list_list>
    {
        public tm_npc_shop_list_list FindById(int id)
        {
            return FindFirst(r => r.id == id);
        }
    }

    public class tm_npc_shop_list_list : IMsgPack
    {
        public int id, price_code, column_2, column_3, column_4, column_5, column_6, start, end;

        public void Unpack(object[] values)
        {
            id = MsgPackRead.Int32(values, 0);
            price_code = MsgPackRead.Int32(values, 1);
            column_2 = MsgPackRead.Int32(values, 2);
            column_3 = MsgPackRead.Int32(values, 3);
            column_4 = MsgPackRead.Int32(values, 4);
            column_5 = MsgPackRead.Int32(values, 5);
            column_6 = MsgPackRead.Int32(values, 6);
            start = MsgPackRead.Int32(values, 7);
            end = MsgPackRead.Int32(values, 8);
        }

        // Both digits keep the sign of price_code.
        public int GetUnitsDigit()
        {
            return price_code % 10;
        }

        public bool HasTensDigit()
        {
            return price_code / 10 % 10 != 0;
        }

        public bool IsOnSale()
        {
            return IsOnSale(MasterTablePeriod.Now());
        }

        public bool IsOnSale(uint now)
        {
            return MasterTablePeriod.IsOpen(start, end, now);
        }
    }

    // Friend shop goods; the friend screens filter and order the rows themselves.
    public class MasterTable277 : MasterTableHolder<tm_friend_shop_list_list>
    {
    }

    public class tm_friend_shop_list_list : IMsgPack
    {
        public int column_0, column_1, column_2, column_3, column_4, column_5, column_6, column_7,
            column_8, column_9, column_10, column_11;

        public void Unpack(object[] values)
        {
            column_0 = MsgPackRead.Int32(values, 0);
            column_1 = MsgPackRead.Int32(values, 1);
            column_2 = MsgPackRead.Int32(values, 2);
            column_3 = MsgPackRead.Int32(values, 3);
            column_4 = MsgPackRead.Int32(values, 4);
            column_5 = MsgPackRead.Int32(values, 5);
            column_6 = MsgPackRead.Int32(values, 6);
            column_7 = MsgPackRead.Int32(values, 7);
            column_8 = MsgPackRead.Int32(values, 8);
            column_9 = MsgPackRead.Int32(values, 9);
            column_10 = MsgPackRead.Int32(values, 10);
            column_11 = MsgPackRead.Int32(values, 11);
        }
    }

    // Friend tap bonuses.
    public class MasterTable279 : MasterTableHolder<tm_friend_tap_bonus_info_list>
    {
        public tm_friend_tap_bonus_info_list FindById(int id)
        {
            return FindFirst(r => r.id == id);
        }

        // A weighted pick among every row, or among those whose two conditions are 0 or less;
        // null when the weights sum to 0 or less.
        public tm_friend_tap_bonus_info_list PickRandom(bool all)
        {
            return PickWeighted(FindAll(r => all || (r.condition_a <= 0 && r.condition_b <= 0)), r => r.weight, true);
        }

        // The friend town's pick: each eligible row with the chance weight / sum, the first
        // whose running sum exceeds a draw in 0 .. sum - 1; none when the weights sum to 0 or less.
        public tm_friend_tap_bonus_info_list PickByWeight(bool all)
        {
            List<tm_friend_tap_bonus_info_list> candidates = FindAll(r => all || (r.condition_a <= 0 && r.condition_b <= 0));
            long total = 0;
            foreach (tm_friend_tap_bonus_info_list row in candidates)
                total += row.weight;
            if (total <= 0)
                return null;
            int draw = RivizAdudiv.Random.Range(0, (int)System.Math.Min(total, int.MaxValue));
            long running = 0;
            foreach (tm_friend_tap_bonus_info_list row in candidates)
            {
                running += row.weight;
                if (running > draw)
                    return row;
            }
            return null;
        }
    }

    // The character tap bonuses' layout.
    public class tm_friend_tap_bonus_info_list : MasterTable272
    {
    }

    // Gacha machines.
    public class MasterTable283 : MasterTableHolder<tm_gacha_list_list>
    {
        public tm_gacha_list_list FindById(int id)
        {
            return FindFirst(r => r.id == id);
        }

        public List<tm_gacha_list_list> GetOpenSorted()
        {
            return FindAllSorted(r => r.open_flag != 0, r => r.display_order);
        }
    }

    public class tm_gacha_list_list : IMsgPack
    {
        const int SecondsPerDay = 86400;

        public int id, open_flag, column_2, column_3, column_4, display_order, start, end, column_8,
            column_9, column_10, column_11, column_12, column_13;

        public void Unpack(object[] values)
        {
            id = MsgPackRead.Int32(values, 0);
            open_flag = MsgPackRead.Int32(values, 1);
            column_2 = MsgPackRead.Int32(values, 2);
            column_3 = MsgPackRead.Int32(values, 3);
            column_4 = MsgPackRead.Int32(values, 4);
            display_order = MsgPackRead.Int32(values, 5);
            start = MsgPackRead.Int32(values, 6);
            end = MsgPackRead.Int32(values, 7);
            column_8 = MsgPackRead.Int32(values, 8);
            column_9 = MsgPackRead.Int32(values, 9);
            column_10 = MsgPackRead.Int32(values, 10);
            column_11 = MsgPackRead.Int32(values, 11);
            column_12 = MsgPackRead.Int32(values, 12);
            column_13 = MsgPackRead.Int32(values, 13);
        }

        public int GetId()
        {
            return id;
        }

        public bool IsOpen()
        {
            return IsOpen(MasterTablePeriod.Now());
        }

        public bool IsOpen(uint now)
        {
            return MasterTablePeriod.IsOpen(start, end, now);
        }

        public int GetDaysLeft()
        {
            return GetDaysLeft(MasterTablePeriod.Now());
        }

        // Whole days to end (32-bit signed arithmetic), at least 1; a machine without end shows 1.
        public int GetDaysLeft(uint now)
        {
            int days = unchecked(end - (int)now) / SecondsPerDay;
            return days <= 0 ? 1 : days;
        }
    }

    // Gacha items.
    public class MasterTable281 : MasterTableHolder<tm_gacha_item_list_list>
    {
        // item_type matches on its low 16 bits.
        public tm_gacha_item_list_list Find(int gachaId, short itemType)
        {
            return FindFirst(r => r.gacha_id == gachaId && r.GetItemType() == itemType);
        }

        public List<tm_gacha_item_list_list> FindAllById(int gachaId)
        {
            return FindAll(r => r.gacha_id == gachaId);
        }
    }

    public class tm_gacha_item_list_list : IMsgPack
    {
        public int gacha_id, item_type, column_2, column_3, column_4, column_5, column_6, column_7,
            column_8, column_9, column_10;

        public void Unpack(object[] values)
        {
            gacha_id = MsgPackRead.Int32(values, 0);
            item_type = MsgPackRead.Int32(values, 1);
            column_2 = MsgPackRead.Int32(values, 2);
            column_3 = MsgPackRead.Int32(values, 3);
            column_4 = MsgPackRead.Int32(values, 4);
            column_5 = MsgPackRead.Int32(values, 5);
            column_6 = MsgPackRead.Int32(values, 6);
            column_7 = MsgPackRead.Int32(values, 7);
            column_8 = MsgPackRead.Int32(values, 8);
            column_9 = MsgPackRead.Int32(values, 9);
            column_10 = MsgPackRead.Int32(values, 10);
        }

        public int GetGachaId()
        {
            return gacha_id;
        }

        public short GetItemType()
        {
            return unchecked((short)item_type);
        }
    }

    // Login bonuses.
    public class MasterTable287 : MasterTableHolder<MasterTable288>
    {
        public MasterTable288 FindById(int id)
        {
            return FindFirst(r => r.id == id);
        }
    }

    public class MasterTable288 : IMsgPack
    {
        public int id, column_1, start, end, column_4, column_5;

        public void Unpack(object[] values)
        {
            id = MsgPackRead.Int32(values, 0);
            column_1 = MsgPackRead.Int32(values, 1);
            start = MsgPackRead.Int32(values, 2);
            end = MsgPackRead.Int32(values, 3);
            column_4 = MsgPackRead.Int32(values, 4);
            column_5 = MsgPackRead.Int32(values, 5);
        }

        public int GetId()
        {
            return id;
        }

        public bool IsInPeriod()
        {
            return IsInPeriod(unchecked((int)MasterTablePeriod.Now()));
        }

        // Strictly between start and end, now read signed; an end of 0 is never in period.
        public bool IsInPeriod(int now)
        {
            return start < now && now < end;
        }
    }

    // Login bonus items.
    public class MasterTable289 : MasterTableHolder<tm_login_bonus_item_info_list>
    {
        public List<tm_login_bonus_item_info_list> FindAllByKey(int bonusId)
        {
            return FindAll(r => r.bonus_id == bonusId);
        }
    }

    public class tm_login_bonus_item_info_list : IMsgPack
    {
        public int bonus_id, column_1, column_2, column_3, column_4, column_5, column_6, column_7,
            column_8;

        public void Unpack(object[] values)
        {
            bonus_id = MsgPackRead.Int32(values, 0);
            column_1 = MsgPackRead.Int32(values, 1);
            column_2 = MsgPackRead.Int32(values, 2);
            column_3 = MsgPackRead.Int32(values, 3);
            column_4 = MsgPackRead.Int32(values, 4);
            column_5 = MsgPackRead.Int32(values, 5);
            column_6 = MsgPackRead.Int32(values, 6);
            column_7 = MsgPackRead.Int32(values, 7);
            column_8 = MsgPackRead.Int32(values, 8);
        }

        public int GetBonusId()
        {
            return bonus_id;
        }
    }
}
