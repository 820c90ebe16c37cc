#pragma once
// The keys already held when the library's keyboard comes. On X the library
// learns of a key only from its press, and drops a press that comes before
// its keyboard is installed, so a key pressed as the window showed, and
// held, would go unseen until the server sent its press again.
namespace teclado {

// Right after install_keyboard: the keys held now on the game's window read
// as held, until they are let go.
void le_as_seguras();

}  // namespace teclado
