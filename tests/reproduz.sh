#!/bin/sh
# A release rebuilt bit for bit: this commit released in two clones at
# different paths, one after the other, the first under umask 022 and the
# second under umask 077, and once more from the first one's source tarball,
# must give the same SHA256SUMS. Run: reproduz.sh CHECKOUT
set -eu
fonte=$1
[ -d "$fonte/.git" ] || { echo "$fonte is no git checkout: nothing to clone"; exit 77; }
base=$(mktemp -d /tmp/jogo-reproduz-XXXXXX)
trap 'rm -rf "$base"' EXIT

lanca() {  # DIR LOG: a release in DIR, its output kept in LOG
  if ! (cd "$1" && scripts/release) > "$2" 2>&1; then
    cat "$2"
    echo "scripts/release failed in $1"
    exit 1
  fi
}

(umask 022 && git clone -q "$fonte" "$base/um")
lanca "$base/um" "$base/um.log"
(umask 077 && git clone -q "$fonte" "$base/outro/caminho/mais/fundo")
(umask 077 && lanca "$base/outro/caminho/mais/fundo" "$base/outro.log")
mkdir "$base/do-tarball"
tar -xzf "$base"/um/dist/jogo-*.tar.gz -C "$base/do-tarball" --warning=no-timestamp
lanca "$(ls -d "$base"/do-tarball/jogo-*)" "$base/tarball.log"

cat "$base/um/dist/SHA256SUMS"
falhou=0
for outro in "$base/outro/caminho/mais/fundo" "$base"/do-tarball/jogo-*; do
  if ! diff "$base/um/dist/SHA256SUMS" "$outro/dist/SHA256SUMS"; then
    echo "differs: $outro"
    falhou=1
  fi
done
exit $falhou
