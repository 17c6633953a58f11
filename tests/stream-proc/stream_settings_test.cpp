/*
 * Checks how stream settings turn into text: TokenReplace substitutes dollar-sign tokens from a
 * dictionary, and Helx7100Settings fills that dictionary through its setters and exchanges its
 * values with JSON documents. Each flag or value therefore exists twice, as a member and as
 * dictionary text, and many tests compare both after a setter or a load. The tables kFlags and
 * kValues let one loop body cover the settings. Errors are compared by their exact text.
 */
#include "ErrorText.h"
#include "TestFiles.h"

#include <quillet/StreamSettings.h>
#include <quillet/Utils.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using Corvane::Quillet::Helx7100Settings;
using Corvane::Quillet::StreamSettings;
using Corvane::Quillet::TokenReplace;
using nlohmann::json;
using TestSupport::errorText;
using TestSupport::TempFolder;

namespace {

// Compared byte for byte with a saved file, so indentation, alphabetical key order and the final
// newline matter. Numbers are decimal here but hexadecimal in the tokens: 184 is B8 and 33518 is
// 82EE.
const char* const kDefaultDocument = R"({
    "Delay_1us": 184,
    "Delay_80ns": 15,
    "LdoPowerUpWait": 32968,
    "Pll1LockWait": 33518,
    "Pll2LockWait": 33518,
    "PllPhaseSyncWait": 32968,
    "Rx1A": false,
    "Rx1IntLo": false,
    "Rx2A": false,
    "Rx2IntLo": false,
    "Tx1FMDM": false,
    "Tx1IntLo": false,
    "Tx2FMDM": false,
    "Tx2IntLo": false
}
)";

// Setter and getter share one name; the types of these member pointers pick the right overload.
struct Flag {
    const char* name;
    void (Helx7100Settings::*set)(bool);
    bool (Helx7100Settings::*get)() const;
};
// A flag added to the settings needs a row here, and the dictionary size, the default document and
// the key count in the tests below change with it.
const Flag kFlags[] = {
    {"Tx1IntLo", &Helx7100Settings::tx1IntLo, &Helx7100Settings::tx1IntLo},
    {"Tx1FMDM", &Helx7100Settings::tx1FMDM, &Helx7100Settings::tx1FMDM},
    {"Tx2IntLo", &Helx7100Settings::tx2IntLo, &Helx7100Settings::tx2IntLo},
    {"Tx2FMDM", &Helx7100Settings::tx2FMDM, &Helx7100Settings::tx2FMDM},
    {"Rx1IntLo", &Helx7100Settings::rx1IntLo, &Helx7100Settings::rx1IntLo},
    {"Rx1A", &Helx7100Settings::rx1A, &Helx7100Settings::rx1A},
    {"Rx2IntLo", &Helx7100Settings::rx2IntLo, &Helx7100Settings::rx2IntLo},
    {"Rx2A", &Helx7100Settings::rx2A, &Helx7100Settings::rx2A},
};

struct Value {
    const char* name;
    void (Helx7100Settings::*set)(std::uint16_t);
    std::uint16_t (Helx7100Settings::*get)() const;
    // Token text of the default value: upper-case hexadecimal without prefix or leading zeros.
    const char* defaultText;
};
const Value kValues[] = {
    {"Pll1LockWait", &Helx7100Settings::pll1LockWait, &Helx7100Settings::pll1LockWait, "82EE"},
    {"Pll2LockWait", &Helx7100Settings::pll2LockWait, &Helx7100Settings::pll2LockWait, "82EE"},
    {"PllPhaseSyncWait", &Helx7100Settings::pllPhaseSyncWait, &Helx7100Settings::pllPhaseSyncWait, "80C8"},
    {"LdoPowerUpWait", &Helx7100Settings::ldoPowerUpWait, &Helx7100Settings::ldoPowerUpWait, "80C8"},
    {"Delay_80ns", &Helx7100Settings::delay_80ns, &Helx7100Settings::delay_80ns, "F"},
    {"Delay_1us", &Helx7100Settings::delay_1us, &Helx7100Settings::delay_1us, "B8"},
};

std::string token(const std::string& name) { return "$" + name + "$"; }

