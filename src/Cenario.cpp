#include "Cenario.h"

#include <allegro.h>

#include "mundo/mundo.h"

Cenario::~Cenario() { destroy_bitmap(img); }

void Cenario::Desenha() { draw_sprite(buffer, img, x, y); }

void Cenario::Movimento() {
    if (RV % mundo::ciclo_mar < mundo::quadros_movendo) y = static_cast<std::int16_t>(y + v);
    // Checked right after the step, so the sea is never drawn at the limit.
    if (y >= mundo::limite_mar) y = mundo::inicio_mar;
    RV = static_cast<std::int16_t>(RV + 1);
    if (RV >= mundo::contagem_mar) RV = 0;
}
