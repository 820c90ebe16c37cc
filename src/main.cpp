/*
 * Builds one Principal, then ends through saida::encerra.
 */
#include <allegro.h>

#include "Principal.h"
#include "arranque/saida.h"

int main() {
    {
        // The inner braces destroy it before encerra runs.
        Principal principal;
    }
    saida::encerra(0);
}
END_OF_MAIN()
