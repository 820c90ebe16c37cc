/*
 * Builds one Principal, then ends through saida.
 */
#include <allegro.h>

#include "Principal.h"
#include "saida.h"

int main() {
    {
        // The inner block destroys it before encerra runs.
        Principal principal;
    }
    saida::encerra(0);
}
END_OF_MAIN()
