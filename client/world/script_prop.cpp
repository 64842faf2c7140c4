#include "client/world/script_prop.h"

#include "client/world/ani_template.h"
#include "client/world/script_tokenizer.h"

std::string CScriptProp::ReadString(CTemplateReader& reader) {
    std::string text;
    reader.ReadString(text, CTemplateReader::kLongString);
    return text;
}

void CScriptProp::ParseEffectIds(CAniTemplate& record) {
    record.m_Effects = ::ParseEffectIds(record.m_strEffect);
}
