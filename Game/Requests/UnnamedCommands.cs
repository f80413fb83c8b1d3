// Commands that no screen sends; 100 and 105 carry an object id.

[LumNetApi("command100")] public class Command100Request : ObjectParams { }
[LumNetApi("command101")] public class Command101Request : LumNetRequest { }
[LumNetApi("command102")] public class Command102Request : LumNetRequest { }
[LumNetApi("command103")] public class Command103Request : LumNetRequest { }
[LumNetApi("command105")] public class Command105Request : ObjectParams { }
[LumNetApi("command106")] public class Command106Request : LumNetRequest { }
[LumNetApi("command107")] public class Command107Request : LumNetRequest { }
