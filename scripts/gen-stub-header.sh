#!/usr/bin/env bash
# Writes netlib/nt_stub_gstocl.h, the game client's handler interface, from the message rows
# (netlib/sc_messages.def): the client sees plain declarations, while the table and its macros stay inside
# the network library. With --check it writes nothing and fails when the header is not current.
set -euo pipefail
cd "$(dirname "$0")/.."
out=netlib/nt_stub_gstocl.h
command -v clang-format >/dev/null || { echo "clang-format not installed; $out not checked"; exit 0; }
cxx=${CXX:-c++}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

cat >"$tmp/rows.cpp" <<'SRC'
#include "netlib/sc_message_table.h"
#define SC_MSG(type, handler, ...) @@ virtual GS_RESULT handler(SC_PP_MAP(SC_PARAM, __VA_ARGS__)) = 0;
#define SC_NEVER(handler, ...) @@ virtual GS_RESULT handler(SC_PP_MAP(SC_PARAM, __VA_ARGS__)) = 0;
#include "netlib/sc_messages.def"
#define SC_UNNAMED(mode, type, name) SC_PP_CAT(SC_PARAM_, mode)(type, )
#define SC_MSG(type, handler, ...) %% GS_RESULT handler(SC_PP_MAP(SC_UNNAMED, __VA_ARGS__)) override { return 0; }
#define SC_NEVER(handler, ...) SC_MSG(0, handler, __VA_ARGS__)
#include "netlib/sc_messages.def"
SRC
"$cxx" -std=c++20 -I. -E -P "$tmp/rows.cpp" >"$tmp/rows.i"
sed -n 's/^ *@@ //p' "$tmp/rows.i" >"$tmp/rows.txt"
sed -n 's/^ *%% //p' "$tmp/rows.i" >"$tmp/null.txt"
for f in rows null; do
  [ "$(wc -l <"$tmp/$f.txt")" -eq 178 ] || { echo "gen-stub-header: expected 178 handlers" >&2; exit 1; }
done

{
  cat <<'HEAD'
#pragma once

// Written by scripts/gen-stub-header.sh from netlib/sc_messages.def; the test script checks that it is
// current. Plain declarations, so that an includer parses neither the message table nor its macros.

#include <cstdint>
#include <vector>

#include "netlib/cstring.h"
#include "netlib/gs_result.h"
#include "netlib/item_records.h"
#include "netlib/nt_base.h"
#include "netlib/nt_vector.h"
#include "netlib/ole_date_time.h"
#include "netlib/priv_data.h"
#include "netlib/quv_char_string.h"
#include "netlib/small_records.h"
#include "netlib/world_records.h"

/// The handler interface of the server messages, implemented by the game client. Each handler receives
/// its message's fields in wire order; a parameter passed by reference names the dispatcher's local and is
/// valid only during the call. The order of the handlers is fixed (netlib/sc_messages.def): the game
/// client overrides them by position. SC_OtherAvatar_Die, SC_GM_Steal_Item and SC_Party_Reserved are
/// never called.
class CNTStub_GSToCL : public CNTStub {
public:
    CNTStub_GSToCL() = default;
    CNTStub_GSToCL(const CNTStub_GSToCL&) = default;
    CNTStub_GSToCL& operator=(const CNTStub_GSToCL&) = default;
    ~CNTStub_GSToCL() override = default;

HEAD
  sed 's/^/    /' "$tmp/rows.txt"
  cat <<'MID'
};

/// A handler object that accepts every server message and does nothing with it: the base of a program's
/// handler that takes a few messages, or none (a benchmark that only decodes).
class CNTNullStub_GSToCL : public CNTStub_GSToCL {
public:
    CNTNullStub_GSToCL() = default;
    CNTNullStub_GSToCL(const CNTNullStub_GSToCL&) = default;
    CNTNullStub_GSToCL& operator=(const CNTNullStub_GSToCL&) = default;
    ~CNTNullStub_GSToCL() override;

MID
  sed 's/^/    /' "$tmp/null.txt"
  echo "};"
} >"$tmp/raw.h"
# Formatted as the tree is, with the tree's .clang-format.
cp "$tmp/raw.h" "$tmp/nt_stub_gstocl.h"
clang-format --style=file:.clang-format -i "$tmp/nt_stub_gstocl.h"

if [ "${1:-}" = "--check" ]; then
  if ! cmp -s "$tmp/nt_stub_gstocl.h" "$out"; then
    echo "$out is not current: run scripts/gen-stub-header.sh" >&2
    diff -u "$out" "$tmp/nt_stub_gstocl.h" | head -n 40 >&2 || true
    exit 1
  fi
  exit 0
fi
cp "$tmp/nt_stub_gstocl.h" "$out"
