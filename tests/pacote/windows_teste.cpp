// The Windows game as shipped in its zip: the program file read as it is
// (subsystem, imports, icon, version, manifest), and the game played under
// Wine on the test's own X server, in the test's own Wine prefix, with and
// without a Wine virtual desktop.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <regex>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "apoio.h"
#include "conselhos.h"
#include "janela.h"
#include "partida.h"
#include "pasta_da_suite.h"
#include "processo.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using partida::Cena;
using partida::Figura;

using processo::aspas;
using processo::conteudo;
using processo::roda;
using processo::Saida;


const std::string pasta_do_zip = "jogo-" JOGO_VERSAO "-win64";

// The zip unpacked once for the whole file.
class Zip : public PastaDaSuite<Zip> {
public:
    static std::string enche(const std::string& aberto) {
        const Saida s = roda("cd " + aspas(aberto) + " && " + aspas(CMAKE_BIN) + " -E tar xf " + aspas(JOGO_ZIP));
        return s.status != 0 ? "unpacking the zip: " + s.texto : "";
    }

protected:
    static std::string em(const std::string& p) { return pasta() + "/" + pasta_do_zip + "/" + p; }
    static std::string exe() { return em("jogo.exe"); }
};

TEST_F(Zip, HoldsTheProgramItsImagesTheTemplateAndTheTexts) {
    std::set<std::string> achados;
    for (const auto& e : fs::recursive_directory_iterator(pasta()))
        if (e.is_regular_file()) achados.insert(fs::relative(e.path(), pasta()).generic_string());
    const std::set<std::string> esperados{
        pasta_do_zip + "/jogo.exe",
        pasta_do_zip + "/README.txt",
        pasta_do_zip + "/LICENSE.txt",
        pasta_do_zip + "/Arquivos/Imagens/mar.bmp",
        pasta_do_zip + "/Arquivos/Imagens/Objeto1b.bmp",
        pasta_do_zip + "/Arquivos/Imagens/Objeto2b.bmp",
        pasta_do_zip + "/modelo-folha.png",
    };
    EXPECT_EQ(achados, esperados);
    EXPECT_EQ(conteudo(em("Arquivos/Imagens/mar.bmp")), conteudo(std::string(ARTE_DIR) + "/mar.bmp"));
    EXPECT_TRUE(conteudo(em("modelo-folha.png")) == conteudo(MODELO_ARQUIVO)) << "the template, as in docs/";
    const std::string leia = conteudo(em("README.txt"));
    EXPECT_NE(leia.find("Escape"), std::string::npos);
    EXPECT_NE(leia.find("\r\n"), std::string::npos) << "Windows line ends";
    // Its section on the player's own pictures names the files as the zip
    // holds them.
    for (const char* nome : {"modelo-folha.png", "Arquivos\\Imagens", "mar.bmp", "Objeto1b.bmp", "Objeto2b.bmp"})
        EXPECT_NE(leia.find(nome), std::string::npos) << nome;
    const std::string licenca = conteudo(em("LICENSE.txt"));
    EXPECT_NE(licenca.find("MIT License\r\n"), std::string::npos);
    // The icon the exe carries keeps the library's own terms.
    EXPECT_NE(licenca.find("\r\nThe icon that jogo.exe carries is the Allegro library's standard icon,\r\n"),
              std::string::npos)
        << licenca;
    EXPECT_NE(licenca.find("\r\nAllegro is gift-ware. It was created by a number of people working in\r\n"),
              std::string::npos)
        << licenca;
}

TEST_F(Zip, ExeIsAGuiProgramThatNeedsOnlyWindowsOwnDlls) {
    const Saida s = roda("x86_64-w64-mingw32-objdump -p " + aspas(exe()));
    ASSERT_EQ(s.status, 0) << s.texto;
    EXPECT_TRUE(std::regex_search(s.texto, std::regex("\nSubsystem\\s+00000002\\s+\\(Windows GUI\\)")))
        << "no console window may open";
    std::set<std::string> dlls;
    const std::regex nome("DLL Name: (\\S+)");
    for (auto i = std::sregex_iterator(s.texto.begin(), s.texto.end(), nome); i != std::sregex_iterator(); ++i) {
        std::string d = (*i)[1];
        for (char& c : d) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        dlls.insert(d);
    }
    ASSERT_FALSE(dlls.empty()) << s.texto;
    // What every Windows has; mingw's own runtime DLLs (libgcc_s, libstdc++,
    // libwinpthread) must not be among them.
    const std::set<std::string> do_windows{"kernel32.dll", "user32.dll", "gdi32.dll",  "comdlg32.dll",
                                           "ole32.dll",    "ddraw.dll",  "dsound.dll", "dinput.dll",
                                           "winmm.dll",    "msvcrt.dll", "advapi32.dll"};
    for (const std::string& d : dlls) EXPECT_TRUE(do_windows.count(d)) << d << " is not one of Windows' own DLLs";
}

// High-entropy address-space randomisation and no execution of data, which
// the build asks of the linker by name; and no link time stamped in.
TEST_F(Zip, ExeHasAddressRandomisationNoExecutableDataAndNoTimeStamp) {
    const Saida s = roda("x86_64-w64-mingw32-objdump -p " + aspas(exe()));
    ASSERT_EQ(s.status, 0) << s.texto;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(s.texto, m, std::regex("\nDllCharacteristics\\s+([0-9a-fA-F]+)"))) << s.texto;
    const unsigned long c = std::stoul(m[1], nullptr, 16);
    EXPECT_TRUE(c & 0x0020) << "HIGH_ENTROPY_VA";
    EXPECT_TRUE(c & 0x0040) << "DYNAMIC_BASE";
    EXPECT_TRUE(c & 0x0100) << "NX_COMPAT";
    EXPECT_TRUE(std::regex_search(s.texto, std::regex("\nTime/Date\\s+Thu Jan  1 00:00:00 1970"))) << s.texto.substr(0, 600);
}

