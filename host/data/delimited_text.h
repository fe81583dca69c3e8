/*
 * Lists of lines carried as one text: comma-separated, items holding blanks, commas or
 * double quotes enclosed in double quotes (a quote inside doubled). The host's query
 * sends and receives its SQL lines and its field names in this form.
 *
 * Parsing follows the usual non-strict reading: outside quotes a blank also ends an item,
 * so a list written by a strict writer (which quotes items with blanks) reads back the same.
 */
#ifndef KXHOST_DATA_DELIMITED_TEXT_H
#define KXHOST_DATA_DELIMITED_TEXT_H

#include <string>
#include <string_view>
#include <vector>

namespace kxhost
{

std::vector<std::u16string> splitDelimited(std::u16string_view text);
std::u16string joinDelimited(const std::vector<std::u16string> &items);

} // namespace kxhost

#endif
