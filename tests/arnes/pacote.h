#pragma once
// Checks of a built package: CPack's .deb of a build, and what lintian says of one.
#include <string>
#include <vector>

#include "processo.h"

namespace pacote {

// lintian on a .deb: all it said, and the lines that are an error, a
// warning or a hardening tag. Newer lintian (Debian 13) runs the AppStream
// validator, which warns that the id is not reverse-DNS (the project holds
// no domain): that one warning is left out, and the metainfo test holds the
// validator to it.
struct Lintian {
    std::string texto;
    std::vector<std::string> queixas;
};
Lintian lintian(const std::string& deb);

// A .deb from a build's package configuration, made by `cpack` into `pasta`
// under a private umask (the modes must not follow it): "" if CPack made
// none, with what it said. One at a time in each build (`construcao`):
// CPack first builds all of it there, and two builds in one tree break each
// other.
struct Empacotado {
    std::string deb;
    processo::Saida cpack;
};
Empacotado empacota(const std::string& cpack, const std::string& construcao, const std::string& configuracao,
                    const std::string& pasta);

}  // namespace pacote
