// The town character of kind 1: the second home character, a wanderer.
public class CharacterVariantD : CharacterObject
{
}
