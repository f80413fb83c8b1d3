// The town character of kind 0: the home character.
public class CharacterVariantB : CharacterObject
{
}
