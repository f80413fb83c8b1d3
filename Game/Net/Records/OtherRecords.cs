// Code 11: read by the one-shot request runner.
public class LumNetMsg56 : MsgPackRecord
{
    public int class_code;
    public int value_1;
    public string text_2;
    public long long_3;
    public long long_4;
}

// Code 12: five numbers of the title screen.
public class LumNetMsg52 : MsgPackRecord
{
    public int class_code;
    public int value_1;
    public int value_2;
    public int value_3;
    public int value_4;
}

// Code 16.
public class LumNetMsg53 : LumNetListMsg<LumNetMsg54>
{
}

public class LumNetMsg54 : MsgPackRecord
{
    public uint value_0;
    public uint value_1;
    public uint value_2;
    public uint value_3;
    public uint value_4;
    public uint value_5;
}

// Code 17.
public class LumNetMsg50 : MsgPackRecord
{
    public int class_code;
    public string text_1;
    public int value_2;
    public long long_3;
    public int value_4;
}

// Code 24.
public class LumNetMsg78 : LumNetListMsg<LumNetMsg79>
{
}

public class LumNetMsg79 : MsgPackRecord
{
    public uint entry_id;
    public string entry_text;
    public uint value_2;
    public int value_3;
}

// Code 33.
public class LumNetMsg65 : MsgPackRecord
{
    public int class_code;
    public string text_1;
}

// Code 36.
public class LumNetMsg71 : LumNetListMsg<LumNetMsg72>
{
}

public class LumNetMsg72 : MsgPackRecord
{
    public uint entry_id;
    public string entry_text;
    public int value_2;
    public int value_3;
}

// Code 37: read by the start-up sequence.
public class LumNetMsg55 : MsgPackRecord
{
    public uint class_code;
    public uint value_1;
}

// Code 38: read by the animated menu.
public class LumNetMsg95 : MsgPackRecord
{
    public uint class_code;
    public uint value_1;
    public uint value_2;
}
