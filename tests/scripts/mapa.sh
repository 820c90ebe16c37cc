#!/bin/sh
# The map of the tests in docs/testes.md holds: every file of the game's
# code, its launcher, its install, its scripts and its tools has a row; each
# test file a row names is there; and each row's `ctest -R` runs some test
# of this build. Run: mapa.sh CHECKOUT BUILD
# shellcheck disable=SC2016 # the backquotes are Markdown's
set -eu
fonte=$1
build=$2
doc="$fonte/docs/testes.md"
base=$(mktemp -d /tmp/jogo-mapa-XXXXXX)
trap 'rm -rf "$base"' EXIT
trap 'exit 130' INT TERM HUP

# The map's rows: | `code`, ... | `test`, ... | `ctest -R 'REGEX'` |
sed -n 's/^| \(`[^|]*`\) | \(.*\) | `ctest -R '"'"'\(.*\)'"'"'` |$/\1\t\2\t\3/p' "$doc" > "$base/linhas"
[ -s "$base/linhas" ] || { echo "docs/testes.md has no map of the tests"; exit 1; }
ctest --test-dir "$build" -N | sed -n 's/^ *Test *#[0-9]*: //p' > "$base/testes"

erros=0
falta() { printf '%s\n' "$*"; erros=$((erros + 1)); }
(cd "$fonte" && git ls-files -- 'src/*.cpp' 'src/*.h' 'src/*.in' 'pacote/*.in' 'pacote/*.cmake' 'scripts/*' 'tools/*') |
  grep -v '/\.shellcheckrc$' > "$base/codigo"
# Every file a row's first column names, one a line.
cut -f1 "$base/linhas" | grep -o '`[^`]*`' | tr -d '`' > "$base/mapeados"
while IFS= read -r arquivo; do
  grep -qxF -- "$arquivo" "$base/mapeados" || falta "docs/testes.md: no row for $arquivo"
done < "$base/codigo"
tab=$(printf '\t')
while IFS= read -r arquivo; do
  [ -e "$fonte/$arquivo" ] || falta "docs/testes.md: $arquivo is no file of the checkout"
done < "$base/mapeados"
while IFS="$tab" read -r codigo testes regex; do
  for t in $(printf '%s\n' "$testes" | grep -o '`[^`]*`' | tr -d '`'); do
    [ -e "$fonte/$t" ] || falta "docs/testes.md: the row of $codigo names $t, which is not there"
  done
  grep -qE -- "$regex" "$base/testes" || falta "docs/testes.md: ctest -R '$regex' (for $codigo) runs no test"
done < "$base/linhas"
[ "$erros" -eq 0 ] || exit 1
echo "docs/testes.md maps $(wc -l < "$base/codigo") files, each to tests that run"
