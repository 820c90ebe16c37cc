// The failure text: the player's file by its full path and what to do, in
// lines of at most 72 characters, a path never broken.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "apoio.h"
#include "bmp_feito.h"
#include "conselhos.h"
#include "imagens/imagem_bmp.h"
#include "imagens/mensagem.h"
#include "mundo/folha.h"
#include "mundo/mundo.h"

namespace {

using conselho::Fundo;
using mensagem::em_linhas;

TEST(EmLinhas, BreaksAtTheLastSpaceThatFitsAndNeverInsideAWord) {
    const std::string setenta_e_dois(72, 'a');
    const std::string caminho = "/" + std::string(90, 'p') + "/Arquivos//Imagens//mar.bmp";
    const struct {
        const char* nome;
        std::string texto, linhas;
    } casos[] = {
        {"short", "Cannot load x.", "Cannot load x."},
        {"exactly 72", setenta_e_dois, setenta_e_dois},
        {"73 in two words", setenta_e_dois.substr(1) + " b", setenta_e_dois.substr(1) + "\nb"},
        {"a word longer than a line", "in " + caminho + " now", "in\n" + caminho + "\nnow"},
        {"its own breaks kept", "one\ntwo\n", "one\ntwo\n"},
        {"72 letters, some of two bytes", std::string(70, 'a') + " \u00e9", std::string(70, 'a') + " \u00e9"},
        {"73 letters, some of two bytes", std::string(66, 'a') + " Jo\u00e3o \u00e9", std::string(66, 'a') + " Jo\u00e3o\n\u00e9"},
        {"long text",
         "its compressed pixel data reaches outside the image and the game will not give it to the library",
         "its compressed pixel data reaches outside the image and the game will\nnot give it to the library"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(mensagem::em_linhas(c.texto), c.linhas);
    }
}

// The player's own pictures, where the game reaches them as it does through
// the launcher: by links from its working directory.
class ImagemRecusada : public ::testing::Test {
protected:
    // The text for a file the game opens at Arquivos//Imagens//nome, for
    // that place, as the check found it.
    std::string texto(const std::string& nome, imagem::Vaga vaga = imagem::Vaga::folha) const {
        const std::string caminho = "Arquivos//Imagens//" + nome;
        return mensagem::imagem_recusada(caminho, bmp::examina(caminho.c_str()), vaga);
    }
    // A file of the player's in a folder of their own, linked from the game's.
    std::string do_jogador(const std::string& nome, const std::string& bytes, const std::string& pasta = "proprias") {
        const std::string dir = raiz + "/" + pasta;
        std::filesystem::create_directories(dir);
        std::ofstream(dir + "/" + nome, std::ios::binary) << bytes;
        std::filesystem::create_symlink(dir + "/" + nome, jogo.caminho(nome));
        return dir + "/" + nome;
    }
    apoio::PastaDeJogo jogo;
    const std::string raiz = std::filesystem::canonical(jogo.raiz()).string();
};

// Every line at most 72 characters, but for a path or a command with its
// path, which is never broken.
::testing::AssertionResult curtas(const std::string& texto, const std::vector<std::string>& longas = {}) {
    std::istringstream linhas(texto);
    for (std::string l; std::getline(linhas, l);)
        if (l.size() > 72 && std::find(longas.begin(), longas.end(), l) == longas.end())
            return ::testing::AssertionFailure() << "a line of " << l.size() << ": " << l;
    return ::testing::AssertionSuccess();
}

TEST_F(ImagemRecusada, AMissingFileNamesTheWorkingDirectoryItWasLookedForIn) {
    EXPECT_EQ(texto("mar.bmp", imagem::Vaga::mar), "Cannot load " + raiz + "/Arquivos/Imagens/mar.bmp:\n"
                                                   "No such file or directory.\n" + conselho::onde_iniciar +
                                                   "\n" + conselho::procurada_em + "\n" + raiz);
}

// GIMP's way to the file `nome`, after what comes first (flattening it, or
// nothing), in the box's lines.
std::string pelo_gimp(Fundo fundo, const std::string& nome) { return em_linhas(conselho::gimp(fundo, nome)); }
const std::string gimp_folha = pelo_gimp(Fundo::magenta, "Objeto1b.bmp");
const std::string gimp_mar = pelo_gimp(Fundo::mar, "mar.bmp");
// Why and where, before the commands, in the box's lines.
std::string porque(const std::string& razao) { return em_linhas(conselho::com_imagemagick(razao)) + "\n"; }
// Magenta behind what is transparent.
std::string para_folha(const std::string& de, const std::string& para) {
    return "convert " + de + " -background magenta -flatten -type TrueColor \\\n  BMP3:" + para + "\n";
}
const std::string folha_transparente = porque(conselho::salve_folha);
// The sea's blue behind what is transparent: the sea's drawing leaves
// magenta out too.
const std::string mar_transparente = porque(conselho::salve_mar);
std::string para_mar(const std::string& de, const std::string& para) {
    return "convert " + de + " -background '#0D3F6D' -flatten -type TrueColor \\\n  BMP3:" + para + "\n";
}
// From the player's own PNG, wherever it is, to the file by its path.
std::string da_sua(const std::string& arquivo, const std::string& nome = "") {
    return em_linhas(conselho::da_sua("boat.png")) + "\n" + para_folha("boat.png", arquivo) +
           pelo_gimp(Fundo::magenta, nome.empty() ? std::filesystem::path(arquivo).filename().string() : nome);
}

TEST_F(ImagemRecusada, NamesThePlayersOwnFileBehindTheLinkAndSaysWhatToDoForItsPlace) {
    using imagem::Vaga;
    const struct {
        const char* nome;
        std::string arquivo, bytes;
        Vaga vaga;
        std::string linhas;
    } casos[] = {
        {"png sheet", "Objeto1b.bmp", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), Vaga::folha,
         "It is a PNG picture, not a BMP.\n" + folha_transparente + para_folha("Objeto1b.bmp", "Objeto1b.bmp") +
             gimp_folha},
        {"icon sheet", "Objeto1b.bmp", std::string("\0\0\1\0\1\0\x20\x20", 8), Vaga::folha,
         "It is an ICO picture, not a BMP.\n" + folha_transparente + para_folha("Objeto1b.bmp", "Objeto1b.bmp") +
             gimp_folha},
        // A JPEG never keeps magenta exact, and holds no transparency.
        {"jpeg sheet", "Objeto1b.bmp", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10), Vaga::folha,
         "It is a JPEG picture, not a BMP.\n" + porque(conselho::salve_quase_magenta("JPEG", false)) +
             "convert Objeto1b.bmp -fuzz 20% -transparent magenta \\\n"
             "  -background magenta -flatten -type TrueColor BMP3:Objeto1b.bmp\n" +
             em_linhas(conselho::borda_rosa) + "\n" + pelo_gimp(Fundo::pintado, "Objeto1b.bmp")},
        // And a WebP may hold transparency too.
        {"webp sheet", "Objeto2b.bmp", std::string("RIFF\x24\0\0\0WEBPVP8 ", 16), Vaga::folha,
         "It is a WebP picture, not a BMP.\n" + porque(conselho::salve_quase_magenta("WebP", true)) +
             "convert Objeto2b.bmp -fuzz 20% -transparent magenta \\\n"
             "  -background magenta -flatten -type TrueColor BMP3:Objeto2b.bmp\n" +
             em_linhas(conselho::borda_rosa) + "\n" + pelo_gimp(Fundo::pintado, "Objeto2b.bmp")},
        {"png sea", "mar.bmp", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), Vaga::mar,
         "It is a PNG picture, not a BMP.\n" + mar_transparente + para_mar("mar.bmp", "mar.bmp") + gimp_mar},
        {"webp sea", "mar.bmp", std::string("RIFF\x24\0\0\0WEBPVP8 ", 16), Vaga::mar,
         "It is a WebP picture, not a BMP.\n" + mar_transparente + para_mar("mar.bmp", "mar.bmp") + gimp_mar},
        // A JPEG sea has nothing transparent to fill, and nothing is said of it.
        {"jpeg sea", "mar.bmp", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10), Vaga::mar,
         "It is a JPEG picture, not a BMP.\n" + porque(conselho::salve) +
             "convert mar.bmp -type TrueColor BMP3:mar.bmp\n" + pelo_gimp(Fundo::nada, "mar.bmp")},
        // Nothing to convert from: the player's picture, wherever it is,
        // saved there again.
        {"plain text", "Objeto1b.bmp", "just some words\n", Vaga::folha,
         "It is not a BMP image the game can read.\n" + conselho::salve_a_sua + "\n" +
             da_sua("{arquivo}", "Objeto1b.bmp")},
        {"cut short", "Objeto1b.bmp", apoio::bytes_bmp(703, 359).substr(0, 1000), Vaga::folha,
         "The file is cut short (1000 bytes of 758262).\n" + conselho::frase(conselho::cortado)},
        {"empty", "mar.bmp", "", Vaga::mar, "The file is empty.\n" + conselho::frase(conselho::vazio)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::string arquivo = do_jogador(c.arquivo, c.bytes);
        const std::string t = texto(c.arquivo, c.vaga);
        std::string linhas = c.linhas;
        if (const auto k = linhas.find("{arquivo}"); k != std::string::npos) linhas.replace(k, 9, arquivo);
        EXPECT_EQ(t, "Cannot load " + arquivo + ":\n" + linhas);
        EXPECT_TRUE(curtas(t, {"  BMP3:" + arquivo}));
        std::filesystem::remove(jogo.caminho(c.arquivo));
    }
}

