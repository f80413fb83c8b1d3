// The present page visit, push registration, the offer wall and the report of the last
// connection error.

public abstract class DeviceTokenParams : LumNetRequest
{
    [LumNetRange(0, int.MaxValue)] public int language { get; set; }
    [LumNetRange(0, 1)] public uint notify_enabled { get; set; }
    public string device_token { get; set; }
}

[LumNetApi("present_page_visit")] public class PresentPageVisitRequest : LumNetRequest { }
[LumNetApi("spare_command")] public class SpareCommandRequest : LumNetRequest { }
[LumNetApi("launch_link_code")] public class LaunchLinkCodeRequest : LinkCodeParams { }
[LumNetApi("device_token")] public class DeviceTokenRequest : DeviceTokenParams { }
[LumNetApi("device_token_settings")] public class DeviceTokenSettingsRequest : DeviceTokenParams { }
[LumNetApi("offer_wall")] public class OfferWallRequest : LumNetRequest { }

[LumNetApi("connection_error_report", Background = true)]
public class ConnectionErrorReportRequest : LumNetRequest
{
    [LumNetRequired] public string error_text { get; set; }
    public string device_uid { get; set; }
    public string device_model { get; set; }
}
