// Quest rewards, the present box and commands without parameters of their own.

// A present and the master id of the object it holds.
public abstract class PresentItemParams : LumNetRequest { public int present_id { get; set; } public uint item_id { get; set; } }

[LumNetApi("command61")] public class Command61Request : LumNetRequest { }
[LumNetApi("command62")] public class Command62Request : LumNetRequest { }
[LumNetApi("command63")] public class Command63Request : LumNetRequest { }

[LumNetApi("claim_quest_reward", Background = true)]
public class ClaimQuestRewardRequest : LumNetRequest
{
    public uint quest_id { get; set; }
    public uint time { get; set; }
}

[LumNetApi("command65")] public class Command65Request : LumNetRequest { }
[LumNetApi("command66")] public class Command66Request : LumNetRequest { }
[LumNetApi("fetch_presents")] public class FetchPresentsRequest : LumNetRequest { }
[LumNetApi("receive_present")] public class ReceivePresentRequest : LumNetRequest { public int present_id { get; set; } public uint time { get; set; } }

[LumNetApi("place_present_object")]
public class PlacePresentObjectRequest : PresentItemParams
{
    public int cell { get; set; }
    public short direction { get; set; }
    public uint time { get; set; }
}

[LumNetApi("apply_present_variant")]
public class ApplyPresentVariantRequest : PresentItemParams
{
    public uint variant_id { get; set; }
    public uint prev_variant_id { get; set; }
    public uint time { get; set; }
}
