// One part each of another player's data, fetched in turn before that player's town is shown.

[LumNetApi("fetch_player_profile")] public class FetchPlayerProfileRequest : TargetUserParams { }
[LumNetApi("fetch_player_data84")] public class FetchPlayerData84Request : TargetUserParams { }
[LumNetApi("fetch_player_data85")] public class FetchPlayerData85Request : TargetUserParams { }
[LumNetApi("fetch_player_data86")] public class FetchPlayerData86Request : TargetUserParams { }
[LumNetApi("fetch_player_data87")] public class FetchPlayerData87Request : TargetUserParams { }
[LumNetApi("fetch_player_data88")] public class FetchPlayerData88Request : TargetUserParams { }
[LumNetApi("fetch_player_data89")] public class FetchPlayerData89Request : TargetUserParams { }
[LumNetApi("command90")] public class Command90Request : LumNetRequest { }