TEST_F(Zip, ExeCarriesOneIconGroupAHoldingTheShippedIconItsVersionAndAManifest) {
    const Saida lista = roda("wrestool -l " + aspas(exe()));
    ASSERT_EQ(lista.status, 0) << lista.texto;
    const std::regex recurso("--type=(\\d+) --name=(\\S+) ");
    std::vector<std::pair<std::string, std::string>> rs;
    for (auto i = std::sregex_iterator(lista.texto.begin(), lista.texto.end(), recurso); i != std::sregex_iterator(); ++i)
        rs.emplace_back((*i)[1], (*i)[2]);
    const std::vector<std::pair<std::string, std::string>> esperados{{"3", "1"}, {"14", "'A'"}, {"16", "1"}, {"24", "1"}};
    EXPECT_EQ(rs, esperados) << "one icon image, one group named A, the version and the manifest\n" << lista.texto;
    // The group taken back out as an icon file is the icon the source holds,
    // as far as its one entry says (wrestool pads what follows).
    processo::Pasta saida;
    const Saida x = roda("wrestool -x -t 14 -n A -o " + aspas(saida.caminho() + "/a.ico") + " " + aspas(exe()));
    ASSERT_EQ(x.status, 0) << x.texto;
    const std::string tirado = conteudo(saida.caminho() + "/a.ico"), fonte = conteudo(ICO_ARQUIVO);
    ASSERT_GE(tirado.size(), 22u);
    std::size_t tamanho = 0;
    for (int k = 3; k >= 0; --k) tamanho = tamanho << 8 | static_cast<unsigned char>(tirado[14 + k]);
    EXPECT_EQ(tamanho + 22, fonte.size());
    EXPECT_TRUE(tirado.substr(0, 22 + tamanho) == fonte);
}

// The two ways Wine shows a program's windows: all inside one X window, its
// virtual desktop, or each top-level window as an X window of its own, as on
// a desktop of Windows' own. The library's exit once hung in the second.
struct ComDesktop {
    static constexpr bool virtual_ = true;
    static constexpr const char* nome = "VirtualDesktop";
};
struct SemDesktop {
    static constexpr bool virtual_ = false;
    static constexpr const char* nome = "NoVirtualDesktop";
};

// What Properties, Details shows: the strings of the version resource.
TEST_F(Zip, ExeSaysWhatItIsAndWhichVersion) {
    processo::Pasta saida;
    const Saida x = roda("wrestool -x --raw -t 16 -o " + aspas(saida.caminho() + "/v") + " " + aspas(exe()));
    ASSERT_EQ(x.status, 0) << x.texto;
    // Its strings are UTF-16, each key followed, after padding, by its value.
    const std::string v = conteudo(saida.caminho() + "/v");
    std::vector<std::string> textos{""};
    for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
        const int c = static_cast<unsigned char>(v[i]) | static_cast<unsigned char>(v[i + 1]) << 8;
        if (c >= 32 && c < 127) textos.back() += static_cast<char>(c);
        else if (!textos.back().empty()) textos.emplace_back();
    }
    auto valor = [&](const std::string& chave) -> std::string {
        for (std::size_t i = 0; i + 1 < textos.size(); ++i)
            if (textos[i] == chave) return textos[i + 1];
        return "(missing)";
    };
    EXPECT_EQ(valor("FileVersion"), JOGO_VERSAO);
    EXPECT_EQ(valor("ProductVersion"), JOGO_VERSAO);
    EXPECT_EQ(valor("ProductName"), "Jogo");
    EXPECT_EQ(valor("OriginalFilename"), "jogo.exe");
    EXPECT_EQ(valor("FileDescription"), "Two boats on an endless sea, for two players at one keyboard");
    EXPECT_EQ(valor("CompanyName"), "The Jogo developers");
    EXPECT_EQ(valor("LegalCopyright"), "Copyright (c) 2026 the Jogo developers, MIT License");
    // And the numbers Explorer shows beside them: FILEVERSION, after the
    // fixed part's signature.
    const auto assinatura = v.find("\xBD\x04\xEF\xFE");
    ASSERT_NE(assinatura, std::string::npos);
    auto palavra = [&](std::size_t i) {
        return static_cast<unsigned char>(v[i]) | static_cast<unsigned char>(v[i + 1]) << 8;
    };
    const std::string numeros = std::to_string(palavra(assinatura + 10)) + "." + std::to_string(palavra(assinatura + 8)) +
                                "." + std::to_string(palavra(assinatura + 14)) + "." +
                                std::to_string(palavra(assinatura + 12));
    EXPECT_EQ(numeros, JOGO_VERSAO ".0");
}

TEST_F(Zip, ExeManifestAsksForNoRightsTodaysControlsAndNamesWindows7To11) {
    processo::Pasta saida;
    const Saida x = roda("wrestool -x --raw -t 24 -o " + aspas(saida.caminho() + "/m") + " " + aspas(exe()));
    ASSERT_EQ(x.status, 0) << x.texto;
    const std::string m = conteudo(saida.caminho() + "/m");
    EXPECT_NE(m.find("<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"), std::string::npos) << m;
    EXPECT_TRUE(std::regex_search(m, std::regex("name=\"Microsoft\\.Windows\\.Common-Controls\" version=\"6\\.0\\.0\\.0\"")))
        << m;
    for (const char* os : {"8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a", "1f676c76-80e1-4239-95bb-83d0f6d0da78",
                           "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38", "35138b9a-5d96-4fbd-8e2d-a2440225f93a"})
        EXPECT_NE(m.find(std::string("<supportedOS Id=\"{") + os + "}\"/>"), std::string::npos) << os;
    EXPECT_NE(m.find("version=\"" JOGO_VERSAO ".0\""), std::string::npos);
    EXPECT_EQ(m.find("dpiAware"), std::string::npos) << "the window stays DPI-unaware";
}

// A Linux path as the Windows program sees it.
std::string no_windows(std::string caminho) {
    if (caminho.back() == '/') caminho.pop_back();
    for (char& c : caminho)
        if (c == '/') c = '\\';
    return "Z:" + caminho;
}

// Eight Wine prefixes starting at once each bring their own server and
// services: the harness's patience covers it.
using processo::paciencia;

// The program's exit code as a Windows caller reads it. Wine's server sends
// SIGKILL to a process once its Windows threads have ended, so on a loaded
// machine the Unix status of `wine jogo.exe` may be SIGKILL while the program
// itself ended with its code; Wine's cmd, the program's parent here (see
// SobWine::inicia), waits for it and writes what GetExitCodeProcess gives.
// Nothing if it is still running after `prazo`; INT_MIN, no exit code, if
// cmd ended without writing one.
std::optional<int> codigo_de_saida(processo::Processo& jogo, std::chrono::milliseconds prazo) {
    if (!jogo.espera(prazo)) return std::nullopt;
    const std::string saida = jogo.saida();
    std::smatch m;
    if (std::regex_search(saida, m, std::regex("jogo\\.exe ended with (-?\\d+)"))) return std::stoi(m[1]);
    ADD_FAILURE() << "cmd ended (status " << *jogo.espera(0ms) << ") without the exit code; its output: " << saida
                  << "; stderr: " << jogo.erro().substr(0, 2000);
    return std::numeric_limits<int>::min();
}