// The document starts as null and to_json turns it into an object with the full set of keys, which
// tests then alter one key at a time.
json defaultJson() {
    json document;
    Helx7100Settings().to_json(document);
    return document;
}

}  // namespace

TEST(TokenReplace, EntriesAndReplacement) {
    TokenReplace tokens;
    EXPECT_EQ(tokens.replaceTokens("LD R1 $X$"), "LD R1 $X$");  // empty dictionary

    tokens.dictEmplace("$X$", "10");
    tokens.dictEmplace("$X$", "20");  // present: keeps the old replacement
    // Erasing a token that is not in the dictionary has no effect.
    tokens.dictErase("$Missing$");
    EXPECT_EQ(tokens.dict(), (TokenReplace::Dictionary{{"$X$", "10"}}));
    EXPECT_EQ(tokens.replaceTokens("LD R1 $X$ $X$"), "LD R1 10 10");
    EXPECT_EQ(tokens.replaceTokens("no tokens here"), "no tokens here");

    // Tokens given without dollar signs still match the written form; a replacement holding its
    // own token is inserted once.
    tokens.dict({{"Y", "a"}, {"$Z", "[$Z$]"}, {"W$", "w"}});
    // Missing dollar signs are added on either side before the search, so Y matches $Y$ but not
    // the bare Y at the end.
    EXPECT_EQ(tokens.replaceTokens("$Y$ $Z$ $W$ Y"), "a [$Z$] w Y");
    tokens.dict({{"", "dollar"}});
    EXPECT_EQ(tokens.replaceTokens("a$b"), "adollarb");
    EXPECT_EQ(tokens.replaceTokens("ab"), "ab");
}

TEST(TokenReplace, EntriesApplyOneAfterAnotherInTheDictionarysOrder) {
    // Each case has a result that depends on which entry comes first, so that replacing all
    // tokens in one scan of the text would differ for one of the two orders.
    struct Case {
        TokenReplace::Dictionary entries;
        const char* text;
    };
    // For the second text, $a$ first gives 1b$, as the shared dollar sign is used up, while $b$
    // first gives $a2. For the third, $IfX$ must go first to form $Delay$ and then B8; otherwise
    // $Delay$ is left in the result.
    const Case cases[] = {
        {{{"$A$", "$B$"}, {"$B$", "b"}}, "x $A$ y"},           // a replacement holding another token
        {{{"$a$", "1"}, {"$b$", "2"}}, "$a$b$"},               // two tokens sharing a dollar sign
        {{{"$IfX$", ""}, {"$Delay$", "B8"}}, "$Del$IfX$ay$"},  // a token formed once another is gone
        {{{"$A$", "$"}, {"$B$", "b"}}, "$A$B$"},               // a replacement that is a dollar sign
        {{{"A", "$"}, {"$B", "b"}}, "$A$B$"},                  // the same, tokens without dollar signs
    };
    for (const Case& c : cases) {
        TokenReplace tokens;
        tokens.dict(c.entries);
        std::string expected = c.text;
        // The order is taken from the dictionary inside the object, not from c.entries, so the
        // test holds whichever order the container uses.
        for (const auto& [token, replacement] : tokens.dict()) {
            // front and back need a token of at least one character, so a case with an empty token
            // cannot be added to this table.
            const std::string dollars = (token.front() == '$' ? "" : "$") + token + (token.back() == '$' ? "" : "$");
            Corvane::Utilities::Utils::replace(expected, dollars, replacement);
        }
        EXPECT_EQ(tokens.replaceTokens(c.text), expected) << c.text;
    }
}

TEST(TokenReplace, StreamFile) {
    TempFolder folder;
    TokenReplace tokens;
    // Without a location, generating and deleting both throw, each with its own message, so
    // tempLocation has to be set first.
    EXPECT_EQ(errorText([&] { tokens.generateStreamFile("x"); }), "Template File Is Empty");
    EXPECT_EQ(errorText([&] { tokens.deleteStreamFile(); }), "TempLocation property has not been set");

    tokens.tempLocation(folder.file("stream.txt"));
    tokens.dictEmplace("$V$", "7");
    tokens.generateStreamFile("WAIT $V$\n");
    EXPECT_EQ(TestSupport::readFile(tokens.tempLocation()), "WAIT 7\n");
    tokens.deleteStreamFile();
    EXPECT_FALSE(std::filesystem::exists(tokens.tempLocation()));

    tokens.tempLocation(folder.file("missing/stream.txt"));
    // A file that cannot be opened is passed over silently, unlike a location that was never set;
    // the caller gets no sign that nothing was written.
    EXPECT_NO_THROW(tokens.generateStreamFile("x"));
}

