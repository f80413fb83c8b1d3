// Gacha draws, the shop's item list and commands no screen sends by itself.

[LumNetApi("command94")] public class Command94Request : LumNetRequest { }
[LumNetApi("command95")] public class Command95Request : LumNetRequest { }
[LumNetApi("draw_gacha")] public class DrawGachaRequest : LumNetRequest { public uint gacha_id { get; set; } }

[LumNetApi("draw_counted_gacha")]
public class DrawCountedGachaRequest : LumNetRequest
{
    public uint gacha_id { get; set; }
    [LumNetRange(0, 1)] public uint first_draw { get; set; }
}

[LumNetApi("fetch_shop_items")] public class FetchShopItemsRequest : LumNetRequest { }
[LumNetApi("command99")] public class Command99Request : LumNetRequest { }
[LumNetApi("command104")] public class Command104Request : LumNetRequest { }
