#!/usr/bin/env bash
# Runs the data-key steps against a Secret Service of their own: a fresh
# D-Bus session with gnome-keyring-daemon and an unlocked login keyring in
# a throw-away home folder.
set -euo pipefail
check=$1

if [[ "${2:-}" != inner ]]; then
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  export ORVEL_SECRET_SCRATCH=$scratch
  exec_status=0
  dbus-run-session -- "$0" "$check" inner || exec_status=$?
  exit $exec_status
fi

scratch=$ORVEL_SECRET_SCRATCH
mkdir -p "$scratch/home" "$scratch/data" "$scratch/runtime" "$scratch/files"
chmod 700 "$scratch/runtime"
export HOME=$scratch/home XDG_DATA_HOME=$scratch/data XDG_RUNTIME_DIR=$scratch/runtime
printf pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null

fail() { echo "FAILED: $*" >&2; exit 1; }

[[ $("$check" value) == absent ]] || fail "the keyring should start empty"

# The first run makes a key, stores it and seals a file with it.
first=$("$check" key "$scratch/files")
[[ ${#first} == 64 ]] || fail "the first run has no 32-byte key"
[[ $("$check" value) == "$first" ]] || fail "the key is not the stored item"

# A second run reads the same key and opens the first run's file.
second=$("$check" key "$scratch/files")
[[ "$second" == "$first" ]] || fail "the second run has another key"

# Without a reachable Secret Service the run has no key, logs one error and
# leaves the item alone.
log=$(DBUS_SESSION_BUS_ADDRESS=unix:path=$scratch/no-bus "$check" nokey 2>&1) || fail "a run without service: $log"
errors=$(grep -c "không lấy được khoá mã hoá dữ liệu" <<<"$log" || true)
[[ $errors == 1 ]] || fail "expected one error line without a service, got: $log"
[[ $("$check" value) == "$first" ]] || fail "the item was touched without a service"

# A 16-byte item is replaced by a new 32-byte key.
"$check" put 16
[[ $("$check" value) == 6b6b6b6b6b6b6b6b6b6b6b6b6b6b6b6b ]] || fail "the 16-byte item was not stored"
rm -f "$scratch/files/x.img"
third=$("$check" key "$scratch/files")
[[ ${#third} == 64 && "$third" != "$first" ]] || fail "the 16-byte item did not give a new key"
[[ $("$check" value) == "$third" ]] || fail "the new key was not stored"
echo "Secret Service checks passed"
