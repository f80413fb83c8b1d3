// Code 20: the player's action counters. Indices 3 to 26 are twelve pairs (lifetime total,
// count since the last reset); both members move together and only the second is cleared.
public class LumNetMsg90 : MsgPackRecord
{
    public uint class_code;
    public uint counter_1;
    public uint counter_2;
    public uint counter_3;
    public uint counter_4;
    public uint counter_5;
    public uint counter_6;
    public uint counter_7;
    public uint counter_8;
    public uint counter_9;
    public uint counter_10;
    public uint counter_11;
    public uint counter_12;
    public uint counter_13;
    public uint counter_14;
    public uint counter_15;
    public uint counter_16;
    public uint counter_17;
    public uint counter_18;
    public uint counter_19;
    public uint counter_20;
    public uint counter_21;
    public uint counter_22;
    public uint counter_23;
    public uint counter_24;
    public uint counter_25;
    public uint counter_26;
    public uint counter_27;
    public uint counter_28;
    public uint counter_29;
    public uint counter_30;
    public uint counter_31;
    public uint counter_32;
    public uint counter_33;
    public uint counter_34;
    public uint counter_35;
    public uint counter_36;
    public uint counter_37;
    public uint counter_38;

    // The value at a wire index (1 to 38).
    public uint Get(int index)
    {
        switch (index)
        {
            case 1: return counter_1;
            case 2: return counter_2;
            case 3: return counter_3;
            case 4: return counter_4;
            case 5: return counter_5;
            case 6: return counter_6;
            case 7: return counter_7;
            case 8: return counter_8;
            case 9: return counter_9;
            case 10: return counter_10;
            case 11: return counter_11;
            case 12: return counter_12;
            case 13: return counter_13;
            case 14: return counter_14;
            case 15: return counter_15;
            case 16: return counter_16;
            case 17: return counter_17;
            case 18: return counter_18;
            case 19: return counter_19;
            case 20: return counter_20;
            case 21: return counter_21;
            case 22: return counter_22;
            case 23: return counter_23;
            case 24: return counter_24;
            case 25: return counter_25;
            case 26: return counter_26;
            case 27: return counter_27;
            case 28: return counter_28;
            case 29: return counter_29;
            case 30: return counter_30;
            case 31: return counter_31;
            case 32: return counter_32;
            case 33: return counter_33;
            case 34: return counter_34;
            case 35: return counter_35;
            case 36: return counter_36;
            case 37: return counter_37;
            case 38: return counter_38;
        }
        throw new System.ArgumentOutOfRangeException("index", index, "The counters run from index 1 to 38");
    }

    public uint AddPair1(uint n)
    {
        unchecked
        {
            counter_3 += n;
            counter_4 += n;
        }
        return counter_4;
    }

    public void ClearPair1()
    {
        counter_4 = 0;
    }

    public uint AddCount(uint n)
    {
        unchecked
        {
            counter_5 += n;
            counter_6 += n;
        }
        return counter_6;
    }

    public void ClearPair2()
    {
        counter_6 = 0;
    }

    public uint AddPair3(uint n)
    {
        unchecked
        {
            counter_7 += n;
            counter_8 += n;
        }
        return counter_8;
    }

    public void ClearPair3()
    {
        counter_8 = 0;
    }

    public uint AddPair4(uint n)
    {
        unchecked
        {
            counter_9 += n;
            counter_10 += n;
        }
        return counter_10;
    }

    public void ClearPair4()
    {
        counter_10 = 0;
    }

    public uint AddPair5(uint n)
    {
        unchecked
        {
            counter_11 += n;
            counter_12 += n;
        }
        return counter_12;
    }

    public void ClearPair5()
    {
        counter_12 = 0;
    }

    public uint AddPair6(uint n)
    {
        unchecked
        {
            counter_13 += n;
            counter_14 += n;
        }
        return counter_14;
    }

    public void ClearPair6()
    {
        counter_14 = 0;
    }

    public uint AddPair7(uint n)
    {
        unchecked
        {
            counter_15 += n;
            counter_16 += n;
        }
        return counter_16;
    }

    public void ClearPair7()
    {
        counter_16 = 0;
    }

    public uint AddTotals(uint n)
    {
        unchecked
        {
            counter_17 += n;
            counter_18 += n;
        }
        return counter_18;
    }

    public void ClearPair8()
    {
        counter_18 = 0;
    }

    public uint AddPair9(uint n)
    {
        unchecked
        {
            counter_19 += n;
            counter_20 += n;
        }
        return counter_20;
    }

    public void ClearPair9()
    {
        counter_20 = 0;
    }

    public uint AddPair10(uint n)
    {
        unchecked
        {
            counter_21 += n;
            counter_22 += n;
        }
        return counter_22;
    }

    public void ClearPair10()
    {
        counter_22 = 0;
    }

    public uint AddPair11(uint n)
    {
        unchecked
        {
            counter_23 += n;
            counter_24 += n;
        }
        return counter_24;
    }

    public void ClearPair11()
    {
        counter_24 = 0;
    }

    public uint AddPair12(uint n)
    {
        unchecked
        {
            counter_25 += n;
            counter_26 += n;
        }
        return counter_26;
    }

    public void ClearPair12()
    {
        counter_26 = 0;
    }
}

// Code 35: seven numbers the tutorial reads.
public class LumNetMsg51 : MsgPackRecord
{
    public int class_code;
    public int value_1;
    public int value_2;
    public int value_3;
    public int value_4;
    public int value_5;
    public int value_6;
    public int value_7;
}
