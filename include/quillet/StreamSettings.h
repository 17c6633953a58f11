// Stream settings: the template-token dictionary and the chip's settings behind it.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace Corvane::Quillet {

// Token to replacement text, applied to stream sources before assembly.
class TokenReplace {
public:
    using Dictionary = std::unordered_map<std::string, std::string>;

    TokenReplace();
    virtual ~TokenReplace();

    void dict(const Dictionary& entries);
    Dictionary dict() const;
    // Keeps an existing entry's replacement.
    void dictEmplace(std::string token, std::string replacement);
    void dictErase(std::string token);

    std::string replaceTokens(std::string text) const;

    // Writes the source with its tokens replaced to tempLocation().
    void generateStreamFile(const std::string& source) const;
    void deleteStreamFile() const;

    void tempLocation(const std::string& path);
    std::string tempLocation() const;

private:
    // Replaces the token, with a "$" added at either end where it has none, in the target.
    static void substituteSymbol(std::string& target, const std::string& token, const std::string& replacement);

    std::string tempLocation_;
    Dictionary dict_;
};

// Settings shared with the profile generator library: the data members and the order of the
// virtual operations are part of the interface between the two libraries.
class StreamSettings {
public:
    StreamSettings();
    virtual ~StreamSettings();

    StreamSettings(const StreamSettings&) = default;
    // Shares the source's token dictionary and copies its macros; derived members stay as they are.
    StreamSettings& operator=(const StreamSettings&) = default;

    virtual void loadSettings(const std::string& path) = 0;
    virtual void from_json(const nlohmann::json& document) = 0;
    virtual void to_json(nlohmann::json& document) const = 0;

    std::string replaceTemplateTokens(const std::string& text) const;
    std::string replaceTemplateTokensFromFile(std::string path) const;
    bool macroFind(const std::string& name) const;
    // A path that cannot be opened is left unwritten.
    void saveSettings(const std::string& path) const;
    std::shared_ptr<TokenReplace> tokenReplace() const;

private:
    std::shared_ptr<TokenReplace> tokenReplace_;
    std::unordered_map<std::string, std::string> macroDictionary_;
};

// The Helx7100's eight flags and six 16-bit values, each mirrored in the token dictionary.
class Helx7100Settings : public StreamSettings {
public:
    Helx7100Settings();
    ~Helx7100Settings() override;

    void loadSettings(const std::string& path) override;
    void from_json(const nlohmann::json& document) override;
    void to_json(nlohmann::json& document) const override;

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
    // Sets "$If<name>$" and "$IfNo<name>$": the wanted side becomes empty, the other "#".
    void flagTokens(const char* name, bool value);
    // Sets "$<name>$" to the value in upper-case hexadecimal.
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
