#!/usr/bin/env bash
# scripts/check-layers on a small tree of its own: each planted include is
# a form the core must not use (or the toolkit outside its backend), and
# the check must fail on every one of them and pass on the clean tree.
set -uo pipefail
check=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

mkdir -p "$tmp/scripts" "$tmp/src/core/text" "$tmp/src/win"
cp "$check" "$tmp/scripts/check-layers"
printf '#include "core/result.h"\n#include <string>\n' >"$tmp/src/core/text/words.cpp"
printf '#include "win/app.h"\n' >"$tmp/src/win/app.cpp"
git -C "$tmp" init -q
git -C "$tmp" add -A

run() { (cd "$tmp" && scripts/check-layers) >/dev/null 2>&1; }

if ! run; then
  echo "FAIL: the clean tree is refused"
  failures=$((failures + 1))
fi

# file | line planted, without its "#" (so that this file passes the check)
while IFS='|' read -r file line; do
  line="#$line"
  cp "$tmp/$file" "$tmp/saved"
  printf '%s\n' "$line" >>"$tmp/$file"
  if run; then
    echo "FAIL: $file with '$line' passes"
    failures=$((failures + 1))
  fi
  mv "$tmp/saved" "$tmp/$file"
done <<'CASES'
src/core/text/words.cpp|include "win/app.h"
src/core/text/words.cpp|include <win/app.h>
src/core/text/words.cpp|  include <platform/platform.h>
src/core/text/words.cpp|include"platform/platform.h"
src/core/text/words.cpp|include "../../win/app.h"
src/core/text/words.cpp|include <src/win/app.h>
src/core/text/words.cpp|include <gtk/gtk.h>
src/win/app.cpp|include <webkit2/webkit2.h>
src/win/app.cpp|include "glib.h"
CASES

if ((failures)); then
  echo "$failures of the cases failed"
  exit 1
fi
echo "every planted include was refused"
