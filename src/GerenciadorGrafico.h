#pragma once

// Starts the library, sets the colour depth, opens the window and installs
// the timer, keyboard and mouse handlers; at the end, empties the keyboard
// buffer. A start-up it cannot finish ends the process (saida::falha).
class GerenciadorGrafico {
public:
    GerenciadorGrafico() = default;
    ~GerenciadorGrafico() = default;
    GerenciadorGrafico(const GerenciadorGrafico&) = delete;
    GerenciadorGrafico& operator=(const GerenciadorGrafico&) = delete;

    void init();
    void deinit();
};