// Cropped, never scaled: the frames and the sea's rows are counted from the
// top left corner.
TEST_F(ImagemRecusada, APictureTooLargeIsToldToCropItToWhatItsPlaceNeeds) {
    apoio::Bmp enorme = apoio::bmp_de(apoio::Tipo::rgb, 24, 4, 2, [](int, int) { return 0; });
    enorme.largura = 800;
    enorme.altura = 5265;
    const std::string mar = do_jogador("mar.bmp", enorme.bytes());
    EXPECT_EQ(texto("mar.bmp", imagem::Vaga::mar),
              "Cannot load " + mar + ":\n"
              "It is 800 x 5265 pixels, larger than the 4096 x 4096 the game loads.\n" +
                  porque(conselho::recorte_mar) +
                  "convert mar.bmp -crop 800x1800+0+0 +repage -type TrueColor BMP3:mar.bmp");
    enorme.largura = 5000;
    enorme.altura = 359;
    const std::string folha = do_jogador("Objeto2b.bmp", enorme.bytes());
    EXPECT_EQ(texto("Objeto2b.bmp"),
              "Cannot load " + folha + ":\n"
              "It is 5000 x 359 pixels, larger than the 4096 x 4096 the game loads.\n" +
                  porque(conselho::recorte_folha) +
                  "convert Objeto2b.bmp -crop 703x359+0+0 +repage -type TrueColor \\\n"
                  "  BMP3:Objeto2b.bmp");
}

