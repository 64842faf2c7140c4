#include "client/world/script_prop.h"

#include "client/world/ani_template.h"
#include "client/world/script_tokenizer.h"

std::string CScriptProp::ReadString(CTemplateReader& reader) {
    std::string text;
    reader.ReadString(text, CTemplateReader::kLongString);
    return text;
}

void CScriptProp::ParseEffectIds(CAniTemplate& record, CAniTemplateStore& store) {
    // Parsed in place into the store's room for the most a text can announce; only the entries parsed are
    // kept, so a hostile count costs no storage.
    record.m_Effects = store.KeepEffects(::ParseEffectIds(record.m_strEffect, store.EffectRoom()));
}
