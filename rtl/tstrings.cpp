/*
 * TStrings text forms and the TStringList storage.
 */
#include "rtl/tstrings.h"

#include <algorithm>

#include "kxrb/object.hpp"
#include "rtl/ansistring.h"
#include "rtl/casemap.h"
#include "rtl/format.h"
#include "rtl/streams.h"

namespace rtl
{

// Provides string lists in two layers: general operations written in terms of a few primitives
// such as Get, Insert and Delete, and a vector-backed list that implements them. The general layer
// turns a list into text, delimited text, name/value pairs or stream bytes, and back; its loaders
// clear the list and then feed Add. The vector-backed list pairs each string with an object
// pointer and can keep itself sorted, in which case lookups and insert positions come from a
// binary search. That search is valid only while the items are ordered by the same CompareStrings
// it uses. BeginUpdate and EndUpdate share one nesting count, which holds back change events until
// the outermost update ends.
RTL_DEFINE_CLASS(TStrings, TPersistent, u"System.Classes", nullptr)
RTL_DEFINE_CLASS(TStringList, TStrings, u"System.Classes", nullptr)

// ---- TStrings ----------------------------------------------------------------------------------

void TStrings::Error(std::u16string_view msgFormat, int data) const
{
    throw EStringListError(Format(msgFormat, {data}));
}

void TStrings::Put(int index, const String &s)
{
    // The object is read first because Delete drops it together with the string.
    TObject *obj = GetObject(index);
    BeginUpdate();
    Delete(index);
    InsertObject(index, s, obj);
    EndUpdate();
}

TObject *TStrings::GetObject(int) const
{
    // The base keeps no objects: reads give null and PutObject ignores what it is given.
    return nullptr;
}

void TStrings::PutObject(int, TObject *) {}

int TStrings::Add(const String &s)
{
    int i = Count();
    Insert(i, s);
    return i;
}

int TStrings::AddObject(const String &s, TObject *obj)
{
    int i = Add(s);
    PutObject(i, obj);
    return i;
}

void TStrings::AddStrings(const TStrings &other)
{
    BeginUpdate();
    for (int i = 0; i < other.Count(); ++i)
        AddObject(other.Get(i), other.GetObject(i));
    EndUpdate();
}

void TStrings::InsertObject(int index, const String &s, TObject *obj)
{
    Insert(index, s);
    PutObject(index, obj);
}

int TStrings::CompareStrings(std::u16string_view a, std::u16string_view b) const
{
    return AnsiCompareText(a, b);
}

int TStrings::IndexOf(std::u16string_view s) const
{
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(Get(i), s) == 0)
            return i;
    return -1;
}

int TStrings::IndexOfName(std::u16string_view name) const
{
    for (int i = 0; i < Count(); ++i) {
        String s = Get(i);
        // The first separator ends the name, so with '=' the item "a=b=c" has the name "a" and the
        // value "b=c". Items without a separator have no name and cannot match, not even an empty
        // name.
        size_t p = s.view().find(m_nameValueSeparator);
        if (p != std::u16string_view::npos && CompareStrings(s.view().substr(0, p), name) == 0)
            return i;
    }
    return -1;
}

int TStrings::IndexOfObject(const TObject *obj) const
{
    for (int i = 0; i < Count(); ++i)
        if (GetObject(i) == obj)
            return i;
    return -1;
}

void TStrings::Move(int curIndex, int newIndex)
{
    if (curIndex == newIndex)
        return;
    BeginUpdate();
    String s = Get(curIndex);
    TObject *obj = GetObject(curIndex);
    Delete(curIndex);
    InsertObject(newIndex, s, obj);
    EndUpdate();
}

void TStrings::Exchange(int index1, int index2)
{
    BeginUpdate();
    // Both strings and both objects are read before the first write, since Put(index1, s2)
    // overwrites what index2 is to receive.
    String s1 = Get(index1), s2 = Get(index2);
    TObject *o1 = GetObject(index1), *o2 = GetObject(index2);
    Put(index1, s2);
    PutObject(index1, o2);
    Put(index2, s1);
    PutObject(index2, o1);
    EndUpdate();
}

