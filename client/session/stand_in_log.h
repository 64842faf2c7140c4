#pragma once

#include <string>
#include <utility>
#include <vector>

/// Where the stand-ins write the calls they receive, one line each ("8 click 10,20"). Tests read it; the
/// shipping program turns recording off at start-up, so calls made every frame leave no trace that grows
/// for as long as it runs.
class StandInLog : public std::vector<std::string> {
public:
    using std::vector<std::string>::vector;
    void push_back(std::string line) {
        if (IsRecording()) std::vector<std::string>::push_back(std::move(line));
    }
    /// Every log of the process at once; on until the program says otherwise.
    static void SetRecording(bool on) { Recording() = on; }
    static bool IsRecording() { return Recording(); }

private:
    static bool& Recording() {
        static bool on = true;
        return on;
    }
};
