// How the request layer reacts to an error reply of a result (the request base class acts on
// it).
public enum ServerResultKind
{
    // Restart the queue, show the message, save the queue; a notice address closes the game.
    Maintenance = 0,
    // Restart the queue, show the message, back to the title scene.
    Title = 1,
    // Only the message.
    Message = 2,
    // Restart the queue, show the message, back to the fallback scene.
    Fallback = 3,
    // As Title, but the queue is saved first.
    SaveThenTitle = 4,
    // As Fallback; no result has it.
    Reserved = 5,
    // Every request hands such a reply to its callback.
    Handled = 6,
    // No message: the callback hears of the failure at once.
    Silent = 7,
}
