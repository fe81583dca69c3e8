// The scaling jobs of the benchmark: inputs that grow in one direction, timed per item so
// that a cost growing faster than the input shows as a growing time per item.
//
// bandLayout prints a report whose title band holds `labels` labels in a grid that fits one
// A4 page (with `stretch`, a memo above them grows, so every label below moves down and the
// band breaks over pages). applyAnswers runs the fill-in dialog without a window on a report
// of prompted components, from an answers text of `lines` lines: either one entry per line
// spread over the report's questions, or one memo answer of that many lines. answersText
// prints a report's answers back as text. searchText reads a search text of `lines` lines
// into a report's search fields. templateText converts a template of `components` labels
// in one band (named, or with `unnamed` without names) from its text form to the binary
// form, loads it into a report and writes the text form back.
#pragma once

#include <cstdint>
#include <string>

namespace engine
{
class TppDevice;
}

namespace bench
{

struct ScalingResult {
    double seconds = 0;   // the timed step alone
    int64_t items = 0;    // what the job counts per item (labels, lines, components)
    int32_t pages = 0;    // bandLayout: pages printed
    bool checked = false; // the job's own check of its result passed
    std::string what;     // the item's name in the output
};

ScalingResult bandLayout(int64_t labels, bool stretch, engine::TppDevice *device);
ScalingResult applyAnswers(int64_t lines, bool memo);
ScalingResult searchText(int64_t lines);
ScalingResult templateText(int64_t components, bool unnamed);

} // namespace bench
