#include <allegro.h>

#include "Principal.h"
#include "sinais.h"

int main() {
    {
        Principal principal;
    }
    sinais::encerra_se_veio();
    return 0;
}
END_OF_MAIN()
