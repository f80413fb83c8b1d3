// The mini game's status, entries, plays, ranking and claims.

public abstract class MiniGameParams : LumNetRequest { public uint minigame_id { get; set; } }

public abstract class ObjectCarryParams : ObjectParams { public uint carry_value { get; set; } }

public abstract class ObjectCarryEntryParams : ObjectCarryParams { public uint entry_value { get; set; } }

[LumNetApi("mini_game_status")] public class MiniGameStatusRequest : LumNetRequest { }
[LumNetApi("mini_game_entry_list")] public class MiniGameEntryListRequest : MiniGameParams { }
[LumNetApi("mini_game_play")] public class MiniGamePlayRequest : MiniGameParams { }

[LumNetApi("mini_game_score")]
public class MiniGameScoreRequest : MiniGameParams
{
    public uint entry_count { get; set; }
    public uint level_index { get; set; }
    public uint bonus_value { get; set; }
}

[LumNetApi("mini_game_start", Background = true)] public class MiniGameStartRequest : ObjectCarryEntryParams { }
[LumNetApi("mini_game_paid_start", Background = true)] public class MiniGamePaidStartRequest : ObjectCarryEntryParams { }
[LumNetApi("mini_game_claim", Background = true)] public class MiniGameClaimRequest : ObjectCarryParams { }
