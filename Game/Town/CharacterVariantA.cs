// The town character of kind 2: a visitor that tours the town and leaves.
public class CharacterVariantA : CharacterObject
{
}
