using System.Globalization;

// The client's table of the 219 results the game server sends: each position's server number,
// log description, text key of the user's message and kind of reaction. Built on first use,
// never changed.
public static class ServerResultText
{
    public const int Count = 219;

    // The message the request layer also shows when it cannot reach the server.
    public const string ConnectionFailureKey = "net_result_key_00001";
    const string CommonErrorKey = "net_result_key_00000";

    // Around the server's number in every message whose kind is not Message.
    const string NumberOpen = " (";
    const string NumberFormat = "D";
    const string NumberClose = ")";

    // Entry 0's number is the error mask: every number here holds its bits, success holds none.
    static readonly uint[] ServerCodeBlock = {
        0x00010000, 0x00010001, 0x00010002, 0x00010003, 0x00010004, 0x00010005, 0x00010006, 0x00010007,
        0x00010008, 0x00010009, 0x0001000a, 0x0001000b, 0x0001000c, 0x0001000d, 0x0001000e, 0x0001000f,
        0x00010010, 0x00010011, 0x00010012, 0x00010013, 0x00010014, 0x00010015, 0x00010016, 0x00010017,
        0x00010018, 0x00010019, 0x0001001a, 0x0001001b, 0x0001001c, 0x0001001d, 0x0001001e, 0x0001001f,
        0x00010020, 0x00010021, 0x00010022, 0x00010023, 0x00010024, 0x00010025, 0x00010026, 0x00010027,
        0x00010028, 0x00010029, 0x0001002a, 0x0001002b, 0x0001002c, 0x0001002d, 0x0001002e, 0x0001002f,
        0x00010030, 0x00010031, 0x00010032, 0x00010033, 0x00010034, 0x00010035, 0x00010036, 0x00010037,
        0x00010038, 0x00010039, 0x0001003a, 0x0001003b, 0x0001003c, 0x0001003d, 0x0001003e, 0x0001003f,
        0x00010040, 0x00010041, 0x00010042, 0x00010043, 0x00010044, 0x00010045, 0x00010046, 0x00010047,
        0x00010048, 0x00010049, 0x0001004a, 0x0001004b, 0x0001004c, 0x0001004d, 0x0001004e, 0x0001004f,
        0x00010050, 0x00010051, 0x00010052, 0x00010053, 0x00010054, 0x00010055, 0x00010056, 0x00010057,
        0x00010058, 0x00010059, 0x0001005a, 0x0001005b, 0x0001005c, 0x0001005d, 0x0001005e, 0x0001005f,
        0x00010060, 0x00010061, 0x00010062, 0x00010063, 0x00010064, 0x00010065, 0x00010066, 0x00010067,
        0x00010068, 0x00010069, 0x0001006a, 0x0001006b, 0x0001006c, 0x0001006d, 0x0001006e, 0x0001006f,
        0x00010070, 0x00010071, 0x00010072, 0x00010073, 0x00010074, 0x00010075, 0x00010076, 0x00010077,
        0x00010078, 0x00010079, 0x0001007a, 0x0001007b, 0x0001007c, 0x0001007d, 0x0001007e, 0x0001007f,
        0x00010080, 0x00010081, 0x00010082, 0x00010083, 0x00010084, 0x00010085, 0x00010086, 0x00010087,
        0x00010088, 0x00010089, 0x0001008a, 0x0001008b, 0x0001008c, 0x0001008d, 0x0001008e, 0x0001008f,
        0x00010090, 0x00010091, 0x00010092, 0x00010093, 0x00010094, 0x00010095, 0x00010096, 0x00010097,
        0x00010098, 0x00010099, 0x0001009a, 0x0001009b, 0x0001009c, 0x0001009d, 0x0001009e, 0x0001009f,
        0x000100a0, 0x000100a1, 0x000100a2, 0x000100a3, 0x000100a4, 0x000100a5, 0x000100a6, 0x000100a7,
        0x000100a8, 0x000100a9, 0x000100aa, 0x000100ab, 0x000100ac, 0x000100ad, 0x000100ae, 0x000100af,
        0x000100b0, 0x000100b1, 0x000100b2, 0x000100b3, 0x000100b4, 0x000100b5, 0x000100b6, 0x000100b7,
        0x000100b8, 0x000100b9, 0x000100ba, 0x000100bb, 0x000100bc, 0x000100bd, 0x000100be, 0x000100bf,
        0x000100c0, 0x000100c1, 0x000100c2, 0x000100c3, 0x000100c4, 0x000100c5, 0x000100c6, 0x000100c7,
        0x000100c8, 0x000100c9, 0x000100ca, 0x000100cb, 0x000100cc, 0x000100cd, 0x000100ce, 0x000100cf,
        0x000100d0, 0x000100d1, 0x000100d2, 0x000100d3, 0x000100d4, 0x000100d5, 0x000100d6, 0x000100d7,
        0x000100d8, 0x000100d9, 0x000100da,
    };

