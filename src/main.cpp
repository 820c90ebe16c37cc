#include <allegro.h>

#include "GerenciadorGrafico.h"
#include "Principal.h"

int main() {
    {
        Principal principal;
    }
    GerenciadorGrafico::encerra_pelo_sinal();
    return 0;
}
END_OF_MAIN()
