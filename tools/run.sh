#!/bin/sh
# Installs what is missing, builds Trayek and starts the game: a window where there is a display,
# otherwise the headless demo drive. Extra arguments go to the game (see `trayek --help`).
set -e
cd "$(dirname "$0")/.."
./tools/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc 2>/dev/null || echo 2)" --target trayek
exec ./build/default/trayek "$@"