TEST(Helx7100Settings, DefaultsAndEveryToken) {
    Helx7100Settings settings;
    const TokenReplace::Dictionary dict = settings.tokenReplace()->dict();
    // Eight flags with two tokens each and six values with one: 8 * 2 + 6 = 22.
    EXPECT_EQ(dict.size(), 22u);
    for (const Flag& flag : kFlags) {
        EXPECT_FALSE((settings.*flag.get)()) << flag.name;
        // A flag that is off puts a comment sign in place of its If token and removes its IfNo
        // token, so exactly one of two alternative lines stays active.
        EXPECT_EQ(dict.at(token(std::string("If") + flag.name)), "#") << flag.name;
        EXPECT_EQ(dict.at(token(std::string("IfNo") + flag.name)), "") << flag.name;
    }
    for (const Value& value : kValues) EXPECT_EQ(dict.at(token(value.name)), value.defaultText) << value.name;
    EXPECT_EQ(settings.pll1LockWait(), 0x82EE);
    EXPECT_EQ(settings.delay_80ns(), 15);
    EXPECT_EQ(settings.delay_1us(), 184);
}

TEST(Helx7100Settings, FlagTokensTurnLinesIntoComments) {
    for (const Flag& flag : kFlags) {
        Helx7100Settings settings;
        // The blanks after the token belong to the line and must survive the replacement.
        const std::string wanted = token(std::string("If") + flag.name) + "   WR R 01";
        const std::string unwanted = token(std::string("IfNo") + flag.name) + "   WR R 00";
        (settings.*flag.set)(true);
        EXPECT_TRUE((settings.*flag.get)());
        EXPECT_EQ(settings.replaceTemplateTokens(wanted), "   WR R 01") << flag.name;
        EXPECT_EQ(settings.replaceTemplateTokens(unwanted), "#   WR R 00") << flag.name;
        (settings.*flag.set)(false);
        // Switching back has to overwrite the entries made by the first call. dictEmplace alone
        // would not do, as it keeps a replacement that is already present.
        EXPECT_EQ(settings.replaceTemplateTokens(wanted), "#   WR R 01") << flag.name;
        EXPECT_EQ(settings.replaceTemplateTokens(unwanted), "   WR R 00") << flag.name;
    }
}

TEST(Helx7100Settings, ValueTokensAreHexadecimal) {
    const struct {
        std::uint16_t value;
        // Zero still gives one digit, and 0x0A0B loses its leading zero.
        const char* text;
    } cases[] = {{0, "0"}, {184, "B8"}, {0x82EE, "82EE"}, {0xFFFF, "FFFF"}, {0x0A0B, "A0B"}};
    for (const Value& field : kValues)
        for (const auto& c : cases) {
            Helx7100Settings settings;
            (settings.*field.set)(c.value);
            EXPECT_EQ((settings.*field.get)(), c.value);
            EXPECT_EQ(settings.replaceTemplateTokens("WAIT " + token(field.name)), std::string("WAIT ") + c.text)
                << field.name;
        }
}

