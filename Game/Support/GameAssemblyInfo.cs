using System.Runtime.CompilerServices;

// The tests reach the forms the public operations are made of (folder layouts by system
// version, the stored values), which the player gives no way to vary.
[assembly: InternalsVisibleTo("Game.Tests")]
