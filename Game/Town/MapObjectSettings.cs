using RivizAdudiv;

// Data assets and a marker the town's prefabs refer to; they hold nothing the code reads.
public class MapObjectSettingsA : ScriptableObject
{
}

public class MapObjectSettingsB : ScriptableObject
{
}

public class EmptyBehaviour75 : MonoBehaviour
{
}