// The game under Wine: one X server and one Wine prefix for all the tests of
// a mode.
template <class Modo>
class SobWine : public Zip {
public:
    static void SetUpTestSuite() {
        Zip::SetUpTestSuite();
        x = new janela::Servidor(24);
        prefixo = new processo::Pasta;
        const std::string env = "WINEPREFIX=" + aspas(prefixo->caminho()) + " DISPLAY=" + x->nome() +
                                " WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' ";
        std::vector<std::string> comandos{"wineboot -i"};
        if (Modo::virtual_) {
            comandos.push_back("wine reg add 'HKCU\\Software\\Wine\\Explorer' /v Desktop /d Default /f");
            comandos.push_back("wine reg add 'HKCU\\Software\\Wine\\Explorer\\Desktops' /v Default /d 1024x768 /f");
        }
        for (const std::string& c : comandos) {
            const Saida s = roda(env + c);
            if (s.status != 0 && falha.empty()) falha = c + ": " + s.texto;
        }
        std::ofstream(prefixo->caminho() + "/inicia.bat", std::ios::binary)
            << "@%1\r\n@echo jogo.exe ended with %errorlevel%\r\n";
    }
    static void TearDownTestSuite() {
        // Only this prefix's server, and only this test's X server.
        if (prefixo) roda("WINEPREFIX=" + aspas(prefixo->caminho()) + " wineserver -k");
        delete prefixo;
        delete x;
        prefixo = nullptr;
        x = nullptr;
        Zip::TearDownTestSuite();
    }

protected:
    void SetUp() override {
        Zip::SetUp();
        if (HasFatalFailure()) return;
        // The images go back as shipped before each test.
        for (const char* n : {"mar.bmp", "Objeto1b.bmp", "Objeto2b.bmp"})
            fs::copy_file(std::string(ARTE_DIR) + "/" + n, em(std::string("Arquivos/Imagens/") + n),
                          fs::copy_options::overwrite_existing);
    }
    void TearDown() override {
        if (x)
            for (const char* t : {"Right", "Escape", "Return"}) janela::solta(x->d(), t);
    }
    // The program in its folder, or elsewhere (a Linux path) from `pasta`,
    // started by a batch file as a Windows caller would, which then writes
    // its exit code (codigo_de_saida reads it).
    std::unique_ptr<processo::Processo> inicia(const std::string& depuracao = "-all", const std::string& pasta = "",
                                               const std::string& programa = "jogo.exe") {
        return std::make_unique<processo::Processo>(
            "/usr/bin/wine", pasta.empty() ? em("") : pasta,
            std::vector<std::string>{"WINEPREFIX=" + prefixo->caminho(), "DISPLAY=" + x->nome(),
                                     "WINEDEBUG=" + depuracao, "WINEDLLOVERRIDES=mscoree,mshtml="},
            std::vector<std::string>{"cmd", "/c", no_windows(prefixo->caminho() + "/inicia.bat"),
                                     programa[0] == '/' ? no_windows(programa) : programa});
    }
    // The whole screen: the game's window is wherever Wine puts it, inside
    // its desktop window or on its own.
    Cena olha() {
        ultima = janela::captura(x->d(), DefaultRootWindow(x->d()));
        return partida::le(ultima);
    }
    // The game's 800 x 600 client area, its corner at (ox, oy) on the screen.
    Cena janela_do_jogo(int ox, int oy) {
        olha();
        janela::Imagem recorte;
        recorte.largura = 800;
        recorte.altura = 600;
        for (int y = 0; y < 600; ++y)
            for (int i = 0; i < 800; ++i) recorte.px.push_back(ultima.em(ox + i, oy + y));
        return partida::le(recorte);
    }
    // Gives the keyboard to the game, as a click on it would: to Wine's
    // desktop, which passes it on, or to the game's own window. That focus
    // change is what hung the library's exit without a virtual desktop.
    // A key pressed while the game takes the focus in is lost (its keyboard
    // is acquired anew and sees only later presses), so this returns once
    // the window has changed twice since, as a player sees the game go on.
    void foca() {
        const Window w = Modo::virtual_ ? janela::janela_por_classe(x->d(), "explorer.exe", paciencia)
                                        : janela::janela_do_jogo(x->d(), paciencia);
        ASSERT_NE(w, 0u) << "no window to give the keyboard to";
        janela::Imagem antes = janela::captura(x->d(), DefaultRootWindow(x->d()));
        const auto fim = std::chrono::steady_clock::now() + paciencia;
        for (int mudou = 0; mudou < 2 && std::chrono::steady_clock::now() < fim;) {
            std::this_thread::sleep_for(50ms);
            janela::Imagem agora = janela::captura(x->d(), DefaultRootWindow(x->d()));
            if (agora.px.size() != antes.px.size() ||
                !std::equal(agora.px.begin(), agora.px.end(), antes.px.begin(),
                            [](const janela::Cor& a, const janela::Cor& b) { return a.r == b.r && a.g == b.g && a.b == b.b; })) {
                ++mudou;
                antes = std::move(agora);
            }
        }
    }
    // The game's client corner on the screen, once player 2 shows at its
    // start (player 1's white is also in Wine's window frame).
    std::pair<int, int> canto(const processo::Processo& jogo) {
        const auto fim = std::chrono::steady_clock::now() + paciencia;
        while (olha().jogador[1].quadro == partida::nenhum && std::chrono::steady_clock::now() < fim)
            std::this_thread::sleep_for(100ms);
        const Figura dois = partida::le(ultima).jogador[1];
        EXPECT_EQ(dois.quadro, partida::baixo) << partida::texto(1, dois) << "; stderr: " << jogo.erro();
        return {dois.x0 - 450, dois.y0 - 250};
    }
    // Holds the key until the window shows the figures moved and then at
    // rest (three looks agree, each at least 300 ms and 300 sea rows, the
    // game's frames, after the last), then lets go: however slowly a loaded
    // machine lets the game run, what it shows is where they stop.
    Cena segura_ate_parar(int ox, int oy, const char* tecla) {
        const Cena inicio = janela_do_jogo(ox, oy);
        auto iguais = [](const Cena& a, const Cena& b) {
            return a.jogador[0] == b.jogador[0] && a.jogador[1] == b.jogador[1];
        };
        janela::aperta(x->d(), tecla);
        const auto fim = std::chrono::steady_clock::now() + paciencia;
        partida::Rolagem mar(x->d(), DefaultRootWindow(x->d()), ox, oy);
        Cena antes = janela_do_jogo(ox, oy), agora = antes;
        for (int parada = 0; parada < 2 && std::chrono::steady_clock::now() < fim;) {
            const auto proximo = std::chrono::steady_clock::now() + 300ms;
            if (!mar.rola(300, fim)) break;
            std::this_thread::sleep_until(proximo);
            agora = janela_do_jogo(ox, oy);
            parada = iguais(agora, antes) && !iguais(agora, inicio) ? parada + 1 : 0;
            antes = agora;
        }
        janela::solta(x->d(), tecla);
        return agora;
    }
    static inline janela::Servidor* x = nullptr;
    static inline processo::Pasta* prefixo = nullptr;
    janela::Imagem ultima;
};

