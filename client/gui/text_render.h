#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

/// The information overlay: up to four status lines in the top-right corner (client version, frame rate,
/// server name, round-trip time).
class CTextRender {
public:
    static constexpr int32_t kVersion = 1307;
    static constexpr size_t kMaxSamples = 10;

    struct LineLayout {
        std::string text;
        int32_t x = 0, y = 0, w = 0, h = 0;
        bool autoSize = false;
    };

    CTextRender();
    virtual ~CTextRender() = default;

    virtual void Draw();
    /// The mean of the samples inside the quartile fences (1.5 interquartile ranges); 0 with none.
    double GetPing() const;
    static double RobustMean(std::vector<int64_t> samples);
    /// A round-trip sample in milliseconds; at most the last ten are kept.
    void AddPingSample(int64_t ms);
    /// The lines Draw would draw, in order, where it would draw them.
    std::vector<LineLayout> Layout() const;

    /// The chat commands' rule for a flag: on when the text after the command word holds a "1",
    /// otherwise off when it holds a "0", otherwise unchanged.
    static void ApplyFlagCommand(uint8_t& flag, std::string_view argument);

    uint8_t m_bVersion = 1;
    uint8_t m_bFPS = 1;
    uint8_t m_bServer = 1;
    uint8_t m_bPing = 0;
    std::deque<int64_t> m_Samples;
};
