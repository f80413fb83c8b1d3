using System.Runtime.CompilerServices;

// The tests reach the forms that take what the player cannot be made to answer (a platform
// code, a failing download start).
[assembly: InternalsVisibleTo("Game.Tests")]
// The hosted tests' probes place tweens inside a run and read the update manager.
[assembly: InternalsVisibleTo("TestUI")]
