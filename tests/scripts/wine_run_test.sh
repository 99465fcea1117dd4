#!/usr/bin/env bash
# scripts/wine-run against a stand-in `wine` that plays one outcome per start: the restarts of
# an exe Wine never started, and what a test exe that dies without a word is reported with.
#
#   tests/scripts/wine_run_test.sh     # exits non-zero when a case fails
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The stand-in: start number N plays the Nth word of $FAKE_WINE_PLAN.
#   never:CODE   Wine gave up before the exe ran: no marker, exit CODE
#   pass         the exe ran and passed
#   fail:CODE    the exe ran, printed a line, failed with CODE
#   mute:CODE    the exe ran, printed nothing, failed with CODE; Wine wrote one error line
#   killed       the exe ran and was killed (SIGKILL)
#   unmarked:CODE the exe printed a line and failed with CODE, its marker lost
mkdir -p "$work/bin"
cat >"$work/bin/wine" <<'FAKE'
#!/usr/bin/env bash
count=$(($(cat "$FAKE_WINE_STARTS" 2>/dev/null || echo 0) + 1))
echo "$count" >"$FAKE_WINE_STARTS"
read -ra plan <<<"$FAKE_WINE_PLAN"
step=${plan[count - 1]:-pass}
ran() { : >"/${QUORVEL_STARTED_MARKER#Z:/}"; }
case $step in
  never:*) exit "${step#*:}" ;;
  pass) ran; echo "[  PASSED  ] 1 test." ;;
  fail:*) ran; echo "Expected: 1, actual: 2"; exit "${step#*:}" ;;
  mute:*) ran; echo "0024:err:seh:dispatch_exception unhandled exception" >&2; exit "${step#*:}" ;;
  killed) ran; kill -9 $$ ;;
  unmarked:*) echo "[ RUN      ] A.B"; exit "${step#*:}" ;;
esac
FAKE
chmod +x "$work/bin/wine"
printf 'MZ... QUORVEL_STARTED_MARKER ...' >"$work/test.exe"
printf 'MZ... a program of another kind ...' >"$work/other.exe"

failures=0
# exe | plan | exit code | starts | restarts counted | a line the output must hold
cases=(
  "test.exe|pass|0|1|0|PASSED"
  "test.exe|never:53 pass|0|2|1|Wine did not start test.exe --gtest_filter=A.B (exit code 53; none of its code ran): starting it again"
  "test.exe|never:0 pass|0|2|1|starting it again"
  "test.exe|never:53 never:53 never:53|53|3|2|test.exe --gtest_filter=A.B ended with exit code 53 without running any of its code, three times, having printed nothing"
  "test.exe|fail:1|1|1|0|Expected: 1, actual: 2"
  "test.exe|mute:5|5|1|0|test.exe --gtest_filter=A.B ended with exit code 5, having printed nothing"
  "test.exe|mute:5|5|1|0|  0024:err:seh:dispatch_exception unhandled exception"
  "test.exe|killed|137|1|0|test.exe --gtest_filter=A.B was killed by signal 9 (KILL)"
  "test.exe|unmarked:1 pass|1|1|0|test.exe --gtest_filter=A.B ended with exit code 1, leaving no start marker"
  "other.exe|never:53 pass|53|1|0|"
)
for row in "${cases[@]}"; do
  IFS='|' read -r exe plan want_status want_starts want_restarts want_line <<<"$row"
  rm -f "$work/starts" "$work/restarts"
  output=$(PATH=$work/bin:$PATH WINEPREFIX=$work/prefix FAKE_WINE_PLAN=$plan FAKE_WINE_STARTS=$work/starts \
    QUORVEL_WINE_RESTARTS=$work/restarts "$root/scripts/wine-run" "$work/$exe" --gtest_filter=A.B 2>&1)
  status=$?
  starts=$(cat "$work/starts")
  restarts=$(cat "$work/restarts" 2>/dev/null | wc -l)
  if [ "$status" != "$want_status" ] || [ "$starts" != "$want_starts" ] || [ "$restarts" != "$want_restarts" ] ||
     ! grep -qF -- "${want_line:-$(head -n 1 <<<"$output")}" <<<"${output:-}"; then
    echo "FAILED: $exe, plan '$plan': exit code $status (want $want_status), $starts starts (want $want_starts)," \
      "$restarts restarts counted (want $want_restarts), output:"
    sed 's/^/    /' <<<"$output"
    [ -z "$want_line" ] || echo "  wanted the line: $want_line"
    failures=$((failures + 1))
  fi
done
echo "wine-run: $((${#cases[@]} - failures)) of ${#cases[@]} cases hold"
((failures == 0))