struct NomeDoModo {
    template <class Modo>
    static std::string GetName(int) {
        return Modo::nome;
    }
};
using Modos = ::testing::Types<ComDesktop, SemDesktop>;
TYPED_TEST_SUITE(SobWine, Modos, NomeDoModo);

TYPED_TEST(SobWine, StartsAsOnLinuxTakesKeysAndEndsWithZeroOnEscape) {
    partida::grava_imagens(this->em("Arquivos/Imagens"));
    const auto jogo = this->inicia();
    if (TypeParam::virtual_) ASSERT_NE(janela::janela_por_classe(this->x->d(), "explorer.exe", paciencia), 0u) << "no Wine desktop";

    const auto [ox, oy] = this->canto(*jogo);
    ASSERT_FALSE(this->HasFailure());
    const janela::Imagem& tela = this->ultima;
    ASSERT_TRUE(ox >= 1 && oy >= 1 && ox + 801 <= tela.largura && oy + 601 <= tela.altura)
        << "the window at " << ox << ", " << oy << " does not fit on the screen";
    Cena c = this->janela_do_jogo(ox, oy);
    EXPECT_TRUE(partida::em(c, 0, partida::baixo, 250, 250, 65, 177));
    EXPECT_TRUE(partida::em(c, 1, partida::baixo, 450, 250, 65, 177));
    EXPECT_EQ(c.estranhos, 0) << "pixels neither sea nor figure inside the window";
    for (const auto& [px, py] : {std::pair{-1, 300}, {800, 300}, {400, -1}, {400, 600}})
        EXPECT_LT(partida::linha(this->ultima.em(ox + px, oy + py)), 0)
            << "sea outside the window at " << px << ", " << py;

    // Right turns player 1 wide (down by 56) and moves it right until it
    // touches player 2, as on Linux.
    this->foca();
    ASSERT_FALSE(this->HasFailure());
    c = this->segura_ate_parar(ox, oy, "Right");
    EXPECT_TRUE(partida::em(c, 0, partida::direita, 273, 306, 177, 65)) << "273 + 177 = 450, player 2's left edge";
    EXPECT_TRUE(partida::em(c, 1, partida::baixo, 450, 250, 65, 177)) << "player 2 stays";

    janela::aperta(this->x->d(), "Escape");
    const auto status = codigo_de_saida(*jogo, paciencia);
    janela::solta(this->x->d(), "Escape");
    ASSERT_TRUE(status) << "still running with Escape held";
    EXPECT_EQ(*status, 0);
}

// The exit that once hung: focus on the window, then Escape, again and again.
TYPED_TEST(SobWine, EscapeEndsItWithZeroEveryTime) {
    partida::grava_imagens(this->em("Arquivos/Imagens"));
    for (int vez = 1; vez <= 3; ++vez) {
        SCOPED_TRACE("run " + std::to_string(vez));
        const auto jogo = this->inicia();
        this->canto(*jogo);
        ASSERT_FALSE(this->HasFailure());
        this->foca();
        ASSERT_FALSE(this->HasFailure());
        janela::aperta(this->x->d(), "Escape");
        const auto status = codigo_de_saida(*jogo, paciencia);
        janela::solta(this->x->d(), "Escape");
        ASSERT_TRUE(status) << "hung at exit";
        EXPECT_EQ(*status, 0);
    }
}

// Light grey, as Wine paints a message box; no sea, figure or desktop is.
bool claro(const janela::Cor& c) {
    return c.r >= 225 && c.g >= 225 && c.b >= 225 && std::abs(c.r - c.b) <= 10 && std::abs(c.r - c.g) <= 10;
}
bool preto(const janela::Cor& c) { return c.r < 16 && c.g < 16 && c.b < 16; }

struct Retangulo {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, pontos = 0;
    int largura() const { return x1 - x0 + 1; }
    int altura() const { return y1 - y0 + 1; }
    bool dentro(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};
// The light area of the screen, as a box paints it: the extent of the
// pixels inside a light 8 x 8 square (a window frame's thin light lines are
// none), and how many light pixels lie within it.
Retangulo claros(const janela::Imagem& img) {
    const int w = img.largura, h = img.altura;
    // Sums of light pixels over every rectangle from the corner.
    std::vector<int> soma(static_cast<std::size_t>((w + 1) * (h + 1)));
    auto s = [&](int x, int y) -> int& { return soma[static_cast<std::size_t>(y * (w + 1) + x)]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s(x + 1, y + 1) = claro(img.em(x, y)) + s(x, y + 1) + s(x + 1, y) - s(x, y);
    Retangulo r;
    for (int y = 0; y + 8 <= h; ++y)
        for (int x = 0; x + 8 <= w; ++x)
            if (s(x + 8, y + 8) - s(x, y + 8) - s(x + 8, y) + s(x, y) == 64) {
                r.x0 = std::min(r.x0, x), r.x1 = std::max(r.x1, x + 7);
                r.y0 = std::min(r.y0, y), r.y1 = std::max(r.y1, y + 7);
            }
    if (r.x1 >= 0) r.pontos = s(r.x1 + 1, r.y1 + 1) - s(r.x0, r.y1 + 1) - s(r.x1 + 1, r.y0) + s(r.x0, r.y0);
    return r;
}

// Wine's trace writes the text as a C string.
std::string sem_escapes(const std::string& s) {
    std::string r;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            ++i;
            r += s[i] == 'n' ? '\n' : s[i];
        } else {
            r += s[i];
        }
    }
    return r;
}

// The box once it is on the screen, a light rectangle, and its text is in
// Wine's trace; `tela`, the last look at the screen.
Retangulo espera_caixa(Display* d, const processo::Processo& jogo, janela::Imagem& tela) {
    Retangulo caixa;
    const auto fim = std::chrono::steady_clock::now() + paciencia;
    do {
        std::this_thread::sleep_for(200ms);
        tela = janela::captura(d, DefaultRootWindow(d));
        caixa = claros(tela);
    } while ((caixa.largura() < 250 || caixa.altura() < 90 || jogo.erro().find("MSGBOX_OnInit") == std::string::npos) &&
             std::chrono::steady_clock::now() < fim);
    return caixa;
}