TEST(Helx7100Settings, AssignmentSharesTheDictionaryOnly) {
    Helx7100Settings filled;
    filled.pll1LockWait(0x1234);
    filled.rx1A(true);
    // Held through the base type, so the assignment below is made between StreamSettings and
    // leaves the members of Helx7100Settings alone.
    std::shared_ptr<StreamSettings> fresh = std::make_shared<Helx7100Settings>();
    *fresh = filled;

    // Compares pointers: both objects now use the same dictionary, not equal copies.
    EXPECT_EQ(fresh->tokenReplace(), filled.tokenReplace());
    EXPECT_EQ(fresh->replaceTemplateTokens("$Pll1LockWait$ $IfRx1A$x"), "1234 x");
    // to_json writes the members, not the dictionary. After such an assignment the replaced tokens
    // and the saved document can therefore differ: the token gives 1234 while the document still
    // has 33518.
    json written;
    fresh->to_json(written);
    EXPECT_EQ(written, defaultJson());  // its own members keep their defaults

    filled.delay_1us(0x21);  // a later setter reaches every sharer
    EXPECT_EQ(fresh->replaceTemplateTokens("$Delay_1us$"), "21");

    const auto shared = fresh->tokenReplace();
    *fresh = *fresh;
    // Assigning an object to itself must keep the dictionary it already holds.
    EXPECT_EQ(fresh->tokenReplace(), shared);
}

TEST(Helx7100Settings, MacrosAreNeverDefined) {
    Helx7100Settings settings;
    // Not even names of existing flags or tokens count as macros, which fits the processor tests,
    // where %ifdef blocks are skipped and their %else part is used.
    for (const char* name : {"", "X", "Tx1IntLo", "$IfTx1IntLo$"}) EXPECT_FALSE(settings.macroFind(name)) << name;
}

TEST(StreamSettingsDocument, NewSettingsSaveTheDefaultDocument) {
    TempFolder folder;
    const std::string path = folder.file("templateSettings.json");
    Helx7100Settings().saveSettings(path);
    EXPECT_EQ(TestSupport::readFile(path), kDefaultDocument);

    // A path that cannot be opened is left unwritten.
    EXPECT_NO_THROW(Helx7100Settings().saveSettings(folder.file("missing/templateSettings.json")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("missing")));
}

TEST(StreamSettingsDocument, WriteKeepsOtherKeysAndReadsBack) {
    Helx7100Settings source;
    source.tx2FMDM(true);
    source.rx2IntLo(true);
    source.ldoPowerUpWait(0x8001);
    json document = {{"Other", 1}};
    source.to_json(document);
    // The 14 setting keys are added beside the existing one; to_json does not clear the object it
    // is given.
    EXPECT_EQ(document.size(), 15u);

    TempFolder folder;
    const std::string path = folder.file("settings.json");
    source.saveSettings(path);
    Helx7100Settings loaded;
    loaded.loadSettings(path);
    EXPECT_TRUE(loaded.tx2FMDM());
    EXPECT_TRUE(loaded.rx2IntLo());
    EXPECT_FALSE(loaded.tx1FMDM());
    EXPECT_EQ(loaded.ldoPowerUpWait(), 0x8001);
    // Loading refreshes the tokens as well as the members. The flag token disappears and leaves
    // the blank that followed it.
    EXPECT_EQ(loaded.replaceTemplateTokens("$IfTx2FMDM$ $LdoPowerUpWait$"), " 8001");

    loaded.from_json(document);  // unknown keys are ignored
    EXPECT_EQ(loaded.ldoPowerUpWait(), 0x8001);
}

TEST(StreamSettingsDocument, ValueReadings) {
    // Integers keep their low 16 bits: 70000 becomes 4464 and -1 becomes 0xFFFF. Fractions are
    // first cut toward zero, so -2.5 becomes -2 and then 0xFFFE. The last two cases still fit a
    // 32-bit int after the cut, 2147483647 and -2147483648, whose low halves are 0xFFFF and 0.
    const struct {
        json value;
        std::uint16_t expected;
    } cases[] = {
        {json(-1), 0xFFFF},
        {json(70000), 70000 & 0xFFFF},
        {json(3.9), 3},
        {json(-2.5), 0xFFFE},
        {json(true), 1},
        {json(false), 0},
        {json(65535u), 0xFFFF},
        {json(18446744073709551615u), 0xFFFF},
        {json(2147483647.5), 0xFFFF},
        {json(-2147483648.5), 0x0000},
    };
    for (const auto& c : cases) {
        json document = defaultJson();
        document["Delay_80ns"] = c.value;
        Helx7100Settings settings;
        settings.from_json(document);
        EXPECT_EQ(settings.delay_80ns(), c.expected) << c.value.dump();
    }
}

