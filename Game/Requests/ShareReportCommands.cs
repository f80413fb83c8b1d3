// Reports of finished shares, and the text the account-link screen shares.

public abstract class PlayerLevelParams : LumNetRequest { [LumNetRange(1, short.MaxValue)] public short player_level { get; set; } }

public abstract class ContentShareParams : LumNetRequest { public uint target_id { get; set; } public short target_number { get; set; } }

[LumNetApi("account_share_text")] public class AccountShareTextRequest : LumNetRequest { [LumNetRange(0, int.MaxValue)] public int language { get; set; } }
[LumNetApi("account_twitter_share")] public class AccountTwitterShareRequest : LumNetRequest { }
[LumNetApi("account_facebook_share")] public class AccountFacebookShareRequest : LumNetRequest { }
[LumNetApi("account_app_share")] public class AccountAppShareRequest : LumNetRequest { }
[LumNetApi("character_twitter_share")] public class CharacterTwitterShareRequest : PlayerLevelParams { }
[LumNetApi("character_facebook_share")] public class CharacterFacebookShareRequest : PlayerLevelParams { }
[LumNetApi("character_app_share")] public class CharacterAppShareRequest : PlayerLevelParams { }
[LumNetApi("content_twitter_share")] public class ContentTwitterShareRequest : ContentShareParams { }
[LumNetApi("content_facebook_share")] public class ContentFacebookShareRequest : ContentShareParams { }
[LumNetApi("content_app_share")] public class ContentAppShareRequest : ContentShareParams { }