void TStrings::Assign(TPersistent *source)
{
    if (auto *src = dynamic_cast<TStrings *>(source)) {
        // Without this test the Clear below would empty the source before it is copied.
        if (src == this)
            return;
        BeginUpdate();
        Clear();
        m_delimiter = src->m_delimiter;
        m_quoteChar = src->m_quoteChar;
        m_nameValueSeparator = src->m_nameValueSeparator;
        m_strictDelimiter = src->m_strictDelimiter;
        m_lineBreak = src->m_lineBreak;
        // Copies the object pointers, not the objects, so afterwards both lists refer to the same
        // ones.
        AddStrings(*src);
        EndUpdate();
        return;
    }
    TPersistent::Assign(source);
}

String TStrings::Names(int index) const
{
    String s = Get(index);
    size_t p = s.view().find(m_nameValueSeparator);
    return p == std::u16string_view::npos ? String() : String(s.view().substr(0, p));
}

String TStrings::ValueFromIndex(int index) const
{
    String s = Get(index);
    size_t p = s.view().find(m_nameValueSeparator);
    return p == std::u16string_view::npos ? String() : String(s.view().substr(p + 1));
}

void TStrings::SetValueFromIndex(int index, const String &value)
{
    // An empty value removes the whole item, so the items after it move down by one index.
    if (value.isEmpty()) {
        Delete(index);
        return;
    }
    Put(index, Names(index) + m_nameValueSeparator + value);
}

String TStrings::Values(std::u16string_view name) const
{
    int i = IndexOfName(name);
    // An empty result can mean that the name is missing or that its value is empty; IndexOfName
    // tells the two apart.
    return i < 0 ? String() : ValueFromIndex(i);
}

// Sets, adds or removes one pair: an empty value deletes the first item with that name, and an
// unknown name is added. A replaced item takes the spelling of the name passed in. Replacing goes
// through Put, which a sorted TStringList refuses with an exception.
void TStrings::SetValues(std::u16string_view name, const String &value)
{
    int i = IndexOfName(name);
    if (value.isEmpty()) {
        if (i >= 0)
            Delete(i);
        return;
    }
    String item = String(name) + m_nameValueSeparator + value;
    if (i < 0)
        Add(item);
    else
        Put(i, item);
}

String TStrings::Text() const
{
    std::u16string out;
    for (int i = 0; i < Count(); ++i) {
        out += Get(i).view();
        // The break follows every item, the last one too, so an empty list gives "" while a list
        // of one empty string gives a single line break.
        out += m_lineBreak.view();
    }
    return String(out);
}

void TStrings::SetText(std::u16string_view text)
{
    BeginUpdate();
    Clear();
    size_t i = 0;
    while (i < text.size()) {
        size_t start = i;
        while (i < text.size() && text[i] != u'\r' && text[i] != u'\n')
            ++i;
        Add(String(text.substr(start, i - start)));
        // CR, LF and CR LF each end one line, so "a\r\n\r\nb" gives "a", "" and "b". A break at
        // the very end adds no empty item, which matches the final break that Text() writes.
        if (i < text.size() && text[i] == u'\r')
            ++i;
        if (i < text.size() && text[i] == u'\n')
            ++i;
    }
    EndUpdate();
}

String TStrings::delimitedText(char16_t delimiter, char16_t quote, bool strict) const
{
    int n = Count();
    // A lone empty string is written as two quote characters; otherwise it would look the same as
    // an empty list.
    if (n == 1 && Get(0).isEmpty())
        return String(std::u16string{quote, quote});
    std::u16string out;
    for (int i = 0; i < n; ++i) {
        String s = Get(i);
        bool needsQuotes = false;
        // Without strict, blanks and control characters also force quotes, because
        // setDelimitedText would split the item at them: "a b" and "c" become "a b",c with the
        // first item in quotes. With strict, only a null character, the quote and the delimiter
        // do.
        for (char16_t c : s.view())
            if (c == u'\0' || c == quote || c == delimiter || (!strict && c <= u' ')) {
                needsQuotes = true;
                break;
            }
        if (i > 0)
            out.push_back(delimiter);
        if (needsQuotes)
            out += AnsiQuotedStr(s.view(), quote).view();
        else
            out += s.view();
    }
    return String(out);
}