// The box's text as Wine's traces give it: what the program gave the box,
// of which the trace keeps the first 290 characters or so, and what the box
// drew, line by line as it laid the text out itself, all of it.
struct Caixa {
    std::string dado;  // the start of the text, line breaks and all
    std::string desenhado;  // every line the box drew, one after the other
    std::vector<std::string> linhas;  // the same, each line apart
};
// `inicio`: how the text begins, to tell its lines from the button's.
std::optional<Caixa> texto_da_caixa(const processo::Processo& jogo, const std::string& inicio) {
    const std::string erro = jogo.erro();
    std::smatch m;
    if (!std::regex_search(erro, m, std::regex("MSGBOX_OnInit L\"((?:[^\"\\\\]|\\\\.)*)\""))) return std::nullopt;
    Caixa c{sem_escapes(m[1]), {}};
    // Each line the box's text control draws, at its own height, in one
    // device context and rectangle, from the first line on: its button's
    // OK comes in another, and a second painting starts at the top again.
    const std::regex linha("NtGdiExtTextOutW (0x[0-9a-f]+), -?\\d+, (-?\\d+), [0-9a-f]+, (\\([^)]*\\)-\\([^)]*\\)), "
                           "L\"((?:[^\"\\\\]|\\\\.)*)\"");
    std::string onde;
    int y = -1;
    for (auto i = std::sregex_iterator(erro.begin(), erro.end(), linha); i != std::sregex_iterator(); ++i) {
        const std::string texto = sem_escapes((*i)[4]), aqui = (*i)[1].str() + (*i)[3].str();
        const int altura = std::stoi((*i)[2]);
        if (onde.empty() && texto.rfind(inicio.substr(0, 10), 0) == 0) onde = aqui;
        if (onde.empty() || aqui != onde) continue;
        if (altura <= y) break;
        y = altura;
        c.desenhado += texto;
        c.linhas.push_back(texto);
    }
    return c;
}

// The box shows all of `esperado`: it begins as given, and the box drew it
// whole (in lines of its own), once it has painted it. The box wraps the
// prose itself, so the text breaks no sentence: each of its lines ends one,
// or is one of the `longas` (paths) or a command, which the box must draw
// whole, on a line of its own.
// The box breaks lines where it likes, at a space it then leaves out (Wine
// 10's box is narrower than Wine 8's), so what it drew is compared with
// neither spaces nor line breaks.
std::string sem_brancos(std::string s) {
    s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\n'; }), s.end());
    return s;
}

// The text as the program writes it to standard error: its lines ended the
// Windows way.
std::string com_crlf(const std::string& s) {
    std::string r;
    for (char c : s) r += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return r;
}

bool comando(const std::string& linha) {
    for (const char* c : {"magick ", "ren ", "del "})
        if (linha.rfind(c, 0) == 0) return true;
    return false;
}

void confere(const processo::Processo& jogo, const std::string& esperado, const std::vector<std::string>& longas) {
    const std::string sem_quebras = sem_brancos(esperado);
    std::optional<Caixa> caixa;
    const auto fim = std::chrono::steady_clock::now() + paciencia;
    while (!((caixa = texto_da_caixa(jogo, esperado)) && sem_brancos(caixa->desenhado) == sem_quebras) &&
           std::chrono::steady_clock::now() < fim)
        std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(caixa) << "no box in Wine's trace: " << jogo.erro().substr(0, 2000);
    EXPECT_EQ(esperado.substr(0, caixa->dado.size()), caixa->dado) << "what the program gave the box";
    EXPECT_EQ(sem_brancos(caixa->desenhado), sem_quebras) << "what the box drew";
    // Standard error holds it too, once (Wine's trace quotes it escaped).
    const std::string erro = jogo.erro(), escrito = com_crlf(esperado + "\n");
    std::size_t vezes = 0;
    for (auto i = erro.find(escrito); i != std::string::npos; i = erro.find(escrito, i + 1)) ++vezes;
    EXPECT_EQ(vezes, 1u) << "times on standard error";
    std::istringstream linhas(esperado);
    for (std::string l; std::getline(linhas, l);) {
        if (comando(l) || std::find(longas.begin(), longas.end(), l) != longas.end())
            EXPECT_NE(std::find(caixa->linhas.begin(), caixa->linhas.end(), l), caixa->linhas.end())
                << "the box split the command or path " << l;
        else
            EXPECT_TRUE(l.back() == '.' || l.back() == ':' || std::find(longas.begin(), longas.end(), l) != longas.end())
                << "a line broken inside a sentence, which the box then breaks again: " << l;
    }
}

// Return presses its OK once it has the focus: given to the X window the
// box is seen in (the box's own, or Wine's desktop, which passes it on), as
// a click on it would. The box takes keys as messages, which wait in its
// queue however busy the machine is: one press. The program's exit code
// then, if it ended.
std::optional<int> aperta_ok(Display* d, const Retangulo& caixa, processo::Processo& jogo) {
    // Pressed again until the game has ended, on the window under the box's
    // middle each time: under load Wine's box may not yet take the key when
    // it is first pressed, and the window first found there may be gone.
    int vezes = 0;
    for (const auto fim = std::chrono::steady_clock::now() + paciencia; std::chrono::steady_clock::now() < fim;) {
        int x = 0, y = 0;
        Window sob = 0;
        XTranslateCoordinates(d, DefaultRootWindow(d), DefaultRootWindow(d), (caixa.x0 + caixa.x1) / 2,
                              (caixa.y0 + caixa.y1) / 2, &x, &y, &sob);
        if (sob && janela::topo(d, sob)) {
            XSetInputFocus(d, sob, RevertToPointerRoot, CurrentTime);
            XSync(d, False);
            janela::segura(d, {"Return"}, 100ms);
            ++vezes;
        }
        if (jogo.espera(2s)) break;
    }
    const auto status = codigo_de_saida(jogo, 0ms);
    if (!status) {
        fs::create_directories(CAPTURAS_DIR);
        const std::string saida = std::string(CAPTURAS_DIR) + "/wine-ok-" + std::to_string(jogo.pid()) + ".txt";
        std::ofstream(saida) << jogo.erro();
        ADD_FAILURE() << "Return pressed " << vezes << " times over the box's middle, and the game goes on; the box "
                      << (claros(janela::captura(d, DefaultRootWindow(d))).largura() >= 250 ? "is" : "is not")
                      << " on the screen; its output: " << saida;
    }
    return status;
}

