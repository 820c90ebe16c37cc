/*
 * Gives the advice its Windows form. Prose is added unbroken, while lines of their own stay
 * reserved for paths. Finding the template and telling where to start the game both begin from
 * programa, which gives the executable's path or an empty one, and both must handle the empty one.
 * Paths are named without following links.
 */
#include "imagens/mensagem_plataforma.h"

#include <windows.h>

namespace fs = std::filesystem;

namespace mensagem::detalhe {

namespace {

// A result as long as the buffer means the path was cut, so the buffer doubles (260, 520, 1040)
// until the result is shorter; 0 is a failure.
fs::path programa() {
    std::wstring b(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, b.data(), static_cast<DWORD>(b.size()));
        if (n == 0) return {};
        if (n < b.size()) return fs::path(b.substr(0, n));
        b.resize(b.size() * 2);
    }
}

}  // namespace

void Texto::prosa(const std::string& s) { texto += s + "\n"; }

void deixa_ler(Texto& t, const std::string&) {
    t.prosa("Close any program that keeps it open, or let your user read it: in the file's Properties, on "
            "the Security tab.");
}

fs::path modelo() {
    std::error_code erro;
    const fs::path exe = programa();
    const fs::path ao_lado = exe.parent_path() / nome_do_modelo;
    // exe is tested first: were it empty, ao_lado would be the bare file name, looked up in the
    // working directory.
    return !exe.empty() && fs::is_regular_file(ao_lado, erro) ? ao_lado : fs::path();
}

// Explorer runs an exe opened inside a zip alone, from a temporary folder;
// a shortcut without "Start in" runs it from another folder.
void onde_iniciar(Texto& t, const std::string& caminho) {
    std::error_code erro;
    const fs::path exe = programa();
    const std::string nome_do_exe = exe.empty() ? "jogo.exe" : exe.filename().u8string();
    // Found from the program's folder though the game missed it: only the starting folder is
    // wrong.
    if (!exe.empty() && fs::exists(exe.parent_path() / fs::u8path(caminho), erro)) {
        t.prosa("The pictures are beside " + nome_do_exe + ", in its own folder:");
        t.linha(exe.parent_path().u8string());
        t.prosa("but the game was started in another. Start " + nome_do_exe +
                " from its own folder; in a shortcut, set \"Start in\" to that folder.");
    } else {
        t.prosa("If you started " + nome_do_exe + " from inside the zip, extract the whole folder first "
                "(Extract All), then start " + nome_do_exe + " there.");
    }
}

fs::path segue_links(fs::path p) { return p; }

}  // namespace mensagem::detalhe