void TStrings::setDelimitedText(std::u16string_view text, char16_t delimiter, char16_t quote,
                                bool strict)
{
    auto blank = [](char16_t c) { return c >= 1 && c <= u' '; };
    BeginUpdate();
    Clear();
    size_t p = 0;
    const size_t n = text.size();
    if (!strict)
        while (p < n && blank(text[p]))
            ++p;
    while (p < n) {
        String item;
        if (text[p] == quote) {
            item = AnsiExtractQuotedStr(text, &p, quote);
        } else {
            size_t start = p;
            // Without strict a blank ends an item just as a delimiter does, so "a b,c" gives three
            // items; with strict it gives "a b" and "c".
            while (p < n && (strict || text[p] > u' ') && text[p] != delimiter)
                ++p;
            item = String(text.substr(start, p - start));
        }
        Add(item);
        if (!strict)
            while (p < n && blank(text[p]))
                ++p;
        if (p < n && text[p] == delimiter) {
            // The outer loop stops once p reaches n, so the empty item after a final delimiter has
            // to be added here.
            if (p + 1 == n)
                Add(String()); // "a," has two items
            do
                ++p;
            while (!strict && p < n && blank(text[p]));
        }
    }
    EndUpdate();
}

String TStrings::CommaText() const
{
    return delimitedText(u',', u'"', false);
}

void TStrings::SetCommaText(std::u16string_view text)
{
    setDelimitedText(text, u',', u'"', false);
}

String TStrings::DelimitedText() const
{
    return delimitedText(m_delimiter, m_quoteChar, m_strictDelimiter);
}

void TStrings::SetDelimitedText(std::u16string_view text)
{
    setDelimitedText(text, m_delimiter, m_quoteChar, m_strictDelimiter);
}

void TStrings::BeginUpdate()
{
    // Calls nest, and only the outermost one reaches SetUpdateState.
    if (m_updateCount++ == 0)
        SetUpdateState(true);
}

void TStrings::EndUpdate()
{
    // The count is back at 0 before SetUpdateState(false) runs; changed() needs that to call
    // OnChange, so a whole batch ends in one event. An EndUpdate without a matching BeginUpdate is
    // ignored.
    if (m_updateCount > 0 && --m_updateCount == 0)
        SetUpdateState(false);
}

namespace
{

bool validUtf8(std::string_view s)
{
    for (size_t i = 0; i < s.size();) {
        unsigned char c = (unsigned char)s[i];
        // The high bits of the lead byte give the sequence length: 0xC3 >> 5 is 6, so two bytes. A
        // byte that cannot start a sequence gives 0 and fails the test.
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A sequence cut off by the end also fails. The bytes 63 61 66 E9 are an example: E9
        // announces three bytes but only one is left, so LoadFromStream reads the text as an
        // AnsiString.
        if (n == 0 || i + size_t(n) > s.size())
            return false;
        for (int k = 1; k < n; ++k)
            if (((unsigned char)s[i + size_t(k)] >> 6) != 2)
                return false;
        i += size_t(n);
    }
    return true;
}

} // namespace

