using System.Globalization;

// Makes the empty record of a reply element's class code.
public static class LumNetMsgFactory
{
    // A new record of the class the code names; null, with an error in the log, for a code that
    // names none the client reads.
    public static IMsgPack Create(ServerClassCode code)
    {
        switch (code)
        {
            case ServerClassCode.PlayerLevel:
                return new LumNetMsg91();
            case ServerClassCode.TownTimedObjects:
                return new LumNetMsg63();
            case ServerClassCode.OtherPlayer:
                return new LumNetMsg39();
            case ServerClassCode.ServerTime:
                return new LumNetMsg86();
            case ServerClassCode.SocialFriends:
                return new LumNetMsg92();
        }
        RivizAdudiv.Debug.LogError("LumNetMsgFactory: no record class for class code " + ((int)code).ToString(CultureInfo.InvariantCulture));
        return null;
    }

    // The code of element 0 of a reply element. A number no code names passes through.
    public static ServerClassCode ParseCode(int value)
    {
        return (ServerClassCode)System.Enum.Parse(typeof(ServerClassCode), value.ToString(CultureInfo.InvariantCulture));
    }
}
