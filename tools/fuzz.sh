#!/bin/bash
# Builds the libFuzzer targets of tests/fuzz (the "fuzz" preset: clang with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a number of seconds on a corpus seeded from
# content/. Exits non-zero when a target found a crash, a leak or a hang.
#   tools/fuzz.sh                  every target, 600 s (10 minutes) each, one after the other
#   tools/fuzz.sh 180              every target, 3 minutes each
#   tools/fuzz.sh 300 scene json   the named targets only (scene, template, json, bindings,
#                                  script, maps, mapdesc, physics, audio, animator, store)
#   FUZZ_PARALLEL=3 tools/fuzz.sh  three targets at a time
# The corpora grow in build/fuzz/corpus/<target>; a crashing input is kept as
# build/fuzz/crashes/<target>/crash-* (run it again with build/fuzz/fuzz/<target>_fuzz FILE).
set -e
cd "$(dirname "$0")/.."
seconds=${1:-600}
[ $# -gt 0 ] && shift
targets=${*:-"scene template json bindings script maps mapdesc physics audio animator store"}
parallel=${FUZZ_PARALLEL:-1}
case $seconds in '' | *[!0-9]*) echo "fuzz.sh: seconds must be a whole number, got '$seconds'" >&2; exit 2 ;; esac

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${FUZZ_BUILD_JOBS:-$(nproc)}"

root=$(pwd)/build/fuzz
small() { # the files given that are at most 64 KB
    for f in "$@"; do [ -f "$f" ] && [ "$(wc -c <"$f")" -le 65536 ] && echo "$f"; done
    return 0
}
seeds() {
    case $1 in
    scene) small content/scenes/*.json tests/platform/data/files/scenes/*.json tests/core/files/*Scene*.json ;;
    template) small content/templates/*.json tests/platform/data/files/templates/*.json tests/core/files/Core*.json ;;
    json) small content/*.json content/settings/*.json content/animators/*.json content/templates/*.json ;;
    bindings) small content/settings/bindings.json ;;
    script) ;; # written below
    maps) small content/maps.json tests/platform/data/files/maps.json ;;
    mapdesc) small content/maps/src/*.json ;;
    physics) small content/physics.json ;;
    audio) small content/audio/audio.json ;;
    animator) small content/animators/*.json ;;
    store) ;; # written below
    esac
}

run() {
    t=$1
    corpus=$root/corpus/$t
    crashes=$root/crashes/$t
    mkdir -p "$corpus" "$crashes"
    for f in $(seeds "$t"); do cp "$f" "$corpus/seed-$(basename "$f")"; done
    if [ "$t" = script ]; then
        printf '%s' '[{"at": 0, "control": "throttle", "value": 1}, {"at": 3, "key": "E"}, {"at": 4, "click": "#playButton"}, {"at": 4.5, "click": "DoorButton"}, {"at": 5, "quit": true}]' >"$corpus/seed-script.json"
    fi
    if [ "$t" = store ] && [ ! -f "$corpus/seed-profile.db" ]; then
        sqlite3 "$corpus/seed-profile.db" "CREATE TABLE save_store (key TEXT NOT NULL PRIMARY KEY, type TEXT NOT NULL, value) WITHOUT ROWID;
CREATE TABLE preferences (key TEXT NOT NULL PRIMARY KEY, type TEXT NOT NULL, value) WITHOUT ROWID;
PRAGMA application_id = 1416788331; PRAGMA user_version = 1;
INSERT INTO save_store VALUES ('Money', 'int', 12345), ('LastPos', 'vec3', '1 2 3'), ('LastMap', 'string', 'Jakarta'), ('Distance', 'float', 1.5);
INSERT INTO preferences VALUES ('Language', 'string', 'id');"
    fi
    log=$root/$t.log
    echo "== $t: $seconds s (log $log)"
    status=0
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "$root/fuzz/${t}_fuzz" -max_total_time="$seconds" -max_len=65536 -timeout=20 \
        -rss_limit_mb=2560 -print_final_stats=1 -artifact_prefix="$crashes/" "$corpus" >"$log" 2>&1 || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1)
    if [ "$status" -eq 0 ]; then
        echo "== $t: clean, ${runs:-?} runs, $cov"
    else
        echo "== $t: FAILED (exit $status), ${runs:-?} runs; see $log and $crashes" >&2
        return 1
    fi
}

failed=0
running=0
for t in $targets; do
    [ -x "$root/fuzz/${t}_fuzz" ] || { echo "fuzz.sh: no target '$t'" >&2; failed=1; continue; }
    if [ "$parallel" -le 1 ]; then
        run "$t" || failed=1
    else
        run "$t" &
        running=$((running + 1))
        if [ "$running" -ge "$parallel" ]; then wait -n || failed=1; running=$((running - 1)); fi
    fi
done
while [ "$running" -gt 0 ]; do wait -n || failed=1; running=$((running - 1)); done
exit $failed
