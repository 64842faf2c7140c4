#pragma once

#include <string>
#include <vector>

/// Where the recording stand-ins of the tests write the calls they receive, one line each ("8 click
/// 10,20"), for the test to read.
using StandInLog = std::vector<std::string>;
