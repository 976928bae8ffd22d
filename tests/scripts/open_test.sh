#!/usr/bin/env bash
# scripts/open.sh runs the editor in the folder it was called from, with the arguments as
# given, and the files the editor keeps in that folder stay out of version control.
#   open_test.sh REPOSITORY
set -euo pipefail
repo=$1
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
mkdir -p "$t/clone/scripts" "$t/clone/build" "$t/work"
cp "$repo/scripts/open.sh" "$t/clone/scripts/"
# Stand-ins: nothing to install or build, and an editor that tells where it runs and with what.
printf '#!/bin/sh\n' >"$t/clone/scripts/install-deps.sh"
printf '#!/bin/sh\n' >"$t/clone/scripts/build.sh"
printf '#!/bin/sh\npwd\nfor a in "$@"; do echo "$a"; done\n' >"$t/clone/build/sketra"
chmod +x "$t/clone/build/sketra"

out=$(cd "$t/work" && bash ../clone/scripts/open.sh sub/d.skt "two words.skt")
expected=$(printf '%s\n%s\n%s' "$(cd "$t/work" && pwd)" sub/d.skt "two words.skt")
if [ "$out" != "$expected" ]; then
  printf 'open.sh ran the editor as\n%s\nexpected\n%s\n' "$out" "$expected"
  exit 1
fi

status=0
for f in settings.txt copypaste.skt sketra-recovery.skt sketra-recovery.lock \
  sketra-recovery.skt.discarded; do
  if ! git -C "$repo" check-ignore -q --no-index "$f"; then
    echo "$f is not kept out of version control"
    status=1
  fi
done
exit $status