    static readonly string[] DescriptionBlock = {
        "The error flag: every error number holds its bits",
        "Could not connect to the game server",
        "The game server did not answer in time",
        "An unknown result number",
        "The request could not be read",
        "The request's signature does not match",
        "The request was already processed",
        "The session has expired",
        "A parameter is out of range",
        "No such user",
        "The data on the device is outdated",
        "The data on the device is outdated",
        "The server is busy",
        "The server is under maintenance",
        "The application version is no longer supported",
        "The account is suspended",
        "The account was deleted",
        "The account was transferred to another device",
        "The account is in use on another device",
        "The account signed in elsewhere",
        "The request's user is not the signed-in user",
        "A new sign-in is required",
        "Not enough of the first amount",
        "Not enough of the second amount",
        "Not enough of the third amount",
        "The text holds a word that is not allowed",
        "The player's level is too low",
        "The experience total is invalid",
        "The name is too long",
        "The tutorial is not finished",
        "The cell is occupied",
        "The cell is outside the map",
        "No placed object at that cell",
        "No more objects of this kind can be placed",
        "The object is not the player's",
        "The object is locked",
        "The area is not open yet",
        "The facing is invalid",
        "The object cannot be moved",
        "Nothing of that kind in storage",
        "The storage is full",
        "No construction is running",
        "The construction is not finished",
        "The construction is already finished",
        "The income is not ready",
        "The income was already collected",
        "The building has no income cycle",
        "No such product",
        "A product is being made",
        "The product is not ready",
        "The product has spoiled",
        "The product was already collected",
        "The boost cannot be used",
        "The object is at its highest level",
        "The object cannot be upgraded",
        "An upgrade is running",
        "No such variant",
        "The variant is not the player's",
        "The object already has that variant",
        "The facility cannot make that product",
        "No such present",
        "The present has expired",
        "The present was already received",
        "The present box is full",
        "No such present page",
        "No such quest",
        "The quest has not started",
        "The quest was already cleared",
        "The quest's condition is not met",
        "The quest's reward was already taken",
        "The quest has ended",
        "No such timed entry",
        "The timed entry is running",
        "The timed entry is not finished",
        "No such tap bonus",
        "The tap bonus is used up",
        "The tap bonus is not ready",
        "Today's limit is reached",
        "The login bonus was already taken",
        "No login bonus today",
        "No such item",
        "The item is sold out",
        "The item is not on sale",
        "The price has changed",
        "The purchase limit is reached",
        "The purchase receipt is invalid",
        "The purchase receipt was already used",
        "No such exchange",
        "The exchange rate has changed",
        "The exchange limit is reached",
        "No such gacha",
        "The gacha is closed",
        "The first draw was already used",
        "The draw limit is reached",
        "The gacha has nothing left to draw",
        "The gacha's price has changed",
        "No such friend",
        "The player is already on the friend list",
        "The friend list is full",
        "The other player's friend list is full",
        "A friend request is already pending",
        "No such friend request",
        "A friend request to oneself",
        "The friend request was not accepted",
        "The friend tap was already used today",
        "The friend tap limit is reached",
        "No such item in the friend's shop",
        "The friend's shop item is sold out",
        "No player matches the search",
        "The search text is too short",
        "No such friend page",
        "The player takes no friend requests",
        "The friend action limit is reached",
        "The friend's town cannot be visited",
        "No such mini game",
        "The mini game is closed",
        "The mini-game level is locked",
        "The mini-game play limit is reached",
        "The mini-game score is invalid",
        "No mini game is being played",
        "No such mini-game entry",
        "The mini-game entry's price has changed",
        "No such ranking",
        "The ranking is closed",
        "The player is not in the ranking",
        "The share was already reported",
        "Sharing is not available",
        "The share limit is reached",
        "The link code is invalid",
        "The link code has expired",
        "The link code was already used",
        "The link code is the player's own",
        "The transfer password is wrong",
        "The transfer password is too short",
        "Transfers are locked after too many tries",
        "A server behind the game server did not answer",
        "A server behind the game server is unavailable",
        "A server behind the game server did not answer",
        "A server behind the game server is unavailable",
        "A server behind the game server is unavailable",
        "A server behind the game server did not answer",
        "A server behind the game server is unavailable",
        "A server behind the game server did not answer",
        "A server behind the game server is unavailable",
        "A server behind the game server is unavailable",
        "A server behind the game server is unavailable",
        "The server did not take the report",
        "The tutorial step is invalid",
        "The tutorial is already finished",
        "The notification setting is invalid",
        "The device is not registered",
        "The device id is invalid",
        "The device is already registered",
        "Too many devices on the account",
        "The language is invalid",
        "No such screen",
        "The screen state is invalid",
        "The server did not take the report",
        "The server did not take the report",
        "The server did not take the report",
        "The server did not take the report",
        "The server did not take the report",
        "No Twitter account is linked",
        "No Facebook account is linked",
        "No Game Center account is linked",
        "The players are already friends",
        "Too many friend requests sent",
        "The other player has too many friend requests",
        "The other player's town is not open yet",
        "The other player no longer plays",
        "The social service's token is invalid",
        "The social service's token has expired",
        "The social service's id is invalid",
        "The social service is down",
        "No friends on the social service",
        "Too many friends on the social service",
        "The social account is linked too often",
        "The social account is linked to another player",
        "The social account cannot be linked",
        "The social account is already linked to this player",
        "The social account cannot be unlinked",
        "The server did not take the report",
        "The NG word list on the device is outdated",
        "No such notice",
        "The event has ended",
        "The event has not started",
        "The event's reward was already taken",
        "No such campaign",
        "The campaign was already used",
        "The campaign code is invalid",
        "The serial code has expired",
        "The invitation code is invalid",
        "The invitation code is the player's own",
        "The invitation code was already used",
        "The invitation limit is reached",
        "The profile text is too long",
        "No such profile",
        "The profile is hidden",
        "The save data is too large",
        "The save data is outdated",
        "The data changed on another device",
        "No data to load",
        "No such counter",
        "The counter is at its maximum",
        "The server did not take the report",
        "No such download",
        "The downloaded data is outdated",
        "No such asset bundle",
        "The asset bundle's version does not match",
        "The downloaded data is outdated",
        "The saved request's form is outdated",
        "The command is disabled",
        "No such command",
        "Too many requests",
        "The request is too large",
        "The reply would be too large",
        "The database failed",
        "The server failed",
        "Reserved",
    };

