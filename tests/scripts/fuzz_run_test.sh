#!/usr/bin/env bash
# scripts/fuzz-run on stand-in fuzz targets: each behaves as a libFuzzer
# binary would on one kind of finding, while fuzzing (it writes its artifact
# and fails) and when it is given that artifact alone to run again.
set -uo pipefail
run=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
passes=0

# make_target NAME ARTIFACT RERUN_STATUS: fuzzing writes ARTIFACT (none for
# "-") and fails; a run of one input exits RERUN_STATUS.
make_target() {
  local dir=$1 name=$2 artifact=$3 rerun=$4
  cat >"$dir/$name" <<SCRIPT
#!/usr/bin/env bash
prefix=
fuzzing=0
for arg in "\$@"; do
  case "\$arg" in
    -artifact_prefix=*) prefix=\${arg#-artifact_prefix=} ;;
    -max_total_time=*) fuzzing=1 ;;
  esac
done
if ((fuzzing)); then
  [[ "$artifact" == "-" ]] && { echo "stat::number_of_executed_units: 5"; exit 0; }
  printf 'input\\x00of %s' "$name" >"\${prefix}$artifact"
  echo "==1== ERROR: libFuzzer: $artifact"
  exit 70
fi
exit $rerun
SCRIPT
  chmod +x "$dir/$name"
}

# check LABEL EXPECTED_STATUS EXPECTED_TEXT TARGET…: TARGET is
# name:artifact:rerun-status.
check() {
  local label=$1 want_status=$2 want_text=$3
  shift 3
  local dir="$tmp/$label"
  mkdir -p "$dir/bin"
  for spec in "$@"; do
    IFS=: read -r name artifact rerun <<<"$spec"
    make_target "$dir/bin" "$name" "$artifact" "$rerun"
  done
  "$run" "$dir/bin" 1 "$dir/seeds" "$dir/work" >"$dir/out" 2>&1
  local status=$?
  if [[ $status -ne $want_status ]] || ! grep -qF -- "$want_text" "$dir/out"; then
    echo "FAIL $label: status $status (wanted $want_status), output:"
    sed 's/^/  /' "$dir/out"
    failures=$((failures + 1))
  else
    echo "ok   $label"
    passes=$((passes + 1))
  fi
}

# An input that shows the fault: 'input\0of <name>' in base64.
crash_b64=$(printf 'input\x00of crash_fuzz' | base64 -w 76)

check quiet 0 "quiet_fuzz: no finding" quiet_fuzz:-:0
check timeout_only_under_load 0 "did not recur when run alone" busy_fuzz:timeout-1a2b:0 quiet_fuzz:-:0
check memory_only_under_load 0 "did not recur when run alone" busy_fuzz:oom-3c4d:0
check timeout_that_recurs 1 "busy_fuzz: FINDING" busy_fuzz:timeout-1a2b:70
check crash_counts_at_once 1 "$crash_b64" crash_fuzz:crash-5e6f:0 quiet_fuzz:-:0
check crash_beside_load_timeout 1 "crash_fuzz: FINDING" crash_fuzz:crash-5e6f:0 busy_fuzz:timeout-1a2b:0

echo "$passes passed, $failures failed"
((failures == 0))