// A sheet too small gets the template, where the game finds it: here, as in
// a checkout, under the working directory.
TEST_F(ImagemRecusada, ASheetTooSmallIsPointedToTheTemplate) {
    std::filesystem::create_directory(raiz + "/docs");
    std::ofstream(raiz + "/docs/modelo-folha.png") << "a picture";
    bmp::Exame pequena = bmp::examina("Arquivos//Imagens//Objeto1b.bmp");
    pequena.ausente = false;
    pequena.pequena = true;
    pequena.defeito = {"the image is 600 x 300 pixels, it must be at least 703 x 359", ""};
    const std::string t = mensagem::imagem_recusada("Arquivos//Imagens//Objeto1b.bmp", pequena, imagem::Vaga::folha);
    EXPECT_EQ(t, "Cannot load " + raiz + "/Arquivos/Imagens/Objeto1b.bmp:\n"
                 "The image is 600 x 300 pixels, it must be at least 703 x 359.\n" +
                     em_linhas(conselho::modelo) + "\n" + raiz + "/docs/modelo-folha.png\n" +
                     conselho::salve_como_png + "\n" + da_sua(raiz + "/Arquivos/Imagens/Objeto1b.bmp"));
}

// Made of copies of its top 585 rows, a sea covers the window and scrolls
// without a jump.
const std::string mar_alto = porque(conselho::ladrilho) +
                             "convert mar.bmp -crop 800x585+0+0 +repage -resize '800x585!' \\\n"
                             "  -duplicate 3 -append -crop 800x1800+0+0 +repage -type TrueColor \\\n"
                             "  BMP3:mar.bmp";

