// Template streaming: every property kind, nesting, collections, references, the text form,
// the template-error dialog protocol and damaged streams.
#include <gtest/gtest.h>

#include <cstring>

#include "StreamTestClasses.h"
#include "engine/registry/DialogRegistry.h"
#include "engine/registry/TppCustomTemplateErrorDialog.h"
#include "engine/streaming/TemplateStream.h"
#include "engine/streaming/TemplateText.h"
#include "rtl/datetime.h"
#include "rtl/numconv.h"

using namespace streamtest;
using engine::TppCustomTemplateErrorDialog;

namespace
{

// Records every question and answers with the configured code.
class TRecordingDialog : public TppCustomTemplateErrorDialog
{
    RTL_CLASS(TRecordingDialog)
  public:
    using TppCustomTemplateErrorDialog::TppCustomTemplateErrorDialog;
    // Static because the tests register only the type and hold no dialog object, so the answer
    // goes in and the messages come out through the class.
    static inline int answer = engine::mrIgnoreThis;
    static inline std::vector<rtl::String> messages;
    int ShowModal() override
    {
        messages.push_back(ErrorMessage());
        return answer;
    }
};
RTL_DEFINE_CLASS(TRecordingDialog, TppCustomTemplateErrorDialog, u"StreamTest", nullptr)

std::vector<uint8_t> bytesOf(rtl::TMemoryStream &s)
{
    // Copies the bytes out, because the stream and its memory end with the caller.
    auto *p = static_cast<const uint8_t *>(s.Memory());
    return std::vector<uint8_t>(p, p + s.Size());
}

std::vector<uint8_t> write(rtl::TComponent *c)
{
    rtl::TMemoryStream s;
    engine::WriteComponent(s, c);
    return bytesOf(s);
}

std::string toText(const std::vector<uint8_t> &binary)
{
    rtl::TMemoryStream in, out;
    in.WriteBuffer(binary.data(), int64_t(binary.size()));
    // Writing left the position at the end of the data, so it must go back to the start before the
    // converter reads.
    in.SetPosition(0);
    engine::BinaryToText(in, out);
    return std::string(static_cast<const char *>(out.Memory()), size_t(out.Size()));
}

std::vector<uint8_t> toBinary(const std::string &text)
{
    rtl::TMemoryStream in, out;
    in.WriteBuffer(text.data(), int64_t(text.size()));
    in.SetPosition(0);
    engine::TextToBinary(in, out);
    return bytesOf(out);
}

// Rebuilds a component tree from bytes, owned by the given owner. The name T1 is fixed here
// because the error tests look for it in quotes in the messages.
rtl::TComponent *readNew(const std::vector<uint8_t> &bytes, rtl::TComponent *owner)
{
    rtl::TMemoryStream s;
    s.WriteBuffer(bytes.data(), int64_t(bytes.size()));
    s.SetPosition(0);
    return engine::ReadNewComponent(s, owner, u"T1");
}

class TemplateStream : public ::testing::Test
{
  protected:
    // The dialog's answer and message list are static and outlive a test, so both are reset here.
    // Ignoring one problem at a time is the starting answer; tests that need another set it
    // themselves.
    void SetUp() override
    {
        registerTestClasses();
        engine::RegisterDialog<TRecordingDialog>(u"TppCustomTemplateErrorDialog");
        TRecordingDialog::answer = engine::mrIgnoreThis;
        TRecordingDialog::messages.clear();
    }
    // The dialog registry also outlives a test, so the standard dialogs are registered again after
    // the recording one was put in, or after a test unregistered it.
    void TearDown() override { engine::RegisterStandardDialogs(); }

