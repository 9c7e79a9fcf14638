#!/bin/sh
# Kills the headless demo drive with SIGKILL at random moments, again and again on one profile
# (anywhere in the drive, amid a trip end's writes, on the open result, amid a checkpoint's
# writes), checking after every kill that the store is intact and holds whole checkpoints and
# whole trip ends, and at the end that every fare was paid exactly once.
#   tools/killtest.sh               20 kills, the default build
#   tools/killtest.sh 40 asan       40 kills, the sanitizer build
#   TRAYEK_KILL_SEED=7 tools/killtest.sh   the same moments again
set -e
cd "$(dirname "$0")/.."
kills=${1:-20}
preset=${2:-default}
case $kills in '' | *[!0-9]*) echo "killtest.sh: kills must be a whole number, got '$kills'" >&2; exit 2 ;; esac
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "${BUILD_JOBS:-$(nproc)}" --target trayek test_app
TRAYEK_KILLS=$kills SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen \
    "build/$preset/tests/test_app" --gtest_filter='KilledGame.RandomKills'