void TStrings::LoadFromStream(TStream &stream)
{
    // Reads from the current position to the end, not from the start; a position at or past the
    // end gives an empty list.
    int64_t size = stream.Size() - stream.Position();
    std::string bytes(size_t(size > 0 ? size : 0), '\0');
    if (!bytes.empty())
        stream.ReadBuffer(bytes.data(), int64_t(bytes.size()));
    std::u16string text;
    if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xFE) {
        // Starts after the two marker bytes and joins low byte first: 41 00 becomes 0x0041. An odd
        // byte at the end is dropped.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            text.push_back(char16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8)));
    } else {
        std::string_view v(bytes);
        if (v.size() >= 3 && v.substr(0, 3) == "\xEF\xBB\xBF")
            v.remove_prefix(3);
        // Without a UTF-16 marker the bytes decide: well-formed UTF-8, which includes plain ASCII,
        // is decoded as such, and anything else goes through AnsiString.
        text = validUtf8(v) ? kxrb::utf8ToUtf16(v) : AnsiString(v).toString().str();
    }
    SetText(text);
}

void TStrings::SaveToStream(TStream &stream) const
{
    // Writes UTF-8 without a leading marker; LoadFromStream recognises it by its byte patterns.
    std::string bytes = Text().utf8();
    if (!bytes.empty())
        stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
}

void TStrings::LoadFromFile(const String &fileName)
{
    TFileStream f(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(f);
}

void TStrings::SaveToFile(const String &fileName) const
{
    TFileStream f(fileName, fmCreate);
    SaveToStream(f);
}

// ---- TStringList -------------------------------------------------------------------------------

TStringList::~TStringList()
{
    // The handlers are cleared before any object is freed, so they cannot be called while the list
    // is being torn down.
    OnChange = nullptr;
    OnChanging = nullptr;
    if (m_ownsObjects)
        for (Item &it : m_items)
            rtl::Free(it.object);
}

void TStringList::check(int index) const
{
    if (index < 0 || index >= Count())
        Error(u"List index out of bounds (%d)", index);
}

void TStringList::changing()
{
    if (UpdateCount() == 0 && OnChanging)
        OnChanging(this);
}

void TStringList::changed()
{
    if (UpdateCount() == 0 && OnChange)
        OnChange(this);
}

void TStringList::SetUpdateState(bool updating)
{
    if (updating)
        changing();
    else
        changed();
}

int TStringList::CompareStrings(std::u16string_view a, std::u16string_view b) const
{
    // Finding and sorting both come here, so one setting governs the order of the items and the
    // search through them.
    return m_caseSensitive ? AnsiCompareStr(a, b) : AnsiCompareText(a, b);
}

String TStringList::Get(int index) const
{
    check(index);
    return m_items[size_t(index)].text;
}

void TStringList::Put(int index, const String &s)
{
    // New text at a fixed index could break the order that Find depends on.
    if (m_sorted)
        throw EStringListError(u"Operation not allowed on sorted list");
    check(index);
    changing();
    m_items[size_t(index)].text = s;
    changed();
}

TObject *TStringList::GetObject(int index) const
{
    check(index);
    return m_items[size_t(index)].object;
}

void TStringList::PutObject(int index, TObject *obj)
{
    check(index);
    changing();
    // Allowed on a sorted list, since the order depends on the text alone. The object replaced is
    // not freed here, even when the list owns its objects.
    m_items[size_t(index)].object = obj;
    changed();
}

// Does no checks of its own: callers pass an index from 0 to Count() and, for a sorted list, the
// one Find gave.
void TStringList::insertItem(int index, const String &s, TObject *obj)
{
    changing();
    m_items.insert(m_items.begin() + index, Item{s, obj});
    changed();
}

int TStringList::AddObject(const String &s, TObject *obj)
{
    int index;
    if (!m_sorted) {
        // An unsorted list appends and never looks at m_duplicates.
        index = Count();
    } else if (Find(s.view(), index)) {
        switch (m_duplicates) {
        case dupIgnore:
            // Returns the index of the item already there; obj is neither stored nor freed, so it
            // stays with the caller.
            return index;
        case dupError:
            throw EStringListError(u"String list does not allow duplicates");
        case dupAccept:
            break;
        }
    }
    insertItem(index, s, obj);
    return index;
}

int TStringList::Add(const String &s)
{
    return AddObject(s, nullptr);
}

void TStringList::Insert(int index, const String &s)
{
    if (m_sorted)
        throw EStringListError(u"Operation not allowed on sorted list");
    if (index < 0 || index > Count())
        Error(u"List index out of bounds (%d)", index);
    insertItem(index, s, nullptr);
}

void TStringList::Delete(int index)
{
    check(index);
    changing();
    // The pointer is saved and the item erased before the object is freed, so code run by its
    // destruction already sees the list without it.
    TObject *obj = m_items[size_t(index)].object;
    m_items.erase(m_items.begin() + index);
    if (m_ownsObjects)
        rtl::Free(obj);
    changed();
}

void TStringList::Clear()
{
    // Clearing an empty list raises no change events.
    if (m_items.empty())
        return;
    changing();
    std::vector<Item> old;
    // The items are moved out first, so the list is already empty while the owned objects are
    // being freed.
    old.swap(m_items);
    if (m_ownsObjects)
        for (Item &it : old)
            rtl::Free(it.object);
    changed();
}

int TStringList::IndexOf(std::u16string_view s) const
{
    if (!m_sorted)
        return TStrings::IndexOf(s);
    int index;
    return Find(s, index) ? index : -1;
}

void TStringList::Exchange(int index1, int index2)
{
    check(index1);
    check(index2);
    changing();
    std::swap(m_items[size_t(index1)], m_items[size_t(index2)]);
    changed();
}

// Binary search that needs a list sorted by CompareStrings. On a miss, index is where s belongs:
// for "b" in "a", "c" it ends with lo = 1, which AddObject uses as the insert position.
bool TStringList::Find(std::u16string_view s, int &index) const
{
    // With duplicates, the first of the equal items.
    int lo = 0, hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = CompareStrings(m_items[size_t(mid)].text.view(), s);
        if (c < 0) {
            lo = mid + 1;
        } else {
            // Going on to the left after a match leads to the first equal item: in "a", "b", "b",
            // "c" the search for "b" meets index 1, then rules out 0 and ends with lo = 1.
            hi = mid - 1;
            if (c == 0) {
                found = true;
                // When duplicates are not accepted, any match will do: lo = mid now exceeds hi =
                // mid - 1, so the loop ends with index at this item.
                if (m_duplicates != dupAccept)
                    lo = mid;
            }
        }
    }
    index = lo;
    return found;
}

