using System.Globalization;

// Makes the empty record of a reply element's class code.
public static class LumNetMsgFactory
{
    // A new record of the class the code names; null, with an error in the log, for a code that
    // names none the client reads.
    public static IMsgPack Create(ServerClassCode code)
    {
        IMsgPack record = CreateKnown(code);
        if (record == null)
            RivizAdudiv.Debug.LogError(NoRecordClassMessage(code));
        return record;
    }

    public static string NoRecordClassMessage(ServerClassCode code)
    {
        return "LumNetMsgFactory: no record class for class code " + ((int)code).ToString(CultureInfo.InvariantCulture);
    }

    // As Create, without the log line: a reply logs its unknown codes once.
    public static IMsgPack CreateKnown(ServerClassCode code)
    {
        switch (code)
        {
            case ServerClassCode.PlayerStatus:
                return new LumNetMsg73();
            case ServerClassCode.PlayerLevel:
                return new LumNetMsg91();
            case ServerClassCode.TownTimedObjects:
                return new LumNetMsg63();
            case ServerClassCode.TownFacilities:
                return new LumNetMsg69();
            case ServerClassCode.TownIncomeBuildings:
                return new LumNetMsg87();
            case ServerClassCode.TownPlainObjects:
                return new LumNetMsg80();
            case ServerClassCode.TownVariantObjects:
                return new LumNetMsg47();
            case ServerClassCode.Presents:
                return new LumNetMsg76();
            case ServerClassCode.OtherPlayer:
                return new LumNetMsg39();
            case ServerClassCode.ItemBytes:
                return new LumNetMsg33();
            case ServerClassCode.OneShotResult:
                return new LumNetMsg56();
            case ServerClassCode.TitleNumbers:
                return new LumNetMsg52();
            case ServerClassCode.ShopItems:
                return new LumNetMsg29();
            case ServerClassCode.NumberRows:
                return new LumNetMsg53();
            case ServerClassCode.TextAndNumbers:
                return new LumNetMsg50();
            case ServerClassCode.ServerTime:
                return new LumNetMsg86();
            case ServerClassCode.Quests:
                return new LumNetMsg82();
            case ServerClassCode.ActionCounters:
                return new LumNetMsg90();
            case ServerClassCode.ProductCounts:
                return new LumNetMsg67();
            case ServerClassCode.SocialFriends:
                return new LumNetMsg92();
            case ServerClassCode.FriendRequests:
                return new LumNetMsg74();
            case ServerClassCode.TextRowsA:
                return new LumNetMsg78();
            case ServerClassCode.FriendTaps:
                return new LumNetMsg40();
            case ServerClassCode.FriendListNote:
                return new LumNetMsg49();
            case ServerClassCode.ItemValues:
                return new LumNetMsg31();
            case ServerClassCode.GachaDrawn:
                return new LumNetMsg42();
            case ServerClassCode.GachaPlays:
                return new LumNetMsg44();
            case ServerClassCode.GachaResult:
                return new LumNetMsg46();
            case ServerClassCode.ShopLikeItems:
                return new LumNetMsg27();
            case ServerClassCode.AccountLinkText:
                return new LumNetMsg94();
            case ServerClassCode.SingleText:
                return new LumNetMsg65();
            case ServerClassCode.FriendList:
                return new LumNetMsg37();
            case ServerClassCode.TutorialState:
                return new LumNetMsg51();
            case ServerClassCode.TextRowsB:
                return new LumNetMsg71();
            case ServerClassCode.StartupValue:
                return new LumNetMsg55();
            case ServerClassCode.MenuValues:
                return new LumNetMsg95();
            case ServerClassCode.FriendActions:
                return new LumNetMsg35();
            case ServerClassCode.DailyRecords:
                return new LumNetMsg60();
            case ServerClassCode.MiniGameEntries:
                return new LumNetMsg58();
            case ServerClassCode.MiniGameResult:
                return new LumNetMsg62();
            case ServerClassCode.MiniGameRanking:
                return new LumNetMsg57();
        }
        return null;
    }

    // The code of element 0 of a reply element. A number no code names passes through.
    public static ServerClassCode ParseCode(int value)
    {
        return (ServerClassCode)value;
    }
}
