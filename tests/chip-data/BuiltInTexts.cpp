/*
 * Turns the embedded byte arrays into strings, lines and parsed tables for the tests of the
 * register map and the stream sources. Raw bytes pass through text(); crlfLines() cuts the result
 * at its line ends, and instructionLines() goes on to strip comments and split words. The register
 * tables and the source list are function-local statics, built at first use and then shared by
 * reference.
 */
#include "BuiltInTexts.h"

#include <quillet/Resources.h>

#include <sstream>

namespace ChipData {

using Corvane::Quillet::Helx7100Settings;

// The explicit length keeps a zero byte inside the array from ending the string, so lineEndFault()
// can still report it.
std::string text(const unsigned char* data, std::uint32_t length) {
    return std::string(reinterpret_cast<const char*>(data), length);
}

// Text after the last CR LF is dropped: "a\r\nb" gives only "a". Two CR LF in a row give an empty
// line, so an index plus one is the line's number in the text.
std::vector<std::string> crlfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

std::string lineEndFault(const std::string& text) {
    // This check must come first. It makes LF the last byte, so the loop can read text[i + 1]
    // after any CR without passing the end.
    if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0) return "no CR LF at the end";
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, a byte above 0x7F would be negative and slip through the range
        // test without this cast.
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte == 0 || byte > 0x7F) return "byte " + std::to_string(byte) + " at " + std::to_string(i);
        if (byte == '\r' && text[i + 1] != '\n') return "lone CR at " + std::to_string(i);
        if (byte == '\n' && (i == 0 || text[i - 1] != '\r')) return "lone LF at " + std::to_string(i);
    }
    return {};
}

namespace {

struct RegisterTables {
    Corvane::Quillet::SpiRegsNameToAddress byName;
    Corvane::Quillet::SpiRegsAddressToNames byAddress;
};

const RegisterTables& registerTables() {
    // The lambda runs once, at the first call from either accessor, and fills both directions from
    // the same pass over the text.
    static const auto tables = [] {
        std::stringstream map(text(spi_helx7100_c0_tv, spi_helx7100_c0_tv_len));
        RegisterTables loaded;
        Corvane::Quillet::SpiRegs::loadSpiRegs(map, loaded.byName, loaded.byAddress);
        return loaded;
    }();
    return tables;
}

}  // namespace

const Corvane::Quillet::SpiRegsNameToAddress& registerNames() { return registerTables().byName; }

const Corvane::Quillet::SpiRegsAddressToNames& registerAddresses() { return registerTables().byAddress; }

// The entries are filled by position, so they must follow the field order of StreamSource. Main
// has to stay first, because the channel tests leave it out by starting at the second element.
const std::vector<StreamSource>& streamSources() {
    const std::vector<std::string> txValues{"$Pll1LockWait$", "$PllPhaseSyncWait$", "$LdoPowerUpWait$", "$Delay_80ns$"};
    std::vector<std::string> rxValues = txValues;
    rxValues.push_back("$Delay_1us$");
    static const std::vector<StreamSource> sources{
        {"main",
         "stream_image_main.txt",
         text(stream_image_main_txt, stream_image_main_txt_len),
         "# ########## MAIN STREAM ###########",
         0x4000,
         0x20044000,
         "_CORE_",
         40,
         {},
         {"$Pll1LockWait$"},
         {},
         {"ADDR_SPI_CORE_", "ADDR_SPI_RF1_", "ADDR_SPI_RF2_"}},
        {"tx1",
         "stream_image_tx1.txt",
         text(stream_image_tx1_txt, stream_image_tx1_txt_len),
         "# ########## TX1 STREAM ###########",
         0x1000,
         0x20040000,
         "_TX_",
         0,
         {"$IfTx1IntLo$", "$IfTx1FMDM$", "$IfNoTx1FMDM$", "$IfRx1IntLo$"},
         txValues,
         {{"tx1IntLo", &Helx7100Settings::tx1IntLo},
          {"tx1FMDM", &Helx7100Settings::tx1FMDM},
          {"rx1IntLo", &Helx7100Settings::rx1IntLo}},
         {"ADDR_SPI_TX1_", "ADDR_SPI_TXB1_"}},
        {"tx2",
         "stream_image_tx2.txt",
         text(stream_image_tx2_txt, stream_image_tx2_txt_len),
         "# ########## TX2 STREAM ###########",
         0x1000,
         0x20040000,
         "_TX_",
         0,
         {"$IfTx2IntLo$", "$IfTx2FMDM$", "$IfNoTx2FMDM$", "$IfRx1IntLo$"},
         txValues,
         {{"tx2IntLo", &Helx7100Settings::tx2IntLo},
          {"tx2FMDM", &Helx7100Settings::tx2FMDM},
          {"rx1IntLo", &Helx7100Settings::rx1IntLo}},
         {"ADDR_SPI_TX2_", "ADDR_SPI_TXB2_"}},
        {"rx1",
         "stream_image_rx1.txt",
         text(stream_image_rx1_txt, stream_image_rx1_txt_len),
         "# ########## RX1 STREAM ###########",
         0x1000,
         0x20040000,
         "_RX_",
         0,
         {"$IfRx1IntLo$", "$IfRx1A$", "$IfNoRx1A$"},
         rxValues,
         {{"rx1IntLo", &Helx7100Settings::rx1IntLo}, {"rx1A", &Helx7100Settings::rx1A}},
         {"ADDR_SPI_RX1_", "ADDR_SPI_RXB1_", "ADDR_SPI_CORE_1_"}},
        {"rx2",
         "stream_image_rx2.txt",
         text(stream_image_rx2_txt, stream_image_rx2_txt_len),
         "# ########## RX2 STREAM ###########",
         0x1000,
         0x20040000,
         "_RX_",
         0,
         {"$IfRx2IntLo$", "$IfRx1IntLo$", "$IfRx2A$", "$IfNoRx2A$"},
         rxValues,
         {{"rx2IntLo", &Helx7100Settings::rx2IntLo},
          {"rx1IntLo", &Helx7100Settings::rx1IntLo},
          {"rx2A", &Helx7100Settings::rx2A}},
         {"ADDR_SPI_RX2_", "ADDR_SPI_RXB2_", "ADDR_SPI_CORE_2_"}},
    };
    return sources;
}

std::vector<SourceLine> instructionLines(const std::string& source) {
    std::vector<SourceLine> result;
    const auto lines = crlfLines(source);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Without a '#', find() gives npos and substr() keeps the whole line. A line that is only
        // a comment leaves no words and is dropped below.
        std::istringstream words(lines[i].substr(0, lines[i].find('#')));
        SourceLine line{i + 1, {}, {}};
        for (std::string word; words >> word;) line.tokens.push_back(word);
        // "$IfRx1IntLo$ CALL 28" becomes the flag $IfRx1IntLo$ and the tokens CALL and 28, so
        // tokens[0] is the mnemonic with or without a flag.
        if (!line.tokens.empty() && line.tokens.front().rfind("$If", 0) == 0) {
            line.flag = line.tokens.front();
            line.tokens.erase(line.tokens.begin());
        }
        // A flag with nothing after it is kept with empty tokens, so that a test can report it.
        if (!line.tokens.empty() || !line.flag.empty()) result.push_back(line);
    }
    return result;
}

}  // namespace ChipData
