// The failure text's layout: lines of at most 72 characters, a path never
// broken.
#include <string>

#include <gtest/gtest.h>

#include "mensagem.h"

namespace {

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
        {"long text",
         "its compressed pixel data reaches outside the image and the game will not give it to the library",
         "its compressed pixel data reaches outside the image and the game will\nnot give it to the library"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(mensagem::em_linhas(c.texto), c.linhas);
    }
}

TEST(ImagemRecusada, SaysWhatWhyWhatToDoAndWhere) {
    EXPECT_EQ(mensagem::imagem_recusada("Arquivos//Imagens//Objeto2b.bmp", "No such file or directory", true,
                                        "/home/someone/a folder with spaces"),
              "Cannot load Arquivos//Imagens//Objeto2b.bmp:\n"
              "No such file or directory.\n"
              "Start the game from the folder that holds Arquivos/Imagens/.\n"
              "Looked for in the working directory:\n"
              "/home/someone/a folder with spaces");
    EXPECT_EQ(mensagem::imagem_recusada("Arquivos//Imagens//mar.bmp",
                                        "its header is 124 bytes long, a newer kind the game cannot read; save it "
                                        "with the older 40-byte header: in ImageMagick as BMP3:name.bmp, in GIMP "
                                        "with \"Do not write color space information\"",
                                        false, "/tmp/x"),
              "Cannot load Arquivos//Imagens//mar.bmp:\n"
              "Its header is 124 bytes long, a newer kind the game cannot read.\n"
              "Save it with the older 40-byte header: in ImageMagick as BMP3:name.bmp,\n"
              "in GIMP with \"Do not write color space information\".\n"
              "In the working directory:\n"
              "/tmp/x");
}

}  // namespace
