// What happens to a placed object over its life: construction, income, upgrade.

[LumNetApi("complete_construction", Background = true)] public class CompleteConstructionRequest : TownObjectParams { }
[LumNetApi("finish_construction_now", Background = true)] public class FinishConstructionNowRequest : TownObjectParams { }
[LumNetApi("collect_income", Background = true)] public class CollectIncomeRequest : TownObjectParams { }
[LumNetApi("finish_income_now", Background = true)] public class FinishIncomeNowRequest : TownObjectParams { }
[LumNetApi("upgrade_object", Background = true)] public class UpgradeObjectRequest : TownObjectParams { }
[LumNetApi("upgrade_object_paid", Background = true)] public class UpgradeObjectPaidRequest : TownObjectParams { }