TYPED_TEST(SobWine, ARefusedImageClosesTheWindowAndShowsTheWholeReasonInTheBox) {
    fs::remove(this->em("Arquivos/Imagens/Objeto2b.bmp"));
    const auto jogo = this->inicia("+msgbox,+font");
    Display* d = this->x->d();
    // The box is seen on the screen: a light rectangle centred where the
    // game's window, centred like it, was, as wide as its longest command
    // needs, and on the screen whole.
    const Retangulo caixa = espera_caixa(d, *jogo, this->ultima);
    ASSERT_GE(caixa.largura(), 250) << "no message box on the screen; stderr: " << jogo->erro();
    ASSERT_GE(caixa.altura(), 90);
    EXPECT_GT(caixa.pontos, caixa.largura() * caixa.altura() * 3 / 4) << "the box is painted over";
    const int gx = (this->ultima.largura - 800) / 2, gy = (this->ultima.altura - 600) / 2;
    const int cx = (caixa.x0 + caixa.x1) / 2, cy = (caixa.y0 + caixa.y1) / 2;
    EXPECT_TRUE(cx > gx && cy > gy && cx < gx + 800 && cy < gy + 600 && caixa.y0 > gy && caixa.y1 < gy + 600)
        << "the box at " << caixa.x0 << ", " << caixa.y0 << " is not where the window was";
    EXPECT_TRUE(caixa.x0 >= 0 && caixa.x1 < this->ultima.largura) << "the box runs off the screen";
    if (TypeParam::virtual_) {
        int pretos = 0;
        for (int y = 0; y < this->ultima.altura; ++y)
            for (int i = 0; i < this->ultima.largura; ++i) pretos += !caixa.dentro(i, y) && preto(this->ultima.em(i, y));
        EXPECT_LT(pretos, 1000) << "black pixels outside the box: the game's window is still there";
    } else {
        EXPECT_EQ(janela::janela_do_jogo(d, 0ms), 0u) << "the game's 800 x 600 window is still up under the box";
    }
    if (this->HasFailure()) {
        fs::create_directories(CAPTURAS_DIR);
        this->ultima.grava(std::string(CAPTURAS_DIR) + "/wine-caixa-" + TypeParam::nome + ".ppm");
    }

    // Its text: the file by its full Windows path, on a line of its own
    // that the box never breaks, and, the game started in the folder that
    // holds the others, what it holds and the commands that put a picture
    // of the player's there by its path, which the box draws whole.
    const std::string arquivo = no_windows(this->em("")) + "\\Arquivos\\Imagens\\Objeto2b.bmp";
    confere(*jogo,
            "Cannot load this picture:\n" + arquivo + "\nNo such file or directory.\n" +
                conselho::falta_na_pasta("mar.bmp and Objeto1b.bmp", "Objeto2b.bmp") + "\n" +
                conselho::da_sua("boat.png") + "\n"
                "magick boat.png -background magenta -flatten -type TrueColor BMP3:" + arquivo + "\n" +
                conselho::gimp(conselho::Fundo::magenta, "Objeto2b.bmp"),
            {arquivo});

    // exit(-1): what a Windows caller reads (Linux keeps its low byte, 255).
    const auto status = aperta_ok(d, caixa, *jogo);
    ASSERT_TRUE(status) << "still running after OK";
    EXPECT_EQ(*status, -1);
}

// A sea that leaves black is played, and noted in the box once the game has
// ended: over the live window the box would be painted over, and would take
// the keyboard from the game. Escape still ends it with 0.
TYPED_TEST(SobWine, ASeaThatLeavesBlackIsPlayedAndNotedOnceTheGameHasEnded) {
    partida::grava_imagens(this->em("Arquivos/Imagens"));
    set_color_depth(24);
    apoio::grava_bmp24(this->em("Arquivos/Imagens/mar.bmp"), apoio::mar_numerado(800, 1200));
    const auto jogo = this->inicia("+msgbox,+font");
    const auto [ox, oy] = this->canto(*jogo);
    ASSERT_FALSE(this->HasFailure());
    this->foca();
    ASSERT_FALSE(this->HasFailure());
    EXPECT_EQ(jogo->erro().find("MSGBOX_OnInit"), std::string::npos) << "a box while the game is played";
    Display* d = this->x->d();
    // Held until the game has seen it: its window, player 2's middle in it,
    // goes; let go at once, before the server repeats it into the box.
    janela::aperta(d, "Escape");
    for (const auto fim = std::chrono::steady_clock::now() + paciencia;
         janela::captura(d, DefaultRootWindow(d), ox + 482, oy + 300).perto(partida::cores[1][partida::baixo]) &&
         std::chrono::steady_clock::now() < fim;)
        std::this_thread::sleep_for(2ms);
    janela::solta(d, "Escape");
    const Retangulo caixa = espera_caixa(d, *jogo, this->ultima);
    ASSERT_GE(caixa.largura(), 250) << "no note once the game ended; stderr: " << jogo->erro().substr(0, 2000);
    EXPECT_GT(caixa.pontos, caixa.largura() * caixa.altura() * 3 / 4) << "the box is painted over";
    const std::string arquivo = no_windows(this->em("")) + "\\Arquivos\\Imagens\\mar.bmp";
    confere(*jogo,
            "The sea is 800 x 1200 pixels, less than the 800 x 1800 that covers the window, so part of each pass "
            "is black:\n" + arquivo + "\n" + conselho::com_imagemagick(conselho::ladrilho) + "\n"
            "magick mar.bmp -crop 800x585+0+0 +repage -resize 800x585! -duplicate 3 -append -crop 800x1800+0+0 "
            "+repage -type TrueColor BMP3:mar.bmp",
            {arquivo});
    EXPECT_EQ(aperta_ok(d, caixa, *jogo), std::optional<int>(0));
}

// From its window the game ends on Escape and on the library's own way out,
// Ctrl+Alt+End, as on Escape but with exit code 3: the usual end, whose note
// for a short sea shows (abort() ran none of it). Alt+F4 and, where the
// game's window is an X window of its own, the close request a desktop's
// close button sends do nothing: the game goes on and takes keys.
TYPED_TEST(SobWine, AltF4DoesNothingAndCtrlAltEndEndsItAsEscapeDoesWithThree) {
    partida::grava_imagens(this->em("Arquivos/Imagens"));
    set_color_depth(24);
    apoio::grava_bmp24(this->em("Arquivos/Imagens/mar.bmp"), apoio::mar_numerado(800, 1200));
    const auto jogo = this->inicia("+msgbox,+font");
    const auto [ox, oy] = this->canto(*jogo);
    ASSERT_FALSE(this->HasFailure());
    Display* d = this->x->d();
    if (!TypeParam::virtual_)
        ASSERT_TRUE(janela::pede_fechar(d, janela::janela_do_jogo(d, paciencia))) << "the window takes no close request";
    this->foca();
    ASSERT_FALSE(this->HasFailure());
    janela::segura(d, {"Alt_L", "F4"}, 300ms);
    const Cena c = this->segura_ate_parar(ox, oy, "Right");
    EXPECT_TRUE(partida::em(c, 0, partida::direita, 273, 306, 177, 65)) << "the game no longer takes keys";
    janela::segura(d, {"Control_L", "Alt_L", "End"}, 300ms);
    const Retangulo caixa = espera_caixa(d, *jogo, this->ultima);
    ASSERT_GE(caixa.largura(), 250) << "no note after Ctrl+Alt+End: the game did not end as it does on Escape";
    EXPECT_EQ(aperta_ok(d, caixa, *jogo), std::optional<int>(3));
}

