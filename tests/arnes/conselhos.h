#pragma once
// The advice the game's boxes and notes give, as the player must read it,
// written once for every test that expects it: each paragraph as the game
// writes it, unbroken (the Linux box breaks it into short lines, which a
// test gets through mensagem::em_linhas; the Windows box wraps it itself).
// Written out here, never taken from the game's own recipes: a word changed
// there fails each test that expects it.
#include <cctype>
#include <string>

namespace conselho {

// The check's advice (bmp::Defeito::conselho), as it gives it: lower case,
// no full stop.
inline const std::string vazio = "copy or save the picture there again";
inline const std::string cortado = "it was not copied or saved whole: copy or save it again";
inline const std::string em_seu_lugar = "remove it and put the BMP picture itself there, under the same name";
inline const std::string sem_compressao = "save it as an uncompressed 24-bit BMP";
inline const std::string de_baixo_para_cima = "save it bottom up, as most programs do unless told otherwise";

// One of those as the box shows it: a sentence of its own.
inline std::string frase(std::string s) {
    if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    return s + ".";
}

// Why a picture is saved again, and how, before the commands that do it.
inline const std::string salve = "Save it as a BMP the game reads.";
inline const std::string salve_folha =
    "Save it as a BMP the game reads, with magenta (#FF00FF) behind what is transparent in it: the sea shows "
    "through that colour alone.";
inline const std::string salve_mar =
    "Save it as a BMP the game reads, with the sea's blue behind what is transparent in it: the game leaves "
    "magenta out of the sea too, and black would show there (put a colour of your sea in place of #0D3F6D if you "
    "like).";
// A sheet of a kind that keeps no colour exact (`formato`: JPEG, WebP), and
// may hold transparency too.
inline std::string salve_quase_magenta(const std::string& formato, bool transparente) {
    return "Save it as a BMP the game reads, with what is nearly magenta made magenta (#FF00FF)" +
           std::string(transparente ? ", as is what is transparent" : "") +
           ": the sea shows through that colour alone, and the " + formato + " kept no colour exact.";
}
inline const std::string borda_rosa =
    "If a pink edge is left round the boat, paint it over with #FF00FF, with no antialiasing.";
// Why, then where the commands that follow run: one paragraph.
inline std::string com_imagemagick(const std::string& porque) { return porque + " With ImageMagick, in its folder:"; }
// Nothing to convert from: the player's own PNG, here called `origem`.
inline const std::string salve_a_sua = "Save your picture as a BMP the game reads, under this name.";
inline std::string da_sua(const std::string& origem) {
    return "From a PNG of yours, here called " + origem + ", with ImageMagick, in its folder:";
}

// GIMP's way to the file `nome`, after what it first does to the picture's
// background.
enum class Fundo { nada, magenta, mar, pintado };
inline std::string gimp(Fundo fundo, const std::string& nome) {
    const char* antes = fundo == Fundo::magenta ? "with the background colour set to FF00FF, choose Image > Flatten "
                                                  "Image; then "
                        : fundo == Fundo::mar   ? "with the background colour set to a colour of your sea, choose "
                                                  "Image > Flatten Image; then "
                        : fundo == Fundo::pintado ? "paint the background over with FF00FF, with no antialiasing; then "
                                                  : "";
    return "In GIMP: " + std::string(antes) + "File > Export As, as " + nome +
           "; in the BMP options, tick \"Do not write color space information\" and, under Advanced Options, "
           "choose 24 bits (R8 G8 B8).";
}

// A picture too large, cropped for its place; a sheet too small, painted on
// the template (its path, on a line of its own, between the two).
inline const std::string recorte_folha =
    "Crop it, do not scale it: the game reads each frame at its place, counted from the top left corner.";
inline const std::string recorte_mar =
    "Crop it to 800 x 1800, do not scale it: scaled, it would no longer repeat itself every 585 rows.";
inline const std::string modelo =
    "Stretched, its frames would fall in the wrong places. Paint the boat over the template sheet, which has each "
    "frame in its place:";
inline const std::string salve_como_png = "and save it as a PNG.";
// A sea too short to cover the window, made of copies of its top rows.
inline const std::string ladrilho =
    "The window shows columns 0 to 799 and rows 616 to 1799 of the sea as it scrolls, jumping back every 585 "
    "rows. A sea of 800 x 1800 made of copies of its top 800 x 585 (stretched to that size if smaller) covers it "
    "always, and never jumps.";

// A missing picture: where to start the game, what its folder holds, what
// lies beside it.
inline const std::string onde_iniciar = "Start the game from the folder that holds Arquivos/Imagens/.";
inline const std::string procurada_em = "Looked for in the working directory:";
inline const std::string ponha_de_volta = "Put the picture back there.";
inline std::string falta_na_pasta(const std::string& ha, const std::string& nome) {
    return "Its folder holds " + ha + " but not " + nome + ": put a picture there under that name.";
}
inline std::string renomeie(const std::string& outro, const std::string& nome) {
    return "Beside it is " + outro + ", which the game does not read: it reads " + nome +
           ", spelt exactly so. Rename it, in its folder:";
}
// `fato` is what the check says of the other file (a PNG, not a BMP).
inline std::string ao_lado(const std::string& outro, const std::string& fato, const std::string& nome) {
    return "Beside it is " + outro + ", which the game does not read: " + fato + ", and the game reads " + nome +
           " alone.";
}

// A file or folder the game may not read, before the command that mends it
// for whoever owns it (`dono`).
inline const std::string deixe_ler = "Let the game read it, in a terminal:";
inline std::string deixe_ler_sudo(const std::string& dono) {
    return "It and its folder belong to " + dono + ": let the game read it, in a terminal:";
}
inline std::string remova(const std::string& dono) {
    return "It belongs to " + dono + ", so you cannot change who may read it; remove it, in a terminal:";
}
inline const std::string copie_como_voce = "and copy your picture there again as yourself (without sudo).";
inline const std::string deixe_entrar = "Let the game into its folder, in a terminal:";
inline std::string deixe_entrar_sudo(const std::string& dono) {
    return "Its folder belongs to " + dono + ": let the game into it, in a terminal:";
}

}  // namespace conselho