TEST_F(ImagemRecusada, ASeaTheWindowNeverReachesIsRefusedAndAShortOneNoted) {
    bmp::Exame baixo;
    baixo.pequena = true;
    baixo.defeito = {"the image is 800 x 600 pixels, and a sea must be at least 617 rows tall to be seen at all", ""};
    EXPECT_EQ(mensagem::imagem_recusada("Arquivos//Imagens//mar.bmp", baixo, imagem::Vaga::mar),
              "Cannot load " + raiz + "/Arquivos/Imagens/mar.bmp:\n"
              "The image is 800 x 600 pixels, and a sea must be at least 617 rows tall\n"
              "to be seen at all.\n" + mar_alto);
    const std::string mar = do_jogador("mar.bmp", "");
    EXPECT_EQ(mensagem::mar_incompleto("Arquivos//Imagens//mar.bmp", 640, 1500),
              "The sea is 640 x 1500 pixels, less than the 800 x 1800 that covers the\n"
              "window, so part of each pass is black:\n" + mar + "\n" + mar_alto);
}

// A file beside the missing one that differs only in case or extension is
// named, with what makes it the picture the game reads; others are not.
TEST_F(ImagemRecusada, ANearMissBesideAMissingPictureIsNamedWithWhatToDo) {
    const std::string png = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    const std::string bom = apoio::bytes_bmp(703, 359);
    auto renomeie = [](const std::string& outro, const std::string& nome) {
        return em_linhas(conselho::renomeie(outro, nome)) + "\nmv " + outro + " " + nome;
    };
    const struct {
        const char* caso;
        std::string nome, outro, bytes;
        imagem::Vaga vaga;
        std::string linhas;
    } casos[] = {
        {"lower case", "Objeto1b.bmp", "objeto1b.bmp", bom, imagem::Vaga::folha,
         renomeie("objeto1b.bmp", "Objeto1b.bmp")},
        {"capitals", "mar.bmp", "MAR.BMP", bom, imagem::Vaga::mar, renomeie("MAR.BMP", "mar.bmp")},
        {"a second extension", "Objeto2b.bmp", "Objeto2b.bmp.bmp", bom, imagem::Vaga::folha,
         renomeie("Objeto2b.bmp.bmp", "Objeto2b.bmp")},
        {"a PNG", "Objeto1b.bmp", "Objeto1b.png", png, imagem::Vaga::folha,
         em_linhas(conselho::ao_lado("Objeto1b.png", "it is a PNG picture, not a BMP", "Objeto1b.bmp")) + "\n" +
             folha_transparente + para_folha("Objeto1b.png", "Objeto1b.bmp") + gimp_folha},
        // Nothing transparent said of a JPEG.
        {"a JPEG of the sea", "mar.bmp", "Mar.jpg", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10), imagem::Vaga::mar,
         em_linhas(conselho::ao_lado("Mar.jpg", "it is a JPEG picture, not a BMP", "mar.bmp")) + "\n" +
             porque(conselho::salve) + "convert Mar.jpg -type TrueColor BMP3:mar.bmp\n" + pelo_gimp(Fundo::nada, "mar.bmp")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        std::filesystem::remove_all(raiz + "/Arquivos/Imagens");
        std::filesystem::create_directories(raiz + "/Arquivos/Imagens");
        std::ofstream(jogo.caminho(c.outro), std::ios::binary) << c.bytes;
        // Neither the other player's sheet nor a name that is another.
        std::ofstream(jogo.caminho("Objeto1c.bmp"), std::ios::binary) << bom;
        std::ofstream(jogo.caminho(c.nome == "mar.bmp" ? "Objeto1b.bmp" : "mar.bmp"), std::ios::binary) << bom;
        EXPECT_EQ(texto(c.nome, c.vaga),
                  "Cannot load " + raiz + "/Arquivos/Imagens/" + c.nome + ":\nNo such file or directory.\n" + c.linhas);
    }
}

