// Facility production and object variant reports.

public abstract class ProductionParams : PlacedObjectParams
{
    public uint product_id { get; set; }
    [LumNetRange(0, 1)] public uint use_boost { get; set; }
    public uint time { get; set; }
}

public abstract class ProductParams : PlacedObjectParams { public uint product_id { get; set; } public uint time { get; set; } }

public abstract class VariantParams : ObjectParams { public uint variant_id { get; set; } public uint prev_variant_id { get; set; } public uint time { get; set; } }

[LumNetApi("start_production", Background = true)] public class StartProductionRequest : ProductionParams { }
[LumNetApi("start_production_unpaid", Background = true)] public class StartProductionUnpaidRequest : ProductionParams { }

[LumNetApi("collect_product", Background = true)]
public class CollectProductRequest : ProductParams
{
    // Counted, and the product's collections recorded, before the reply comes. The time goes
    // into the int32 last value as its bit pattern.
    public override void OnBeforeSend()
    {
        if (UserData.Code20Data != null)
            UserData.Code20Data.AddPair1(1);
        if (UserData.Code21Data != null)
            UserData.Code21Data.Record(product_id, unchecked((int)time));
    }
}

[LumNetApi("finish_production_now", Background = true)] public class FinishProductionNowRequest : ProductParams { }

[LumNetApi("discard_spoiled_product", Background = true)]
public class DiscardSpoiledProductRequest : ProductParams
{
    public override void OnBeforeSend()
    {
        if (UserData.Code20Data != null)
            UserData.Code20Data.AddPair3(1);
    }
}

[LumNetApi("object_product", Background = true)] public class ObjectProductRequest : ProductParams { }
[LumNetApi("buy_variant", Background = true)] public class BuyVariantRequest : VariantParams { }
[LumNetApi("buy_paid_variant", Background = true)] public class BuyPaidVariantRequest : VariantParams { }
[LumNetApi("switch_variant", Background = true)] public class SwitchVariantRequest : VariantParams { }
