using System.Collections.Generic;

namespace Lum.Net
{
    public enum CharacterKind
    {
        Leading = 0,
        Partner = 1,
        Townsfolk = 2,
        Guide = 3,
    }

    // Characters.
    public class MasterTable268 : MasterTableHolder<tm_character_list_list>
    {
        public int Count
        {
            get { return rows == null ? 0 : rows.Length; }
        }

        public tm_character_list_list GetAt(int index)
        {
            return index < 0 || index >= Count ? null : rows[index];
        }

        public tm_character_list_list FindById(int id)
        {
            return FindFirst(r => r.id == id);
        }

        public List<tm_character_list_list> FindAllByKey(CharacterKind kind)
        {
            return FindAll(r => r.GetKind() == kind);
        }
    }

    public class tm_character_list_list : MsgPackRecord
    {
        public int id, column_1, column_2;

        public int GetId()
        {
            return id;
        }

        public CharacterKind GetKind()
        {
            switch (id)
            {
                case 0x600000:
                    return CharacterKind.Leading;
                case 0x600001:
                    return CharacterKind.Partner;
                case 0x60000F:
                    return CharacterKind.Guide;
            }
            return CharacterKind.Townsfolk;
        }
    }

    // Character details.
    public class MasterTable275 : MasterTableHolder<MasterTable276>
    {
        public MasterTable276 FindById(int id)
        {
            return FindFirst(r => r.id == id);
        }
    }

    public class MasterTable276 : MsgPackRecord
    {
        public int id, column_1, column_2, column_3, column_4, column_5, column_6, column_7, column_8,
            column_9, column_10, column_11, column_12, column_13, column_14, column_15, column_16;
    }

    // Character tap bonuses.
    public class MasterTable271 : MasterTableHolder<MasterTable272>
    {
        public MasterTable272 FindById(int id)
        {
            return FindFirst(r => r.id == id);
        }

        // A weighted pick among the rows whose two conditions are 0 or less. The draw runs from
        // 0 to total - 1, so a draw of 0 takes the first candidate even at weight 0.
        public MasterTable272 PickRandom()
        {
            List<MasterTable272> candidates = FindAll(r => r.condition_a <= 0 && r.condition_b <= 0);
            if (candidates.Count == 0)
                return null;
            int total = 0;
            foreach (MasterTable272 row in candidates)
                total = unchecked(total + row.weight);
            int n = RivizAdudiv.Random.Range(0, total);
            foreach (MasterTable272 row in candidates)
            {
                n = unchecked(n - row.weight);
                if (n <= 0)
                    return row;
            }
            return null;
        }
    }

    public class MasterTable272 : MsgPackRecord
    {
        public int id, condition_a, amount, column_3, condition_b, column_5, column_6, weight;
    }

    // User levels; both computations skip row 0.
    public class MasterTable327 : MasterTableHolder<MasterTable328>
    {
        // The level of the last row reached in table order; a negative required_exp always
        // counts as reached.
        public short LevelForExp(uint exp)
        {
            short level = 1;
            if (rows == null)
                return level;
            for (int i = 1; i < rows.Length; i++)
            {
                MasterTable328 row = rows[i];
                if (row.required_exp < 0 || exp >= (uint)row.required_exp)
                    level = unchecked((short)row.level);
            }
            return level;
        }

        public int ExpForLevel(short level)
        {
            int exp = 0;
            if (rows == null)
                return exp;
            for (int i = 1; i < rows.Length; i++)
            {
                if (level >= unchecked((short)rows[i].level))
                    exp = rows[i].required_exp;
            }
            return exp;
        }

        public MasterTable328 FindById(short level)
        {
            return FindFirst(r => unchecked((short)r.level) == level);
        }
    }

    public class MasterTable328 : MsgPackRecord
    {
        public int level, required_exp, column_2, reward_b, reward_a, column_5, column_6, column_7,
            column_8, column_9, column_10, added_entries;
    }

    // Unlocks by user level.
    public class MasterTable331 : MasterTableHolder<MasterTable332>
    {
        public MasterTable332 FindById(int id)
        {
            return FindFirst(r => r.id == id);
        }

        public List<MasterTable332> FindAllById(int id)
        {
            return FindAll(r => r.id == id);
        }

        // What a level-up to the level unlocks.
        public List<MasterTable332> GetActiveRows(short level)
        {
            return FindAll(r => r.unlock_kind == 0 && r.required_level == level);
        }
    }

    public class MasterTable332 : MsgPackRecord
    {
        public int id, unlock_kind, required_level;

        public int GetId()
        {
            return id;
        }

        // Against the player's level record; with none yet the level counts as 0.
        public bool IsUnlocked()
        {
            LumNetMsg91 record = UserData.Code2Data;
            short playerLevel = record == null ? (short)0 : record.level;
            return unlock_kind != 0 || required_level <= playerLevel;
        }

        public bool IsKind(int kind)
        {
            return unlock_kind == kind;
        }
    }

    // Quests.
    public class MasterTable321 : MasterTableHolder<MasterTable322>
    {
        public MasterTable322 FindById(int id)
        {
            return FindFirst(r => r.id == id);
        }
    }

    public class MasterTable322 : MsgPackRecord
    {
        public int id, column_1, quest_type, column_3, column_4, column_5, column_6, column_7, column_8,
            column_9, column_10, column_11, column_12, column_13, column_14, column_15, column_16,
            column_17, column_18, start, end;

        public bool HasKey(int kind)
        {
            return quest_type == kind;
        }

        public bool IsInPeriod()
        {
            return IsInPeriod(MasterTablePeriod.Now());
        }

        public bool IsInPeriod(uint now)
        {
            return MasterTablePeriod.IsOpen(start, end, now);
        }
    }

    // Town objects.
    public class MasterTable323 : MasterTableHolder<MasterTable324>
    {
        public MasterTable324 FindById(int id)
        {
            return FindFirst(r => r.id == id);
        }
    }

    public class MasterTable324 : MsgPackRecord
    {
        public int id, column_1, column_2, column_3, column_4, column_5, column_6, coin_reward,
            exp_reward;
    }

    // Town object rewards.
    public class MasterTable325 : MasterTableHolder<MasterTable326>
    {
        public MasterTable326 FindById(int id)
        {
            return FindFirst(r => r.id == id);
        }
    }

    public class MasterTable326 : MsgPackRecord
    {
        public int id, column_1, column_2, column_3, column_4, column_5, column_6, column_7, column_8,
            column_9, column_10, column_11, column_12, column_13, column_14, column_15, column_16,
            column_17, column_18, column_19, reward_points, column_21;
    }
}