TEST_F(ImagemRecusada, WhatStandsInThePicturesPlaceIsNamedWithWhatToPutThere) {
    std::filesystem::create_directory(jogo.caminho("mar.bmp"));
    std::filesystem::create_symlink("/dev/null", jogo.caminho("Objeto2b.bmp"));
    const std::string em_seu_lugar = conselho::frase(conselho::em_seu_lugar);
    EXPECT_EQ(texto("mar.bmp", imagem::Vaga::mar), "Cannot load " + raiz + "/Arquivos/Imagens/mar.bmp:\n"
                                                   "It is a directory, not an image file.\n" + em_seu_lugar);
    EXPECT_EQ(texto("Objeto2b.bmp"), "Cannot load /dev/null:\nIt is a device, not an image file.\n" + em_seu_lugar);
}

// A link whose file is gone: the file is named, not the folder of links.
TEST_F(ImagemRecusada, AMissingFileBehindALinkIsNamedAndNotTheWorkingDirectory) {
    const std::string arquivo = do_jogador("Objeto2b.bmp", "");
    std::filesystem::remove(arquivo);
    EXPECT_EQ(texto("Objeto2b.bmp"),
              "Cannot load " + arquivo + ":\nNo such file or directory.\n" + conselho::ponha_de_volta);
    // Relative links, through a linked folder: each followed from where it is.
    std::filesystem::remove(jogo.caminho("Objeto2b.bmp"));
    std::filesystem::create_directories(raiz + "/a/b");
    std::filesystem::create_directory_symlink(raiz + "/a/b", raiz + "/atalho");
    std::filesystem::create_symlink("../c/Objeto2b.bmp", raiz + "/atalho/x.bmp");
    std::filesystem::create_symlink("../../atalho/x.bmp", jogo.caminho("Objeto2b.bmp"));
    EXPECT_EQ(texto("Objeto2b.bmp"),
              "Cannot load " + raiz + "/a/c/Objeto2b.bmp:\nNo such file or directory.\n" + conselho::ponha_de_volta);
}

// Paths are never broken and commands are kept whole: a long one goes on a
// line of its own. The way out fits who owns the file: only its owner may
// chmod it.
TEST_F(ImagemRecusada, AnUnreadableFileGetsTheCommandThatLetsTheGameReadIt) {
    const std::string curta = do_jogador("mar.bmp", "x");
    const std::string longa = do_jogador("Objeto1b.bmp", "x", "it's a folder with a long name " + std::string(40, 'x'));
    bmp::Exame ilegivel;
    ilegivel.ilegivel = true;
    ilegivel.defeito.fato = "Permission denied";
    EXPECT_EQ(mensagem::imagem_recusada("Arquivos//Imagens//mar.bmp", ilegivel, imagem::Vaga::mar),
              "Cannot load " + curta + ":\nPermission denied.\n" + conselho::deixe_ler + "\nchmod a+r " + curta);
    std::string aspas = longa;
    aspas.replace(aspas.find('\''), 1, "'\\''");
    const std::string texto = mensagem::imagem_recusada("Arquivos//Imagens//Objeto1b.bmp", ilegivel, imagem::Vaga::folha);
    EXPECT_EQ(texto, "Cannot load this picture:\n" + longa +
                         "\nPermission denied.\n" + conselho::deixe_ler + "\nchmod a+r \\\n'" + aspas + "'");
    EXPECT_TRUE(curtas(texto, {longa, "'" + aspas + "'"}));
    if (geteuid() != 0) GTEST_SKIP() << "only root makes a file someone else's";
    // Another's file, as `sudo cp` leaves it, in one's own folder: put back
    // as one's own. (In another's folder too it needs sudo: root may write
    // anywhere, so the game as nobody shows that, in defeitos_teste.)
    ASSERT_EQ(chown(curta.c_str(), 65534, 65534), 0);
    EXPECT_EQ(mensagem::imagem_recusada("Arquivos//Imagens//mar.bmp", ilegivel, imagem::Vaga::mar),
              "Cannot load " + curta + ":\nPermission denied.\n" + em_linhas(conselho::remova("nobody")) +
                  "\nrm -f " + curta + "\n" + conselho::copie_como_voce);
}

