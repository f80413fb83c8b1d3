// Town placement reports: background requests sent after the town has changed itself.

// object_id: the master id of the object acted on.
public abstract class ObjectParams : LumNetRequest { public uint object_id { get; set; } }

// cell: the placed object's packed position, (area << 24) | (x << 12) | y.
public abstract class PlacedObjectParams : ObjectParams { public int cell { get; set; } }

// direction: the facing, 0 or 1.
public abstract class TownPlaceParams : PlacedObjectParams { public short direction { get; set; } public uint time { get; set; } }

public abstract class TownObjectParams : PlacedObjectParams { public uint time { get; set; } }

[LumNetApi("place_new_object", Background = true)]
public class PlaceNewObjectRequest : TownPlaceParams
{
    public override void OnBeforeSend()
    {
        if (UserData.Code20Data != null)
            UserData.Code20Data.AddPair5(1);
    }
}
[LumNetApi("place_new_paid_object", Background = true)] public class PlaceNewPaidObjectRequest : TownPlaceParams { }
[LumNetApi("place_object_at_cell", Background = true)] public class PlaceObjectAtCellRequest : TownPlaceParams { }

[LumNetApi("move_object", Background = true)]
public class MoveObjectRequest : ObjectParams
{
    public int from_cell { get; set; }
    public int to_cell { get; set; }
    public short direction { get; set; }
    public uint time { get; set; }

    public override void OnBeforeSend()
    {
        if (UserData.Code20Data != null)
            UserData.Code20Data.AddPair4(1);
    }
}

[LumNetApi("remove_object", Background = true)] public class RemoveObjectRequest : TownObjectParams { }
[LumNetApi("store_object", Background = true)] public class StoreObjectRequest : TownObjectParams { }
[LumNetApi("place_stored_object", Background = true)] public class PlaceStoredObjectRequest : TownPlaceParams { }
