#include "arranque/teclado.h"

// Nothing to do: the trouble is the X port's alone.
void teclado::le_as_seguras() {}
