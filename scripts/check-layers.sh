#!/usr/bin/env bash
# Holds every #include of the project's code to the dependencies of client/README.md: a file may include
# its own component and the components it depends on (directly or through another), never anything else.
# platform includes nothing of netlib or the client, netlib nothing of the client, the launcher nothing of
# the client; the client's session uses the launcher's HTTP and file-list core, which is declared below.
# Every folder of the tree that holds code belongs to a component: the sources', the benchmarks' and the
# fuzz targets' by the list below, tests/<component> and tests/support/<component> to that component, and
# the test folders the list names (the end-to-end road, the demo data's tests) to their own entries; a
# folder the list does not place fails. A test may also use the tests of the components below its own and
# the tools. A shared test helper of tests/support (outside its component folders) is held by what it
# reaches: a file may include it only when everything the helper includes, through the helpers it includes
# in turn, is allowed to that file. A project header is named from the repository's root in quotes: a
# relative path ("../world/map.h") or angle brackets (<client/world/map.h>) fail. SDL is included only
# inside platform/ and the launcher's own window code (and its tests), and by benchmarks that measure
# against the bare library. The client's shared codes are held too: a string-table text id is named only
# in client/base/text_ids.h, once, and a chat line's type is never written as a number. The product
# (client/, netlib/, launcher/) never asks a single object's slot whether it is filled (Installed,
# IsInstalled): the composition root (client/app/globals.cpp) fills every slot before anything reaches one,
# so only it, the scoped installer of platform/ and the tests ask.
#   check-layers.sh [ROOT]     check the tree (default: the repository)
#   check-layers.sh --self-test   show on a temporary tree that a clean tree passes and an upward,
#                                 relative, angle-bracket, launcher-to-client, unplaced, helper-reached or
#                                 stray SDL include fails, and so do a text id named elsewhere or twice, a
#                                 chat type written as a number and a slot asked whether it is filled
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
    # The benchmarks measure whole paths of the client and the launcher, some over the road's X driver.
    "bench:client/app launcher tools/testserver tests/e2e tests/support"
    # The fuzz targets feed the client's readers and handlers, up to the whole application with its windows,
    # seeded by the test server's samples.
    "fuzz:client/app tools/testserver tests/support"
    # The road drives the built program from outside: it includes none of the client.
    "tests/e2e:tools/testserver tests/support"
    # The demo data's tests load what it writes into the game data.
    "tests/tools/datagen:tools/datagen client/world"
    # The shared test helpers; held by what each reaches (see above).
    "tests/support:"
)
# The top folders of the repository: a header under one of them is a project header.
project_dirs="platform netlib client launcher tools tests bench fuzz"

