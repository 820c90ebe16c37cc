#pragma once
// Apart from the check, which must not name the library's BITMAP: on Windows
// the system's headers have one of their own.
#include "imagem_bmp.h"

struct BITMAP;

namespace bmp {

// The picture a clean check held, read by the library's BMP reader with
// load_bitmap's conversion to the current colour depth; null otherwise.
BITMAP* carrega(const Exame& exame);

}  // namespace bmp