    // Positions that share a key; the rest show the common error message.
    static readonly int[] ConnectionFailurePositions = { 1, 2, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 145, 177, 178, 179, 181 };
    static readonly int[] SharedKey2Positions = { 0, 3, 4, 5, 8, 9, 12, 128, 129, 130, 131, 160, 180 };
    static readonly int[] SharedKey3Positions = { 7, 14, 15, 16, 17, 18, 19, 20, 21 };
    static readonly int[] SharedKey4Positions = { 33, 40, 176 };
    static readonly int[] SharedKey5Positions = { 132, 133, 134 };
    static readonly int[] SharedKey6Positions = { 10, 11 };
    // Positions with a key of their own, and their keys.
    static readonly int[] OwnKeyPositions = { 6, 13, 25, 30, 36, 77, 165, 166, 167, 168, 169 };
    static readonly string[] OwnKeys = {
        "net_result_key_00007", "net_result_key_00008", "net_result_key_00009", "net_result_key_00010",
        "net_result_key_00011", "net_result_key_00012", "net_result_key_00013", "net_result_key_00014",
        "net_result_key_00015", "net_result_key_00016", "net_result_key_00017",
    };

    // Positions of each kind but Fallback, which all others have.
    static readonly int[] MessagePositions = {
        1, 2, 30, 33, 36, 40, 43, 46, 49, 113, 132, 133, 153, 165, 166, 167, 168, 169, 173, 176, 177, 178, 179, 189 };
    static readonly int[] SaveThenTitlePositions = { 15, 16, 17, 18, 19, 20, 21 };
    static readonly int[] SilentPositions = { 146, 157, 158, 159, 160, 161, 181, 204 };

