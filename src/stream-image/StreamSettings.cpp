/*
 * Fills text templates from settings: TokenReplace keeps a dictionary of tokens and swaps them in
 * a text, StreamSettings owns one and runs templates through it, and Helx7100Settings supplies the
 * values. Each Helx7100Settings setter stores its field and rewrites the matching tokens, so
 * fields and dictionary change together. The constructor, from_json and to_json walk two tables of
 * member pointers instead of naming the settings one by one. Values go from a JSON document
 * through the setters into the dictionary, and from there into the template text. A temporary
 * location must be set before a stream file is generated or deleted.
 */
#include "quillet/StreamSettings.h"

#include "quillet/Utils.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace Corvane::Quillet {

using Utilities::Utils;

namespace {

// A file that cannot be opened is left unwritten without a word; a write that fails after the open
// leaves the old file and throws.
void writeTextFile(const std::string& path, const std::string& text) {
    // writeFile uses the path as given, so backslashes are converted before the call.
    if (Utils::writeFile(Utils::toNativePath(path), text) == Utils::FileWrite::writeFailed)
        throw std::runtime_error("Can't write " + path + ".");
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TokenReplace

TokenReplace::TokenReplace() = default;
TokenReplace::~TokenReplace() = default;

// Replaces the whole dictionary, so tokens the settings stored earlier are gone unless `entries`
// holds them too.
void TokenReplace::dict(const Dictionary& entries) { dict_ = entries; }
TokenReplace::Dictionary TokenReplace::dict() const { return dict_; }

// emplace leaves a stored entry as it is, so changing a replacement takes a dictErase first, as
// flagTokens and valueToken do.
void TokenReplace::dictEmplace(std::string token, std::string replacement) {
    dict_.emplace(std::move(token), std::move(replacement));
}

void TokenReplace::dictErase(std::string token) { dict_.erase(token); }

std::string TokenReplace::replaceTokens(std::string text) const {
    // Every token holds a "$" once normalised, and nothing is replaced before a token matches,
    // so a text without one comes back as it is: most lines of a stream source have none.
    if (text.find('$') == std::string::npos) return text;
    // Tokens are applied one after another to the same text, so a replacement that itself holds a
    // token is expanded only if that token comes later in the dictionary.
    for (const auto& [token, replacement] : dict_) substituteSymbol(text, token, replacement);
    return text;
}

void TokenReplace::substituteSymbol(std::string& target, const std::string& token, const std::string& replacement) {
    // Tokens are stored with both dollar signs as a rule; only the others are copied to add them.
    if (!token.empty() && token.front() == '$' && token.back() == '$') {
        Utils::replace(target, token, replacement);
        return;
    }
    // "Rx1A", "$Rx1A" and "Rx1A$" all become "$Rx1A$" here.
    std::string normalised = token;
    // The empty test comes first because front() needs a character. After this line the string
    // holds at least "$", which makes back() valid below.
    if (normalised.empty() || normalised.front() != '$') normalised.insert(normalised.begin(), '$');
    if (normalised.back() != '$') normalised.push_back('$');
    Utils::replace(target, normalised, replacement);
}

// Takes the template text itself, not a path. The text is expanded in full before the file is
// touched.
void TokenReplace::generateStreamFile(const std::string& source) const {
    if (tempLocation_.empty()) throw std::invalid_argument("Template File Is Empty");
    writeTextFile(tempLocation_, replaceTokens(source));
}

void TokenReplace::deleteStreamFile() const {
    if (tempLocation_.empty()) throw std::invalid_argument("TempLocation property has not been set");
    // The result of remove is ignored, so a file that is already gone is not an error.
    std::remove(Utils::toNativePath(tempLocation_).c_str());
}

void TokenReplace::tempLocation(const std::string& path) { tempLocation_ = path; }
std::string TokenReplace::tempLocation() const { return tempLocation_; }

// ---------------------------------------------------------------------------------------------
// StreamSettings

StreamSettings::StreamSettings() : tokenReplace_(std::make_shared<TokenReplace>()) {}
StreamSettings::~StreamSettings() = default;

std::string StreamSettings::replaceTemplateTokens(const std::string& text) const {
    return tokenReplace_->replaceTokens(text);
}

// The template file is only read; the expanded text goes back to the caller.
std::string StreamSettings::replaceTemplateTokensFromFile(std::string path) const {
    const std::optional<std::string> text = Utils::readTextFile(path);
    if (!text) throw std::invalid_argument("Can't open template file!3");
    return replaceTemplateTokens(*text);
}

bool StreamSettings::macroFind(const std::string& name) const { return macroDictionary_.count(name) != 0; }

void StreamSettings::saveSettings(const std::string& path) const { writeTextFile(path, settingsDocument()); }

// Calls to_json to fill the document. The JSON library keeps object keys sorted by name, so the
// saved order is alphabetical, not that of the tables.
std::string StreamSettings::settingsDocument() const {
    nlohmann::json document;
    to_json(document);
    return document.dump(4) + '\n';
}

// Shares the object itself, so tokens a caller adds through the pointer take part in later
// replacements here.
std::shared_ptr<TokenReplace> StreamSettings::tokenReplace() const { return tokenReplace_; }

// ---------------------------------------------------------------------------------------------
// Helx7100Settings

namespace {

using H = Helx7100Settings;

// Document keys in reading order; each key is also the name inside its tokens.
struct FlagField {
    const char* key;
    // Getter and setter share one overloaded name; the types of these two members select the right
    // overload when a table row names it twice.
    bool (H::*get)() const;
    void (H::*set)(bool);
};
struct ValueField {
    const char* key;
    std::uint16_t (H::*get)() const;
    void (H::*set)(std::uint16_t);
    // Used by the constructor alone. Loading takes no default: a key absent from the document
    // throws.
    std::uint16_t defaultValue;
};

const FlagField kFlags[] = {
    {"Tx1IntLo", &H::tx1IntLo, &H::tx1IntLo}, {"Tx1FMDM", &H::tx1FMDM, &H::tx1FMDM},
    {"Tx2IntLo", &H::tx2IntLo, &H::tx2IntLo}, {"Tx2FMDM", &H::tx2FMDM, &H::tx2FMDM},
    {"Rx1IntLo", &H::rx1IntLo, &H::rx1IntLo}, {"Rx1A", &H::rx1A, &H::rx1A},
    {"Rx2IntLo", &H::rx2IntLo, &H::rx2IntLo}, {"Rx2A", &H::rx2A, &H::rx2A},
};
// A row here gives a setting its default, its loading and its saving. In a template the defaults
// appear in hexadecimal: 15 becomes "F" and 184 becomes "B8".
const ValueField kValues[] = {
    {"Pll1LockWait", &H::pll1LockWait, &H::pll1LockWait, 0x82EE},
    {"Pll2LockWait", &H::pll2LockWait, &H::pll2LockWait, 0x82EE},
    {"PllPhaseSyncWait", &H::pllPhaseSyncWait, &H::pllPhaseSyncWait, 0x80C8},
    {"LdoPowerUpWait", &H::ldoPowerUpWait, &H::ldoPowerUpWait, 0x80C8},
    {"Delay_80ns", &H::delay_80ns, &H::delay_80ns, 15},
    {"Delay_1us", &H::delay_1us, &H::delay_1us, 184},
};

// Any number or boolean: integers keep their low 16 bits, fractions are cut toward zero first.
std::uint16_t readValue(const nlohmann::json& value, const char* key) {
    if (value.is_number_float()) {
        // 15.9 becomes 15 and -1.5 becomes -1, which ends as 65535.
        const double whole = std::trunc(value.get<double>());
        // Converting a double outside the target's range is undefined, so the range is tested
        // first. The negated form also rejects NaN, for which both comparisons are false.
        if (!(whole >= std::numeric_limits<std::int32_t>::min() && whole <= std::numeric_limits<std::int32_t>::max()))
            throw nlohmann::json::out_of_range::create(
                406, std::string("number overflow reading ") + key + ": " + value.dump(), &value);
        // The step through int32_t makes the narrowing well defined for negative and large values,
        // which a direct cast from double would not be: 70000.0 gives 4464.
        return static_cast<std::uint16_t>(static_cast<std::int32_t>(whole));
    }
    // Integers wrap the same way, and true reads as 1. Other types, such as a string, make get()
    // throw.
    return value.get<std::uint16_t>();
}

}  // namespace

// Defaults go through the setters so the dictionary is filled as well; a template can be expanded
// before any settings are loaded.
Helx7100Settings::Helx7100Settings() {
    for (const FlagField& flag : kFlags) (this->*flag.set)(false);
    for (const ValueField& field : kValues) (this->*field.set)(field.defaultValue);
}

Helx7100Settings::~Helx7100Settings() = default;

// An empty path leaves the document null, which from_json refuses with a type_error. Malformed
// JSON throws from the parser before any setting changes.
void Helx7100Settings::loadSettings(const std::string& path) {
    nlohmann::json document;
    if (!path.empty()) {
        std::ifstream in(Utils::toNativePath(path));
        if (!in) throw std::invalid_argument("Can't open template file!");
        in >> document;
    }
    from_json(document);
}

void Helx7100Settings::from_json(const nlohmann::json& document) {
    // The lookup of a missing key in a const object is unchecked in the JSON library, so the
    // type is tested here and every key is read with at().
    if (!document.is_object())
        throw nlohmann::json::type_error::create(
            305, std::string("cannot use operator[] with a string argument with ") + document.type_name(), &document);
    // Flags must be real JSON booleans, so 1 throws. Settings are applied one by one, and those
    // before a failing key keep their new values.
    for (const FlagField& flag : kFlags) (this->*flag.set)(document.at(flag.key).get<bool>());
    for (const ValueField& field : kValues) (this->*field.set)(readValue(document.at(field.key), field.key));
}

void Helx7100Settings::to_json(nlohmann::json& document) const {
    for (const FlagField& flag : kFlags) document[flag.key] = (this->*flag.get)();
    for (const ValueField& field : kValues) document[field.key] = (this->*field.get)();
}

// Gives each flag two opposite tokens. With Rx1A true, "$IfRx1A$" becomes empty and "$IfNoRx1A$"
// becomes "#"; with false it is the other way round, so of two lines starting with these tokens
// exactly one gets the "#".
void Helx7100Settings::flagTokens(const char* name, bool value) {
    const std::string wanted = std::string("$If") + name + "$";
    const std::string unwanted = std::string("$IfNo") + name + "$";
    // Both old entries have to go first, or the emplace calls below would leave the previous state
    // in place.
    tokenReplace()->dictErase(wanted);
    tokenReplace()->dictErase(unwanted);
    tokenReplace()->dictEmplace(wanted, value ? "" : "#");
    tokenReplace()->dictEmplace(unwanted, value ? "#" : "");
}

void Helx7100Settings::valueToken(const char* name, std::uint16_t value) {
    const std::string token = std::string("$") + name + "$";
    tokenReplace()->dictErase(token);
    // Width 0 means no padding and no "0x" is added: 0x82EE is written as "82EE", so a template
    // supplies any prefix itself.
    tokenReplace()->dictEmplace(token, Utils::toStringHex(value, 0, true));
}

// The field serves the getter and to_json, the tokens serve the templates. A setter that skipped
// flagTokens would leave templates with the old state. The name passed on has to match the key in
// kFlags.
void Helx7100Settings::tx1IntLo(bool value) {
    tx1IntLo_ = value;
    flagTokens("Tx1IntLo", value);
}
bool Helx7100Settings::tx1IntLo() const { return tx1IntLo_; }
void Helx7100Settings::tx1FMDM(bool value) {
    tx1FMDM_ = value;
    flagTokens("Tx1FMDM", value);
}
bool Helx7100Settings::tx1FMDM() const { return tx1FMDM_; }
void Helx7100Settings::tx2IntLo(bool value) {
    tx2IntLo_ = value;
    flagTokens("Tx2IntLo", value);
}
bool Helx7100Settings::tx2IntLo() const { return tx2IntLo_; }
void Helx7100Settings::tx2FMDM(bool value) {
    tx2FMDM_ = value;
    flagTokens("Tx2FMDM", value);
}
bool Helx7100Settings::tx2FMDM() const { return tx2FMDM_; }
void Helx7100Settings::rx1IntLo(bool value) {
    rx1IntLo_ = value;
    flagTokens("Rx1IntLo", value);
}
bool Helx7100Settings::rx1IntLo() const { return rx1IntLo_; }
void Helx7100Settings::rx1A(bool value) {
    rx1A_ = value;
    flagTokens("Rx1A", value);
}
bool Helx7100Settings::rx1A() const { return rx1A_; }
void Helx7100Settings::rx2IntLo(bool value) {
    rx2IntLo_ = value;
    flagTokens("Rx2IntLo", value);
}
bool Helx7100Settings::rx2IntLo() const { return rx2IntLo_; }
void Helx7100Settings::rx2A(bool value) {
    rx2A_ = value;
    flagTokens("Rx2A", value);
}
bool Helx7100Settings::rx2A() const { return rx2A_; }

// Same pairing as for the flags, with one token per value. The name is spelled as in kValues, case
// included, since tokens are matched exactly.
void Helx7100Settings::pll1LockWait(std::uint16_t value) {
    pll1LockWait_ = value;
    valueToken("Pll1LockWait", value);
}
std::uint16_t Helx7100Settings::pll1LockWait() const { return pll1LockWait_; }
void Helx7100Settings::pll2LockWait(std::uint16_t value) {
    pll2LockWait_ = value;
    valueToken("Pll2LockWait", value);
}
std::uint16_t Helx7100Settings::pll2LockWait() const { return pll2LockWait_; }
void Helx7100Settings::pllPhaseSyncWait(std::uint16_t value) {
    pllPhaseSyncWait_ = value;
    valueToken("PllPhaseSyncWait", value);
}
std::uint16_t Helx7100Settings::pllPhaseSyncWait() const { return pllPhaseSyncWait_; }
void Helx7100Settings::ldoPowerUpWait(std::uint16_t value) {
    ldoPowerUpWait_ = value;
    valueToken("LdoPowerUpWait", value);
}
std::uint16_t Helx7100Settings::ldoPowerUpWait() const { return ldoPowerUpWait_; }
void Helx7100Settings::delay_80ns(std::uint16_t value) {
    delay_80ns_ = value;
    valueToken("Delay_80ns", value);
}
std::uint16_t Helx7100Settings::delay_80ns() const { return delay_80ns_; }
void Helx7100Settings::delay_1us(std::uint16_t value) {
    delay_1us_ = value;
    valueToken("Delay_1us", value);
}
std::uint16_t Helx7100Settings::delay_1us() const { return delay_1us_; }

}  // namespace Corvane::Quillet
