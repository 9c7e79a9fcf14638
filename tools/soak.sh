#!/bin/bash
# A long headless demo drive, trip after trip, under AddressSanitizer and
# UndefinedBehaviorSanitizer (the "asan" build) on a scratch profile, with a trace. It samples the
# game's memory (RSS) every 30 s and stops the game politely (SIGTERM) when the time is up, then
# reports memory at the start and the end, sanitizer reports and error lines, and checks the
# money: every trip result shown was paid once (by closing it) or is still pending (the last one,
# left open by the stop), the statistics count every trip, and the money lines chain up.
#   tools/soak.sh            60 minutes
#   tools/soak.sh 20         20 minutes
#   SOAK_PRESET=default tools/soak.sh 5   the optimised build instead
# Exits non-zero when memory grew (more than 25% plus 64 MB after the first two minutes), a
# sanitizer reported, an error line was logged or the money does not add up.
set -e
cd "$(dirname "$0")/.."
minutes=${1:-60}
preset=${SOAK_PRESET:-asan}
case $minutes in '' | *[!0-9]*) echo "soak.sh: minutes must be a whole number, got '$minutes'" >&2; exit 2 ;; esac

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "${BUILD_JOBS:-$(nproc)}" --target trayek

dir=$(pwd)/build/soak
rm -rf "$dir"
mkdir -p "$dir"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
"build/$preset/trayek" --headless --demo --seconds 1000000000 --profile "$dir/profile" \
    --trace "$dir/trace.jsonl" >"$dir/game.log" 2>&1 &
pid=$!
echo "soak: $minutes min of the demo drive (build/$preset/trayek, pid $pid), logs in $dir"
end=$(($(date +%s) + minutes * 60))
start=$(date +%s)
: >"$dir/rss.txt"
while [ "$(date +%s)" -lt "$end" ] && kill -0 "$pid" 2>/dev/null; do
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
    [ -n "$rss" ] && echo "$(($(date +%s) - start)) $rss" >>"$dir/rss.txt"
    sleep 30
done
status=0
if kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid"
    wait "$pid" || status=$?
else
    wait "$pid" || status=$?
    echo "soak: the game ended by itself before the time was up (exit $status)" >&2
    [ "$status" -eq 0 ] && status=1
fi

python3 - "$dir" "$status" <<'PY'
import json, sys
d, status = sys.argv[1], int(sys.argv[2])
ok = status == 0
if not ok:
    print(f"soak: the game exited with {status}")
samples = [tuple(map(int, l.split())) for l in open(f"{d}/rss.txt") if l.strip()]
if samples:
    warm = [kb for t, kb in samples if t >= 120] or [samples[-1][1]]
    first, last, peak = warm[0], samples[-1][1], max(kb for _, kb in samples)
    print(f"soak: memory {first / 1024:.0f} MB after warm-up, {last / 1024:.0f} MB at the end, "
          f"peak {peak / 1024:.0f} MB ({len(samples)} samples)")
    if last > first * 1.25 + 64 * 1024:
        print("soak: memory grew"); ok = False
log = open(f"{d}/game.log", errors="replace").read().splitlines()
sanitizer = [l for l in log if "ERROR: AddressSanitizer" in l or "ERROR: LeakSanitizer" in l or "runtime error:" in l]
errors = [l for l in log if l.startswith("[error]") or "[error]" in l[:20]]
print(f"soak: {len(sanitizer)} sanitizer reports, {len(errors)} error lines")
for l in (sanitizer + errors)[:20]: print("   ", l)
ok = ok and not sanitizer and not errors

lines = []
for l in open(f"{d}/trace.jsonl", errors="replace"):
    try: lines.append(json.loads(l))
    except ValueError: pass
shown = [l["total"] for l in lines if l.get("kind") == "dialog" and l.get("dialog") == "Result" and l.get("action") == "shown"]
closed = [l["credited"] for l in lines if l.get("kind") == "dialog" and l.get("dialog") == "Result" and l.get("action") == "closed"]
money = [l for l in lines if l.get("kind") == "money"]
paid = sum(l["amount"] for l in money if l.get("by") in ("PayTrip", "PendingTrip"))
income = [l["value"] for l in lines if l.get("kind") == "store" and l.get("key") == "income" and "value" in l]
pending = [l for l in lines if l.get("kind") == "store" and l.get("key") == "pendingtrip"]
left = pending[-1].get("value", 0) if pending and not pending[-1].get("deleted") else 0
game_time = lines[-1]["t"] if lines else 0
print(f"soak: {game_time:.0f} s of game time, {len(shown)} trips, {len(closed)} results closed, "
      f"paid {paid}, shown {sum(shown)}, pending at the stop {left}, income {income[-1] if income else 0}")
chain = all(a["after"] == b["before"] for a, b in zip(money, money[1:]))
checks = [
    ("every closed result paid what it showed", closed == shown[:len(closed)]),
    ("income paid = the trip results less the one pending", paid == sum(shown) - left),
    ("the statistics count every trip", (income[-1] if income else 0) == sum(shown)),
    ("the money lines chain up", chain),
    ("at least one trip", len(shown) > 0),
]
for name, good in checks:
    print(f"soak: {'ok  ' if good else 'FAIL'} {name}")
    ok = ok and good
print("soak: clean" if ok else "soak: FAILED")
sys.exit(0 if ok else 1)
PY
