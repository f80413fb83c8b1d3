using System;

// How the player last signed in, to repeat the same login and to tell when it has run out.
public static class LoginRequest
{
    // 0 not signed in, 1 with the device login, 3 with the text login.
    public static int login_kind;
    // ToSeconds when the last login was sent (not when its reply came).
    public static ulong login_time;
    public static string stored_game_center_id;
    public static string stored_device_id;
    public static string stored_login_text;

    // A login lasts this many seconds.
    public const ulong SessionSeconds = 21600;

    public static bool IsSignedIn
    {
        get { return login_kind != 0; }
    }

    public static DeviceLoginRequest Send(string gameCenterId, string deviceId, Action<bool, LumNetResponse> callback)
    {
        login_kind = 1;
        login_time = (ulong)TimeUtil.ToSeconds();
        stored_game_center_id = gameCenterId;
        stored_device_id = deviceId;
        DeviceLoginRequest request = (DeviceLoginRequest)LumNetRequestTable.Create((int)LumNetCommand.DeviceLogin);
        request.game_center_id = gameCenterId;
        request.device_id = deviceId;
        request.system_language = SystemLanguageText();
        request.device_generation = DeviceGenerationText();
        request.Send(callback, 0);
        return request;
    }

    public static TextLoginRequest SendText(string loginText, Action<bool, LumNetResponse> callback)
    {
        login_kind = 3;
        login_time = (ulong)TimeUtil.ToSeconds();
        stored_login_text = loginText;
        TextLoginRequest request = (TextLoginRequest)LumNetRequestTable.Create((int)LumNetCommand.TextLogin);
        request.login_text = loginText;
        request.system_language = SystemLanguageText();
        request.device_generation = DeviceGenerationText();
        request.Send(callback, 0);
        return request;
    }

    // The last login again with its stored values; null, and nothing sent, before any login.
    public static LumNetRequest Resend(Action<bool, LumNetResponse> callback)
    {
        if (login_kind == 1)
            return Send(stored_game_center_id, stored_device_id, callback);
        if (login_kind == 3)
            return SendText(stored_login_text, callback);
        return null;
    }

    // A clock set back before the login counts as expired: the difference is unsigned.
    public static bool IsSessionExpired()
    {
        if (login_kind == 0)
            return false;
        return (ulong)TimeUtil.ToSeconds() - login_time >= SessionSeconds;
    }

    static string SystemLanguageText()
    {
        return RivizAdudiv.Application.systemLanguage.ToString();
    }

    static string DeviceGenerationText()
    {
        return RivizAdudiv.iPhone.generation.ToString();
    }
}