    // A report-like tree using every kind of property.
    rtl::Owned<TTestBox> makeFull()
    {
        // The root has no owner, so Owned holds it. Components created below it name an owner
        // instead, and that ownership is what the stream shows as nesting.
        rtl::Owned<TTestBox> box(new TTestBox(nullptr));
        box->SetName(u"Box1");
        // The numbers are picked to expose narrowing: -70000 does not fit 16 bits, 1 << 40 does
        // not fit 32, and 200 does not fit a signed byte.
        box->count = -70000;
        box->big = int64_t(1) << 40;
        box->visible = 0;
        box->level = 200;
        box->align = alRight;
        box->ratio = 0.1;
        box->precise = 1.0L / 3.0L;
        box->amount = 123456789; // 12 345,6789
        box->when = rtl::EncodeDateTime(2024, 3, 5, 14, 30, 0, 250);
        // Holds non-ASCII letters, quotes, a line break and a character beyond 16 bits, which
        // takes two char16_t units.
        box->caption = u"Zażółć 'gęślą' jaźń\r\nsecond line \U0001F600";
        box->code = rtl::AnsiString::fromString(u"Łódź");
        // Units are ten-thousandths, so 15000 is 1.5.
        box->value = rtl::Variant(rtl::Currency::fromUnits(15000));
        box->letter = u'ą';
        // Bits 0 and 7 are set. The property has no element names, so the mask itself must
        // survive.
        box->options = 0x81;
        box->font.name = u"Liberation Sans";
        box->font.style = 1 | 4;
        box->picture.data = {0, 1, 2, 0xFF, 0x80};
        auto *i1 = static_cast<TTestItem *>(box->items.Add());
        i1->caption = u"first";
        auto *i2 = static_cast<TTestItem *>(box->items.Add());
        i2->width = 7;
        box->lines.Add(u"line 1");
        box->lines.Add(u"");
        auto *inner = new TTestPanel(box.get());
        inner->SetName(u"Inner");
        inner->ratio = -2.5;
        auto *deep = new TTestBox(inner);
        deep->SetName(u"Deep");
        deep->value = rtl::Variant(u"tekst");
        // The two links cross nesting levels in both directions: the box points down to Deep, two
        // levels below, and Inner points up to its own owner. Reading can settle the first only
        // after Deep has been created.
        box->setLink(deep);
        inner->setLink(box.get());
        return box;
    }
};

TEST_F(TemplateStream, EveryKindSurvivesWriteAndRead)
{
    auto box = makeFull();
    std::vector<uint8_t> bytes = write(box.get());
    rtl::Owned<rtl::TComponent> owner(new rtl::TComponent(nullptr));
    auto *copy = dynamic_cast<TTestBox *>(readNew(bytes, owner.get()));
    // A null here means that the read gave no component or one of another class; ASSERT stops the
    // test before the pointer is used.
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(TRecordingDialog::messages.empty());

    EXPECT_EQ(copy->Name(), u"Box1");
    EXPECT_EQ(copy->count, -70000);
    EXPECT_EQ(copy->big, int64_t(1) << 40);
    EXPECT_EQ(copy->visible, 0);
    EXPECT_EQ(copy->level, 200);
    EXPECT_EQ(copy->align, alRight);
    // Exact comparison is intended for both floating-point fields: the stored bits should come
    // back, not a rounded value.
    EXPECT_EQ(copy->ratio, 0.1);
    EXPECT_EQ(copy->precise, 1.0L / 3.0L);
    EXPECT_EQ(copy->amount, 123456789);
    EXPECT_EQ(copy->when, box->when);
    EXPECT_EQ(copy->caption, box->caption);
    EXPECT_EQ(copy->code, box->code);
    EXPECT_EQ(copy->value.VarType(), kxvarCurrency);
    EXPECT_EQ(copy->letter, u'ą');
    EXPECT_EQ(copy->options, 0x81);
    EXPECT_EQ(copy->font.name, u"Liberation Sans");
    EXPECT_EQ(copy->font.style, 5);
    EXPECT_EQ(copy->picture.data, box->picture.data);
    ASSERT_EQ(copy->items.Count(), 2);
    EXPECT_EQ(static_cast<TTestItem *>(copy->items.Items(0))->caption, u"first");
    EXPECT_EQ(static_cast<TTestItem *>(copy->items.Items(1))->width, 7);
    ASSERT_EQ(copy->lines.Count(), 2);
    EXPECT_EQ(copy->lines.Get(0), u"line 1");

    // Nesting follows ownership; references are fixed up to the new components.
    ASSERT_EQ(copy->ComponentCount(), 1);
    auto *inner = dynamic_cast<TTestPanel *>(copy->Components(0));
    ASSERT_NE(inner, nullptr);
    ASSERT_EQ(inner->ComponentCount(), 1);
    EXPECT_EQ(copy->link, inner->Components(0));
    EXPECT_EQ(inner->link, copy);
    EXPECT_EQ(copy->loadedCalls, 1);
    // Passes only if neither flag is left set, so the reader must have closed its loading state.
    EXPECT_FALSE(copy->hasState(rtl::csLoading | rtl::csReading));

    // Writing the copy gives the same bytes.
    EXPECT_EQ(write(copy), bytes);
}

TEST_F(TemplateStream, OnlyChangedPropertiesAreWritten)
{
    rtl::Owned<TTestBox> box(new TTestBox(nullptr));
    box->SetName(u"Box1");
    // A fresh box differs from its defaults in nothing but the name, so the text has no property
    // lines at all.
    EXPECT_EQ(toText(write(box.get())), "object Box1: TTestBox\nend\n");
    box->font.size = 12;
    // Align is set after Font.Size yet comes first in the expected text, so the output order does
    // not follow the order of assignment.
    box->align = alCenter;
    // Style 2 is bit 1 alone, the second element name, hence [fsItalic].
    box->font.style = 2;
    EXPECT_EQ(toText(write(box.get())), "object Box1: TTestBox\n"
                                        "  Align = alCenter\n"
                                        "  Font.Size = 12.0\n"
                                        "  Font.Style = [fsItalic]\n"
                                        "end\n");
}

TEST_F(TemplateStream, TextFormIsLosslessBothWays)
{
    auto box = makeFull();
    // NaN is unequal to itself, so a field comparison would fail even after a perfect round trip.
    // This test compares bytes and text instead.
    box->ratio = std::numeric_limits<double>::quiet_NaN();
    // A text form that rounded to milliseconds would lose part of this value, and the byte
    // comparison below would then fail.
    box->when = 45292.123456789; // no exact millisecond
    std::vector<uint8_t> bytes = write(box.get());
    std::string text = toText(bytes);
    // Both directions are needed: this line shows that the text drops nothing from the binary, the
    // next that converting again settles on the same text.
    EXPECT_EQ(toBinary(text), bytes);
    EXPECT_EQ(toText(toBinary(text)), text);
    // In the text form a quote inside a string is doubled, CR and LF stand outside the quotes as
    // #13#10, and a plus sign continues the string on the next line.
    EXPECT_NE(text.find("Caption = 'Zażółć ''gęślą'' jaźń'#13#10 +\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Link = @Deep"), std::string::npos);
    EXPECT_NE(text.find("Amount = 12345.6789c"), std::string::npos);
    EXPECT_NE(text.find("object Inner: TTestPanel"), std::string::npos);
}

TEST_F(TemplateStream, HandWrittenTextLoads)
{
    // Uses spellings a person might type: a string joined with a plus sign, a character code, a
    // hexadecimal mask, hex digits in mixed case and a nested object without a name.
    const std::string text = "object Box1: TTestBox\n"
                             "  Count = 5\n"
                             "  When = d'2024-01-05 13:00:00'\n"
                             "  Caption = 'a' +\n    'b'#261\n"
                             "  Value = Null\n"
                             "  Options = [$10]\n"
                             "  Items = <\n    item\n      Caption = 'x'\n    end>\n"
                             "  Lines = (\n    'one'\n    'two')\n"
                             "  Picture = {\n    0A0b}\n"
                             "  object TTestBox\n  end\n"
                             "end\n";
    rtl::Owned<rtl::TComponent> owner(new rtl::TComponent(nullptr));
    auto *box = dynamic_cast<TTestBox *>(readNew(toBinary(text), owner.get()));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(TRecordingDialog::messages.empty());
    EXPECT_EQ(box->count, 5);
    EXPECT_EQ(box->when, rtl::EncodeDateTime(2024, 1, 5, 13, 0, 0, 0));
    // The three pieces join into one string: 'a', then 'b', then #261, which is U+0105, the letter
    // ą.
    EXPECT_EQ(box->caption, u"abą");
    EXPECT_TRUE(box->value.isNull());
    // The $ prefix marks hexadecimal, so [$10] is 16 and not 10.
    EXPECT_EQ(box->options, 0x10);
    EXPECT_EQ(box->items.Count(), 1);
    EXPECT_EQ(box->lines.Count(), 2);
    EXPECT_EQ(box->picture.data, (std::vector<uint8_t>{0x0A, 0x0B}));
    EXPECT_EQ(box->ComponentCount(), 1);
}

// A property spelled like a keyword would give a binary template that has no text form.
TEST_F(TemplateStream, TextRefusesPropertiesNamedLikeKeywords)
{
    for (const char *name : {"True", "False", "Null", "Unassigned", "nil", "Chr", "item"}) {
        const std::string text = std::string("object Box1: TTestBox\n  ") + name + " = 1\nend\n";
        try {
            toBinary(text);
            // Reached only if the conversion raised nothing. ADD_FAILURE does not leave the loop,
            // so the remaining names are still tried.
            ADD_FAILURE() << name << " accepted";
        } catch (const rtl::Exception &e) {
            // The message must quote the offending name, so that an unrelated parse error does not
            // pass for the refusal.
            EXPECT_NE(e.Message().utf8().find(std::string("\"") + name + "\""), std::string::npos)
                << e.Message().utf8();
        }
    }
}

TEST_F(TemplateStream, BytesAfterTheEndMarkerAreIgnored)
{
    std::vector<uint8_t> bytes = write(makeFull().get());
    const size_t templateSize = bytes.size();
    // Seven extra bytes follow the template; the cast keeps the last one, 0x9e, as a byte value
    // where char is signed.
    for (char c : std::string("IROVER\x9e"))
        bytes.push_back(uint8_t(c));
    // Both overloads must find the same end: this one searches a buffer, the later one a stream.
    EXPECT_EQ(engine::TemplateEndOffset(bytes.data(), bytes.size()), templateSize);

    rtl::TMemoryStream s;
    s.WriteBuffer(bytes.data(), int64_t(bytes.size()));
    s.SetPosition(0);
    EXPECT_EQ(engine::TemplateEndOffset(s), int64_t(templateSize));
    // Looking for the end must not move the stream, or the read below would start in the wrong
    // place.
    EXPECT_EQ(s.Position(), 0);
    rtl::Owned<TTestBox> target(new TTestBox(nullptr));
    engine::ReadComponent(s, target.get(), u"T1");
    // The read stops right behind the end marker, leaving the extra bytes for whoever reads the
    // stream next.
    EXPECT_EQ(s.Position(), int64_t(templateSize));
    EXPECT_EQ(target->count, -70000);
}

TEST_F(TemplateStream, ReadingIntoARootOfAnotherClassFails)
{
    std::vector<uint8_t> bytes = write(makeFull().get()); // a TTestBox
    rtl::TMemoryStream s;
    s.WriteBuffer(bytes.data(), int64_t(bytes.size()));
    s.SetPosition(0);
    // The target is a bare TComponent while the stream's root is a TTestBox, so there is no
    // fitting object to fill and the read must raise.
    rtl::Owned<rtl::TComponent> plain(new rtl::TComponent(nullptr));
    EXPECT_THROW(engine::ReadComponent(s, plain.get(), u"T1"), rtl::EReadError);
}

// ---- the template-error dialog protocol --------------------------------------------------

const std::string kTwoUnknown = "object Box1: TTestBox\n"
                                "  Bogus1 = 5\n"
                                "  Count = 3\n"
                                "  Font.Bogus2 = 'x'\n"
                                "  Caption = 'after'\n"
                                "end\n";

struct DialogCase {
    const char *name;
    int answer;
    // Number of questions expected for the two unknown properties in kTwoUnknown.
    size_t expectedCalls;
    bool throws;
};

TEST_F(TemplateStream, DialogAnswersDecideTheRead)
{
    // With two problems in the text, ignoring one at a time asks twice, and so does a code with no
    // special meaning such as 1. Ignoring all asks once and keeps quiet about the second; stopping
    // asks once and raises.
    const DialogCase cases[] = {
        {"ignore this one", engine::mrIgnoreThis, 2, false},
        {"any other answer", 1, 2, false},
        {"ignore all", engine::mrIgnoreAll, 1, false},
        {"stop", engine::mrStopReading, 1, true},
    };
    for (const DialogCase &c : cases) {
        SCOPED_TRACE(c.name);
        TRecordingDialog::answer = c.answer;
        // The list is shared by all cases, so without this the counts of earlier ones would add
        // up.
        TRecordingDialog::messages.clear();
        rtl::Owned<rtl::TComponent> owner(new rtl::TComponent(nullptr));
        if (c.throws) {
            try {
                readNew(toBinary(kTwoUnknown), owner.get());
                ADD_FAILURE() << "no error";
            } catch (const rtl::EReadError &e) {
                // The exception names Bogus1, the first problem, because the read ends there and
                // does not get as far as Bogus2.
                EXPECT_NE(e.Message().view().find(u"Bogus1"), std::u16string_view::npos);
            }
        } else {
            auto *box = dynamic_cast<TTestBox *>(readNew(toBinary(kTwoUnknown), owner.get()));
            ASSERT_NE(box, nullptr);
            // Count stands between the two unknown properties and Caption after both. Reading them
            // correctly shows that each bad value was skipped by its exact length.
            EXPECT_EQ(box->count, 3);
            EXPECT_EQ(box->caption, u"after");
        }
        ASSERT_EQ(TRecordingDialog::messages.size(), c.expectedCalls);
        for (auto &m : TRecordingDialog::messages) {
            EXPECT_NE(m.view().find(u"\"T1\""), std::u16string_view::npos);
            EXPECT_TRUE(m.view().ends_with(u"\r\nCzy zignorować błąd i kontynuować?"));
        }
        // The question must say where the problem is: component name, its class and the property.
        EXPECT_NE(TRecordingDialog::messages[0].view().find(u"Box1 (TTestBox), właściwość Bogus1"),
                  std::u16string_view::npos);
    }
}

// Each body holds one fault that the reader can step over. With the answer from SetUp the read
// must still return a root, after exactly one question that mentions the faulty part.
TEST_F(TemplateStream, ContentProblemsAreReportedOnceEach)
{
    struct Case {
        const char *name;
        std::string body;
        const char16_t *mentions;
    } cases[] = {
        {"unknown class skips its subtree",
         "  object Ghost: TNoSuchClass\n    Count = 1\n    object TTestBox\n    end\n  end\n"
         "  object Real: TTestBox\n  end\n",
         u"TNoSuchClass"},
        {"unknown enumeration value", "  Align = alBogus\n", u"alBogus"},
        {"wrong value type", "  Count = 'text'\n", u"Count"},
        {"unknown set element", "  Font.Style = [fsBold, fsStrike]\n", u"fsStrike"},
        {"byte out of range", "  Level = 300\n", u"Level"},
        {"event in a template", "  OnClick = 1\n", u"OnClick"},
        {"class clash with an existing component",
         "  object Inner: TTestPanel\n  end\n  object Inner: TTestBox\n  end\n", u"Inner"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        TRecordingDialog::messages.clear();
        rtl::Owned<rtl::TComponent> owner(new rtl::TComponent(nullptr));
        rtl::TComponent *root =
            readNew(toBinary("object Box1: TTestBox\n" + c.body + "end\n"), owner.get());
        ASSERT_NE(root, nullptr);
        // One question per fault also means that a skipped subtree stays silent: the Count and the
        // nested box inside Ghost must not raise questions of their own.
        ASSERT_EQ(TRecordingDialog::messages.size(), 1u);
        EXPECT_NE(TRecordingDialog::messages[0].view().find(c.mentions), std::u16string_view::npos)
            << TRecordingDialog::messages[0].utf8();
        if (std::string(c.name).starts_with("unknown class")) {
            // Ghost is dropped together with the box inside it, which must not move up to the
            // root. Real comes after the skipped part, so finding it shows the reader resumed at
            // the right place.
            ASSERT_EQ(root->ComponentCount(), 1);
            EXPECT_EQ(root->Components(0)->Name(), u"Real");
        }
    }
}

TEST_F(TemplateStream, WithoutADialogAProblemRaises)
{
    // With no dialog to ask, the problem cannot be ignored, so the same text that loads in the
    // dialog test must raise here.
    engine::UnregisterDialog(u"TppCustomTemplateErrorDialog");
    rtl::Owned<rtl::TComponent> owner(new rtl::TComponent(nullptr));
    EXPECT_THROW(readNew(toBinary(kTwoUnknown), owner.get()), rtl::EReadError);
}

// ---- damaged streams ---------------------------------------------------------------------

TEST_F(TemplateStream, DamagedStreamsFailWithAClearError)
{
    const std::vector<uint8_t> good = write(makeFull().get());
    // Returns a copy of the good stream with four bytes overwritten at the offset. The offset plus
    // four must lie within the stream, as memcpy does not check it.
    auto withU32At = [&](size_t offset, uint32_t v) {
        std::vector<uint8_t> b = good;
        std::memcpy(&b[offset], &v, 4);
        return b;
    };
    // Offset of the Caption text's length field.
    std::vector<uint8_t> name = {7, 'C', 'a', 'p', 't', 'i', 'o', 'n', 0x0E};
    // The pattern is nine bytes: the name's length, its seven letters and the value tag.
    // captionLen is the offset just behind them, so captionLen - 1 is the tag, which a case below
    // replaces.
    size_t captionLen =
        size_t(std::search(good.begin(), good.end(), name.begin(), name.end()) - good.begin()) +
        name.size();
    // If the pattern is not found, search returns the end and captionLen lands nine bytes past it;
    // stopping here keeps the edits below inside the buffer.
    ASSERT_LT(captionLen, good.size());

    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;
        const char16_t *mentions;
    } cases[] = {
        {"empty", {}, u"sygnatury"},
        {"signature only", {'K', 'X', 'T', '1'}, u"koniec danych"},
        {"wrong signature", {'X', 'X', 'T', '1', 0, 0, 0, 0}, u"sygnatury"},
        {"cut before the end marker", std::vector<uint8_t>(good.begin(), good.end() - 2),
         u"znacznika końca"},
        {"text longer than the stream", withU32At(captionLen, 0x7FFFFFFF), u"długość tekstu"},
        {"unknown value tag",
         [&] {
             auto b = good;
             b[captionLen - 1] = 0xEE;
             return b;
         }(),
         u"nieznany typ"},
    };
    // Unlike the content problems, this damage must raise although the registered dialog answers
    // with ignore.
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        rtl::Owned<rtl::TComponent> owner(new rtl::TComponent(nullptr));
        try {
            readNew(c.bytes, owner.get());
            ADD_FAILURE() << "no error";
        } catch (const rtl::EReadError &e) {
            EXPECT_NE(e.Message().view().find(c.mentions), std::u16string_view::npos)
                << e.Message().utf8();
            EXPECT_NE(e.Message().view().find(u"\"T1\""), std::u16string_view::npos);
            // Besides the cause, the message must give the template's name and the byte position.
            EXPECT_NE(e.Message().view().find(u"(bajt "), std::u16string_view::npos);
        }
        // The text converter must refuse the same bytes, not only the component reader.
        EXPECT_THROW(toText(c.bytes), rtl::EReadError);
    }
}

