// The Windows game as shipped in its zip: the program file read as it is
// (subsystem, imports, icon), and the game played under Wine on the test's own
// X server, in the test's own Wine prefix, with a Wine virtual desktop.
#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "apoio.h"
#include "janela.h"
#include "partida.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using partida::Cena;
using partida::Figura;

using janela::aspas;
using janela::conteudo;
using janela::roda;
using janela::Saida;


const std::string pasta_do_zip = "jogo-" JOGO_VERSAO "-win64";

// The zip unpacked once for the whole file.
class Zip : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        aberto = new janela::Pasta;
        const Saida s = roda("cd " + aspas(aberto->caminho()) + " && " + aspas(CMAKE_BIN) + " -E tar xf " +
                             aspas(JOGO_ZIP));
        ASSERT_EQ(s.status, 0) << s.texto;
    }
    static void TearDownTestSuite() {
        delete aberto;
        aberto = nullptr;
    }
    static std::string em(const std::string& p) { return aberto->caminho() + "/" + pasta_do_zip + "/" + p; }
    static std::string exe() { return em("jogo.exe"); }
    static janela::Pasta* aberto;
};
janela::Pasta* Zip::aberto = nullptr;

TEST_F(Zip, HoldsTheProgramItsImagesAndTheTexts) {
    std::set<std::string> achados;
    for (const auto& e : fs::recursive_directory_iterator(aberto->caminho()))
        if (e.is_regular_file()) achados.insert(fs::relative(e.path(), aberto->caminho()).generic_string());
    const std::set<std::string> esperados{
        pasta_do_zip + "/jogo.exe",
        pasta_do_zip + "/README.txt",
        pasta_do_zip + "/LICENSE.txt",
        pasta_do_zip + "/Arquivos/Imagens/mar.bmp",
        pasta_do_zip + "/Arquivos/Imagens/Objeto1b.bmp",
        pasta_do_zip + "/Arquivos/Imagens/Objeto2b.bmp",
    };
    EXPECT_EQ(achados, esperados);
    EXPECT_EQ(conteudo(em("Arquivos/Imagens/mar.bmp")), conteudo(std::string(ARTE_DIR) + "/mar.bmp"));
    const std::string leia = conteudo(em("README.txt"));
    EXPECT_NE(leia.find("Escape"), std::string::npos);
    EXPECT_NE(leia.find("\r\n"), std::string::npos) << "Windows line ends";
    EXPECT_NE(conteudo(em("LICENSE.txt")).find("MIT License\r\n"), std::string::npos);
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

TEST_F(Zip, ExeCarriesOneIconGroupAHoldingTheShippedIcon) {
    const Saida lista = roda("wrestool -l " + aspas(exe()));
    ASSERT_EQ(lista.status, 0) << lista.texto;
    const std::regex recurso("--type=(\\d+) --name=(\\S+) ");
    std::vector<std::pair<std::string, std::string>> rs;
    for (auto i = std::sregex_iterator(lista.texto.begin(), lista.texto.end(), recurso); i != std::sregex_iterator(); ++i)
        rs.emplace_back((*i)[1], (*i)[2]);
    const std::vector<std::pair<std::string, std::string>> esperados{{"3", "1"}, {"14", "'A'"}};
    EXPECT_EQ(rs, esperados) << "one icon image and one group, named A\n" << lista.texto;
    // The group taken back out as an icon file is the icon the source holds,
    // as far as its one entry says (wrestool pads what follows).
    janela::Pasta saida;
    const Saida x = roda("wrestool -x -t 14 -n A -o " + aspas(saida.caminho() + "/a.ico") + " " + aspas(exe()));
    ASSERT_EQ(x.status, 0) << x.texto;
    const std::string tirado = conteudo(saida.caminho() + "/a.ico"), fonte = conteudo(ICO_ARQUIVO);
    ASSERT_GE(tirado.size(), 22u);
    std::size_t tamanho = 0;
    for (int k = 3; k >= 0; --k) tamanho = tamanho << 8 | static_cast<unsigned char>(tirado[14 + k]);
    EXPECT_EQ(tamanho + 22, fonte.size());
    EXPECT_TRUE(tirado.substr(0, 22 + tamanho) == fonte);
}

// The game under Wine: one X server, one Wine prefix with a virtual desktop
// (without one, Wine and the library's exit path deadlock), for all tests.
class SobWine : public Zip {
protected:
    static void SetUpTestSuite() {
        Zip::SetUpTestSuite();
        x = new janela::Servidor(24);
        prefixo = new janela::Pasta;
        const std::string env = "WINEPREFIX=" + aspas(prefixo->caminho()) + " DISPLAY=" + x->nome() +
                                " WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' ";
        for (const std::string& c :
             {"wineboot -i", "wine reg add 'HKCU\\Software\\Wine\\Explorer' /v Desktop /d Default /f",
              "wine reg add 'HKCU\\Software\\Wine\\Explorer\\Desktops' /v Default /d 1024x768 /f"}) {
            const Saida s = roda(env + c);
            ASSERT_EQ(s.status, 0) << c << ": " << s.texto;
        }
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
    void SetUp() override {
        // The images go back as shipped before each test.
        for (const char* n : {"mar.bmp", "Objeto1b.bmp", "Objeto2b.bmp"})
            fs::copy_file(std::string(ARTE_DIR) + "/" + n, em(std::string("Arquivos/Imagens/") + n),
                          fs::copy_options::overwrite_existing);
    }
    void TearDown() override {
        for (const char* t : {"Right", "Escape", "Return"}) janela::solta(x->d(), t);
    }
    std::unique_ptr<janela::Processo> inicia(const std::string& depuracao = "-all") {
        return std::make_unique<janela::Processo>(
            "/usr/bin/wine", em(""),
            std::vector<std::string>{"WINEPREFIX=" + prefixo->caminho(), "DISPLAY=" + x->nome(),
                                     "WINEDEBUG=" + depuracao, "WINEDLLOVERRIDES=mscoree,mshtml="},
            std::vector<std::string>{"jogo.exe"});
    }
    // The whole screen: with a virtual desktop the game's window is drawn
    // inside Wine's desktop window, wherever Wine puts it.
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
    static janela::Servidor* x;
    static janela::Pasta* prefixo;
    janela::Imagem ultima;
};
janela::Servidor* SobWine::x = nullptr;
janela::Pasta* SobWine::prefixo = nullptr;

TEST_F(SobWine, StartsAsOnLinuxTakesKeysAndEndsWithZeroOnEscape) {
    partida::grava_imagens(em("Arquivos/Imagens"));
    const auto jogo = inicia();
    ASSERT_NE(janela::janela_por_classe(x->d(), "explorer.exe", 20s), 0u) << "no Wine desktop";

    // Player 2 shows where Wine placed the window (player 1's white is also
    // in Wine's window frame); from there on the window is read as on Linux.
    const auto fim = std::chrono::steady_clock::now() + 30s;
    while (olha().jogador[1].quadro == partida::nenhum && std::chrono::steady_clock::now() < fim)
        std::this_thread::sleep_for(100ms);
    const Figura dois = partida::le(ultima).jogador[1];
    ASSERT_EQ(dois.quadro, partida::baixo) << partida::texto(1, dois) << "; stderr: " << jogo->erro();
    const int ox = dois.x0 - 450, oy = dois.y0 - 250;  // the window's client corner
    ASSERT_TRUE(ox >= 1 && oy >= 1 && ox + 801 <= ultima.largura && oy + 601 <= ultima.altura)
        << "the window at " << ox << ", " << oy << " does not fit on the screen";
    Cena c = janela_do_jogo(ox, oy);
    EXPECT_TRUE(partida::em(c, 0, partida::baixo, 250, 250, 65, 177));
    EXPECT_TRUE(partida::em(c, 1, partida::baixo, 450, 250, 65, 177));
    EXPECT_EQ(c.estranhos, 0) << "pixels neither sea nor figure inside the window";
    for (const auto& [px, py] : {std::pair{-1, 300}, {800, 300}, {400, -1}, {400, 600}})
        EXPECT_LT(partida::linha(ultima.em(ox + px, oy + py)), 0) << "sea outside the window at " << px << ", " << py;

    // Right turns player 1 wide (down by 56) and moves it right, as on Linux.
    janela::janela_por_classe(x->d(), "explorer.exe", 1s);
    janela::segura(x->d(), {"Right"}, 300ms);
    std::this_thread::sleep_for(300ms);
    c = janela_do_jogo(ox, oy);
    EXPECT_EQ(c.jogador[0].quadro, partida::direita) << partida::texto(0, c.jogador[0]);
    EXPECT_EQ(c.jogador[0].y0, 306);
    EXPECT_GT(c.jogador[0].x0, 251);
    EXPECT_TRUE(partida::em(c, 1, partida::baixo, 450, 250, 65, 177)) << "player 2 stays";

    janela::aperta(x->d(), "Escape");
    const auto status = jogo->espera(20s);
    janela::solta(x->d(), "Escape");
    ASSERT_TRUE(status) << "still running with Escape held";
    EXPECT_EQ(*status, 0);
}

TEST_F(SobWine, AMissingImageIsNamedInWindowsMessageBoxAndEndsWith255) {
    fs::remove(em("Arquivos/Imagens/Objeto2b.bmp"));
    const auto jogo = inicia("+msgbox");
    // Wine's trace of the box gives its text; Return presses its OK, but one
    // sent before the box has the focus is lost, so it is sent until the game ends.
    std::optional<int> status;
    std::string texto;
    const std::regex caixa("MSGBOX_OnInit L\"([^\"]*)\"");
    const auto fim = std::chrono::steady_clock::now() + 40s;
    while (!status && std::chrono::steady_clock::now() < fim) {
        std::smatch m;
        const std::string erro = jogo->erro();
        if (texto.empty() && std::regex_search(erro, m, caixa)) texto = m[1];
        if (!texto.empty()) {
            janela::janela_por_classe(x->d(), "explorer.exe", 1s);
            janela::segura(x->d(), {"Return"}, 100ms);
        }
        status = jogo->espera(300ms);
    }
    ASSERT_FALSE(texto.empty()) << "no message box; stderr: " << jogo->erro();
    // Wine writes the text as a C string: backslashes come doubled.
    EXPECT_TRUE(std::regex_match(texto, std::regex("Cannot load Arquivos//Imagens//Objeto2b\\.bmp: No such file or "
                                                   "directory \\(looked for in the working directory [A-Z]:.*\\)\\.")))
        << texto;
    ASSERT_TRUE(status) << "still running after OK";
    EXPECT_EQ(*status, 255);
}

}  // namespace
