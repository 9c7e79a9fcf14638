#!/bin/sh
# Installs what is missing, builds Trayek and runs every test. Exits non-zero on any failure.
#   tools/test.sh            the default optimised build
#   tools/test.sh asan       the AddressSanitizer + UndefinedBehaviorSanitizer build
set -e
cd "$(dirname "$0")/.."
preset=${1:-default}
./tools/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
ctest --preset "$preset" -j "$jobs" --timeout 600