TEST_F(TemplateStream, EveryTruncationAndBitFlipIsHandled)
{
    const std::vector<uint8_t> good = write(makeFull().get());
    // Damage may also yield content problems; ignoring them all lets the reader go on into the
    // rest of the stream.
    TRecordingDialog::answer = engine::mrIgnoreAll;
    // Reading may succeed or raise the library's exception, and both are accepted. Another
    // exception type is not caught here and would fail the test.
    auto attempt = [](const std::vector<uint8_t> &bytes) {
        rtl::Owned<rtl::TComponent> owner(new rtl::TComponent(nullptr));
        try {
            readNew(bytes, owner.get());
        } catch (const rtl::Exception &) {
        }
        // Whatever converts to text converts back to the same bytes.
        std::string text;
        try {
            text = toText(bytes);
        } catch (const rtl::Exception &) {
            // Bytes that cannot be turned into text have nothing to compare, so the attempt ends
            // here.
            return;
        }
        size_t end = engine::TemplateEndOffset(bytes.data(), bytes.size());
        // Only the bytes up to the end marker are compared, because a flipped bit may move the end
        // forward and what follows it is not part of the text.
        EXPECT_EQ(toBinary(text), std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(end)));
    };
    // Runs through each proper prefix, from empty to one byte short. All lack the complete end, so
    // even with problems ignored the read must raise.
    for (size_t n = 0; n < good.size(); ++n) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + long(n));
        rtl::Owned<rtl::TComponent> owner(new rtl::TComponent(nullptr));
        EXPECT_THROW(readNew(cut, owner.get()), rtl::EReadError) << n;
    }
    for (size_t k = 0; k < good.size(); ++k)
        for (int bit = 0; bit < 8; ++bit) {
            // Starts from a fresh copy each time, so exactly one bit differs from the good stream.
            std::vector<uint8_t> flipped = good;
            flipped[k] ^= uint8_t(1 << bit);
            attempt(flipped);
        }
}

} // namespace

