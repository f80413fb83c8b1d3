// Data loading, tutorial and screen commands: most carry nothing but the common parameters,
// the server answers with the records they stand for.

[LumNetApi("one_shot_language")] public class OneShotLanguageRequest : LumNetRequest { public uint language { get; set; } }
[LumNetApi("sync_server_time")] public class SyncServerTimeRequest : LumNetRequest { }
[LumNetApi("data_load13")] public class DataLoad13Request : LumNetRequest { }
[LumNetApi("friend_screen_open")] public class FriendScreenOpenRequest : LumNetRequest { }
[LumNetApi("command15")] public class Command15Request : LumNetRequest { }
[LumNetApi("command16")] public class Command16Request : LumNetRequest { }
[LumNetApi("animated_menu")] public class AnimatedMenuRequest : LumNetRequest { }
[LumNetApi("text_entry")] public class TextEntryRequest : LumNetRequest { [LumNetRequired] public string text_value { get; set; } public string extra_text { get; set; } }
[LumNetApi("tutorial_step")] public class TutorialStepRequest : LumNetRequest { }
[LumNetApi("tutorial_data")] public class TutorialDataRequest : LumNetRequest { }
[LumNetApi("popup_action")] public class PopupActionRequest : LumNetRequest { }
[LumNetApi("data_load25")] public class DataLoad25Request : LumNetRequest { }
[LumNetApi("data_load32")] public class DataLoad32Request : LumNetRequest { }
[LumNetApi("data_load33")] public class DataLoad33Request : LumNetRequest { [LumNetRange(0, 1)] public uint mode_flag { get; set; } }
[LumNetApi("data_load34")] public class DataLoad34Request : LumNetRequest { }
[LumNetApi("data_load35")] public class DataLoad35Request : LumNetRequest { }
[LumNetApi("data_load36")] public class DataLoad36Request : LumNetRequest { }
[LumNetApi("data_load37")] public class DataLoad37Request : LumNetRequest { }
[LumNetApi("data_load38")] public class DataLoad38Request : LumNetRequest { }