    static readonly uint[] serverCodes;
    static readonly string[] descriptions;
    static readonly string[] textKeys;
    static readonly ServerResultKind[] kinds;

    static ServerResultText()
    {
        serverCodes = (uint[])ServerCodeBlock.Clone();
        descriptions = (string[])DescriptionBlock.Clone();

        textKeys = new string[Count];
        for (int i = 0; i < Count; i++)
            textKeys[i] = CommonErrorKey;
        SetKey(ConnectionFailurePositions, ConnectionFailureKey);
        SetKey(SharedKey2Positions, "net_result_key_00002");
        SetKey(SharedKey3Positions, "net_result_key_00003");
        SetKey(SharedKey4Positions, "net_result_key_00004");
        SetKey(SharedKey5Positions, "net_result_key_00005");
        SetKey(SharedKey6Positions, "net_result_key_00006");
        for (int i = 0; i < OwnKeyPositions.Length; i++)
            textKeys[OwnKeyPositions[i]] = OwnKeys[i];

        kinds = new ServerResultKind[Count];
        for (int i = 0; i < Count; i++)
            kinds[i] = ServerResultKind.Fallback;
        kinds[(int)ServerResultCode.AlreadyProcessed] = ServerResultKind.Handled;
        kinds[(int)ServerResultCode.Maintenance] = ServerResultKind.Maintenance;
        kinds[(int)ServerResultCode.ClientOutdated] = ServerResultKind.Title;
        SetKind(MessagePositions, ServerResultKind.Message);
        SetKind(SaveThenTitlePositions, ServerResultKind.SaveThenTitle);
        SetKind(SilentPositions, ServerResultKind.Silent);
    }

    static void SetKey(int[] positions, string key)
    {
        foreach (int position in positions)
            textKeys[position] = key;
    }

    static void SetKind(int[] positions, ServerResultKind kind)
    {
        foreach (int position in positions)
            kinds[position] = kind;
    }

    // The first position that holds the number; Unknown when none does.
    public static ServerResultCode ToResultCode(uint number)
    {
        for (int i = 0; i < serverCodes.Length; i++)
        {
            if (serverCodes[i] == number)
                return (ServerResultCode)i;
        }
        return ServerResultCode.Unknown;
    }

    public static uint GetServerCode(ServerResultCode code)
    {
        return serverCodes[(int)code];
    }

    public static string GetDescription(ServerResultCode code)
    {
        return descriptions[(int)code];
    }

    public static string GetTextKey(ServerResultCode code)
    {
        return textKeys[(int)code];
    }

    public static ServerResultKind GetKind(ServerResultCode code)
    {
        return kinds[(int)code];
    }

    // The user's message: the text of the code's key, then, unless the kind is Message, the
    // server's number.
    public static string GetMessage(ServerResultCode code)
    {
        string text = TextTable.Instance.Get(GetTextKey(code));
        if (GetKind(code) == ServerResultKind.Message)
            return text;
        return text + NumberOpen + GetServerCode(code).ToString(NumberFormat, CultureInfo.InvariantCulture) + NumberClose;
    }
}
