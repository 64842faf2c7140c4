// Parses random texts in both layouts and reads random wire values as dates and spans; every getter
// must stay defined and a valid parse must read back as the fields it was given.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "netlib/ole_date_time.h"
#include "platform/builtins.h"

namespace {

// Year -1 marks a value that holds no date, and then the system time conversion must fail as well.
// Otherwise the conversion must return 1 and each field must lie in its calendar range, with years
// from 100 to 9999 and weekdays from 1 to 7.
void ReadAll(const COLEDateTime& d) {
    // The checks below index by this order: weekday is 5, day of the year 6, and seconds come last
    // at 7.
    int parts[] = {d.GetYear(),   d.GetMonth(),     d.GetDay(),       d.GetHour(),
                   d.GetMinute(), d.GetDayOfWeek(), d.GetDayOfYear(), d.GetSecond()};
    _SYSTEMTIME st{};
    int ok = d.GetAsSystemTime(st);
    if (parts[0] == -1) {
        if (ok != 0) std::abort();
        return;
    }
    if (ok != 1 || parts[0] < 100 || parts[0] > 9999 || parts[1] < 1 || parts[1] > 12 || parts[2] < 1 ||
        parts[2] > 31 || parts[3] < 0 || parts[3] > 23 || parts[4] < 0 || parts[4] > 59 || parts[5] < 1 ||
        parts[5] > 7 || parts[6] < 1 || parts[6] > 366 || parts[7] < 0 || parts[7] > 59)
        std::abort();
}

void ReadSpan(const COLEDateTimeSpan& s) {
    (void)s.GetDays();
    (void)s.GetHours();
    (void)s.GetMinutes();
    (void)s.GetSeconds();
    (void)s.GetTotalHours();
    (void)s.GetTotalMinutes();
    (void)s.GetTotalSeconds();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The network library stamps its log lines with the time.
    static const platform::HeadlessBuiltins builtins;
    FuzzedDataProvider fdp(data, size);
    // The range holds the two accepted layouts, 1 and 2, and one rejected number on either side.
    uint32_t layout = fdp.ConsumeIntegralInRange<uint32_t>(0, 3);
    double wire = fdp.ConsumeFloatingPoint<double>();
    double other = fdp.ConsumeFloatingPoint<double>();
    // The text takes all the bytes that are left, so it has to be consumed after the numbers.
    std::string text = fdp.ConsumeRemainingBytesAsString();

    COLEDateTime parsed(12345.5);
    int rc = parsed.ParseDateTime(text.c_str(), layout);
    // The return code reports the layout alone: unreadable text in layout 1 or 2 still has to
    // return 1, and its failure shows in the status.
    if ((layout == 1 || layout == 2) != (rc == 1)) std::abort();
    ReadAll(parsed);
    if (parsed.GetStatus() == COLEDateTime::valid && parsed.GetYear() != -1) {
        COLEDateTime again;
        again.SetDateTime(parsed.GetYear(), parsed.GetMonth(), parsed.GetDay(), parsed.GetHour(),
                          parsed.GetMinute(), parsed.GetSecond());
        if (again != parsed) std::abort();
        // The same date in the other layout parses to the same value.
        char otherText[32];
        // Layout 1 is the dashed form and 2 the bare digits: 2004-03-05 06:07:08 against
        // 20040305060708. The number passed to ParseDateTime below must match the form written
        // here.
        if (layout == 1)
            std::snprintf(otherText, sizeof otherText, "%04d%02d%02d%02d%02d%02d", parsed.GetYear(),
                          parsed.GetMonth(), parsed.GetDay(), parsed.GetHour(), parsed.GetMinute(),
                          parsed.GetSecond());
        else
            std::snprintf(otherText, sizeof otherText, "%04d-%02d-%02d %02d:%02d:%02d", parsed.GetYear(),
                          parsed.GetMonth(), parsed.GetDay(), parsed.GetHour(), parsed.GetMinute(),
                          parsed.GetSecond());
        COLEDateTime swapped;
        swapped.ParseDateTime(otherText, layout == 1 ? 2 : 1);
        if (swapped != parsed) std::abort();
    }

    COLEDateTime fromWire(wire);
    ReadAll(fromWire);
    COLEDateTimeSpan span(other);
    ReadSpan(span);
    // Sums and differences may leave the range of dates; ReadAll accepts that only as year -1 with
    // a failed conversion.
    ReadAll(fromWire + span);
    ReadAll(fromWire - span);
    ReadSpan(fromWire - parsed);
    ReadSpan(span + span);
    ReadSpan(-span);
    fromWire.CheckRange();
    (void)(fromWire < parsed);
    return 0;
}
