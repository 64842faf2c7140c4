#!/usr/bin/env bash
# Holds the client to its rule for the records the player can place (client/base/record_holder.h): an item
# or skill record has one owner, which keeps it in an ItemRecordPtr or a SkillRecordPtr and tells every
# holder of its kind before it frees it; whatever else keeps a record past the call that handed it over is a
# holder. A data member of a header under client/ that keeps a bare TItem*, TSkill*, CItemEntity* or
# CSkillEntity* (or a reference to one), or CItemCells (cells hold all four), alone or in a container, or
# that owns an item or a skill in a plain unique_ptr, fails: a lone pointer is a CItemRef or a CSkillRef, an
# owned record an ItemRecordPtr or a SkillRecordPtr. A stand's goods (TGoods, CGoodsEntity) are kept by the
# goods data alone and named by their temp id everywhere else: a bare pointer or reference to one fails too.
# The members listed below are the exceptions, each emptied by its class's Forget.
#   check-item-holders.sh [ROOT]      check the tree (default: the repository)
#   check-item-holders.sh --self-test   show on a temporary tree that the listed members pass and a bare
#                                       pointer, a cell array or a plain owner anywhere else fails
set -uo pipefail

# file:member, each emptied by the Forget of the class that keeps it.
holders=(
    "client/gui/gui_item.h:item"                          # GUIItem's backup of the held item
    "client/gui/gui_item.h:skill"                         # GUIItem's backup of the held skill
    "client/gui/gui_item.h:m_pItem"                       # GUIItem: the held item
    "client/gui/gui_item.h:m_pSkill"                      # GUIItem: the held skill
    "client/windows/items/item_box.h:m_pItem"             # CItemCell, in CItemBox and CInventoryWindow
    "client/windows/items/item_box.h:m_pSkill"            # CItemCell, in CItemBox
    "client/windows/items/item_box.h:m_pItemEntity"       # CItemCell, the entity of m_pItem
    "client/windows/items/item_box.h:m_pSkillEntity"      # CItemCell, the entity of m_pSkill
    "client/windows/items/item_box.h:m_Cells"             # CItemBox
    "client/windows/items/inventory_window.h:m_Cells"     # CInventoryWindow
    "client/windows/character/ui_item_buff_wnd.h:item"    # CUIItemBuffWnd's entries
)

# The records and the entities that wrap them, which a member may keep only as a listed holder.
kept='TItem|TSkill|TGoods|CItemEntity|CSkillEntity|CGoodsEntity'

