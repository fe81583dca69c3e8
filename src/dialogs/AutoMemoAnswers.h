// The answers text of the fill-in dialog: entries "<" question ">=" value, each ending in
// CR LF. A value may span lines (a memo's); a following line that begins with "<" and
// contains ">=" starts a new entry, whatever the writer meant by it.
#pragma once

#include <functional>
#include <string_view>

#include "rtl/ustring.h"

namespace AutoMemoAnswers
{

// Reads the text line by line and calls apply once per entry, with its complete value, in
// the order the entries stand. Lines before the first entry belong to an entry with an
// empty question. The cost is linear in the text: a value is built once, whatever the
// number of its lines.
void ReadAnswers(
    std::u16string_view text,
    const std::function<void(const rtl::String &question, const rtl::String &value)> &apply);

// One entry, line break included.
rtl::String AnswerEntry(const rtl::String &question, const rtl::String &value);

} // namespace AutoMemoAnswers