TEST_F(TemplateStream, UnnamedComponentsFillThoseTheRootMadeThenComeNew)
{
    // The root made an unnamed box and panel itself (as a report makes its default bands);
    // the stream's unnamed components of their classes fill them in, whatever stands
    // between, and every other unnamed or named component comes new, in stream order.
    struct Case {
        const char *why;
        bool madePanel;
        int boxes;    // unnamed boxes in the stream, before the panel
        bool named;   // a named box after every tenth one
        // Made components count too. In the first case one of 300 boxes fills the made one: 1 +
        // 299 = 300. The made panel adds one, giving 301, and 30 named boxes bring it to 331.
        int expected; // components of the root after reading
    };
    const Case cases[] = {
        {"many boxes, one made", false, 300, false, 300},
        {"the made panel after many boxes", true, 300, false, 301},
        {"named boxes between", true, 300, true, 331},
    };
    for (const Case &c : cases) {
        std::string text = "object Box1: TTestBox\n";
        for (int k = 0; k < c.boxes; ++k) {
            // Count carries the box's place in the stream, so the checks below can tell which one
            // landed where.
            text += "  object TTestBox\n    Count = " + std::to_string(k) + "\n  end\n";
            // True for k = 9, 19 and so on up to 299, which makes 30 named boxes.
            if (c.named && k % 10 == 9)
                text += "  object N" + std::to_string(k) + ": TTestBox\n    Count = -1\n  end\n";
        }
        if (c.madePanel)
            text += "  object TTestPanel\n    Count = 7777\n  end\n";
        text += "end\n";
        rtl::Owned<TTestBox> root(new TTestBox(nullptr));
        root->SetName(u"Box1");
        auto *madeBox = new TTestBox(root.get());
        TTestPanel *madePanel = c.madePanel ? new TTestPanel(root.get()) : nullptr;
        const std::vector<uint8_t> bytes = toBinary(text);
        rtl::TMemoryStream s;
        s.WriteBuffer(bytes.data(), int64_t(bytes.size()));
        s.SetPosition(0);
        engine::ReadComponent(s, root.get(), u"T1");
        ASSERT_EQ(root->ComponentCount(), c.expected) << c.why;
        // The first box in the stream carries 0, which is also the default, so the proof that it
        // was used up here is that the new boxes below start at 1.
        EXPECT_EQ(madeBox->count, 0) << c.why;
        if (madePanel) {
            EXPECT_EQ(madePanel->count, 7777) << c.why;
        }
        // The new unnamed boxes in stream order, after what the root made.
        int next = 1;
        for (int k = 0; k < root->ComponentCount(); ++k) {
            auto *box = dynamic_cast<TTestBox *>(root->Components(k));
            // The made panel must be excluded by pointer, since TTestPanel derives from TTestBox
            // and passes the cast.
            if (box == madeBox || box == madePanel || !box->Name().isEmpty())
                continue;
            EXPECT_EQ(box->count, next++) << c.why;
        }
        // Catches missing boxes, which the loop alone would not notice: next ends at 300 after
        // boxes 1 to 299.
        EXPECT_EQ(next, c.boxes) << c.why;
    }
}