// The heading is measured in letters: 72 of them stay on one line, however
// many bytes they take.
TEST_F(ImagemRecusada, AHeadingOf72LettersStaysOnOneLineThoughItTakesMoreBytes) {
    const std::size_t resto = std::string("Cannot load " + raiz + "//Objeto1b.bmp:").size();
    ASSERT_LT(resto, 72u) << "the test folder's path is too long for this test";
    std::string pasta;
    for (std::size_t i = resto; i < 72; ++i) pasta += "\u00e3";
    const std::string cabeca = "Cannot load " + do_jogador("Objeto1b.bmp", "", pasta) + ":";
    ASSERT_GT(cabeca.size(), 72u);
    const std::string t = texto("Objeto1b.bmp");
    EXPECT_EQ(t.substr(0, t.find('\n')), cabeca);
}

// What `convert boat.png Objeto1b.bmp` writes: the whole command that
// saves it again, with what is transparent in it made what its place needs.
TEST_F(ImagemRecusada, ANewerHeaderGetsTheWholeCommandForItsPlace) {
    const std::string cabecalho = "Its header is 124 bytes long, a newer kind the game cannot read.\n";
    const std::string mar = do_jogador("mar.bmp", apoio::bytes_bmp_v5(4, 2));
    EXPECT_EQ(texto("mar.bmp", imagem::Vaga::mar),
              "Cannot load " + mar + ":\n" + cabecalho + mar_transparente + para_mar("mar.bmp", "mar.bmp") + gimp_mar);
    const std::string folha = do_jogador("Objeto1b.bmp", apoio::bytes_bmp_v5(4, 2));
    EXPECT_EQ(texto("Objeto1b.bmp"), "Cannot load " + folha + ":\n" + cabecalho + folha_transparente +
                                         para_folha("Objeto1b.bmp", "Objeto1b.bmp") + gimp_folha);
}

// One picture missing where the others are: the game was started in the
// right folder, and the box says what that folder holds, and how to put the
// missing one there from the player's own picture, by its path.
TEST_F(ImagemRecusada, OneMissingAmongTheOthersNamesWhatIsThereAndWhatIsNot) {
    const std::string bom = apoio::bytes_bmp(703, 359);
    std::ofstream(jogo.caminho("mar.bmp"), std::ios::binary) << bom;
    std::ofstream(jogo.caminho("Objeto1b.bmp"), std::ios::binary) << bom;
    const std::string arquivo = raiz + "/Arquivos/Imagens/Objeto2b.bmp";
    EXPECT_EQ(texto("Objeto2b.bmp"),
              "Cannot load " + arquivo + ":\nNo such file or directory.\n" +
                  em_linhas(conselho::falta_na_pasta("mar.bmp and Objeto1b.bmp", "Objeto2b.bmp")) + "\n" +
                  da_sua(arquivo));
    std::filesystem::remove(jogo.caminho("Objeto1b.bmp"));
    EXPECT_EQ(texto("Objeto1b.bmp"), "Cannot load " + raiz + "/Arquivos/Imagens/Objeto1b.bmp:\n"
                                     "No such file or directory.\n" +
                                         em_linhas(conselho::falta_na_pasta("mar.bmp", "Objeto1b.bmp")) + "\n" +
                                         da_sua(raiz + "/Arquivos/Imagens/Objeto1b.bmp"));
}

// The checked-in Markdown shows the table's recipes (receitas.h), not copies
// of its own: each block of commands in it is what the table writes for some
// kind of picture and place, from the file it starts with to the one it
// saves; the README holds the three the manual page and README.txt show too,
// with GIMP's ways, the frames where the game reads them, and a sample box
// that is what the game says.
std::string le(const std::string& arquivo) {
    std::ostringstream s;
    s << std::ifstream(arquivo).rdbuf();
    return s.str();
}
std::vector<std::string> linhas_de(const std::string& texto) {
    std::vector<std::string> v;
    std::istringstream entrada(texto);
    for (std::string l; std::getline(entrada, l);) v.push_back(l);
    return v;
}

