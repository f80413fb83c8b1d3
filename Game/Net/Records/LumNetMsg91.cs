// Class code 2: the player's level and experience.
public class LumNetMsg91 : MsgPackRecord
{
    public int class_code;
    public uint level_value_1;
    public short level;
    // Flag n is bit n - 1.
    public uint flag_bits;
    // Experience totals: now, where the current level began, where the next one begins (the
    // same as level_exp at the highest level).
    public uint exp;
    public uint level_exp;
    public uint next_level_exp;
    public short level_value_7;
    public int level_value_8;
    public short level_value_9;
    public int level_value_10;
    public int level_value_11;
}
