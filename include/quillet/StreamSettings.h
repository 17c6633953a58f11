// Stream settings: the template-token dictionary and the chip's settings behind it.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace Corvane::Quillet {

/// Token to replacement text, applied to stream sources before assembly. Held through a shared
/// pointer, which settings objects assigned from one another share.
class TokenReplace {
public:
    /// Token, as given (normally a name between two "$"), to its replacement.
    using Dictionary = std::unordered_map<std::string, std::string>;

    /// An empty dictionary and no temporary file path.
    TokenReplace();
    virtual ~TokenReplace();

    /// Replaces the whole dictionary by a copy.
    void dict(const Dictionary& entries);
    /// A copy of the dictionary.
    Dictionary dict() const;
    /// Adds an entry; an existing entry keeps its replacement.
    void dictEmplace(std::string token, std::string replacement);
    /// Removes the entry of exactly this token, if any.
    void dictErase(std::string token);

    /// The text with every token replaced; a replacement is not searched again for its own token,
    /// and a token stored without its "$" signs matches with them.
    std::string replaceTokens(std::string text) const;

    /// Writes the source with its tokens replaced to tempLocation(); std::invalid_argument when no
    /// location is set, nothing written when it cannot be opened, and a std::runtime_error naming the
    /// path, with the old file kept, when the write fails.
    void generateStreamFile(const std::string& source) const;
    /// Removes the file at tempLocation(); std::invalid_argument when no location is set.
    void deleteStreamFile() const;

    /// The path generateStreamFile writes to; empty until set.
    void tempLocation(const std::string& path);
    std::string tempLocation() const;

private:
    /// Replaces the token, with a "$" added at either end where it has none, in the target.
    static void substituteSymbol(std::string& target, const std::string& token, const std::string& replacement);

    std::string tempLocation_;
    Dictionary dict_;
};

/// Settings shared with the profile generator library: the data members and the order of the
/// virtual operations are part of the interface between the two libraries.
class StreamSettings {
public:
    /// A new, empty token dictionary and no macros.
    StreamSettings();
    virtual ~StreamSettings();

    /// Shares the source's token dictionary.
    StreamSettings(const StreamSettings&) = default;
    /// Shares the source's token dictionary and copies its macros; derived members stay as they are.
    StreamSettings& operator=(const StreamSettings&) = default;

    /// Reads the stream settings document at the path (std::invalid_argument when it cannot be
    /// opened, the JSON library's errors for a malformed one).
    virtual void loadSettings(const std::string& path) = 0;
    /// Applies a stream settings document.
    virtual void from_json(const nlohmann::json& document) = 0;
    /// Adds this object's settings to the document (a null value becomes an object).
    virtual void to_json(nlohmann::json& document) const = 0;

    /// One line of a stream source with the shared dictionary applied.
    std::string replaceTemplateTokens(const std::string& text) const;
    /// The whole file with the dictionary applied; std::invalid_argument when it cannot be opened.
    std::string replaceTemplateTokensFromFile(std::string path) const;
    /// Whether the name is a macro; no operation adds macros, so always false here.
    bool macroFind(const std::string& name) const;
    /// A path that cannot be opened is left unwritten; a failed write keeps the old file and throws a
    /// std::runtime_error naming the path.
    void saveSettings(const std::string& path) const;
    /// The text that saveSettings writes: to_json on a sorted value, indented by four, a line end.
    std::string settingsDocument() const;
    /// The shared dictionary itself, not a copy.
    std::shared_ptr<TokenReplace> tokenReplace() const;

private:
    std::shared_ptr<TokenReplace> tokenReplace_;
    std::unordered_map<std::string, std::string> macroDictionary_;
};

/// The Helx7100's eight flags and six 16-bit values, each mirrored in the token dictionary.
class Helx7100Settings : public StreamSettings {
public:
    /// Every flag false, the waits 750 us (0x82EE) and 200 us (0x80C8), the delays 15 and 184
    /// stream clock periods; the dictionary holds every token.
    Helx7100Settings();
    ~Helx7100Settings() override;

    void loadSettings(const std::string& path) override;
    /// Needs all fourteen keys: a missing one, a flag that is not a boolean or a value that is
    /// neither a number nor a boolean fails with the JSON library's error after the keys read
    /// before it were applied. Values keep their low 16 bits.
    void from_json(const nlohmann::json& document) override;
    /// Writes the fourteen keys ("Delay_1us" to "Tx2IntLo"), flags as booleans, values in decimal.
    void to_json(nlohmann::json& document) const override;

    /// Flags: the channel uses the internal LO (IntLo), sends direct FM/FSK (FMDM), takes its A
    /// input (A). Each sets "$If<Name>$" to "" and "$IfNo<Name>$" to "#" when true, and the reverse.
    void tx1IntLo(bool value);
    bool tx1IntLo() const;
    void tx1FMDM(bool value);
    bool tx1FMDM() const;
    void tx2IntLo(bool value);
    bool tx2IntLo() const;
    void tx2FMDM(bool value);
    bool tx2FMDM() const;
    void rx1IntLo(bool value);
    bool rx1IntLo() const;
    void rx1A(bool value);
    bool rx1A() const;
    void rx2IntLo(bool value);
    bool rx2IntLo() const;
    void rx2A(bool value);
    bool rx2A() const;

    /// Stream delays: a wait counts microseconds in its low 15 bits when bit 15 is set, else stream
    /// clock periods; delay_80ns and delay_1us count stream clock periods. Each sets "$<Name>$" to
    /// the value in upper-case hexadecimal.
    void pll1LockWait(std::uint16_t value);
    std::uint16_t pll1LockWait() const;
    void pll2LockWait(std::uint16_t value);
    std::uint16_t pll2LockWait() const;
    void pllPhaseSyncWait(std::uint16_t value);
    std::uint16_t pllPhaseSyncWait() const;
    void ldoPowerUpWait(std::uint16_t value);
    std::uint16_t ldoPowerUpWait() const;
    void delay_80ns(std::uint16_t value);
    std::uint16_t delay_80ns() const;
    void delay_1us(std::uint16_t value);
    std::uint16_t delay_1us() const;

private:
    /// Sets "$If<name>$" and "$IfNo<name>$": the wanted side becomes empty, the other "#".
    void flagTokens(const char* name, bool value);
    /// Sets "$<name>$" to the value in upper-case hexadecimal.
    void valueToken(const char* name, std::uint16_t value);

    bool tx1IntLo_ = false;
    bool tx1FMDM_ = false;
    bool tx2IntLo_ = false;
    bool tx2FMDM_ = false;
    bool rx1IntLo_ = false;
    bool rx1A_ = false;
    bool rx2IntLo_ = false;
    bool rx2A_ = false;
    std::uint16_t pll1LockWait_ = 0;
    std::uint16_t pll2LockWait_ = 0;
    std::uint16_t pllPhaseSyncWait_ = 0;
    std::uint16_t ldoPowerUpWait_ = 0;
    std::uint16_t delay_80ns_ = 0;
    std::uint16_t delay_1us_ = 0;
};

}  // namespace Corvane::Quillet
