#include "network/profile_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nortw {
namespace {

// Makes a UTF-16 string printable in a failure message. Each code unit from 0x80 up becomes one
// '?', so u"Jürgen" prints as "J?rgen".
std::string Ascii(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

TEST(AccountNameTest, DisallowedCharactersAreRemoved) {
    const struct {
        std::u16string in, out;
    } cases[] = {
        {u"hans", u"hans"},
        {u"DOMAIN\\hans", u"DOMAINhans"},
        {u"o'brien_j@corp", u"obrienjcorp"},
        {u"Jürgen Müller-Lüdenscheidt", u"Jürgen Müller-Lüdenscheidt"},
        {u"a.b c-d", u"a.b c-d"},
        {u"!#$%&()*+,/:;<=>?[]^`{|}~", u""},
        {u"", u""},
    };
    for (const auto& c : cases) EXPECT_EQ(FilterAccountName(c.in), c.out) << Ascii(c.in);
}

TEST(ProfileNumberTest, TwoDigitsUpToNineThenAsWritten) {
    const struct {
        unsigned n;
        const char* suffix;
    } cases[] = {{1, " 01"}, {9, " 09"}, {10, " 10"}, {11, " 11"}, {99, " 99"}, {100, " 100"}};
    // The suffix brings its own leading blank, so it can be appended straight to a base: "TWAIN
    // Scan" and 1 give "TWAIN Scan 01". Two digits are a minimum width, not a limit.
    for (const auto& c : cases) EXPECT_EQ(ProfileNumberSuffix(c.n), c.suffix) << c.n;
}

TEST(FullProfileNameTest, ColonOnlyWithAUserName) {
    EXPECT_EQ(FullProfileName("hans", "TWAIN Scan 01"), "hans:TWAIN Scan 01");
    EXPECT_EQ(FullProfileName("", "TWAIN Scan 01"), "TWAIN Scan 01");
    EXPECT_EQ(FullProfileName("hans", ""), "hans:");
}

TEST(ContainsProfileNameTest, ByteForByte) {
    // The bytes 0xFC and 0xDC are ü and Ü in code page 1252. Having both in the test catches a
    // comparison that folds case beyond ASCII.
    const std::vector<std::string> names{"hans:TWAIN Scan 01", "ANNA", "m\xFCller"};
    EXPECT_TRUE(ContainsProfileName(names, "hans:TWAIN Scan 01"));
    EXPECT_TRUE(ContainsProfileName(names, "m\xFCller"));
    // Case, a trailing blank and a prefix all make a different name.
    for (const char* other : {"Hans:TWAIN Scan 01", "hans:twain scan 01", "anna", "ANNA ", "ANN", "m\xDCller", ""})
        EXPECT_FALSE(ContainsProfileName(names, other)) << other;
    EXPECT_FALSE(ContainsProfileName({}, ""));
}

// Code page 932: 0x81-0x9F and 0xE0-0xFC start a two-byte character.
bool Is932LeadByte(unsigned char c) {
    // The parameter must be unsigned: as a signed char, bytes from 0x80 up would be negative and
    // match neither range.
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

TEST(CutToBytesTest, NeverSplitsACharacter) {
    EXPECT_EQ(CutToBytes("abcdefghijkl", 8), "abcdefgh");
    EXPECT_EQ(CutToBytes("abcdefgh", 8), "abcdefgh");
    EXPECT_EQ(CutToBytes("abc", 8), "abc");
    EXPECT_EQ(CutToBytes("", 8), "");
    // Without lead bytes (code page 1252) every byte is a character.
    EXPECT_EQ(CutToBytes("abcdefg\x8Fxyz", 8), "abcdefg\x8F");
    // Under 932 a character that would end at byte 9 is left out whole.
    EXPECT_EQ(CutToBytes("abcdefg\x8F\x40xyz", 8, Is932LeadByte), "abcdefg");
    // Six letters plus the two-byte character end exactly at byte 8, so it stays. Its second byte,
    // 0x40, is also '@' in ASCII; walking from the start shows that it belongs to the lead byte
    // 0x8F.
    EXPECT_EQ(CutToBytes("abcdef\x8F\x40xyz", 8, Is932LeadByte), "abcdef\x8F\x40");
    EXPECT_EQ(CutToBytes("\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82\xA8", 5, Is932LeadByte), "\x82\xA0\x82\xA2");
}

struct PrismCase {
    const char* what;
    const char* account;
    std::vector<std::string> taken;
    const char* profile;
    // Also 1 when the plain name is free and carries no suffix, so the number alone does not tell
    // whether the name ends in " 01".
    unsigned number;
};

// The eight-byte name and the numbered ones from 1 to nLast, as a device
// holds them.
std::vector<std::string> PrismTakenUpTo(const std::string& account, unsigned nLast) {
    std::vector<std::string> taken{account.substr(0, 8)};
    for (unsigned n = 1; n <= nLast; ++n) taken.push_back(account.substr(0, 5) + ProfileNumberSuffix(n));
    return taken;
}

TEST(PrismDefaultNameTest, EightBytesOrFivePlusTheFirstFreeNumber) {
    const PrismCase cases[] = {
        {"twelve letters, free", "Maximilianus", {}, "Maximili", 1},
        {"eight letters taken", "Maximilianus", {"Maximili"}, "Maxim 01", 1},
        {"01 taken too", "Maximilianus", {"Maximili", "Maxim 01"}, "Maxim 02", 2},
        // Another device's name in another case does not count.
        {"case differs", "Maximilianus", {"MAXIMILI", "maxim 01"}, "Maximili", 1},
        {"nine taken", "Maximilianus",
         {"Maximili", "Maxim 01", "Maxim 02", "Maxim 03", "Maxim 04", "Maxim 05", "Maxim 06", "Maxim 07", "Maxim 08",
          "Maxim 09"},
         "Maxim 10", 10},
        // From 100 on the base gives a byte to the number: still eight.
        {"ninety-nine taken", "Maximilianus", PrismTakenUpTo("Maximilianus", 99), "Maxi 100", 100},
        // A shorter base keeps all of itself.
        {"short name taken", "jo", {"jo"}, "jo 01", 1},
        {"exactly eight", "Hannelor", {}, "Hannelor", 1},
        {"empty account name", "", {}, "", 1},
        {"empty account name taken", "", {""}, " 01", 1},
    };
    for (const PrismCase& c : cases) {
        const DefaultProfileName got = PrismDefaultProfileName(c.account, c.taken);
        EXPECT_EQ(got.profileName, c.profile) << c.what;
        EXPECT_EQ(got.fullProfileName, c.profile) << c.what;
        EXPECT_EQ(got.nNumber, c.number) << c.what;
    }
}

TEST(PrismDefaultNameTest, CutsAtCharacterBoundaries) {
    // Four two-byte characters: the eight bytes are whole; five bytes hold two.
    const std::string account = "\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82\xA8";
    const DefaultProfileName free = PrismDefaultProfileName(account, {}, Is932LeadByte);
    EXPECT_EQ(free.profileName, account.substr(0, 8));
    const DefaultProfileName taken = PrismDefaultProfileName(account, {account.substr(0, 8)}, Is932LeadByte);
    // Five bytes would end inside the third character, so the base keeps four bytes and the name
    // has seven, not eight.
    EXPECT_EQ(taken.profileName, account.substr(0, 4) + " 01");
}

struct OtherCase {
    const char* what;
    const char* user;
    std::vector<std::string> taken;
    const char* profile;
    const char* full;
};

TEST(OtherDefaultNameTest, AlwaysNumberedFirstFreeFullName) {
    const OtherCase cases[] = {
        {"free", "hans", {}, "TWAIN Scan 01", "hans:TWAIN Scan 01"},
        {"first taken", "hans", {"hans:TWAIN Scan 01"}, "TWAIN Scan 02", "hans:TWAIN Scan 02"},
        // Only the full name counts: another user's profile or the bare
        // profile name leave the number free.
        {"other user's", "hans", {"anna:TWAIN Scan 01", "TWAIN Scan 01"}, "TWAIN Scan 01", "hans:TWAIN Scan 01"},
        {"gap", "hans", {"hans:TWAIN Scan 01", "hans:TWAIN Scan 03"}, "TWAIN Scan 02", "hans:TWAIN Scan 02"},
        {"case differs", "hans", {"Hans:TWAIN Scan 01"}, "TWAIN Scan 01", "hans:TWAIN Scan 01"},
        // Without a user name the profile is registered under its own name.
        {"no user name", "", {"TWAIN Scan 01"}, "TWAIN Scan 02", "TWAIN Scan 02"},
    };
    for (const OtherCase& c : cases) {
        // The base comes without a number. In the gap case 01 and 03 are taken, and the result is
        // 02 rather than the number after the highest.
        const DefaultProfileName got = OtherDefaultProfileName("TWAIN Scan", c.user, c.taken);
        EXPECT_EQ(got.profileName, c.profile) << c.what;
        EXPECT_EQ(got.fullProfileName, c.full) << c.what;
    }
}

TEST(OtherDefaultNameTest, TheTenthEndsInTen) {
    std::vector<std::string> taken;
    for (unsigned n = 1; n <= 9; ++n) taken.push_back("hans:TWAIN Scan" + ProfileNumberSuffix(n));
    const DefaultProfileName tenth = OtherDefaultProfileName("TWAIN Scan", "hans", taken);
    EXPECT_EQ(tenth.profileName, "TWAIN Scan 10");
    EXPECT_EQ(tenth.nNumber, 10u);
    // The ninth was the last with a leading zero.
    taken.pop_back();
    EXPECT_EQ(OtherDefaultProfileName("TWAIN Scan", "hans", taken).profileName, "TWAIN Scan 09");
}

struct EditCase {
    const char* what;
    std::u16string text;  // after the keystroke or paste
    size_t selStart;      // where the caret was then
    std::u16string expectedText;
    size_t expectedCaret;
    size_t expectedRemoved;
};

TEST(NameEditFilterTest, RemovesAndPutsTheCaretBack) {
    const EditCase cases[] = {
        {"clean text is left alone", u"TWAIN Scan 01", 13, u"TWAIN Scan 01", 13, 0},
        // "a", "/" and "b" typed: the slash goes at once, the caret stays
        // where the next letter belongs.
        {"slash typed after a", u"a/", 2, u"a", 1, 1},
        {"then b", u"ab", 2, u"ab", 2, 0},
        {"slash typed between a and b", u"a/b", 2, u"ab", 1, 1},
        {"paste with two bad characters", u"Scan_A/4", 7, u"ScanA4", 5, 2},
        {"backslash at the start", u"\\hans", 1, u"hans", 0, 1},
        {"umlauts and the euro stay", u"Müller €", 8, u"Müller €", 8, 0},
        // Never in front of the text, never past its end.
        {"caret clamped at 0", u"__a", 1, u"a", 0, 2},
        {"caret clamped at the end", u"a_", 9, u"a", 1, 1},
    };
    for (const EditCase& c : cases) {
        // The expected caret is the old one minus the removed characters, held within the new
        // text. "Scan_A/4" with the caret at 7 loses two and gives 5, between A and 4. For "__a"
        // at 1 the difference is -1, which an unsigned size_t would wrap to a huge value, so it
        // must stop at 0.
        const EditFilterResult got = FilterNameEdit(c.text, c.selStart);
        EXPECT_EQ(got.text, c.expectedText) << c.what;
        EXPECT_EQ(got.caret, c.expectedCaret) << c.what;
        EXPECT_EQ(got.removed, c.expectedRemoved) << c.what;
    }
}

// A code page that carries ASCII and Latin-1 only, as 1252 does for these.
bool CarriedByLatin1(char16_t c) {
    return c < 0x100;
}

TEST(NameEditFilterTest, DropsWhatTheCodePageCannotCarry) {
    const EditCase cases[] = {
        {"Cyrillic letter typed at the end", u"Scan\u0416", 5, u"Scan", 4, 1},
        {"a whole name outside", u"\u0418\u0432\u0430\u043D", 4, u"", 0, 4},
        {"disallowed and uncarried together", u"a/\u0416b", 3, u"ab", 1, 2},
        {"umlauts are carried", u"M\u00FCller", 6, u"M\u00FCller", 6, 0},
    };
    for (const EditCase& c : cases) {
        const EditFilterResult got = FilterNameEdit(c.text, c.selStart, CarriedByLatin1);
        EXPECT_EQ(got.text, c.expectedText) << c.what;
        EXPECT_EQ(got.caret, c.expectedCaret) << c.what;
        EXPECT_EQ(got.removed, c.expectedRemoved) << c.what;
    }
}

struct SendCase {
    const char* what;
    const char* user;
    const char* profile;
    // When false, an empty user name does not block sending.
    bool bUserEditEnabled;
    const char* device;
    bool bCanSend;
};

TEST(CanSendTest, NamesAndDevice) {
    const SendCase cases[] = {
        {"all there", "hans", "TWAIN Scan 01", true, "Vela MF 8200", true},
        {"profile blanks only", "hans", "   ", true, "Vela MF 8200", false},
        {"profile empty", "hans", "", true, "Vela MF 8200", false},
        {"profile tab and blank", "hans", "\t ", true, "Vela MF 8200", false},
        {"user empty, edit enabled", "", "TWAIN Scan 01", true, "Vela MF 8200", false},
        {"user blanks, edit enabled", "  ", "TWAIN Scan 01", true, "Vela MF 8200", false},
        {"user empty, edit disabled (PRISM)", "", "Maximili", false, "Vela MF 8200", true},
        {"profile blank, edit disabled", "", " ", false, "Vela MF 8200", false},
        {"no device", "hans", "TWAIN Scan 01", true, "", false},
        {"no device, edit disabled", "", "Maximili", false, "", false},
        {"one letter each", "h", "p", true, "d", true},
    };
    // Blanks and tabs count as empty for the profile name, whether or not the user name can be
    // edited. The device is required in both modes too.
    for (const SendCase& c : cases)
        EXPECT_EQ(CanSend(c.user, c.profile, c.bUserEditEnabled, c.device), c.bCanSend) << c.what;
}

}  // namespace
}  // namespace nortw