check_tree() {
    local root=$1 bad=0 line file text member entry listed
    local tail='[[:space:]]*(=[^;]*|\{[^;]*\})?[[:space:]]*;.*$'
    cd "$root" || return 2
    while IFS= read -r line; do
        file=${line%%:*}
        text=${line#*:}
        text=${text#*:}
        # The member's name: the last word before its initialiser or the semicolon. Matched in the shell: a
        # program started for each line would cost more than the whole search.
        member=$text
        [[ $member =~ $tail ]] && member=${member%"${BASH_REMATCH[0]}"}
        member=${member##*[^A-Za-z0-9_]}
        listed=0
        for entry in "${holders[@]}"; do
            [ "$entry" = "$file:$member" ] && listed=1
        done
        if [ $listed -eq 0 ]; then
            echo "record kept outside the holders: $line"
            bad=1
        fi
    done < <(grep -rEn --include='*.h' \
                 -e "^[^()/]*\\b($kept)[[:space:]]*[*&][^()]*;" \
                 -e "^[^()/]*reference_wrapper<[[:space:]]*(const[[:space:]]+)?($kept)\\b[^()]*;" \
                 -e '^[^()/]*\bCItemCell\b[^()]*;' \
                 -e '^[^()/]*unique_ptr<[[:space:]]*(const[[:space:]]+)?(TItem|TSkill)[[:space:]]*>[^()]*;' \
                 client 2>/dev/null |
             grep -vE '^[^:]*:[0-9]+:[[:space:]]*(//|class |struct |friend |using )')
    return $bad
}

self_test() {
    local tmp status=0
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' RETURN
    mkdir -p "$tmp/client/gui" "$tmp/client/windows/items" "$tmp/client/windows/character"
    printf 'struct Held {\n    TItem* item = nullptr;\n    TSkill* skill = nullptr;\n};\n' >"$tmp/client/gui/gui_item.h"
    printf 'TItem* m_pItem = nullptr;\nTSkill* m_pSkill = nullptr;\n' >>"$tmp/client/gui/gui_item.h"
    printf 'struct CItemCell;\nTItem* m_pItem = nullptr;\nCItemEntity* m_pItemEntity = nullptr;\n' \
        >"$tmp/client/windows/items/item_box.h"
    printf 'TSkill* m_pSkill = nullptr;\nCSkillEntity* m_pSkillEntity = nullptr;\n' \
        >>"$tmp/client/windows/items/item_box.h"
    printf '    std::vector<CItemCell> m_Cells;\n    TItem* GetItem(int32_t n) const;\n' \
        >>"$tmp/client/windows/items/item_box.h"
    printf '    std::array<CItemCell, kCells> m_Cells{};\n    CItemRef m_pKept;\n' \
        >"$tmp/client/windows/items/inventory_window.h"
    printf '    ItemRecordPtr m_pCopy;\n    // TItem* m_pOld;\n' >"$tmp/client/windows/items/store.h"
    printf '    SkillRecordPtr m_pSkillCopy;\n    CConstSkillRef m_pShown;\n' >>"$tmp/client/windows/items/store.h"
    printf '    std::map<int16_t, std::unique_ptr<CGoodsEntity>> m_Goods;\n    TGoods m_Sold;\n' \
        >>"$tmp/client/windows/items/store.h"
    if ! (check_tree "$tmp" >/dev/null); then echo "self-test: a clean tree was refused"; status=1; fi

    local planted
    for planted in 'client/windows/items/trade.h:    TItem* m_pSold = nullptr;' \
                   'client/windows/items/trade.h:    const TItem* m_pShown;' \
                   'client/windows/items/trade.h:    std::vector<TItem*> m_Sent;' \
                   'client/windows/items/trade.h:    std::map<int16_t, CItemEntity*> m_Lent;' \
                   'client/windows/items/trade.h:    std::array<CItemCell, 4> m_Cells{};' \
                   'client/windows/items/trade.h:    std::unique_ptr<TItem> m_pCopy;' \
                   'client/windows/items/trade.h:    const TItem& m_rShown;' \
                   'client/windows/items/trade.h:    std::optional<std::reference_wrapper<TItem>> m_Shown;' \
                   'client/gui/gui_item.h:    TItem* m_pSpare = nullptr;' \
                   'client/windows/items/private_store.h:    TSkill* m_pSaleSkill = nullptr;' \
                   'client/windows/items/private_store.h:    const TSkill& m_rShown;' \
                   'client/windows/items/private_store.h:    std::vector<const TSkill*> m_Sent;' \
                   'client/windows/items/private_store.h:    std::map<int16_t, CSkillEntity*> m_Lent;' \
                   'client/windows/items/private_store.h:    std::unique_ptr<TSkill> m_pHarmony;' \
                   'client/windows/items/private_store.h:    std::optional<std::reference_wrapper<const TSkill>> m_Shown;' \
                   'client/windows/items/private_store.h:    TGoods* m_pGoods = nullptr;' \
                   'client/windows/items/private_store.h:    std::vector<CGoodsEntity*> m_Shown;' \
                   'client/gui/gui_item.h:    TSkill* m_pSpareSkill = nullptr;'; do
        local file=${planted%%:*} text=${planted#*:}
        cp "$tmp/$file" "$tmp/$file.keep" 2>/dev/null || : >"$tmp/$file.keep"
        echo "$text" >>"$tmp/$file"
        if (check_tree "$tmp" >/dev/null); then echo "self-test: $file with '$text' passed"; status=1; fi
        mv "$tmp/$file.keep" "$tmp/$file"
        [ -s "$tmp/$file" ] || rm "$tmp/$file"
    done
    [ $status -eq 0 ] && echo "check-item-holders self-test passed"
    return $status
}

if [ "${1:-}" = "--self-test" ]; then
    self_test
    exit $?
fi
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
if check_tree "$root"; then
    echo "every item and skill pointer kept by a holder"
else
    exit 1
fi
