/*
 * Printer control sequences, read-only template coding, addresses, shift hours and the
 * user-interface services without a window.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "kxrb/hostprocs.h"
#include "kxrb/object.hpp"
#include "procs/addresses.h"
#include "procs/messages.h"
#include "procs/printer_codes.h"
#include "procs/settings.h"
#include "procs/template_coding.h"
#include "procs/working_time.h"

namespace
{

using namespace kxhost;

// Takes a view, so strings and views can be passed alike, and returns UTF-8 for comparing with
// narrow literals.
std::string u8(std::u16string_view s)
{
    return kxrb::utf16ToUtf8(s);
}

TEST(PrinterControlSequence, EscPForEveryCode)
{
    // The two densest pitches are a basic pitch followed by the condensed-print byte 0F; the other
    // three begin with 12, which switches condensed print off again. Some literals are split
    // because E, F, 4 and 5 are hexadecimal digits and would be taken into the escape before them;
    // P, M and g are not. An unknown code gives an empty sequence.
    const std::pair<int32_t, std::u16string> cases[] = {
        {zs10CPI, u"\x12\x1bP"},
        {zs12CPI, u"\x12\x1bM"},
        {zs15CPI, u"\x12\x1bg"},
        {zs17CPI, u"\x1bP\x0f"},
        {zs20CPI, u"\x1bM\x0f"},
        {zsBoldOn, u"\x1b"
                   u"E"},
        {zsBoldOff, u"\x1b"
                    u"F"},
        {zsItalicOn, u"\x1b"
                     u"4"},
        {zsItalicOff, u"\x1b"
                      u"5"},
        {9, u""},
        {-1, u""},
    };
    for (const auto &[code, expected] : cases)
        EXPECT_EQ(printerControlSequence(code), expected) << "code " << code;
}

TEST(TemplateCoding, IsAnInvolutionThatChangesTheBytes)
{
    std::vector<uint8_t> original(1000);
    // The counter is a byte and wraps after 255, so the 1000 bytes run through each byte value at
    // least three times.
    std::iota(original.begin(), original.end(), uint8_t(0));
    // The seeds include 0 and all bits set, the two values at which a simple generator could get
    // stuck and leave the data unchanged.
    for (uint32_t seed : {0u, 1u, HostSettings::kDefaultTemplateCodingSeed, 0xFFFFFFFFu}) {
        std::vector<uint8_t> data = original;
        kodujDekoduj(data.data(), data.size(), seed);
        size_t same = 0;
        for (size_t i = 0; i < data.size(); ++i)
            same += data[i] == original[i];
        // Some bytes may stay the same by chance: with 256 possible values about 4 of 1000 would,
        // so 20 leaves ample room.
        EXPECT_LT(same, 20u) << "seed " << seed << " leaves the bytes nearly as they were";
        // Coding and decoding are the same call, and the second pass with the same seed restores
        // the bytes.
        kodujDekoduj(data.data(), data.size(), seed);
        EXPECT_EQ(data, original) << "seed " << seed;
    }
    // A different seed does not decode; the setting's seed is the default one.
    std::vector<uint8_t> data = original;
    kodujDekoduj(data.data(), data.size(), 1);
    kodujDekoduj(data.data(), data.size(), 2);
    EXPECT_NE(data, original);
    data = original;
    // Without a seed the call uses the one in the settings, so decoding with the default constant
    // works only while that setting has not been changed.
    kodujDekoduj(data.data(), data.size());
    kodujDekoduj(data.data(), data.size(), HostSettings::kDefaultTemplateCodingSeed);
    EXPECT_EQ(data, original);
    // A null pointer is accepted together with a length of 0.
    kodujDekoduj(nullptr, 0);
}

TEST(Addresses, StreetPostalAndFullLines)
{
    struct Case {
        const char16_t *code, *office, *locality, *street, *house, *flat;
        const char *streetLine, *full;
    };
    // The locality is put before the street only when it differs from the post office, and letter
    // case does not count: Kraków and KRAKÓW are one place. Without a street the house number
    // follows the locality, or the post office when the locality is empty too, as in Piaseczno 15.
    // Blanks around the parts are trimmed, and a flat number follows a slash.
    const Case cases[] = {
        {u"00-950", u"Warszawa", u"Warszawa", u"ul. Kwiatowa", u"5", u"12", "ul. Kwiatowa 5/12",
         "ul. Kwiatowa 5/12, 00-950 Warszawa"},
        {u"05-500", u"Piaseczno", u"Zalesie", u"Leśna", u"3", u"", "Zalesie, Leśna 3",
         "Zalesie, Leśna 3, 05-500 Piaseczno"},
        {u"05-500", u"Piaseczno", u"Zalesie", u"", u"15", u"", "Zalesie 15",
         "Zalesie 15, 05-500 Piaseczno"},
        {u"05-500", u"Piaseczno", u"", u"", u"15", u"", "Piaseczno 15",
         "Piaseczno 15, 05-500 Piaseczno"},
        {u"31-000", u"Kraków", u"KRAKÓW", u" Rynek Główny ", u" 1 ", u"", "Rynek Główny 1",
         "Rynek Główny 1, 31-000 Kraków"},
        {u"", u"Gdańsk", u"", u"Długa", u"", u"", "Długa", "Długa, Gdańsk"},
        {u"", u"", u"", u"", u"", u"", "", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(u8(addressStreetLine(c.office, c.locality, c.street, c.house, c.flat)),
                  c.streetLine);
        EXPECT_EQ(u8(addressFull(c.code, c.office, c.locality, c.street, c.house, c.flat)), c.full);
    }
    EXPECT_EQ(u8(addressPostalLine(u"05-500", u"Piaseczno")), "05-500 Piaseczno");
    // When one part is missing, the other stands alone without a stray blank.
    EXPECT_EQ(u8(addressPostalLine(u"", u"Piaseczno")), "Piaseczno");
    EXPECT_EQ(u8(addressPostalLine(u"05-500", u"")), "05-500");
}

TEST(ShiftHours, SecondAndThirdShift)
{
    // Builds a date number from a day and a time: the minutes since midnight are divided by the
    // 1440 minutes of a day, so 6:00 adds 0.25.
    auto at = [](double day, int hour, int minute = 0) {
        return day + (hour * 60 + minute) / 1440.0;
    };
    const double d = 44725; // a Monday
    struct Case {
        WorkingTime time;
        KxCurrency second, third; // hours x 10,000
    };
    // The second shift runs from 14 to 22 and the third from 22 to 6. A time from 12:00 to 23:30
    // thus has 8 hours of the second and 1.5 of the third. Two whole days hold third-shift hours
    // in three pieces, 6 + 8 + 2 = 16, because the night before the first day and the night after
    // the last are cut at midnight.
    const Case cases[] = {
        {{at(d, 6), at(d, 14)}, 0, 0}, // first shift only
        {{at(d, 14), at(d, 22)}, 8'0000, 0},
        {{at(d, 22), at(d + 1, 6)}, 0, 8'0000}, // over midnight
        {{at(d, 12), at(d, 23, 30)}, 8'0000, 1'5000},
        {{at(d, 2), at(d, 7)}, 0, 4'0000},            // the night before counts too
        {{at(d, 21, 40), at(d, 22, 20)}, 3333, 3333}, // 20 minutes = 0.3333 h
        {{at(d, 14), at(d, 14)}, 0, 0},
        {{at(d, 18), at(d, 10)}, 0, 0},               // end before start
        {{at(d, 0), at(d + 2, 0)}, 16'0000, 16'0000}, // two whole days
    };
    for (const auto &c : cases) {
        EXPECT_EQ(shiftHours(c.time, 2), c.second) << c.time.start << " - " << c.time.end;
        EXPECT_EQ(shiftHours(c.time, 3), c.third) << c.time.start << " - " << c.time.end;
    }
    // The first shift is not counted, so asking for it gives 0 even for a time that has hours in
    // it.
    EXPECT_EQ(shiftHours({at(d, 14), at(d, 22)}, 1), 0);

    EXPECT_EQ(shiftHoursOfWorkingDay(7, 2), 0) << "no lookup";
    // The lookup refers to local variables of this test, so it must be cleared before the test
    // returns. An empty optional means there is no such working day, which counts as 0 hours.
    setWorkingDayLookup([&](int32_t id) -> std::optional<WorkingTime> {
        if (id == 7)
            return WorkingTime{at(d, 14), at(d, 23)};
        return std::nullopt;
    });
    // From 14:00 to 23:00 there are 8 hours up to 22:00 and 1 hour after it.
    EXPECT_EQ(shiftHoursOfWorkingDay(7, 2), 8'0000);
    EXPECT_EQ(shiftHoursOfWorkingDay(7, 3), 1'0000);
    EXPECT_EQ(shiftHoursOfWorkingDay(8, 2), 0);
    setWorkingDayLookup(nullptr);
}

TEST(Messages, ConsoleLineAndHandler)
{
    EXPECT_EQ(consoleMessageLine(MessageKind::Information, u"Zestawienie gotowe."),
              "Informacja: Zestawienie gotowe.\n");
    EXPECT_EQ(consoleMessageLine(MessageKind::Error, u"Formularz może nie zostać otwarty."),
              "Błąd: Formularz może nie zostać otwarty.\n");

    std::vector<std::pair<MessageKind, std::u16string>> shown;
    // The text arrives as a view, and storing it as a string makes a copy that can still be read
    // after showMessage returns.
    setMessageHandler([&](MessageKind k, std::u16string_view t) { shown.emplace_back(k, t); });
    showMessage(MessageKind::Error, u"x");
    // Clearing the handler drops its reference to the local list and brings back the output to
    // standard error, which is checked below.
    setMessageHandler(nullptr);
    // The element is read next, so the test stops here when nothing was recorded.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, MessageKind::Error);
    EXPECT_EQ(shown[0].second, u"x");

    testing::internal::CaptureStderr();
    showMessage(MessageKind::Information, u"bez okna");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Informacja: bez okna\n");
}

TEST(BusyCursor, NestsAndIgnoresExtraHides)
{
    std::vector<bool> transitions;
    // The handler is called when the depth leaves 0 and when it returns to 0, not on each call, so
    // the nested pair in between is not reported.
    setBusyCursorHandler([&](bool busy) { transitions.push_back(busy); });
    // A hide without a show must leave the depth at 0. If it went to -1, the first show would only
    // reach 0 and the depth after the second would be 1.
    hideBusyCursor();
    showBusyCursor();
    showBusyCursor();
    EXPECT_EQ(busyCursorDepth(), 2);
    hideBusyCursor();
    hideBusyCursor();
    // One hide too many again: the depth stays at 0 and no second false is recorded.
    hideBusyCursor();
    EXPECT_EQ(busyCursorDepth(), 0);
    setBusyCursorHandler(nullptr);
    EXPECT_EQ(transitions, (std::vector<bool>{true, false}));
}

TEST(TextPrompt, HeadlessLeavesTheBufferAndAHandlerEditsIt)
{
    // The first byte holds the length and the characters follow without a terminator. The capacity
    // of 255 does not count the length byte, which is why the array has 256.
    uint8_t buffer[256] = {5, 'P', 'y', 't', 'a', 'j'};
    // No handler is set, so there is nobody to ask and the text stays as it was.
    promptShortText(buffer, 255, u"Tekst pytania");
    EXPECT_EQ(buffer[0], 5);

    std::u16string seen, caption;
    // The handler gets the current text, decoded from the buffer, and edits it in place; returning
    // true accepts the change. The caption is copied because it is a view.
    setTextPromptHandler([&](std::u16string &text, std::u16string_view c) {
        seen = text;
        caption = c;
        text = u"Data sprzedaży";
        return true;
    });
    promptShortText(buffer, 255, u"Tekst pytania");
    EXPECT_EQ(seen, u"Pytaj");
    EXPECT_EQ(caption, u"Tekst pytania");
    // The new text is stored in code page 1250, where ż is the single byte BF, so the length byte
    // counts one byte for each character here.
    EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer + 1), buffer[0]), "Data sprzeda\xBFy");

    setTextPromptHandler([](std::u16string &text, std::u16string_view) {
        text = std::u16string(300, u'x');
        return true;
    });
    // The capacity is 10 although the buffer is larger, so 10 of the 300 characters are kept.
    promptShortText(buffer, 10, u"Nazwa pola");
    EXPECT_EQ(buffer[0], 10) << "cut to the capacity";

    setTextPromptHandler([](std::u16string &text, std::u16string_view) {
        text = u"ignored";
        return false;
    });
    promptShortText(buffer, 255, u"Format daty");
    // The length is still 10 from the prompt before; the refused text would have made it 7.
    EXPECT_EQ(buffer[0], 10) << "a cancelled prompt changes nothing";
    setTextPromptHandler(nullptr);
}

} // namespace
