#!/usr/bin/env bash
# Holds every #include of the project's code to the dependencies of client/README.md: a file may include
# its own component and the components it depends on (directly or through another), never anything else.
# platform includes nothing of netlib or the client, netlib nothing of the client, the launcher nothing of
# the client; the client's session uses the launcher's HTTP and file-list core, which is declared below.
# tests/<component> is held to its component like the sources, and may also use the tests of the
# components below it, tests/support and the tools. A project header is named from the repository's root in
# quotes: a relative path ("../world/map.h") or angle brackets (<client/world/map.h>) fail. SDL is included
# only inside platform/ and the launcher's own window code (and its tests), and by benchmarks that measure
# against the bare library.
#   check-layers.sh [ROOT]     check the tree (default: the repository)
#   check-layers.sh --self-test   show on a temporary tree that a clean tree passes and an upward,
#                                 relative, angle-bracket, launcher-to-client or stray SDL include fails
set -uo pipefail

# Each component and the components it uses directly; what those use is allowed too. The client's layers
# are in the order client/README.md gives.
deps=(
    "platform:"
    "netlib:platform"
    "launcher:platform"
    "client/base:netlib"
    "client/engine:client/base"
    "client/gui:client/engine"
    "client/fx:client/engine"
    "client/world:client/fx"
    "client/session:client/world client/gui launcher"
    "client/windows:client/session"
    "client/app:client/windows"
    "tools/fixtures:client/fx"
    "tools/datagen:tools/fixtures"
    "tools/testserver:tools/datagen netlib"
    "tools/driver:netlib"
    "tools/demo_fileserver:platform"
)
# The top folders of the repository: a header under one of them is a project header.
project_dirs="platform netlib client launcher tools tests bench fuzz"

check_tree() {
    local root=$1 bad=0 file line
    cd "$root" || return 2
    # One pass of grep over the tree and one awk that places both ends of every include.
    # Folders a tree lacks and files without includes are no failure; only the awk verdict counts.
    { find platform netlib client launcher tools tests/platform tests/netlib tests/client tests/launcher \
           -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.def' -o -name '*.inc' \) \
           -print0 2>/dev/null || true; } | sort -z |
        { xargs -0 -r grep -HE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' || true; } |
        awk -v deps="${deps[*]}" -v dirs="$project_dirs" '
            BEGIN {
                n = split(deps, entry, " ")
                # "name:dep" words; a word without a colon continues the entry before it.
                for (i = 1; i <= n; i++) {
                    if (index(entry[i], ":")) {
                        cur = substr(entry[i], 1, index(entry[i], ":") - 1)
                        comp[++ncomp] = cur
                        d = substr(entry[i], index(entry[i], ":") + 1)
                    } else d = entry[i]
                    if (d != "") uses[cur, d] = 1
                }
                # Transitive closure: repeat until nothing changes.
                do {
                    changed = 0
                    for (i = 1; i <= ncomp; i++) for (j = 1; j <= ncomp; j++) for (k = 1; k <= ncomp; k++)
                        if (uses[comp[i], comp[j]] && uses[comp[j], comp[k]] && !uses[comp[i], comp[k]]) {
                            uses[comp[i], comp[k]] = 1; changed = 1
                        }
                } while (changed)
                split(dirs, top, " ")
                for (i in top) isTop[top[i]] = 1
            }
            # The component whose folder holds the path, the longest that matches; "" for none.
            function place(path,   i, best) {
                best = ""
                for (i = 1; i <= ncomp; i++)
                    if (index(path, comp[i] "/") == 1 && length(comp[i]) > length(best)) best = comp[i]
                return best
            }
            function allowed(own, target) { return target == "" || target == own || uses[own, target] }
            function fail(msg) { printf "%s\n", msg; bad = 1 }
            {
                file = $0; sub(/:.*/, "", file)
                text = substr($0, length(file) + 2)
                angle = text ~ /#[[:space:]]*include[[:space:]]*</
                inc = text
                if (angle) { sub(/^[^<]*</, "", inc); sub(/>.*/, "", inc) }
                else { sub(/^[^"]*"/, "", inc); sub(/".*/, "", inc) }
                first = inc; sub(/\/.*/, "", first)
                if (angle) {
                    if (index(inc, "/") && isTop[first]) fail("angle-bracket include of a project header: " file " includes <" inc ">")
                    next
                }
                if (inc ~ /(^|\/)\.\.?\//) { fail("relative include: " file " includes \"" inc "\""); next }
                test = index(file, "tests/") == 1
                own = place(test ? substr(file, 7) : file)
                if (own == "") next
                if (index(inc, "tests/") == 1) {
                    # The tests of its own component or of one below it, and the shared test helpers.
                    target = place(substr(inc, 7))
                    if (test && (index(inc, "tests/support/") == 1 || (target != "" && allowed(own, target)))) next
                    fail("layer order: " file " (" own ") includes " inc)
                    next
                }
                target = place(inc)
                if (test && index(target, "tools/") == 1) next
                if (!allowed(own, target)) fail("layer order: " file " (" own ") includes " inc " (" target ")")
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
    mkdir -p "$tmp"/{platform,netlib,client/engine,client/world,client/session,client/app,tests/client/engine} \
             "$tmp"/{launcher,tools/fixtures,tests/client/world}
    echo '#include "platform/window.h"' >"$tmp/netlib/socket.cpp"
    echo '#include "netlib/socket.h"' >"$tmp/client/engine/texture.cpp"
    echo '#include "client/engine/texture.h"' >"$tmp/client/world/map.cpp"
    echo '#include "client/world/map.h"' >"$tmp/client/app/app.cpp"
    echo '#include "launcher/http_client.h"' >"$tmp/client/session/file_check.cpp"
    echo '#include "platform/ini.h"' >"$tmp/launcher/http_client.cpp"
    echo '#include "client/fx/effect.h"' >"$tmp/tools/fixtures/effect_writer.cpp"
    printf '#include "map_fixture.h"\n#include "tests/client/engine/gl_fixture.h"\n' \
        >"$tmp/tests/client/world/map_test.cpp"
    echo '#include "tools/fixtures/effect_writer.h"' >"$tmp/tests/client/engine/effect_test.cpp"
    echo '#include <SDL.h>' >"$tmp/launcher/window.cpp"
    echo '#include <SDL.h>' >"$tmp/platform/window.cpp"
    echo '#include <GL/gl.h>' >"$tmp/client/engine/gl.cpp"
    if ! (check_tree "$tmp" >/dev/null); then echo "self-test: a clean tree was refused"; status=1; fi

    local planted
    for planted in 'client/engine/terrain.h:#include "client/world/map.h"' \
                   'platform/window.h:#include "netlib/socket.h"' \
                   'netlib/socket.h:#include "client/engine/texture.h"' \
                   'tests/client/engine/terrain_test.cpp:#include "client/app/app.h"' \
                   'tests/client/engine/map_test.cpp:#include "tests/client/world/map_fixture.h"' \
                   'client/engine/terrain.cpp:#include "../world/map.h"' \
                   'client/engine/terrain.cpp:#include "./../world/map.h"' \
                   'client/engine/terrain.cpp:#include <client/world/map.h>' \
                   'client/app/app.h:#include <netlib/socket.h>' \
                   'launcher/updater.cpp:#include "client/session/file_check.h"' \
                   'tools/fixtures/map_writer.cpp:#include "client/world/map.h"' \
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
