// The failure text: the player's file by its full path and what to do, in
// lines of at most 72 characters, a path never broken.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "apoio.h"
#include "imagem_bmp.h"
#include "mensagem.h"

namespace {

TEST(EmLinhas, BreaksAtTheLastSpaceThatFitsAndNeverInsideAWord) {
    // The limit counts the 72nd letter as fitting: this string must come back unchanged, while 71
    // letters plus " b" make 73 and the space turns into the line break.
    const std::string setenta_e_dois(72, 'a');
    // 118 characters without a space, so no line can hold it. It must come out whole on a line of
    // its own, its doubled slashes untouched.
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
    // The text for a file the game opens at Arquivos//Imagens//nome, as the
    // check found it.
    std::string texto(const std::string& nome) const {
        // A relative path, so it is looked up from the working directory, which the tests expect
        // to be raiz. The same string goes to the check and to the message, so both start from the
        // same link.
        const std::string caminho = "Arquivos//Imagens//" + nome;
        return mensagem::imagem_recusada(caminho, bmp::examina(caminho.c_str()));
    }
    // A file of the player's in a folder of their own, linked from the game's.
    std::string do_jogador(const std::string& nome, const std::string& bytes, const std::string& pasta = "proprias") {
        const std::string dir = raiz + "/" + pasta;
        // Does nothing when the folder is already there, so a test may call this again for the
        // same folder.
        std::filesystem::create_directories(dir);
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before anything examines the file. Opening it again empties it first, so a later call
        // replaces the contents.
        std::ofstream(dir + "/" + nome, std::ios::binary) << bytes;
        // Throws if the name is already taken in the game's folder: a test that reuses a name must
        // remove the old link first.
        std::filesystem::create_symlink(dir + "/" + nome, jogo.caminho(nome));
        return dir + "/" + nome;
    }
    // Must stay declared before raiz, whose initializer calls it: members are initialized in the
    // order of their declaration.
    apoio::PastaDeJogo jogo;
    // Canonical, because the expected texts hold paths with links resolved; a temporary folder
    // itself reached through a link would otherwise not compare equal.
    const std::string raiz = std::filesystem::canonical(jogo.raiz()).string();
};

TEST_F(ImagemRecusada, AMissingFileNamesTheWorkingDirectoryItWasLookedForIn) {
    EXPECT_EQ(texto("mar.bmp"), "Cannot load " + raiz + "/Arquivos/Imagens/mar.bmp:\n"
                                "No such file or directory.\n"
                                "Start the game from the folder that holds Arquivos/Imagens/.\n"
                                "Looked for in the working directory:\n" + raiz);
}

TEST_F(ImagemRecusada, NamesThePlayersOwnFileBehindTheLinkAndSaysWhatToDo) {
    // The advice before it is wrapped together with its first line: 33 letters and these 32 make
    // 65, so they share a line. In the plain text row "With" ends at 64 and " ImageMagick:" would
    // reach 77, so the break falls between them. The quotes keep a shell from taking # as the
    // start of a comment, and the backslash joins the two lines into one command.
    const std::string imagemagick = "With ImageMagick, in its folder:\n"
                                    "convert Objeto1b.bmp -background '#FF00FF' -flatten \\\n"
                                    "  -type TrueColor BMP3:Objeto1b.bmp\n";
    const std::string gimp = "In GIMP: File > Export As, under this name; in the BMP options, tick\n"
                             "\"Do not write color space information\" and, under Advanced Options,\n"
                             "choose 24 bits (R8 G8 B8).";
    const struct {
        const char* nome;
        // Bytes holding NULs are given with their length: without it the icon row, which begins
        // with one, would be an empty string. The size in the cut short row is 703 * 3 = 2109
        // bytes a row, padded to 2112, times 359 rows, plus 54 of headers: 758262.
        std::string bytes, linhas;
    } casos[] = {
        {"png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
         "It is a PNG picture, not a BMP.\nSave it as a BMP the game reads. " + imagemagick + gimp},
        {"jpeg", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10),
         "It is a JPEG picture, not a BMP.\nSave it as a BMP the game reads. " + imagemagick + gimp},
        {"icon", std::string("\0\0\1\0\1\0\x20\x20", 8),
         "It is an ICO picture, not a BMP.\nSave it as a BMP the game reads. " + imagemagick + gimp},
        {"webp", std::string("RIFF\x24\0\0\0WEBPVP8 ", 16),
         "It is a WebP picture, not a BMP.\nSave it as a BMP the game reads. " + imagemagick + gimp},
        // Nothing to convert from: the picture must be saved again.
        {"plain text", "just some words\n",
         "It is not a BMP image the game can read.\n"
         "Save your picture as a BMP the game reads, under this name. With\nImageMagick:\n"
         "convert picture.png -background '#FF00FF' -flatten \\\n"
         "  -type TrueColor BMP3:Objeto1b.bmp\n" + gimp},
        {"cut short", apoio::bytes_bmp(703, 359).substr(0, 1000),
         "The file is cut short (1000 bytes of 758262).\n"
         "It was not copied or saved whole: copy or save it again."},
        {"empty", "", "The file is empty.\nCopy or save the picture there again."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::string arquivo = do_jogador("Objeto1b.bmp", c.bytes);
        EXPECT_EQ(texto("Objeto1b.bmp"), "Cannot load " + arquivo + ":\n" + c.linhas);
        // Removes the link, not the file behind it, so that the next row can make its link under
        // the same name.
        std::filesystem::remove(jogo.caminho("Objeto1b.bmp"));
    }
}

TEST_F(ImagemRecusada, WhatStandsInThePicturesPlaceIsNamedWithWhatToPutThere) {
    std::filesystem::create_directory(jogo.caminho("mar.bmp"));
    // The link leads to something that exists but is no regular file; the message names the link's
    // target, where the directory above is named by its own path.
    std::filesystem::create_symlink("/dev/null", jogo.caminho("Objeto2b.bmp"));
    const std::string em_seu_lugar = "Remove it and put the BMP picture itself there, under the same name.";
    EXPECT_EQ(texto("mar.bmp"), "Cannot load " + raiz + "/Arquivos/Imagens/mar.bmp:\n"
                                "It is a directory, not an image file.\n" + em_seu_lugar);
    EXPECT_EQ(texto("Objeto2b.bmp"), "Cannot load /dev/null:\nIt is a device, not an image file.\n" + em_seu_lugar);
}

// A link whose file is gone: the file is named, not the folder of links.
TEST_F(ImagemRecusada, AMissingFileBehindALinkIsNamedAndNotTheWorkingDirectory) {
    const std::string arquivo = do_jogador("Objeto2b.bmp", "");
    // Leaves the link dangling. The advice then differs from that for a plain missing file: the
    // link was found, so the working directory is not in question.
    std::filesystem::remove(arquivo);
    EXPECT_EQ(texto("Objeto2b.bmp"), "Cannot load " + arquivo + ":\nNo such file or directory.\nPut the picture back there.");
    // Relative links, through a linked folder: each followed from where it is.
    std::filesystem::remove(jogo.caminho("Objeto2b.bmp"));
    std::filesystem::create_directories(raiz + "/a/b");
    std::filesystem::create_directory_symlink(raiz + "/a/b", raiz + "/atalho");
    // The link really lies in a/b, so its ".." leads to a and the target is a/c/Objeto2b.bmp.
    // Cutting "atalho/.." out of the text of the path would give c/Objeto2b.bmp under raiz
    // instead. The folder a/c is never made, so the name has to be worked out without the target
    // existing.
    std::filesystem::create_symlink("../c/Objeto2b.bmp", raiz + "/atalho/x.bmp");
    std::filesystem::create_symlink("../../atalho/x.bmp", jogo.caminho("Objeto2b.bmp"));
    EXPECT_EQ(texto("Objeto2b.bmp"),
              "Cannot load " + raiz + "/a/c/Objeto2b.bmp:\nNo such file or directory.\nPut the picture back there.");
}

// Paths are never broken and commands are kept whole: a long one goes on a
// line of its own.
TEST_F(ImagemRecusada, AnUnreadableFileGetsTheCommandThatLetsTheGameReadIt) {
    const std::string curta = do_jogador("mar.bmp", "x");
    const std::string longa = do_jogador("Objeto1b.bmp", "x", "it's a folder with a long name " + std::string(40, 'x'));
    // Filled in by hand rather than by taking read permission from a file, which would not stop a
    // test run as root.
    bmp::Exame ilegivel;
    ilegivel.ilegivel = true;
    // Given without a full stop; the message adds it.
    ilegivel.defeito.fato = "Permission denied";
    EXPECT_EQ(mensagem::imagem_recusada("Arquivos//Imagens//mar.bmp", ilegivel),
              "Cannot load " + curta + ":\nPermission denied.\nLet the game read it, in a terminal:\nchmod a+r " + curta);
    std::string aspas = longa;
    // Nothing can be escaped within single quotes, so the apostrophe closes them, stands escaped,
    // and opens them again: it's becomes it'\''s. Only the first apostrophe is replaced, the one
    // in the folder's name.
    aspas.replace(aspas.find('\''), 1, "'\\''");
    const std::string texto = mensagem::imagem_recusada("Arquivos//Imagens//Objeto1b.bmp", ilegivel);
    EXPECT_EQ(texto, "Cannot load this picture:\n" + longa +
                         "\nPermission denied.\nLet the game read it, in a terminal:\nchmod a+r \\\n'" + aspas + "'");
    // Only the bare path and its quoted form may pass 72, and each must then be the whole line,
    // with nothing before or after it.
    std::istringstream linhas(texto);
    for (std::string l; std::getline(linhas, l);)
        EXPECT_TRUE(l.size() <= 72 || l == longa || l == "'" + aspas + "'") << l;
}

// The heading is measured in letters: 72 of them stay on one line, however
// many bytes they take.
TEST_F(ImagemRecusada, AHeadingOf72LettersStaysOnOneLineThoughItTakesMoreBytes) {
    // The heading's length with an empty folder name, hence the two slashes. It is counted in
    // bytes, which equal letters as long as raiz is plain ASCII.
    const std::size_t resto = std::string("Cannot load " + raiz + "//Objeto1b.bmp:").size();
    ASSERT_LT(resto, 72u) << "the test folder's path is too long for this test";
    std::string pasta;
    // Each adds one letter but two bytes. With resto at 50, 22 are added: 72 letters in 94 bytes.
    for (std::size_t i = resto; i < 72; ++i) pasta += "\u00e3";
    const std::string cabeca = "Cannot load " + do_jogador("Objeto1b.bmp", "", pasta) + ":";
    // Makes sure the heading is over the limit in bytes; otherwise counting bytes would pass this
    // test too.
    ASSERT_GT(cabeca.size(), 72u);
    const std::string t = texto("Objeto1b.bmp");
    // Compares the first line alone; a heading broken early would give a shorter one.
    EXPECT_EQ(t.substr(0, t.find('\n')), cabeca);
}

TEST_F(ImagemRecusada, ExistingAdviceKeepsItsOwnLines) {
    // The expected first line has 64 letters, so refilling the text would pull "Save" up to it at
    // 69. It stays below only if the advice's own breaks are kept.
    do_jogador("mar.bmp", apoio::bytes_bmp_v5(4, 2));
    EXPECT_EQ(texto("mar.bmp"), "Cannot load " + raiz + "/proprias/mar.bmp:\n"
                                "Its header is 124 bytes long, a newer kind the game cannot read.\n"
                                "Save it with the older 40-byte header: in ImageMagick as BMP3:name.bmp,\n"
                                "in GIMP with \"Do not write color space information\".");
}

}  // namespace
