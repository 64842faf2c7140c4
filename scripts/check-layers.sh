#!/usr/bin/env bash
# Holds every #include "..." of the layered code to the layer order of client/README.md: a file may include
# its own layer and the layers below it, never one above. platform includes nothing of netlib or the
# client, netlib nothing of the client; tests/client/<layer> is held to its layer like the sources. SDL is
# included only inside platform/ and the launcher's own window code (and its tests), and by benchmarks
# that measure against the bare library.
#   check-layers.sh [ROOT]     check the tree (default: the repository)
#   check-layers.sh --self-test   show on a temporary tree that a clean tree passes and an upward
#                                 include or a stray SDL include fails
set -uo pipefail

# Lowest first; the client's folders in the order client/README.md gives.
layers=(platform netlib client/base client/engine client/fx client/world client/gui client/session
        client/windows client/app)

rank_of() {  # path relative to the root -> rank, or nothing when the path is in no layer
    local path=$1 i
    for ((i = ${#layers[@]} - 1; i >= 0; i--)); do
        case $path in
            "${layers[$i]}"/* | "tests/${layers[$i]}"/*) echo "$i"; return ;;
        esac
    done
}

check_tree() {
    local root=$1 bad=0 file rel own line inc target
    cd "$root" || return 2
    while IFS= read -r file; do
        rel=${file#./}
        own=$(rank_of "$rel")
        [ -n "$own" ] || continue
        while IFS= read -r line; do
            inc=${line#*\"}
            inc=${inc%%\"*}
            target=$(rank_of "$inc")
            [ -n "$target" ] || continue
            if ((target > own)); then
                echo "layer order: $rel (${layers[$own]}) includes $inc (${layers[$target]})"
                bad=1
            fi
        done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file")
    done < <(find platform netlib client tests/platform tests/netlib tests/client -type f \
                  \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.def' -o -name '*.inc' \) \
                  2>/dev/null | sort)

    while IFS= read -r line; do
        file=${line%%:*}
        file=${file#./}
        case $file in
            platform/* | tests/platform/* | launcher/* | tests/launcher/* | bench/*) ;;
            *) echo "SDL outside platform and the launcher: $line"; bad=1 ;;
        esac
    done < <(grep -rEn --include='*.h' --include='*.hpp' --include='*.cpp' \
                 '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](SDL2?/)?SDL' \
                 platform netlib client launcher tools bench fuzz tests 2>/dev/null)
    return $bad
}

self_test() {
    local tmp status=0
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' RETURN
    mkdir -p "$tmp"/{platform,netlib,client/engine,client/world,client/app,tests/client/engine,launcher}
    echo '#include "platform/window.h"' >"$tmp/netlib/socket.cpp"
    echo '#include "netlib/socket.h"' >"$tmp/client/engine/texture.cpp"
    echo '#include "client/engine/texture.h"' >"$tmp/client/world/map.cpp"
    echo '#include "client/world/map.h"' >"$tmp/client/app/app.cpp"
    echo '#include <SDL.h>' >"$tmp/launcher/window.cpp"
    echo '#include <SDL.h>' >"$tmp/platform/window.cpp"
    if ! (check_tree "$tmp" >/dev/null); then echo "self-test: a clean tree was refused"; status=1; fi

    local planted
    for planted in 'client/engine/terrain.h:#include "client/world/map.h"' \
                   'platform/window.h:#include "netlib/socket.h"' \
                   'netlib/socket.h:#include "client/engine/texture.h"' \
                   'tests/client/engine/terrain_test.cpp:#include "client/app/app.h"' \
                   'client/world/sound.cpp:#include <SDL.h>'; do
        local file=${planted%%:*} text=${planted#*:}
        echo "$text" >"$tmp/$file"
        if (check_tree "$tmp" >/dev/null); then echo "self-test: $file with $text passed"; status=1; fi
        rm "$tmp/$file"
    done
    [ $status -eq 0 ] && echo "check-layers self-test passed"
    return $status
}

if [ "${1:-}" = "--self-test" ]; then
    self_test
    exit $?
fi
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
if check_tree "$root"; then
    echo "layer order kept"
else
    exit 1
fi
