#pragma once

#include <cstdint>

struct BITMAP;

// The sea behind the figures: scrolls down one pixel in some frames of a
// counted cycle and jumps back a period, where the image repeats itself
// (both in mundo/mundo.h).
class Cenario {
public:
    Cenario() = default;
    ~Cenario();
    Cenario(const Cenario&) = delete;
    Cenario& operator=(const Cenario&) = delete;

    void setbuffer(BITMAP* b) { buffer = b; }
    void setimg(BITMAP* b) { img = b; }  // takes ownership
    void setx(std::int16_t valor) { x = valor; }
    void sety(std::int16_t valor) { y = valor; }
    void setv(std::int16_t valor) { v = valor; }
    void setRV(std::int16_t valor) { RV = valor; }

    void Desenha();
    void Movimento();

private:
    BITMAP* buffer = nullptr;
    BITMAP* img = nullptr;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t v = 0;
    std::int16_t RV = 0;  // frame counter, 0 to mundo::contagem_mar - 1
};