TEST(Documentos, EveryRecipeTheMarkdownShowsIsWhatTheTableWrites) {
    using imagem::Vaga;
    const std::string mar = mundo::nome_do_arquivo(mundo::imagem_mar);
    const std::string folha = mundo::nome_do_arquivo(mundo::imagem_jogador1);
    const std::string readme = le(FONTE_DIR "/README.md");
    for (const char* doc : {"README.md", "docs/imagens.md"}) {
        SCOPED_TRACE(doc);
        const std::vector<std::string> linhas = linhas_de(le(std::string(FONTE_DIR "/") + doc));
        int blocos = 0;
        for (std::size_t i = 0; i < linhas.size(); ++i) {
            if (linhas[i].rfind("    convert ", 0) != 0) continue;
            std::vector<std::string> bloco;
            for (bool continua = true; continua && i < linhas.size(); ++i) {
                bloco.push_back(linhas[i].substr(4));
                continua = bloco.back().back() == '\\';
            }
            --i;
            std::istringstream palavras(bloco.front());
            std::string origem;
            palavras >> origem >> origem;
            const std::string destino = bloco.back().substr(bloco.back().rfind("BMP3:") + 5);
            const Vaga vaga = destino == mar ? Vaga::mar : Vaga::folha;
            std::vector<receita::Receita> todas{receita::recorta(vaga), receita::ladrilha()};
            for (const bool t : {false, true})
                for (const bool p : {false, true}) todas.push_back(receita::converte({t, p}, vaga, "PNG"));
            bool achou = false;
            for (const receita::Receita& r : todas)
                achou = achou || receita::comandos(r, vaga, origem, destino, receita::Sistema::posix) == bloco;
            std::string visto;
            for (const std::string& l : bloco) visto += l + "\n";
            EXPECT_TRUE(achou) << "a recipe the table does not write:\n" << visto;
            ++blocos;
        }
        EXPECT_GT(blocos, 0) << "no recipe found in it";
    }
    const struct {
        receita::Receita r;
        Vaga vaga;
        const char* de;
        std::string para;
    } mostradas[] = {
        {receita::converte({true, false}, Vaga::mar, "PNG"), Vaga::mar, "sea.png", mar},
        {receita::converte({true, false}, Vaga::folha, "PNG"), Vaga::folha, "boat.png", folha},
        {receita::converte({false, true}, Vaga::folha, "JPEG"), Vaga::folha, "boat.jpg", folha},
    };
    // Its words, a space for each run of blanks, for its prose.
    std::string junto;
    std::istringstream palavras(readme);
    for (std::string p; palavras >> p;) junto += p + " ";
    for (const auto& m : mostradas) {
        std::string bloco;
        for (const std::string& l : receita::comandos(m.r, m.vaga, m.de, m.para, receita::Sistema::posix))
            bloco += "    " + l + "\n";
        EXPECT_NE(readme.find("\n\n" + bloco + "\n"), std::string::npos) << "README.md does not show\n" << bloco;
        const std::string gimp = receita::gimp(m.r, m.vaga, m.para);
        EXPECT_NE(junto.find(" " + gimp), std::string::npos) << "README.md does not say, of GIMP:\n" << gimp;
    }
    // The frames' table: where each lies in a sheet, as the game draws it.
    const char* direcoes[] = {"up", "down", "right", "left"};
    for (int i = 0; i < 4; ++i) {
        const folha::Quadro& q = folha::quadros[i];
        auto n = [](int v) { return std::to_string(v); };
        const std::string linha = std::string("| ") + direcoes[i] + " | (" + n(q.sx) + ", " + n(q.sy) + ") | " +
                                  n(2 * q.l) + " \u00d7 " + n(2 * q.h) + " | " + n(q.l) + " \u00d7 " + n(q.h) + " |\n";
        EXPECT_NE(readme.find("\n" + linha), std::string::npos) << "README.md's frames do not hold\n" << linha;
    }
    // The box for a PNG saved under a sheet's name, word for word.
    apoio::PastaDeJogo pasta;
    pasta.grava_bytes("png.bmp", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    const std::string arquivo = "/home/player/.local/share/jogo/Arquivos/Imagens/" + folha;
    std::string caixa;
    for (const std::string& l :
         linhas_de(mensagem::imagem_recusada(arquivo, bmp::examina(pasta.caminho("png.bmp").c_str()), Vaga::folha)))
        caixa += "    " + l + "\n";
    EXPECT_NE(readme.find("\n\n" + caixa + "\n"), std::string::npos) << "README.md's sample box is not\n" << caixa;
}

}  // namespace
