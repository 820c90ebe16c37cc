#pragma once
// How the game ends when it cannot start, whatever the cause: one text, on
// standard error always (for a terminal or a log) and in the box where one
// can be shown (caixa.h), then status -1, or the signal that came meanwhile.
#include <string>

namespace falha {

// The text's lines have no line break after the last.
[[noreturn]] void encerra(const std::string& texto);

}  // namespace falha
