#!/bin/sh
# The checkout's working tree as it is (committed or not) cloned under a
# path with a space, built there with its tests, and the groups that hand
# paths to a shell, to CMake or to the loader run there: the game started
# as a child, the harness, the install and package, the scripts, the
# benchmarks (whose frame counter is preloaded; the launcher's, from a
# staged install). Run: espaco.sh CHECKOUT
set -eu
# shellcheck source-path=SCRIPTDIR source=../arnes/arvore.sh
. "$(dirname -- "$0")/../arnes/arvore.sh"
fonte=$1
[ -e "$fonte/.git" ] || { echo "$fonte is no git checkout: nothing to clone"; exit 77; }
base=$(mktemp -d /tmp/jogo-espaco-XXXXXX)
trap 'rm -rf "$base"' EXIT
trap 'exit 130' INT TERM HUP
clone="$base/uma pasta/jogo"
clona_arvore "$fonte" "$clone"
registro="$base/build.log"
if ! { cmake -S "$clone" -B "$clone/build" -DJOGO_TESTS=ON -DJOGO_BENCH=ON -DJOGO_WERROR=ON &&
    cmake --build "$clone/build" -j "$(nproc)" --target jogo jogo_rastreio testes_processo testes_arnes testes_pacote testes_lancador \
      bench_quadro bench_janela bench_lancador
  } > "$registro" 2>&1; then
  cat "$registro"
  echo "the build under \"$clone\" failed"
  exit 1
fi
cd "$clone/build"
exec ctest --output-on-failure --no-tests=error -j "$(nproc)" -L '^(processo|pacote|roteiros|bench)$'
