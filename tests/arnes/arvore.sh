# shellcheck shell=sh
# Sourced by the tests that clone the checkout (reproduz.sh, espaco.sh), so
# that they see the working tree as it is, committed or not.
#
# clona_arvore CHECKOUT CLONE: a clone in CLONE whose one commit holds
# CHECKOUT's working tree: the files git tracks, as they are now (those
# deleted left out), and the untracked ones that its .gitignore files and
# info/exclude do not ignore. The commit is made in a repository of its own
# beside CLONE, which borrows the checkout's objects and reads its files but
# writes neither, so the checkout, its index and its repository stay as
# they were. None of the tester's git settings apply.
clona_arvore() (
  # shellcheck disable=SC2046 # names of variables, one a word
  unset $(git rev-parse --local-env-vars)
  checkout=$1 repo="$2.git"
  g() { GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null git "$@"; }
  na_arvore() { GIT_INDEX_FILE="$repo/indice" g --git-dir="$repo" --work-tree="$checkout" "$@"; }
  g init -q --bare "$repo"
  g -C "$checkout" rev-parse --path-format=absolute --git-path objects > "$repo/objects/info/alternates"
  exclui=$(g -C "$checkout" rev-parse --path-format=absolute --git-path info/exclude)
  if [ -f "$exclui" ]; then cp "$exclui" "$repo/info/exclude"; fi
  na_arvore read-tree "$(g -C "$checkout" rev-parse --verify 'HEAD^{commit}')"
  na_arvore add --all
  commit=$(g --git-dir="$repo" -c user.name=teste -c user.email=teste@example.org \
    commit-tree -m "The working tree of $checkout" "$(na_arvore write-tree)")
  g --git-dir="$repo" update-ref refs/heads/arvore "$commit"
  g --git-dir="$repo" symbolic-ref HEAD refs/heads/arvore
  g clone -q --no-local "$repo" "$2"
  rm -rf "$repo"
)
