/*
 * Ends the process, a noted signal's exit code 3 outranking `status`.
 */
#include "arranque/saida.h"

#include <cstdlib>

#include "arranque/sinais.h"

namespace saida {

void vigia_a_tela() {}

void encerra(int status) {
    sinais::encerra_se_veio();
    std::exit(status);
}

}  // namespace saida
