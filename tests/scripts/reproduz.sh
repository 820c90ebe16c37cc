#!/bin/sh
# A release rebuilt bit for bit, by anyone: the checkout's working tree as
# it is (committed or not), plus a commit that adds files with names tar
# could mistake (an option, a newline, non-ASCII letters), released in a
# clone whose builder set git to turn line ends to CRLF, to leave tests/ out
# of exports and to take no notice of an edit to scripts/windows (which
# would fail the release if it ran); in a second, clean clone that differs
# in all a builder may (a deeper path with a space, umask 077 against 022,
# time zone, locale, user, and the compilers, flags and folders that a
# builder's environment gives CMake, make and the compilers); and from the
# first one's source tarball through disorderfs, which lists every folder
# in another order. The three SHA256SUMS must be the same, although the
# first clone and the unpacked tarball hold stray files of their own; the
# tarball holds the commit's files and its own list, no more, no fewer. A
# variation that cannot run here is left out with a note.
# Run: reproduz.sh CHECKOUT
set -eu
# shellcheck source-path=SCRIPTDIR source=../arnes/arvore.sh
. "$(dirname -- "$0")/../arnes/arvore.sh"
# The test's own git commands, with none of the tester's settings.
export GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null
fonte=$1
[ -e "$fonte/.git" ] || { echo "$fonte is no git checkout: nothing to clone"; exit 77; }
base=$(mktemp -d /tmp/jogo-reproduz-XXXXXX)
montado=""
# shellcheck disable=SC2317 # run by the trap
limpa() {
  if [ -n "$montado" ]; then fusermount -u "$montado" 2>/dev/null || umount "$montado" || true; fi
  rm -rf "$base"
}
trap limpa EXIT
trap 'exit 130' INT TERM HUP
# The other user must reach the second clone.
chmod 755 "$base"

lanca() {  # DIR LOG [COMMAND...]: a release in DIR, through COMMAND, its output kept in LOG
  dir=$1 log=$2
  shift 2
  if ! (cd "$dir" && "$@" sh scripts/release) > "$log" 2>&1; then
    cat "$log"
    echo "scripts/release failed in $dir"
    exit 1
  fi
}

# Allegro's source as the checkout has it already fetched, so that each
# clone need not fetch it again.
semeia() {  # CLONE
  for f in "$fonte"/build-windows/fontes/baixado "$fonte"/build-windows/fontes/allegro-4.4.*/; do
    [ -d "$f" ] || continue
    mkdir -p "$1/build-windows/fontes"
    cp -R "$f" "$1/build-windows/fontes/"
  done
}

um="$base/um"
(umask 022 && clona_arvore "$fonte" "$um")
(
  cd "$um"
  mkdir -- --directory=
  printf 'the committed one\n' > --directory=/etc
  printf 'the committed one\n' > hostname
  printf 'a newline\n' > "$(printf 'linha\nnova')"
  printf 'non-ASCII\n' > 'ação.txt'
  git add -- --directory=/etc hostname "$(printf 'linha\nnova')" 'ação.txt'
  git -c user.name=teste -c user.email=teste@example.org commit -q -m 'Names tar could mistake'
)
semeia "$um"
# The commit's files, as a clone with no settings checks them out.
git clone -q "$um" "$base/commit"
rm -rf "$base/commit/.git"
printf 'not for the release\n' > "$um/docs/notas-privadas.txt"
printf 'not for the release\n' > "$um/CMakeLists.txt~"
# The builder's git settings, none of which git status shows.
git -C "$um" config core.autocrlf true
mkdir -p "$um/.git/info"
printf 'tests/** export-ignore\n' > "$um/.git/info/attributes"
git -C "$um" update-index --assume-unchanged scripts/windows
printf '#!/bin/sh\necho "the working tree'"'"'s scripts/windows ran" >&2\nexit 1\n' > "$um/scripts/windows"
(umask 022 && lanca "$um" "$base/um.log" env TZ=UTC0 LC_ALL=C)

# The second clone, from the first, under another user where this one may
# become one.
outro="$base/outro caminho/mais fundo"
(umask 077 && git clone -q "$um" "$outro")
semeia "$outro"
como=""
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  mkdir "$base/casa"
  chown -R 65534:65534 "$base/outro caminho" "$base/casa"
  como="setpriv --reuid=65534 --regid=65534 --clear-groups"
else
  echo "note: not root, or no setpriv: the second release runs as this same user"
fi
# The builder's environment names compilers, flags and folders that CMake,
# make, pkg-config and the compilers read: none of it may reach a build.
# shellcheck disable=SC2086 # the command's words, split on purpose
(umask 077 && lanca "$outro" "$base/outro.log" $como env TZ='<+14>-14' LC_ALL=C.UTF-8 LANG=C.UTF-8 HOME="$base/casa" \
  CFLAGS='-O1 -fno-omit-frame-pointer' CXXFLAGS='-O1 -fno-omit-frame-pointer' LDFLAGS=-Wl,--build-id=sha1 \
  MAKEFLAGS=CXX_FLAGS=-O0 CC=clang CXX=clang++ CPPFLAGS=-DFORA=1 CMAKE_BUILD_TYPE=Debug \
  PKG_CONFIG_PATH="$base/nada" DESTDIR="$base/destino")

# From the first one's tarball, with stray files beside its own.
mkdir "$base/do-tarball"
tar -xzf "$um"/dist/jogo-*.tar.gz -C "$base/do-tarball" --warning=no-timestamp
desembalado=$(ls -d "$base"/do-tarball/jogo-*)
printf 'not for the release\n' > "$desembalado/notas-privadas.txt"
printf 'not for the release\n' > "$desembalado/docs/extra.md"
semeia "$desembalado"
terceiro=$desembalado
if command -v disorderfs >/dev/null && [ -c /dev/fuse ] && mkdir "$base/desordem" &&
   disorderfs --shuffle-dirents=yes "$base/do-tarball" "$base/desordem" >/dev/null 2>&1; then
  montado="$base/desordem"
  terceiro="$montado/${desembalado##*/}"
else
  echo "note: no disorderfs or no working /dev/fuse here: the tarball's release lists folders in their own order"
fi
lanca "$terceiro" "$base/tarball.log" env

cat "$um/dist/SHA256SUMS"
falhou=0
for outra in "$outro" "$terceiro"; do
  if ! diff "$um/dist/SHA256SUMS" "$outra/dist/SHA256SUMS"; then
    echo "differs: $outra"
    falhou=1
  fi
done

# The tarball against the commit, file for file.
mkdir "$base/lido"
tar -xzf "$um"/dist/jogo-*.tar.gz -C "$base/lido"
lista=$(find "$base/lido" -mindepth 2 -maxdepth 2 -name .arquivos)
if [ -z "$lista" ] || [ ! -f "$lista" ]; then
  echo "the tarball carries no list of its files"
  falhou=1
fi
rm -f "$base"/lido/jogo-*/.arquivos
if ! diff -r "$base/commit" "$base"/lido/jogo-*; then
  echo "the tarball's files are not the commit's"
  falhou=1
fi
exit $falhou
