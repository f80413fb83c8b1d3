// What happens to a placed object over its life: construction, income, upgrade.

[LumNetApi("complete_construction", Background = true)] public class CompleteConstructionRequest : TownObjectParams { }
[LumNetApi("finish_construction_now", Background = true)] public class FinishConstructionNowRequest : TownObjectParams { }

[LumNetApi("collect_income", Background = true)]
public class CollectIncomeRequest : TownObjectParams
{
    // One more collection, and the object's reward points from its master row.
    public override void OnBeforeSend()
    {
        LumNetMsg90 counters = UserData.Code20Data;
        if (counters == null)
            return;
        counters.AddPair6(1);
        Lum.Net.MasterTable325 rewards = LoadedTable<Lum.Net.MasterTable325>();
        Lum.Net.MasterTable326 row = rewards == null ? null : FindRow<Lum.Net.MasterTable326>(rewards.FindById, object_id);
        if (row != null)
            counters.AddPair7(unchecked((uint)row.reward_points));
    }
}

[LumNetApi("finish_income_now", Background = true)] public class FinishIncomeNowRequest : TownObjectParams { }
[LumNetApi("upgrade_object", Background = true)] public class UpgradeObjectRequest : TownObjectParams { }
[LumNetApi("upgrade_object_paid", Background = true)] public class UpgradeObjectPaidRequest : TownObjectParams { }
