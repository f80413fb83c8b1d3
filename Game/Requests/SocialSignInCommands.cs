// Linking the Facebook and Twitter accounts, and finding the friends on the social services who
// also play (their ids joined by one separator).

public abstract class TwitterUserParams : LumNetRequest { [LumNetRequired] public string twitter_user_id { get; set; } }

public abstract class FacebookUserParams : LumNetRequest { [LumNetRequired] public string facebook_user_id { get; set; } }

[LumNetApi("twitter_link")] public class TwitterLinkRequest : TwitterUserParams { }
[LumNetApi("facebook_link")] public class FacebookLinkRequest : FacebookUserParams { }
[LumNetApi("twitter_link_confirm")] public class TwitterLinkConfirmRequest : TwitterUserParams { }
[LumNetApi("facebook_link_confirm")] public class FacebookLinkConfirmRequest : FacebookUserParams { }
[LumNetApi("twitter_friend_search")] public class TwitterFriendSearchRequest : LumNetRequest { [LumNetRequired] public string twitter_friend_ids { get; set; } }
[LumNetApi("facebook_friend_search")] public class FacebookFriendSearchRequest : LumNetRequest { [LumNetRequired] public string facebook_friend_ids { get; set; } }

[LumNetApi("game_center_friend_search")]
public class GameCenterFriendSearchRequest : LumNetRequest
{
    [LumNetRequired] public string game_center_friend_ids { get; set; }
}