TEST_F(TemplateStream, ManyLinksToFewNamesEachFindTheirComponent)
{
    // Links to a component read later, to one nested deeper, and to nothing here, many
    // times over: each resolves as if it were the only one.
    std::string text = "object Box1: TTestBox\n";
    // The last entry differs from the first only in case and must find the same component. Nowhere
    // matches nothing and must leave the link null.
    const char *targets[] = {"Later", "Deep", "Nowhere", "later"};
    for (int k = 0; k < 200; ++k)
        text += "  object B" + std::to_string(k) + ": TTestBox\n    Link = @" +
                std::string(targets[k % 4]) + "\n  end\n";
    // The targets come after all 200 links, so none can be resolved when its link is read. Deep is
    // owned by P and not by the root, so a search of the root's own components would miss it.
    text += "  object Later: TTestBox\n  end\n"
            "  object P: TTestPanel\n    object Deep: TTestBox\n    end\n  end\n"
            "end\n";
    rtl::Owned<rtl::TComponent> owner(new rtl::TComponent(nullptr));
    auto *box = dynamic_cast<TTestBox *>(readNew(toBinary(text), owner.get()));
    ASSERT_NE(box, nullptr);
    rtl::TComponent *later = box->FindComponent(u"Later");
    rtl::TComponent *deep = box->FindComponent(u"P")->FindComponent(u"Deep");
    ASSERT_NE(later, nullptr);
    ASSERT_NE(deep, nullptr);
    // Same order as targets, so k % 4 picks the matching entry in both.
    rtl::TComponent *expected[] = {later, deep, nullptr, later};
    for (int k = 0; k < 200; ++k) {
        auto *b = dynamic_cast<TTestBox *>(box->FindComponent(u"B" + rtl::IntToStr(k)));
        ASSERT_NE(b, nullptr) << k;
        EXPECT_EQ(b->link, expected[k % 4]) << k;
    }
}
