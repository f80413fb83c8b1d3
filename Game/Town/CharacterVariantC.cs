// The town character of kind 3: the hourly visitor.
public class CharacterVariantC : CharacterObject
{
}