void TStringList::Sort()
{
    CustomSort([](TStringList &list, int a, int b) {
        return list.CompareStrings(list.m_items[size_t(a)].text.view(),
                                   list.m_items[size_t(b)].text.view());
    });
}

void TStringList::CustomSort(const std::function<int(TStringList &, int, int)> &compare)
{
    if (Count() < 2)
        return;
    changing();
    // Sort a permutation, so that the comparer sees the items at their current indexes.
    std::vector<int> order(m_items.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // Stable, so equal items keep their order. For "c", "a", "b" the permutation becomes 1, 2, 0,
    // and the items are then copied in that order. compare must not change the list, because the
    // indexes refer to its present items.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return compare(*this, a, b) < 0; });
    std::vector<Item> sorted;
    sorted.reserve(m_items.size());
    for (int i : order)
        sorted.push_back(m_items[size_t(i)]);
    m_items.swap(sorted);
    changed();
}

void TStringList::SetSorted(bool sorted)
{
    if (sorted == m_sorted)
        return;
    // Sorting comes before the flag is set, so that Find never works on unordered items.
    // Duplicates already in the list stay, whatever m_duplicates says, and switching sorting off
    // leaves the order as it is.
    if (sorted)
        Sort();
    m_sorted = sorted;
}

void TStringList::SetCaseSensitive(bool b)
{
    if (b == m_caseSensitive)
        return;
    // Set before sorting, because CompareStrings reads it. A sorted list has to be sorted again,
    // since the two comparisons can order the same items differently and Find would then miss
    // some.
    m_caseSensitive = b;
    if (m_sorted)
        Sort();
}

} // namespace rtl
