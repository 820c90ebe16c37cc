/*
 * Both functions build one shell command from quoted arguments, run it through roda() and sort
 * what it leaves: a .deb in a folder, or lines of text.
 */
#include "pacote.h"

#include <filesystem>
#include <sstream>

namespace pacote {

using processo::aspas;
using processo::roda;

Empacotado empacota(const std::string& cpack, const std::string& construcao, const std::string& configuracao,
                    const std::string& pasta) {
    Empacotado d;
    d.cpack = roda("umask 077 && flock " + aspas(construcao + "/.empacotando") + " " + aspas(cpack) +
                   " -G DEB --config " + aspas(configuracao) + " -B " + aspas(pasta));
    // CPack's status is not looked at here: a failed run leaves `deb` empty, and a missing `pasta`
    // makes the iterator throw.
    for (const auto& e : std::filesystem::directory_iterator(pasta))
        if (e.path().extension() == ".deb") d.deb = e.path();
    return d;
}

Lintian lintian(const std::string& deb) {
    Lintian l{roda("lintian --display-info " + aspas(deb)).texto, {}};
    std::istringstream linhas(l.texto);
    for (std::string linha; std::getline(linhas, linha);) {
        if (linha == "W: jogo: appstream-metadata-validation-failed Problems reported by \"appstreamcli validate-tree\".")
            continue;
        // rfind at 0 tests the line's start; hardening tags count at any severity, so an "I: "
        // line with one is kept too.
        if (linha.rfind("E: ", 0) == 0 || linha.rfind("W: ", 0) == 0 || linha.find("hardening-") != std::string::npos)
            l.queixas.push_back(linha);
    }
    return l;
}

}  // namespace pacote