TEST(StreamSettingsDocument, ReadingFailures) {
    // Starts from a complete document, so the changed key is the one that can fail.
    const auto withKey = [](const char* key, json value) {
        json document = defaultJson();
        document[key] = std::move(value);
        return document;
    };
    json missing = defaultJson();
    missing.erase("Delay_1us");
    // Flags accept booleans only, while values also take them as numbers. A missing key is an
    // error and does not fall back to a default. The overflow cases are floating-point numbers
    // whose whole part leaves the 32-bit int range: 2147483648.5 is cut to one above the maximum,
    // and -2147483649.0 is one below the minimum.
    const struct {
        json document;
        const char* text;
    } cases[] = {
        {json::array(), "[json.exception.type_error.305] cannot use operator[] with a string argument with array"},
        {json(), "[json.exception.type_error.305] cannot use operator[] with a string argument with null"},
        {withKey("Rx1A", 1), "[json.exception.type_error.302] type must be boolean, but is number"},
        {withKey("Pll2LockWait", "1"), "[json.exception.type_error.302] type must be number, but is string"},
        {missing, "[json.exception.out_of_range.403] key 'Delay_1us' not found"},
        {withKey("Delay_80ns", 1e10),
         "[json.exception.out_of_range.406] number overflow reading Delay_80ns: 10000000000.0"},
        {withKey("Delay_80ns", 2147483648.5),
         "[json.exception.out_of_range.406] number overflow reading Delay_80ns: 2147483648.5"},
        {withKey("Delay_80ns", -2147483649.0),
         "[json.exception.out_of_range.406] number overflow reading Delay_80ns: -2147483649.0"},
    };
    for (const auto& c : cases) {
        Helx7100Settings settings;
        EXPECT_EQ(errorText([&] { settings.from_json(c.document); }), c.text);
    }

    // Keys before the failing one in the reading order are applied, the rest are not.
    json partly = withKey("Rx1A", 1);
    partly["Tx1IntLo"] = true;
    partly["Rx2A"] = true;
    // A fresh object, so that what was applied before the failure can be told from the defaults.
    // There is no rollback: a caller that catches the error is left with partly changed settings.
    Helx7100Settings settings;
    EXPECT_THROW(settings.from_json(partly), json::type_error);
    EXPECT_TRUE(settings.tx1IntLo());
    EXPECT_FALSE(settings.rx2A());
    // The token changed together with the member, so both stay in step even when reading stops
    // halfway.
    EXPECT_EQ(settings.replaceTemplateTokens("$IfTx1IntLo$"), "");
}

TEST(StreamSettingsDocument, LoadingFailures) {
    TempFolder folder;
    Helx7100Settings settings;
    EXPECT_EQ(errorText([&] { settings.loadSettings(folder.file("none.json")); }), "Can't open template file!");
    EXPECT_THROW(settings.loadSettings(""), json::type_error);

    const std::string broken = folder.file("broken.json");
    TestSupport::writeFile(broken, "{ \"Tx1IntLo\": tru }");
    EXPECT_THROW(settings.loadSettings(broken), json::parse_error);
    const std::string commented = folder.file("commented.json");
    TestSupport::writeFile(commented, "// settings\n{}");
    // Comments are not part of JSON and the parser refuses them by default, even ahead of a valid
    // object.
    EXPECT_THROW(settings.loadSettings(commented), json::parse_error);
}

TEST(StreamSettings, ReplaceTokensFromFile) {
    TempFolder folder;
    Helx7100Settings settings;
    // The final 3 belongs to the message and tells this failure from the one in loadSettings.
    EXPECT_EQ(errorText([&] { settings.replaceTemplateTokensFromFile(folder.file("none.txt")); }),
              "Can't open template file!3");
    const std::string path = folder.file("source.txt");
    TestSupport::writeFile(path, "$IfRx1A$ WR A 01\nWAIT $Delay_1us$\n");
    // The changed text is returned with its line breaks kept. Rx1A is off by default, so the first
    // line becomes a comment.
    EXPECT_EQ(settings.replaceTemplateTokensFromFile(path), "# WR A 01\nWAIT B8\n");
}
