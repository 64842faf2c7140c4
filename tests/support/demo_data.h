#pragma once

#include <filesystem>

#include "tools/datagen/demo_data_set.h"

namespace testsupport {

/// The demo data set, built once per test program: the generator takes seconds under the sanitizers, and
/// it makes the same bytes on every run (its own test compares two runs).
inline const datagen::DataSet& DemoDataSet() {
    static const datagen::DataSet set = datagen::BuildDemoDataSet();
    return set;
}

/// Writes that set below folder, as `datagen::WriteDemoDataSet` does.
inline bool WriteDemoDataSet(const std::filesystem::path& folder) {
    return datagen::WriteDataSet(DemoDataSet(), folder);
}

}  // namespace testsupport
