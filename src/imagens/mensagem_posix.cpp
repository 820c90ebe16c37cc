#include "imagens/mensagem_plataforma.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "imagens/mensagem.h"
#include "mundo/mundo.h"

namespace fs = std::filesystem;

namespace mensagem::detalhe {

namespace {

// A command and the path it takes; the path on a line of its own when the
// two do not fit on one.
void comando(Texto& t, const std::string& inicio, const std::string& caminho) {
    const std::string p = receita::aspas(caminho, receita::Sistema::posix), linha = inicio + " " + p;
    if (receita::colunas(linha) <= receita::largura) {
        t.linha(linha);
    } else {
        t.linha(inicio + " \\");
        t.linha(p);
    }
}

std::string dono(uid_t uid) {
    const passwd* p = getpwuid(uid);
    return p ? std::string(p->pw_name) : "user " + std::to_string(uid);
}

// Whether the game's user may remove and put back a file in that folder.
bool pode_trocar_em(const fs::path& pasta) {
    struct stat st {};
    if (stat(pasta.c_str(), &st) != 0 || access(pasta.c_str(), W_OK | X_OK) != 0) return false;
    // In a sticky folder (/tmp) only one's own files.
    return !(st.st_mode & S_ISVTX) || st.st_uid == geteuid();
}

}  // namespace

void Texto::prosa(const std::string& s) { texto += em_linhas(s) + "\n"; }

// The file itself, or the first folder on its way that the game may not
// enter; each mended as whoever owns it may. A file that is someone else's
// (`sudo cp` leaves it root's) cannot be chmod-ed by the player, but in a
// folder of theirs it can be put back as their own.
void deixa_ler(Texto& t, const std::string& completo) {
    const fs::path arquivo = fs::u8path(completo);
    struct stat st {};
    if (stat(arquivo.c_str(), &st) == 0) {
        if (st.st_uid == geteuid()) {
            t.prosa("Let the game read it, in a terminal:");
            comando(t, "chmod a+r", completo);
        } else if (pode_trocar_em(arquivo.parent_path())) {
            t.prosa("It belongs to " + dono(st.st_uid) + ", so you cannot change who may read it; remove it, in a "
                    "terminal:");
            comando(t, "rm -f", completo);
            t.prosa("and copy your picture there again as yourself (without sudo).");
        } else {
            t.prosa("It and its folder belong to " + dono(st.st_uid) + ": let the game read it, in a terminal:");
            comando(t, "sudo chmod a+r", completo);
        }
        return;
    }
    fs::path pasta = arquivo.root_path();
    for (const fs::path& parte : arquivo.parent_path().relative_path()) {
        pasta /= parte;
        if (access(pasta.c_str(), X_OK) != 0) break;
    }
    const std::string p = pasta.u8string();
    if (stat(pasta.c_str(), &st) == 0 && st.st_uid != geteuid()) {
        t.prosa("Its folder belongs to " + dono(st.st_uid) + ": let the game into it, in a terminal:");
        comando(t, "sudo chmod a+rx", p);
    } else {
        t.prosa("Let the game into its folder, in a terminal:");
        comando(t, "chmod a+rx", p);
    }
}

// In a checkout, the game is started from the checkout and built in it;
// installed, the documents lie under the prefix that holds the program.
fs::path modelo() {
    std::error_code erro;
    const fs::path no_checkout = fs::current_path(erro) / "docs" / nome_do_modelo;
    if (!erro && fs::is_regular_file(no_checkout, erro)) return no_checkout;
    const fs::path exe = fs::read_symlink("/proc/self/exe", erro);
    if (erro) return {};
    for (fs::path p = exe.parent_path(); p.has_relative_path(); p = p.parent_path())
        for (const char* docs : {"docs", "share/doc/jogo/docs"})
            if (fs::is_regular_file(p / docs / nome_do_modelo, erro)) return p / docs / nome_do_modelo;
    return {};
}

void onde_iniciar(Texto& t, const std::string&) {
    t.prosa(std::string("Start the game from the folder that holds ") + mundo::pasta_imagens + "/.");
}

// The launcher's folder of links is not where the player's picture is:
// each link followed, even to a file that is gone.
fs::path segue_links(fs::path p) {
    std::error_code erro;
    for (int i = 0; i < 40 && fs::is_symlink(fs::symlink_status(p, erro)); ++i) {
        const fs::path alvo = fs::read_symlink(p, erro);
        if (erro) break;
        // A relative link is read from the folder it lies in.
        const fs::path pasta = alvo.is_absolute() ? fs::path() : fs::weakly_canonical(p.parent_path(), erro);
        if (erro) break;
        p = pasta / alvo;
    }
    const fs::path real = fs::weakly_canonical(p, erro);
    return erro ? p : real;
}

}  // namespace mensagem::detalhe
