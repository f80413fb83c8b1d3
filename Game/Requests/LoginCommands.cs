// Commands that identify the player's device to the server. 0, 1, 2 and 4 go before a login
// and are signed without the seed of a reply.

// The Game Center player id (empty when signed out) and the installation's device id.
public abstract class IdentityParams : LumNetRequest { public string game_center_id { get; set; } public string device_id { get; set; } }

public abstract class LoginTextParams : LumNetRequest { [LumNetRequired] public string login_text { get; set; } }

public abstract class LinkCodeParams : LumNetRequest { [LumNetRequired] public string link_code { get; set; } }

[LumNetApi("text_pair_login")]
public class TextPairLoginRequest : LumNetRequest
{
    [LumNetRequired] public string login_text_1 { get; set; }
    [LumNetRequired] public string login_text_2 { get; set; }
    public string system_language { get; set; }
    public string device_generation { get; set; }
}

[LumNetApi("device_login")] public class DeviceLoginRequest : IdentityParams { public string system_language { get; set; } public string device_generation { get; set; } }
[LumNetApi("text_login")] public class TextLoginRequest : LoginTextParams { public string system_language { get; set; } public string device_generation { get; set; } }
[LumNetApi("account_check")] public class AccountCheckRequest : IdentityParams { }
[LumNetApi("startup_identity")] public class StartupIdentityRequest : IdentityParams { }
[LumNetApi("command5")] public class Command5Request : LoginTextParams { }
[LumNetApi("web_view_identity")] public class WebViewIdentityRequest : IdentityParams { }
[LumNetApi("command7")] public class Command7Request : LoginTextParams { }
[LumNetApi("first_choice_account")] public class FirstChoiceAccountRequest : IdentityParams { }
[LumNetApi("second_choice_account")] public class SecondChoiceAccountRequest : IdentityParams { }
[LumNetApi("link_code")] public class LinkCodeRequest : LinkCodeParams { }
