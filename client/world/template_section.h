#pragma once

#include <cstddef>

#include "client/world/template_reader.h"

// What reading one record gave: it was cut short (the file stops), or it was read whole and then stored
// or refused as a repeated key.
enum class RecordResult { Failed, Stored, Refused };

/// Reads one counted section with readRecord() per record, stopping at the first record that fails;
/// adds the records stored to kept. onCount(count) learns the count first (to size a list: a count read
/// from the file is not yet checked against its bytes).
template <class ReadRecord, class OnCount = void (*)(size_t)>
bool ReadSection(
    CTemplateReader& reader, size_t& kept, ReadRecord&& readRecord, OnCount&& onCount = [](size_t) {}) {
    size_t count = 0;
    if (!reader.ReadCount(count)) return false;
    onCount(count);
    for (size_t i = 0; i < count; ++i) {
        const RecordResult result = readRecord();
        if (result == RecordResult::Failed) return false;
        if (result == RecordResult::Stored) ++kept;
        reader.ReportProgress();
    }
    return true;
}

/// A one-section file: the section, then the end of the load with its log line.
template <class ReadRecord>
bool LoadOneSection(CTemplateReader& reader, ReadRecord&& readRecord) {
    size_t kept = 0;
    if (!reader.Missing()) ReadSection(reader, kept, readRecord);
    return reader.Finish(kept);
}
