/*
 * String lists (delimited text both ways, text lines, names and values, sorting) and streams
 * (memory, file, string streams, short reads, and calls by name through the descriptor).
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "rtl/streams.h"
#include "rtl/tstrings.h"

using namespace rtl;

namespace
{

// Checks string lists by turning text into items and items back into text, and checks streams by
// comparing sizes, positions and bytes after each step. The two helpers convert between a list and
// a vector of UTF-8 strings, which gtest can compare and print. The table tests reuse one list for
// all their rows, so each row has to set its own mode and replace the former contents. In the
// stream tests the position carries over from statement to statement, so reordering the calls
// changes the expected numbers.
std::vector<std::string> items(const TStrings &l)
{
    std::vector<std::string> v;
    for (int i = 0; i < l.Count(); ++i)
        v.push_back(l.Get(i).utf8());
    return v;
}

// Clearing first lets one list serve many rows: without it, the items of the previous row would
// stay in front of the new ones.
void fill(TStrings &l, const std::vector<std::string> &v)
{
    l.Clear();
    for (const std::string &s : v)
        l.Add(String::fromUtf8(s));
}

} // namespace

TEST(DelimitedText, Parsing)
{
    struct Case {
        const char *text;
        bool strict;
        std::vector<std::string> expected;
        const char *why;
    } cases[] = {
        {"a,b,c", false, {"a", "b", "c"}, "plain"},
        {"a b,c", false, {"a", "b", "c"}, "a blank separates too"},
        {"a b,c", true, {"a b", "c"}, "strict: only the delimiter"},
        {"  a , b  ", false, {"a", "b"}, "blanks around items dropped"},
        {" a , b ", true, {" a ", " b "}, "strict keeps blanks"},
        {"\"a b\",c", false, {"a b", "c"}, "quoted blank"},
        {"\"a\"\"b\",c", false, {"a\"b", "c"}, "doubled quote"},
        {"\"a,b\"", false, {"a,b"}, "quoted delimiter"},
        {"a,,b", false, {"a", "", "b"}, "empty item between"},
        {",a", false, {"", "a"}, "empty first item"},
        {"a,", false, {"a", ""}, "a trailing delimiter adds an empty item"},
        {",", false, {"", ""}, "a lone delimiter is two empty items"},
        {"", false, {}, "nothing"},
        {"\"a\"b,c", false, {"a", "b", "c"}, "text right after a closing quote is a new item"},
        {"\"unterminated, still", false, {"unterminated, still"}, "unterminated quote runs on"},
        {"\"\"", false, {""}, "one empty item"},
        {"x\ty", false, {"x", "y"}, "control characters are blanks"},
    };
    TStringList l;
    for (const Case &c : cases) {
        // The mode is set before the text because it decides the split: "a b,c" gives three items
        // when not strict and two when strict. Assigning the text also has to drop the old items:
        // the row with empty text follows one that leaves two empty items, yet expects none.
        l.SetStrictDelimiter(c.strict);
        l.SetDelimitedText(String::fromUtf8(c.text));
        EXPECT_EQ(items(l), c.expected) << c.why;
    }
}

// A blank forces quotes only when not strict, while a delimiter inside an item forces them in
// strict mode too. A single empty item is written as a pair of quotes, since writing nothing would
// read back as an empty list. Two empty items need no quotes, because the delimiter between them
// already shows both.
TEST(DelimitedText, Writing)
{
    struct Case {
        std::vector<std::string> items;
        bool strict;
        const char *expected;
    } cases[] = {
        {{"a", "b"}, false, "a,b"},
        {{"a b", "c"}, false, "\"a b\",c"},
        {{"a b", "c"}, true, "a b,c"},
        {{"a\"b"}, false, "\"a\"\"b\""},
        {{"a,b"}, true, "\"a,b\""},
        {{""}, false, "\"\""},
        {{"", ""}, false, ","},
        {{"x", ""}, false, "x,"},
        {{}, false, ""},
        {{"Łódź", "zł"}, false, "Łódź,zł"},
    };
    TStringList l;
    for (const Case &c : cases) {
        l.SetStrictDelimiter(c.strict);
        fill(l, c.items);
        EXPECT_EQ(l.DelimitedText().utf8(), c.expected);
    }
}

// Writes each list with one object and parses the result with another set up the same way. Two
// modes, three delimiters and five lists make 30 round trips.
TEST(DelimitedText, RoundTrips)
{
    const std::vector<std::vector<std::string>> lists = {
        {"a", "b c", " lead", "trail ", "q\"uote", "de,lim", ""},
        {""},
        {"", "x"},
        {"line\r\nbreak", "tab\tstop", "\"quoted\""},
        {"zażółć gęślą", "jaźń"},
    };
    for (bool strict : {false, true})
        for (char16_t delimiter : {u',', u';', u'|'}) {
            TStringList out, in;
            for (TStringList *l : {&out, &in}) {
                l->SetStrictDelimiter(strict);
                l->SetDelimiter(delimiter);
                // With the apostrophe as quote character, the double quote in the sample items is
                // ordinary text and the doubling rule applies to another character.
                l->SetQuoteChar(delimiter == u'|' ? u'\'' : u'"');
            }
            for (const auto &list : lists) {
                fill(out, list);
                in.SetDelimitedText(out.DelimitedText());
                EXPECT_EQ(items(in), list) << out.DelimitedText().utf8();
            }
        }
    TStringList l;
    fill(l, {"a b", "c"});
    // With this delimiter, DelimitedText would put a semicolon between the items, so the comma
    // expected next can only come from CommaText itself.
    l.SetDelimiter(u';');
    EXPECT_EQ(l.CommaText().utf8(), "\"a b\",c") << "CommaText ignores the list's delimiter";
    l.SetCommaText(u"x y,z");
    EXPECT_EQ(items(l), (std::vector<std::string>{"x", "y", "z"}));
}

TEST(StringList, TextLinesNamesAndValues)
{
    TStringList l;
    l.SetText(u"a\r\nb\nc\r\r\n\r\nd");
    // CR, LF and CR LF each end a line: "c\r" then "\r\n" is an empty line.
    EXPECT_EQ(items(l), (std::vector<std::string>{"a", "b", "c", "", "", "d"}));
    // Writing ends every item with CR LF, whichever break was read, and so the last line gains one
    // that the input did not have.
    EXPECT_EQ(l.Text().utf8(), "a\r\nb\r\nc\r\n\r\n\r\nd\r\n");
    l.SetText(u"x\r\n");
    EXPECT_EQ(l.Count(), 1) << "a final line break adds no line";

    // The indexes used below follow from this text: 0 to 3 are its four lines. The line at 2 has
    // no '=', so its name is empty, and a new name is appended at 4.
    l.SetText(u"Nazwa=Faktura\r\nilość=5\r\nbez separatora\r\nformuła=a=b");
    EXPECT_EQ(l.Values(u"nazwa").utf8(), "Faktura") << "names compare without case";
    EXPECT_EQ(l.Values(u"ILOŚĆ").utf8(), "5");
    EXPECT_EQ(l.Values(u"formuła").utf8(), "a=b") << "split at the first '='";
    EXPECT_EQ(l.Names(2).utf8(), "");
    EXPECT_EQ(l.ValueFromIndex(3).utf8(), "a=b");
    l.SetValues(u"Nowy", u"1");
    EXPECT_EQ(l.Get(4).utf8(), "Nowy=1");
    // A name that is already present keeps its index; only the part after '=' changes.
    l.SetValues(u"ilość", u"7");
    EXPECT_EQ(l.Get(1).utf8(), "ilość=7");
    l.SetValues(u"nazwa", String());
    EXPECT_EQ(l.IndexOfName(u"Nazwa"), -1) << "an empty value deletes the item";
}

TEST(StringList, SortedWithPolishCollation)
{
    TStringList l;
    // Sorting is on before the first Add, so each string goes straight to its place in the
    // collation order and Add returns that index.
    l.SetSorted(true);
    for (const char *s : {"żaba", "zebra", "ala", "Łódź", "łata", "lampa", "Ćma", "cyna"})
        l.Add(String::fromUtf8(s));
    // The letter outranks case and the letters after it: "cyna" precedes "Ćma" although m comes
    // before y, because c and ć are different letters. "łata" precedes "Łódź" because a comes
    // before ó.
    EXPECT_EQ(items(l), (std::vector<std::string>{"ala", "cyna", "Ćma", "lampa", "łata", "Łódź",
                                                  "zebra", "żaba"}));
    EXPECT_EQ(l.IndexOf(u"ŁÓDŹ"), 5) << "case-insensitive by default";
    EXPECT_EQ(l.Add(u"ALA"), 0) << "dupIgnore returns the existing item";
    EXPECT_EQ(l.Count(), 8);
    l.SetDuplicates(dupError);
    // "Ala" clashes with the stored "ala" because comparison still ignores case. The Insert below
    // fails for another reason: "x" is no duplicate, but a sorted list does not let the caller
    // choose the position.
    EXPECT_THROW(l.Add(u"Ala"), EStringListError);
    EXPECT_THROW(l.Insert(0, u"x"), EStringListError);
    l.SetDuplicates(dupAccept);
    l.Add(u"Ala");
    EXPECT_EQ(l.Count(), 9);
    l.SetCaseSensitive(true);
    EXPECT_EQ(l.IndexOf(u"ŁÓDŹ"), -1);
    // A plain try block is used because the message is checked too, including the offending index.
    try {
        l.Get(20);
        FAIL();
    } catch (const EStringListError &e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (20)");
    }
}

TEST(StringList, ObjectsAndOwnership)
{
    // The counter lives outside the object, so it can still be read after the destructor has run.
    struct TCounted : TObject {
        int *count;
        explicit TCounted(int *c) : count(c) {}
        ~TCounted() override { ++*count; }
    };
    int freed = 0;
    {
        // The argument makes the list own its objects: Delete frees the first one, and the end of
        // the scope frees the second, which takes the count from 1 to 2.
        TStringList l(true);
        l.AddObject(u"a", new TCounted(&freed));
        l.AddObject(u"b", new TCounted(&freed));
        EXPECT_EQ(l.IndexOfObject(l.Objects(1)), 1);
        l.Delete(0);
        EXPECT_EQ(freed, 1);
    }
    EXPECT_EQ(freed, 2);
    int changes = 0;
    TStringList l;
    l.OnChange = [&](TObject *) { ++changes; };
    l.BeginUpdate();
    l.Add(u"x");
    l.Add(u"y");
    l.EndUpdate();
    EXPECT_EQ(changes, 1) << "one change per update block";
}

TEST(Streams, MemoryStreamReadWriteSeek)
{
    TMemoryStream m;
    m.WriteBuffer("abcdef", 6);
    EXPECT_EQ(m.Size(), 6);
    EXPECT_EQ(m.Position(), 6);
    // Two back from the end of 6 bytes is position 4, so a request for 8 bytes gets only "ef". The
    // zeroed buffer supplies the terminator that the string comparison needs.
    m.Seek(-2, soFromEnd);
    char buf[8] = {};
    EXPECT_EQ(m.Read(buf, 8), 2) << "a read stops at the end";
    EXPECT_STREQ(buf, "ef");
    m.SetPosition(8); // past the end: the gap reads as zeros
    m.WriteBuffer("Z", 1);
    // One byte written at position 8 makes the size 9, and bytes 6 and 7 form the gap.
    EXPECT_EQ(m.Size(), 9);
    EXPECT_EQ(static_cast<const char *>(m.Memory())[6], 0);
    m.SetSize(3);
    // The position was 9, so shrinking the stream has to pull it back to the new end.
    EXPECT_EQ(m.Position(), 3);
    EXPECT_EQ(std::string(static_cast<const char *>(m.Memory()), 3), "abc");
    m.SetPosition(0);
    char four[4];
    EXPECT_THROW(m.ReadBuffer(four, 4), EReadError) << "a short read is an error";
    m.Clear();
    EXPECT_EQ(m.Size(), 0);
    EXPECT_EQ(m.Memory(), nullptr);
}

TEST(Streams, CopyFromAndStringStream)
{
    TStringStream src(String::fromUtf8("zażółć"));
    EXPECT_EQ(src.Size(), 10) << "UTF-8 bytes";
    TMemoryStream dst;
    // A count of 0 means the whole source, here 10 bytes: two letters of one byte and four of two.
    EXPECT_EQ(dst.CopyFrom(src, 0), 10);
    TStringStream cp(String(), TStringStream::Cp1250);
    cp.WriteString(String::fromUtf8("gęś"));
    EXPECT_EQ(cp.Size(), 3);
    EXPECT_EQ(cp.DataString().utf8(), "gęś");
    cp.SetPosition(1);
    // From position 1 only two bytes remain. ReadString returns what there is, whereas CopyFrom
    // below throws when 2 bytes are left and 4 are asked for.
    EXPECT_EQ(cp.ReadString(5).utf8(), "ęś");
    src.SetPosition(8);
    EXPECT_THROW(dst.CopyFrom(src, 4), EReadError);
}

TEST(Streams, FilesAndOpenErrors)
{
    // mkdtemp replaces the X characters in place, so this must be a writable array; afterwards it
    // holds the real directory name, which rmdir needs at the end.
    char dirTemplate[] = "/tmp/rtl-streams-XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    String dir = String::fromUtf8(dirTemplate);
    String path = dir + u"/plik ąę.bin";
    {
        // The inner scope closes the file before it is loaded again by name below.
        TFileStream f(path, fmCreate | fmShareExclusive);
        f.WriteBuffer("12345", 5);
        EXPECT_EQ(f.Size(), 5);
        f.SetSize(3);
        EXPECT_EQ(f.Size(), 3);
    }
    TMemoryStream m;
    m.LoadFromFile(path);
    EXPECT_EQ(std::string(static_cast<const char *>(m.Memory()), size_t(m.Size())), "123");
    {
        TFileStream f(path, fmOpenReadWrite | fmShareDenyNone);
        // Opening keeps the contents "123" and starts at the beginning; without this seek, "4"
        // would overwrite the "1" instead of being appended.
        f.Seek(0, soFromEnd);
        f.WriteBuffer("4", 1);
    }
    TStringList lines;
    lines.LoadFromFile(path);
    EXPECT_EQ(lines.Text().utf8(), "1234\r\n");
    lines.SetText(String::fromUtf8("żółw\r\nkot"));
    lines.SaveToFile(path);
    lines.Clear();
    lines.LoadFromFile(path);
    EXPECT_EQ(lines.Get(0).utf8(), "żółw");

    String missing = dir + u"/brak.txt";
    try {
        TFileStream f(missing, fmOpenRead);
        FAIL();
    } catch (const EFOpenError &e) {
        std::string msg = e.what();
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix and leaves the rest of the message open.
        EXPECT_EQ(msg.rfind("Cannot open file \"" + missing.utf8() + "\". ", 0), 0u) << msg;
        EXPECT_STREQ(e.className(), "EFOpenError");
    }
    EXPECT_THROW(TFileStream(dir + u"/no/such/dir/x", fmCreate), EFCreateError);
    // The file goes first because rmdir removes only an empty directory.
    std::remove(path.utf8().c_str());
    rmdir(dirTemplate);
}

TEST(Streams, CallableByNameThroughTheDescriptor)
{
    // What a host does with a library stream: look the methods up by name and call the entries.
    Owned<TMemoryStream> m(new TMemoryStream());
    const KxClassDescriptor *d = kxClassOf(m.get());
    EXPECT_EQ(descriptorName(d).utf8(), "TMemoryStream");
    const KxMethodInfo *write = findMethod(d, u"write", 2);
    const KxMethodInfo *read = findMethod(d, u"Read", 2);
    const KxMethodInfo *seek = findMethod(d, u"Seek", 2);
    const KxMethodInfo *getSize = findMethod(d, u"GetSize", 0);
    const KxMethodInfo *setSize = findMethod(d, u"SetSize", 1);
    // Stops the test here if a lookup failed, since the pointers are dereferenced below.
    ASSERT_TRUE(write && read && seek && getSize && setSize);
    EXPECT_EQ(read->params[0].kind, kxtUntyped);
    EXPECT_EQ(read->params[0].flags, kxpVar);
    EXPECT_EQ(seek->params[0].kind, kxtInt64);
    EXPECT_EQ(seek->resultKind, kxtInt64);
    // The entries take an untyped pointer, so the conversion to the base class must happen while
    // the type is still known; a base may lie at a different address than the whole object.
    void *self = static_cast<kxrb::KxObject *>(m.get());
    using RW = int32_t(KXRB_CALL *)(void *, const void *, int32_t);
    using Seek = int64_t(KXRB_CALL *)(void *, int64_t, int32_t);
    using GetSize = int64_t(KXRB_CALL *)(void *);
    using SetSize = void(KXRB_CALL *)(void *, int64_t);
    EXPECT_EQ(reinterpret_cast<RW>(write->code)(self, "IRO!", 4), 4);
    EXPECT_EQ(reinterpret_cast<GetSize>(getSize->code)(self), 4);
    // Three back from the end of 4 bytes is position 1, so the next read of two bytes yields "RO".
    EXPECT_EQ(reinterpret_cast<Seek>(seek->code)(self, -3, soFromEnd), 1);
    char buf[3] = {};
    EXPECT_EQ(reinterpret_cast<RW>(read->code)(self, buf, 2), 2);
    EXPECT_EQ(std::string(buf), "RO");
    reinterpret_cast<SetSize>(setSize->code)(self, 2);
    EXPECT_EQ(m->Size(), 2);
    const KxPropertyInfo *pos = findProperty(d, u"Position");
    ASSERT_NE(pos, nullptr);
    int64_t p = 0;
    // The setter receives the address of the value, not the value itself.
    pos->set(self, &p);
    EXPECT_EQ(m->Position(), 0);
    // The parameter count is part of the match: the same name was found above with 2.
    EXPECT_EQ(findMethod(d, u"Read", 1), nullptr);
}