check_tree() {
    local root=$1 bad=0 file line
    cd "$root" || return 2
    # One pass of grep over the tree and one awk that places both ends of every include. Every file of
    # code is listed, also one without includes: its folder must be placed.
    local files
    files=$(find . \( -name .git -o -name 'build*' -o -name '.?*' \) -prune -o -type f \
                \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.c' -o -name '*.def' -o -name '*.inc' \) \
                -print 2>/dev/null | sort)
    # Each file once with no text, then its includes.
    { printf '%s:\n' $files; printf '%s\n' $files | xargs -r grep -HE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' || true; } |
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
            # The listed component whose folder holds the path, the longest that matches; "" for none.
            function listed(path,   i, best) {
                best = ""
                for (i = 1; i <= ncomp; i++)
                    if (index(path, comp[i] "/") == 1 && length(comp[i]) > length(best)) best = comp[i]
                return best
            }
            # The component a path belongs to: a test folder the list names, the component a tests/ or a
            # tests/support/ folder mirrors, the shared helpers, or the listed source folder; "" for none.
            function place(path,   own, rest) {
                if (index(path, "tests/") != 1) return listed(path)
                own = listed(path)
                if (own != "" && own != "tests/support") return own
                if (index(path, "tests/support/") == 1) {
                    rest = listed(substr(path, 15))
                    return rest != "" && index(rest, "tests/") != 1 ? rest : "tests/support"
                }
                rest = listed(substr(path, 7))
                return index(rest, "tests/") == 1 ? "" : rest
            }
            function allowed(own, target) { return target == "" || target == own || uses[own, target] }
            function fail(msg) { printf "%s\n", msg; bad = 1 }
            {
                file = $0; sub(/:.*/, "", file); sub(/^\.\//, "", file)
                text = substr($0, index($0, ":") + 1)
                if (!(file in own)) {
                    own[file] = place(file)
                    if (own[file] == "") fail("folder not listed: " file)
                }
                if (own[file] == "" || text !~ /^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]/) next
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
                if (!isTop[first]) next
                me = own[file]
                # A test, a benchmark and a fuzz target may use tests; the product may not. A test may use the
                # tools, the others the ones they name.
                trial = index(file, "tests/") == 1 || me == "bench" || me == "fuzz"
                test = index(file, "tests/") == 1
                target = place(inc)
                if (me == "tests/support" && target != "tests/support" && index(file, "tests/support/") == 1) {
                    # A shared helper: what it reaches is judged where it is included.
                    reach[file, target] = 1; next
                }
                if (target == "tests/support") {
                    if (!trial) { fail("layer order: " file " (" me ") includes " inc " (a test helper)"); next }
                    if (me == "tests/support") { helper[file, inc] = 1; next }
                    users[++nusers] = file SUBSEP me SUBSEP inc SUBSEP test
                    next
                }
                if (index(inc, "tests/") == 1 && !trial) {
                    fail("layer order: " file " (" me ") includes " inc " (a test)"); next
                }
                if (test && index(target, "tools/") == 1) next
                if (!allowed(me, target)) fail("layer order: " file " (" me ") includes " inc " (" target ")")
            }
            # Every component a helper reaches, through the helpers it includes.
            function reaches(h, c,   k, parts) {
                if ((h, c) in reach) return 1
                if (visiting[h]) return 0
                visiting[h] = 1
                for (k in helper) {
                    split(k, parts, SUBSEP)
                    if (parts[1] == h && reaches(parts[2], c)) { visiting[h] = 0; return 1 }
                }
                visiting[h] = 0
                return 0
            }
            END {
                for (i = 1; i <= nusers; i++) {
                    split(users[i], u, SUBSEP)
                    for (c = 1; c <= ncomp; c++) {
                        if (index(comp[c], "tests/") == 1 || !reaches(u[3], comp[c])) continue
                        if (allowed(u[2], comp[c]) || (u[4] && index(comp[c], "tools/") == 1)) continue
                        fail("layer order: " u[1] " (" u[2] ") includes " u[3] ", which reaches " comp[c])
                    }
                }
                exit bad
            }' || bad=1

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
    check_codes || bad=1
    check_slots || bad=1
    return $bad
}

# The codes the client shares are named once: a string-table text id only in client/base/text_ids.h, each id
# under one name there, and a chat line's type always by its name (ChatType), never made from a number.
check_codes() {
    local line bad=0
    while IFS= read -r line; do echo "text id named outside client/base/text_ids.h: $line"; bad=1; done < <(
        grep -rEn --include='*.h' --include='*.cpp' \
            'constexpr[[:space:]]+(std::)?u?int(8|16|32|64)?(_t)?[[:space:]]+kText[A-Z][A-Za-z0-9_]*[[:space:]]*=[[:space:]]*[0-9]' \
            client 2>/dev/null | grep -v '^client/base/text_ids\.h:')
    if [ -f client/base/text_ids.h ]; then
        while IFS= read -r line; do echo "text id $line named twice in client/base/text_ids.h"; bad=1; done < <(
            grep -oE '=[[:space:]]*[0-9]+;' client/base/text_ids.h | tr -dc '0-9\n' | sort | uniq -d)
    fi
    while IFS= read -r line; do echo "chat type written as a number: $line"; bad=1; done < <(
        grep -rEn --include='*.h' --include='*.cpp' \
            '(AddChatMessage|AddChatLine|ChatLine|SetOwnBalloon)\([[:space:]]*-?[0-9]|SetChatBalloon\([^,]*,[[:space:]]*-?[0-9]|static_cast<ChatType>' \
            client 2>/dev/null)
    return $bad
}

# Every single object's slot the product reaches is filled by the composition root before anything runs, so
# only the root asks whether one is filled.
check_slots() {
    local line file bad=0
    while IFS= read -r line; do
        file=${line%%:*}
        case $file in
            client/app/globals.cpp) ;;
            *) echo "a slot asked whether it is filled outside the composition root: $line"; bad=1 ;;
        esac
    done < <(grep -rEn --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.inc' \
                 '\b(Is)?Installed\(\)' client netlib launcher 2>/dev/null)
    return $bad
}

self_test() {
    local tmp status=0
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' RETURN
    mkdir -p "$tmp"/{platform,netlib,client/engine,client/world,client/session,client/app,tests/client/engine} \
             "$tmp"/{launcher,tools/fixtures,tools/driver,tests/client/world,tests/support,tests/e2e,bench,fuzz}
    echo '#include "platform/window.h"' >"$tmp/netlib/socket.cpp"
    echo '#include "netlib/socket.h"' >"$tmp/client/engine/texture.cpp"
    echo '#include "client/engine/texture.h"' >"$tmp/client/world/map.cpp"
    echo '#include "client/world/map.h"' >"$tmp/client/app/app.cpp"
    echo '#include "launcher/http_client.h"' >"$tmp/client/session/file_check.cpp"
    echo '#include "platform/ini.h"' >"$tmp/launcher/http_client.cpp"
    echo '#include "client/fx/effect.h"' >"$tmp/tools/fixtures/effect_writer.cpp"
    echo '#include "netlib/socket.h"' >"$tmp/tools/driver/drive.cpp"
    printf '#include "map_fixture.h"\n#include "tests/client/engine/gl_fixture.h"\n' \
        >"$tmp/tests/client/world/map_test.cpp"
    echo '#include "tools/fixtures/effect_writer.h"' >"$tmp/tests/client/engine/effect_test.cpp"
    # A shared helper that reaches the engine, used where the engine is allowed; one that reaches the world
    # through it, used by nobody.
    echo '#include "client/engine/texture.h"' >"$tmp/tests/support/engine_helper.h"
    echo '#include "client/world/map.h"' >"$tmp/tests/support/world_helper.h"
    echo '#include "tests/support/world_helper.h"' >"$tmp/tests/support/both_helpers.h"
    echo '#include "tests/support/engine_helper.h"' >"$tmp/tests/client/engine/texture_test.cpp"
    echo '#include "tests/support/both_helpers.h"' >"$tmp/tests/client/world/world_test.cpp"
    printf '#include "client/app/app.h"\n#include "tests/support/engine_helper.h"\n' >"$tmp/bench/frame.cpp"
    echo '#include "client/world/map.h"' >"$tmp/fuzz/map_file.cpp"
    echo '#include "tools/fixtures/effect_writer.h"' >"$tmp/tests/e2e/road_test.cpp"
    echo '#include <SDL.h>' >"$tmp/launcher/window.cpp"
    echo '#include <SDL.h>' >"$tmp/platform/window.cpp"
    echo '#include <GL/gl.h>' >"$tmp/client/engine/gl.cpp"
    mkdir -p "$tmp/client/base"
    printf 'inline constexpr int32_t kTextOK = 467;\ninline constexpr int32_t kTextCancel = 468;\n' \
        >"$tmp/client/base/text_ids.h"
    printf 'void Line() { AddChatLine(ChatType::kSystem, "x", std::nullopt, ""); }\n' >"$tmp/client/session/chat.cpp"
    echo 'T* p = CSingleObject<T>::Installed();' >"$tmp/client/app/globals.cpp"
    echo 'T* p = CSingleObject<T>::Installed();' >"$tmp/tests/client/engine/slot_test.cpp"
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
                   'client/world/sound.cpp:#include <SDL.h>' \
                   'docs/sample.cpp:#include "platform/ini.h"' \
                   'tests/unknown/thing_test.cpp:#include "platform/ini.h"' \
                   'client/engine/texture_cache.cpp:#include "tests/support/engine_helper.h"' \
                   'tests/client/engine/map_view_test.cpp:#include "tests/support/world_helper.h"' \
                   'tests/client/engine/both_test.cpp:#include "tests/support/both_helpers.h"' \
                   'fuzz/app_frame.cpp:#include "tests/e2e/x_driver.h"' \
                   'bench/drive.cpp:#include "tools/driver/drive.h"' \
                   'tests/e2e/app_test.cpp:#include "client/app/app.h"' \
                   'client/session/refusal.cpp:constexpr int32_t kTextEquipableWh = 293;' \
                   'client/session/party.cpp:    static constexpr int16_t kTextLeave = 539;' \
                   'client/base/text_ids.h:inline constexpr int32_t kTextOK = 467; inline constexpr int32_t kTextYes = 467;' \
                   'client/session/notice.cpp:    host.AddChatLine(7, text, std::nullopt, "");' \
                   'client/session/balloon.cpp:    avatar->SetChatBalloon(text, 4);' \
                   'client/session/cast.cpp:    box.AddChatMessage(static_cast<ChatType>(7), text, std::nullopt, "");' \
                   'client/world/map.cpp:if (CSingleObject<CGameData>::IsInstalled()) Load();' \
                   'client/app/app_host.cpp:T* p = CSingleObject<T>::Installed();' \
                   'netlib/socket.cpp:T* p = CSingleObject<T>::Installed();' \
                   'launcher/updater.cpp:T* p = CSingleObject<T>::Installed();'; do
        local file=${planted%%:*} text=${planted#*:}
        mkdir -p "$(dirname "$tmp/$file")"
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
    echo "layer order kept, shared codes named once"
else
    exit 1
fi