// What to do, the Windows way: started outside its folder, as a shortcut
// without "Start in" does; alone, as Explorer runs an exe opened inside a
// zip; and with a PNG saved as a picture, ImageMagick's Windows command.
// The text is the same in both of Wine's modes, and the box's exit is
// tried in both above: one mode is enough here.
using SobWineSemDesktop = SobWine<SemDesktop>;
TEST_F(SobWineSemDesktop, TheBoxSaysWhatToDoTheWindowsWay) {
    processo::Pasta outra;
    const std::string so_o_exe = outra.caminho() + "/so";
    fs::create_directory(so_o_exe);
    fs::copy_file(this->exe(), so_o_exe + "/jogo.exe");
    const std::string pasta = no_windows(this->em("")), vazia = no_windows(outra.caminho()),
                      so = no_windows(so_o_exe);
    const std::string falta = "\\Arquivos\\Imagens\\mar.bmp\nNo such file or directory.\n";
    const struct {
        const char* nome;
        std::string pasta, programa, texto;
        std::vector<std::string> longas;
    } casos[] = {
        {"from another folder", outra.caminho(), this->exe(),
         "Cannot load this picture:\n" + vazia + falta + "The pictures are beside jogo.exe, in its own folder:\n" +
             pasta + "\nbut the game was started in another. Start jogo.exe from its own folder; in a shortcut, set "
             "\"Start in\" to that folder.\n" +
             conselho::procurada_em + "\n" + vazia,
         {pasta, vazia + "\\Arquivos\\Imagens\\mar.bmp", vazia}},
        {"alone", so_o_exe, "jogo.exe",
         "Cannot load this picture:\n" + so + falta +
             "If you started jogo.exe from inside the zip, extract the whole folder first (Extract All), then "
             "start jogo.exe there.\n" +
             conselho::procurada_em + "\n" + so,
         {so + "\\Arquivos\\Imagens\\mar.bmp", so}},
        // Its path on a line of its own; a sea's transparent part made the
        // sea's blue, in one command the box draws whole.
        {"a PNG", "", "jogo.exe",
         "Cannot load this picture:\n" + pasta + "\\Arquivos\\Imagens\\mar.bmp\n"
             "It is a PNG picture, not a BMP.\n" + conselho::com_imagemagick(conselho::salve_mar) + "\n"
             "magick mar.bmp -background \"#0D3F6D\" -flatten -type TrueColor BMP3:mar.bmp\n" +
             conselho::gimp(conselho::Fundo::mar, "mar.bmp"),
         {pasta + "\\Arquivos\\Imagens\\mar.bmp"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.pasta.empty())
            std::ofstream(this->em("Arquivos/Imagens/mar.bmp"), std::ios::binary)
                << std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
        const auto jogo = this->inicia("+msgbox,+font", c.pasta, c.programa);
        const Retangulo caixa = espera_caixa(this->x->d(), *jogo, this->ultima);
        confere(*jogo, c.texto, c.longas);
        EXPECT_EQ(aperta_ok(this->x->d(), caixa, *jogo), std::optional<int>(-1));
    }
}

// The Windows commands followed as written: the box's for a JPEG in a
// sheet's place, and README.txt's for a player's sea and sheet drawn on
// transparency and a sheet saved as a JPEG, each in the picture's folder,
// Debian's convert standing in for Windows' magick (the same program, one
// version apart) and rm for del. Then the game shows player 1 over the sea
// with no magenta left round it, and no black where the sea was
// transparent.
TEST_F(SobWineSemDesktop, ItsCommandsAndReadmeTxtsFollowedAsWrittenGivePicturesShownAsMeant) {
    const std::string imagens = this->em("Arquivos/Imagens");
    const struct {
        const char* nome;
        std::string erra;      // the player's picture, made in the pictures' folder
        const char* do_leia;   // the file README.txt's recipe starts from, or none: the box's
    } casos[] = {
        {"the box, a JPEG sheet", "convert Objeto1b.bmp -quality 92 JPEG:Objeto1b.bmp", nullptr},
        {"README.txt, a PNG sheet", "convert Objeto1b.bmp -transparent magenta boat.png && rm Objeto1b.bmp", "boat.png"},
        {"README.txt, a JPEG sheet", "convert Objeto1b.bmp boat.jpg && rm Objeto1b.bmp", "boat.jpg"},
        // Rows 1000 to 1400 transparent, 200 of which the window always shows.
        {"README.txt, a PNG sea",
         "convert mar.bmp -alpha set \\( -size 800x401 xc:none \\) -geometry +0+1000 -compose Copy -composite "
         "sea.png && rm mar.bmp",
         "sea.png"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        partida::grava_imagens(imagens);
        const Saida erra = roda("cd " + aspas(imagens) + " && PATH=/usr/bin:/bin " + caso.erra);
        ASSERT_EQ(erra.status, 0) << erra.texto;
        std::string texto = conteudo(this->em("README.txt"));
        if (!caso.do_leia) {
            const auto jogo = this->inicia("+msgbox,+font");
            const Retangulo caixa = espera_caixa(this->x->d(), *jogo, this->ultima);
            ASSERT_GE(caixa.largura(), 250) << "no box; stderr: " << jogo->erro().substr(0, 2000);
            // The whole text, as standard error has it in CRLF lines.
            const std::string erro = jogo->erro();
            const auto inicio = erro.find("Cannot load");
            ASSERT_NE(inicio, std::string::npos);
            texto = erro.substr(inicio);
            EXPECT_EQ(aperta_ok(this->x->d(), caixa, *jogo), std::optional<int>(-1));
        }
        std::string script;
        std::istringstream linhas(texto);
        for (std::string l; std::getline(linhas, l);) {
            if (!l.empty() && l.back() == '\r') l.pop_back();
            l.erase(0, l.find_first_not_of(' '));
            const bool dela = !caso.do_leia || l.rfind("magick " + std::string(caso.do_leia) + " ", 0) == 0;
            if (dela && l.rfind("magick ", 0) == 0) script += "convert " + l.substr(7) + "\n";
            else if (dela && l.rfind("del ", 0) == 0) script += "rm " + l.substr(4) + "\n";
        }
        ASSERT_NE(script.find(caso.do_leia && std::string(caso.do_leia) == "sea.png" ? "BMP3:mar.bmp" : "BMP3:Objeto1b.bmp"),
                  std::string::npos) << texto;
        processo::Pasta aqui;
        std::ofstream(aqui.caminho() + "/conselho.sh") << script;
        const Saida feito =
            roda("cd " + aspas(imagens) + " && PATH=/usr/bin:/bin sh -e " + aspas(aqui.caminho() + "/conselho.sh"));
        ASSERT_EQ(feito.status, 0) << script << feito.texto;

        const auto jogo = this->inicia();
        const auto [ox, oy] = this->canto(*jogo);
        ASSERT_FALSE(this->HasFailure());
        const Cena c = this->janela_do_jogo(ox, oy);
        EXPECT_EQ(c.mascara, 0) << "magenta pixels in the window";
        int rosados = 0, pretos = 0;
        for (int y = 0; y < 600; ++y)
            for (int i = 0; i < 800; ++i) {
                const janela::Cor& p = this->ultima.em(ox + i, oy + y);
                rosados += p.r > 150 && p.b > 150 && p.g < 100;
                // The fixture's sea has no row of black.
                pretos += p == janela::Cor{0, 0, 0};
            }
        EXPECT_EQ(rosados, 0) << "pixels nearly magenta in the window";
        EXPECT_EQ(pretos, 0) << "black pixels in the window";
        EXPECT_EQ(c.jogador[0].quadro, partida::baixo) << partida::texto(0, c.jogador[0]);
        this->foca();
        ASSERT_FALSE(this->HasFailure());
        janela::aperta(this->x->d(), "Escape");
        const auto status = codigo_de_saida(*jogo, paciencia);
        janela::solta(this->x->d(), "Escape");
        EXPECT_EQ(status, std::optional<int>(0));
        if (this->HasFailure()) {
            fs::create_directories(CAPTURAS_DIR);
            this->ultima.grava(std::string(CAPTURAS_DIR) + "/wine-conselho.ppm");
            return;
        }
    }
}

// The icon as the program carries it: its one 32 x 32 image of 256 colours,
// as ARGB, transparent where the icon's mask says so.
std::vector<std::uint32_t> icone_argb(const std::string& ico) {
    auto le = [&](std::size_t i, int n) {
        std::uint32_t v = 0;
        for (int k = n - 1; k >= 0; --k) v = v << 8 | static_cast<unsigned char>(ico.at(i + static_cast<std::size_t>(k)));
        return v;
    };
    const std::size_t dib = le(18, 4), paleta = dib + le(dib, 4);
    const std::size_t cores = paleta, xor_ = cores + 256 * 4, and_ = xor_ + 32 * 32;
    std::vector<std::uint32_t> px(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int i = 0; i < 32; ++i) {
            const std::size_t linha = static_cast<std::size_t>(31 - y);  // bottom up
            const bool transparente = le(and_ + linha * 4 + static_cast<std::size_t>(i / 8), 1) >> (7 - i % 8) & 1;
            const std::uint32_t bgr = le(cores + le(xor_ + linha * 32 + static_cast<std::size_t>(i), 1) * 4, 3);
            px[static_cast<std::size_t>(y * 32 + i)] = transparente ? 0 : 0xFF000000u | bgr;
        }
    return px;
}

// Without a virtual desktop the game's window is an X window, and the icon
// Wine gives it is the one the window class took (inside a virtual desktop
// the window is no X window of its own, so only this mode shows it).
TEST_F(SobWineSemDesktop, TheWindowShowsTheProgramsIcon) {
    const auto jogo = this->inicia();
    Display* d = this->x->d();
    const Window achada = janela::janela_do_jogo(d, paciencia);
    ASSERT_NE(achada, 0u) << "no game window; stderr: " << jogo->erro();
    // Wine sets the icon on the top-level window; the one found may be the
    // child it draws in.
    const Window w = janela::topo(d, achada);
    ASSERT_NE(w, 0u) << "the game's window is gone";
    const Atom icone = XInternAtom(d, "_NET_WM_ICON", False);
    // Under load Wine may set the icon a while after the window shows.
    std::vector<std::uint32_t> de32;
    std::string visto = "no _NET_WM_ICON";
    const auto fim = std::chrono::steady_clock::now() + paciencia;
    while (de32.empty() && std::chrono::steady_clock::now() < fim) {
        Atom tipo;
        int formato;
        unsigned long n = 0, resto = 0;
        unsigned char* dados = nullptr;
        if (XGetWindowProperty(d, w, icone, 0, 1 << 20, False, AnyPropertyType, &tipo, &formato, &n, &resto, &dados) ==
                Success && formato == 32) {
            // Format 32 comes as longs; each entry is width, height, pixels.
            const auto* v = reinterpret_cast<const unsigned long*>(dados);
            visto = "icons of";
            for (unsigned long i = 0; i + 2 <= n && de32.empty(); i += 2 + v[i] * v[i + 1]) {
                visto += " " + std::to_string(v[i]) + " x " + std::to_string(v[i + 1]);
                if (v[i] == 32 && v[i + 1] == 32 && i + 2 + 1024 <= n)
                    for (unsigned long k = 0; k < 1024; ++k) de32.push_back(static_cast<std::uint32_t>(v[i + 2 + k]));
            }
        }
        if (dados) XFree(dados);
        if (de32.empty()) std::this_thread::sleep_for(100ms);
    }
    ASSERT_EQ(de32.size(), 1024u) << "no 32 x 32 icon on the window (" << visto << ")";
    const std::vector<std::uint32_t> esperado = icone_argb(conteudo(ICO_ARQUIVO));
    int diferentes = 0;
    // Wine may keep any colour under a transparent pixel.
    for (std::size_t i = 0; i < esperado.size(); ++i)
        diferentes += esperado[i] == 0 ? (de32[i] >> 24) != 0 : de32[i] != esperado[i];
    EXPECT_EQ(diferentes, 0) << "of 1024 pixels differ from the program's icon (Windows' generic one?)";

    this->foca();
    ASSERT_FALSE(this->HasFailure());
    janela::aperta(d, "Escape");
    const auto status = codigo_de_saida(*jogo, paciencia);
    janela::solta(d, "Escape");
    EXPECT_EQ(status.value_or(-1), 0);
}

}  // namespace
