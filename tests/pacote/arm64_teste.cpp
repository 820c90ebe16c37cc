// The arm64 package, from the cross build: named and built for arm64, the
// same files and modes as the build machine's package, clean for lintian,
// hardened, and loadable on a kernel with 64 KiB pages. The arm64 game
// itself is tested by the cross build's own tests, under the emulator.
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "pacote.h"
#include "pasta_da_suite.h"
#include "processo.h"

namespace {

namespace fs = std::filesystem;

using processo::aspas;
using processo::roda;
using processo::Saida;

// The package scripts/arm64 made.
std::string deb() { return std::string(ARM64_DIR) + "/jogo_" + JOGO_VERSAO + "_arm64.deb"; }

// Unpacked.
class PacoteArm64 : public PastaDaSuite<PacoteArm64> {
public:
    static std::string enche(const std::string& aberto) {
        const Saida x = roda("dpkg-deb -x " + aspas(deb()) + " " + aspas(aberto));
        return x.status != 0 ? "the package could not be unpacked: " + x.texto : "";
    }

protected:
    static std::string programa() { return pasta() + "/usr/lib/games/jogo/jogo"; }
};

TEST_F(PacoteArm64, IsNamedForArm64AndDependsOnTheArm64RuntimeLibraries) {
    const Saida arq = roda("dpkg-deb -f " + aspas(deb()) + " Architecture");
    EXPECT_EQ(arq.texto, "arm64\n");
    // dpkg-shlibdeps found each in the arm64 libraries' own package data.
    const Saida depende = roda("dpkg-deb -f " + aspas(deb()) + " Depends");
    // The library's package is liballegro4.4, or liballegro4.4t64 on Debian 13.
    EXPECT_NE(depende.texto.find("liballegro4.4"), std::string::npos) << depende.texto;
    for (const char* d : {"libc6 (>= ", "libstdc++6 (>= ", "libgcc-s1 (>= "})
        EXPECT_NE(depende.texto.find(d), std::string::npos) << d << " missing from " << depende.texto;
    EXPECT_EQ(depende.texto.find("-dev"), std::string::npos) << depende.texto;
    for (const char* a : {":amd64", ":arm64", ":any"}) EXPECT_EQ(depende.texto.find(a), std::string::npos) << depende.texto;
}

// Names and modes, line by line: a player on a Pi gets what a player on a
// PC gets, but the program.
TEST(EmpacotaArm64, HoldsTheSameFilesWithTheSameModesAsTheBuildMachinesPackage) {
    const auto lista = [](const std::string& d) {
        const Saida s = roda("dpkg-deb -c " + aspas(d) + " | awk '{ print $1, $NF }'");
        EXPECT_EQ(s.status, 0) << s.texto;
        return s.texto;
    };
    processo::Pasta pasta;
    const pacote::Empacotado nativo =
        pacote::empacota(CPACK_BIN, BUILD_DIR, std::string(BUILD_DIR) + "/CPackConfig.cmake", pasta.caminho());
    ASSERT_FALSE(nativo.deb.empty()) << nativo.cpack.texto;
    const std::string arm64 = lista(deb());
    EXPECT_NE(arm64.find("-rwxr-xr-x ./usr/lib/games/jogo/jogo\n"), std::string::npos) << arm64;
    EXPECT_EQ(arm64, lista(nativo.deb));
}

TEST_F(PacoteArm64, LintianFindsNoErrorNoWarningAndNoHardeningTag) {
    const pacote::Lintian l = pacote::lintian(deb());
    for (const auto& q : l.queixas) ADD_FAILURE() << q;
    EXPECT_NE(l.texto.find("jogo"), std::string::npos) << "lintian said nothing of the package: " << l.texto;
}

TEST_F(PacoteArm64, TheProgramIsAnArm64PieHardenedAsDebianBuildsAre) {
    const Saida f = roda("file -b " + aspas(programa()));
    EXPECT_NE(f.texto.find("ELF 64-bit LSB pie executable, ARM aarch64"), std::string::npos) << f.texto;
    const Saida h = roda("hardening-check " + aspas(programa()) + " 2>/dev/null");
    for (const char* c : {"Position Independent Executable: yes", "Stack protected: yes",
                          "Fortify Source functions: yes", "Read-only relocations: yes", "Immediate binding: yes"})
        EXPECT_NE(h.texto.find(c), std::string::npos) << c << "\n" << h.texto;
}

// The Raspberry Pi 5's kernel has 16 KiB pages, some arm64 kernels 64 KiB:
// segments aligned to less do not load there.
TEST_F(PacoteArm64, EveryLoadSegmentIsAlignedTo64KiB) {
    const Saida r = roda("LC_ALL=C readelf -lW " + aspas(programa()));
    ASSERT_EQ(r.status, 0) << r.texto;
    std::istringstream linhas(r.texto);
    int carregados = 0;
    for (std::string l; std::getline(linhas, l);) {
        std::istringstream campos(l);
        std::string tipo, alinhamento;
        campos >> tipo;
        if (tipo != "LOAD") continue;
        for (std::string c; campos >> c;) alinhamento = c;
        EXPECT_EQ(alinhamento, "0x10000") << l;
        ++carregados;
    }
    EXPECT_GE(carregados, 2) << r.texto;
}

// These pack the build machine's build too. Packed under the other's name,
// each build fails to pack, saying why.
TEST(EmpacotaArm64, ABuildIsNeverPackedUnderAnotherArchitecturesName) {
    const struct {
        std::string construcao, nome, maquina;
    } casos[] = {{ARM64_DIR, "amd64", "b700"}, {BUILD_DIR, "arm64", "3e00"}};
    for (const auto& c : casos) {
        processo::Pasta saida;
        const std::string configuracao = saida.caminho() + "/CPackConfig.cmake";
        const Saida copia = roda("cp " + aspas(c.construcao + "/CPackConfig.cmake") + " " + aspas(configuracao) +
                                 " && echo 'set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE " + c.nome + ")' >> " +
                                 aspas(configuracao));
        ASSERT_EQ(copia.status, 0) << copia.texto;
        const pacote::Empacotado f = pacote::empacota(CPACK_BIN, c.construcao, configuracao, saida.caminho());
        EXPECT_NE(f.cpack.status, 0) << c.construcao << " packed as " << c.nome << ":\n" << f.cpack.texto;
        EXPECT_EQ(f.deb, "") << c.construcao;
        EXPECT_NE(f.cpack.texto.find("lib/games/jogo/jogo is not built for " + c.nome + " (ELF machine " + c.maquina),
                  std::string::npos)
            << f.cpack.texto;
    }
}

}  // namespace
