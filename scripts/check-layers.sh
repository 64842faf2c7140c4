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
layers=(platform netlib client/base client/engine client/gui client/fx client/world client/session
        client/windows client/app)

check_tree() {
    local root=$1 bad=0 file line
    cd "$root" || return 2
    # One pass of grep over the tree and one awk that ranks both ends of every include.
    # Folders a tree lacks and files without includes are no failure; only the awk verdict counts.
    { find platform netlib client tests/platform tests/netlib tests/client -type f \
           \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.def' -o -name '*.inc' \) -print0 \
           2>/dev/null || true; } | sort -z |
        { xargs -0 -r grep -HE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' || true; } |
        awk -v order="${layers[*]}" '
            BEGIN { n = split(order, layer, " ") }
            # The highest layer whose folder (or its mirror under tests/) holds the path; 0 for none.
            function rank(path,   i) {
                for (i = n; i >= 1; i--)
                    if (index(path, layer[i] "/") == 1 || index(path, "tests/" layer[i] "/") == 1) return i
                return 0
            }
            {
                file = $0; sub(/:.*/, "", file)
                inc = $0; sub(/^[^"]*"/, "", inc); sub(/".*/, "", inc)
                own = rank(file)
                if (!own) next
                target = rank(inc)
                if (target > own) {
                    printf "layer order: %s (%s) includes %s (%s)\n", file, layer[own], inc, layer[target]
                    bad = 1
                }
            }
            END { exit bad }' || bad=1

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
