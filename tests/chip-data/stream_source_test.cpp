/*
 * Checks the built-in stream sources twice over: as text, line by line, and as input to the
 * assembler. The StreamSource parameter carries both the text and what is expected of it, such as
 * its banner, tokens, register prefixes, flags and image size. The text tests read it either as
 * raw CRLF lines, where layout and comments count, or as tokenized instruction lines. The last
 * test assembles the source under several flag settings, and its helpers disassemble the image
 * again and add up the bytes used. The tests share no state, but the disassembly step borrows
 * std::cout for a while.
 */
#include "BuiltInTexts.h"

#include <quillet/Processor.h>
#include <quillet/StreamSettings.h>

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

using namespace Corvane::Quillet;
using ChipData::SourceLine;
using ChipData::StreamSource;

// An empty token is rejected explicitly, because find_first_not_of would also return npos for it.
// Letters alone can pass: "ADD" counts as a hex number, so callers apply this to operands and not
// to mnemonics.
bool isHexNumber(const std::string& token) {
    return !token.empty() && token.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

// regex_match has to cover the whole token, so "R7" passes while "R8" and "R10" do not.
bool isProcessorRegister(const std::string& token) { return std::regex_match(token, std::regex("R[0-7]")); }

// The instruction lines of each stream, by stream id.
std::map<unsigned, std::vector<SourceLine>> streamBodies(const std::string& source) {
    std::map<unsigned, std::vector<SourceLine>> bodies;
    // Points into the map while a block is open. std::map does not move its elements on insertion,
    // so the pointer survives the adding of later streams.
    std::vector<SourceLine>* body = nullptr;
    for (const auto& line : ChipData::instructionLines(source)) {
        if (line.tokens.empty()) continue;
        if (line.tokens[0] == "STREAM") {
            // operator[] makes the entry as soon as the stream opens, so a stream without
            // instructions is present with an empty vector. That lets a caller tell an empty
            // stream from an undefined one. Ids are hexadecimal: "STREAM 1F" gets key 31.
            body = &bodies[std::stoul(line.tokens.at(1), nullptr, 16)];
        } else if (line.tokens[0] == "RETURN") {
            body = nullptr;
        } else if (body) {
            body->push_back(line);
        }
    }
    return bodies;
}

class StreamSourceTest : public testing::TestWithParam<StreamSource> {};

TEST_P(StreamSourceTest, StartsWithItsBannerAndHasCrLfLines) {
    const auto& source = GetParam();
    EXPECT_EQ(ChipData::lineEndFault(source.text), "");
    const auto lines = ChipData::crlfLines(source.text);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], source.banner);
    EXPECT_EQ(lines[1], "");
}

// Walks the raw lines as a two-state machine, inside or outside a block. Raw lines are needed
// because the titles are comments and the layout between blocks is checked too.
TEST_P(StreamSourceTest, DefinesStreams00To3FOnceEachInOrderAndEachBlockIsClosed) {
    const auto lines = ChipData::crlfLines(GetParam().text);
    // Must match the entire line: two uppercase hex digits and nothing after them. A line such as
    // "STREAM 1f" is therefore not taken as an opening and its id goes missing from the list.
    const std::regex streamLine("STREAM +([0-9A-F]{2})");
    std::vector<unsigned> ids;
    bool inBlock = false;
    std::string lastNonEmpty, title;  // title: the last non-empty line before the open block
    std::size_t blockStart = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        std::smatch match;
        if (std::regex_match(line, match, streamLine)) {
            EXPECT_FALSE(inBlock) << "stream opened inside a block at line " << i + 1;
            ids.push_back(std::stoul(match[1], nullptr, 16));
            inBlock = true;
            blockStart = i;
            // Copied at the opening because lastNonEmpty moves on with the lines of the block,
            // while the title is needed only at RETURN.
            title = lastNonEmpty;
        } else if (line == "RETURN") {
            EXPECT_TRUE(inBlock) << "RETURN outside a block at line " << i + 1;
            inBlock = false;
            // A block with a task names it in the comment before it; stream 26 is the exception.
            const bool hasInstructions = i > blockStart + 1;
            // With STREAM at index 10 and RETURN at 11, 11 > 11 is false and the block counts as
            // empty, needing no title. RETURN at 12 leaves one line between them and makes the
            // title compulsory.
            if (hasInstructions && ids.back() != 0x26) {
                EXPECT_EQ(title.rfind("# ", 0), 0u) << "stream " << std::hex << ids.back() << " has no title";
            }
        } else if (!inBlock) {
            // The empty test comes first so that line[0] is read only when there is a character.
            EXPECT_TRUE(line.empty() || line[0] == '#') << "text outside a block at line " << i + 1;
        }
        // Updated after the branches, so a STREAM line still sees the line before it. When a block
        // follows another without a comment between them, its title is "RETURN", which fails the
        // "# " check if it has instructions.
        if (!line.empty()) lastNonEmpty = line;
    }
    EXPECT_FALSE(inBlock);
    // One comparison with the list 0 to 63 covers count, order and uniqueness: a missing, repeated
    // or swapped id makes the vectors differ.
    std::vector<unsigned> expected(64);
    for (unsigned id = 0; id < 64; ++id) expected[id] = id;
    EXPECT_EQ(ids, expected);
}

TEST_P(StreamSourceTest, UsesOnlyTheChipsMnemonics) {
    const std::set<std::string> mnemonics{"STREAM", "RETURN", "WR",   "WRMASK",  "WRA",       "WRD",  "RD",
                                          "RDWAIT", "LD",     "AND",  "OR",      "XOR",       "ADD",  "SUB",
                                          "MUL",    "SHIFT",  "WAIT", "TIMEOUT", "INTERRUPT", "CALL", "CONDCALL"};
    for (const auto& line : ChipData::instructionLines(GetParam().text)) {
        // Fatal because tokens[0] is read below. A line can have a flag and still no tokens, as
        // the flag is kept apart from them.
        ASSERT_FALSE(line.tokens.empty()) << "flag token alone on line " << line.number;
        const auto& tokens = line.tokens;
        // Register copies have no mnemonic and are recognised by shape. "R0 = R3" and "R3 = R0"
        // pass; "R1 = R2" fails because neither side is R0.
        const bool copy = tokens.size() == 3 && isProcessorRegister(tokens[0]) && tokens[1] == "=" &&
                          isProcessorRegister(tokens[2]) && (tokens[0] == "R0" || tokens[2] == "R0");
        EXPECT_TRUE(copy || mnemonics.count(tokens[0])) << "line " << line.number << ": " << tokens[0];
    }
    // Searches the whole text, comments included, so the directive may not appear even in a
    // remark.
    EXPECT_EQ(GetParam().text.find("%ifdef"), std::string::npos);
}

TEST_P(StreamSourceTest, UsesItsTokensOnlyWhereTheyBelong) {
    const auto& source = GetParam();
    const std::regex token(R"(\$[A-Za-z0-9_]+\$)");
    std::set<std::string> flags, values;
    // Sorts the tokens by prefix: those starting with "$If" are flags, the others stand for
    // values. The sets drop repeats, so a token used ten times counts once.
    for (std::sregex_iterator it(source.text.begin(), source.text.end(), token), end; it != end; ++it)
        (it->str().rfind("$If", 0) == 0 ? flags : values).insert(it->str());
    // Set equality works in both directions: an undeclared token in the text fails, and so does a
    // declared token that the text no longer uses.
    EXPECT_EQ(flags, std::set<std::string>(source.flagTokens.begin(), source.flagTokens.end()));
    EXPECT_EQ(values, std::set<std::string>(source.valueTokens.begin(), source.valueTokens.end()));

    for (const auto& line : ChipData::crlfLines(source.text)) {
        const auto flag = line.find("$If");
        if (flag != std::string::npos) {
            EXPECT_EQ(flag, 0u) << line;
            // A flag must be followed by at least one space and then by something on the same
            // line, so it cannot stand alone.
            EXPECT_TRUE(std::regex_search(line, std::regex(R"(^\$If\w+\$ +\S)"))) << line;
        }
    }
    for (const auto& line : ChipData::instructionLines(source.text)) {
        for (std::size_t i = 0; i < line.tokens.size(); ++i) {
            if (line.tokens[i].find('$') == std::string::npos) continue;
            // Value tokens are allowed in two operand places only: right after WAIT, or as the
            // second operand of LD. Index 0 is the mnemonic, hence 1 and 2.
            const bool waitOperand = line.tokens[0] == "WAIT" && i == 1;
            const bool loadOperand = line.tokens[0] == "LD" && i == 2;
            EXPECT_TRUE(waitOperand || loadOperand) << "line " << line.number << ": " << line.tokens[i];
        }
    }
}

TEST_P(StreamSourceTest, LeavesNoTokenAfterReplacementWithTheDefaultSettings) {
    const Helx7100Settings settings;
    // One leftover '$' anywhere is enough to fail, whether from an unknown token or from a stray
    // character in a comment.
    EXPECT_EQ(settings.replaceTemplateTokens(GetParam().text).find('$'), std::string::npos);
}

TEST_P(StreamSourceTest, CallsOnlyStreamsThatItDefinesWithATask) {
    const auto bodies = streamBodies(GetParam().text);
    for (const auto& line : ChipData::instructionLines(GetParam().text)) {
        if (line.tokens[0] != "CALL" && line.tokens[0] != "CONDCALL") continue;
        ASSERT_EQ(line.tokens.size(), 2u) << "line " << line.number;
        // Checked before std::stoul, which throws on text that is not a number and would hide the
        // line number.
        ASSERT_TRUE(isHexNumber(line.tokens[1])) << "line " << line.number;
        const auto callee = bodies.find(std::stoul(line.tokens[1], nullptr, 16));
        // Must be fatal: the next line dereferences the iterator, which is not allowed for end().
        ASSERT_NE(callee, bodies.end()) << "line " << line.number;
        EXPECT_FALSE(callee->second.empty()) << "line " << line.number << " calls an empty stream";
    }
}

// The Tx and Rx sources, which follow the LO phase sync of Rx1.
class ChannelSourceTest : public StreamSourceTest {};

// Compares the operand as text, so the call must be written "28" to be counted. gtest registers
// tests by suite name, so deriving the fixture does not run the StreamSourceTest cases a second
// time.
TEST_P(ChannelSourceTest, GuardsThePhaseSyncCallWithRx1IntLo) {
    std::size_t calls = 0;
    for (const auto& line : ChipData::instructionLines(GetParam().text)) {
        if ((line.tokens[0] == "CALL" || line.tokens[0] == "CONDCALL") && line.tokens.at(1) == "28") {
            ++calls;
            EXPECT_EQ(line.flag, "$IfRx1IntLo$") << "line " << line.number;
        }
    }
    // Without this the test would pass on a source that has no such call at all.
    EXPECT_GT(calls, 0u);
}

TEST_P(StreamSourceTest, NamesOnlyRegistersOfTheMapInItsOwnChannel) {
    const auto& source = GetParam();
    const auto& names = ChipData::registerNames();
    std::size_t registers = 0;
    for (const auto& line : ChipData::instructionLines(source.text)) {
        const auto& mnemonic = line.tokens[0];
        // Index of the register operand in the tokens. 0 is the mnemonic's own place and so serves
        // as "no register on this line".
        std::size_t operand = 0;
        if (mnemonic == "WR" || mnemonic == "WRMASK" || mnemonic == "RDWAIT") operand = 1;
        if (mnemonic == "RD" || mnemonic == "WRA") operand = 2;
        // The second operand of LD may be a hex literal, a value token or a register; only what is
        // neither of the first two is looked up. The size test has to precede the reads of
        // tokens[2].
        if (mnemonic == "LD" && line.tokens.size() > 2 && !isHexNumber(line.tokens[2]) && line.tokens[2].front() != '$')
            operand = 2;
        if (operand == 0) continue;
        ASSERT_GT(line.tokens.size(), operand) << "line " << line.number;
        const auto& name = line.tokens[operand];
        ++registers;
        EXPECT_EQ(names.count(name), 1u) << "line " << line.number << ": " << name;
        bool ownChannel = false;
        // rfind with position 0 tests for a prefix without searching further. One matching prefix
        // out of the source's list is enough.
        for (const auto& prefix : source.registerPrefixes) ownChannel = ownChannel || name.rfind(prefix, 0) == 0;
        EXPECT_TRUE(ownChannel) << "line " << line.number << ": " << name;
    }
    EXPECT_GT(registers, 0u);
}

// Keeps the disassembler's summary off the test output while it lives.
struct QuietConsole {
    std::ostringstream sink;
    // rdbuf(new) returns the buffer it replaces, which is kept for the destructor. sink must be
    // declared first, because members are initialised in declaration order and this initialiser
    // uses it.
    std::streambuf* const console = std::cout.rdbuf(sink.rdbuf());
    // Runs before sink is destroyed, so std::cout is never left pointing at a dead buffer, even
    // when an ASSERT leaves the scope early.
    ~QuietConsole() { std::cout.rdbuf(console); }
};

// The image disassembles into the streams it was assembled from: every register address that a
// source uses has a name for the processor's slice.
void expectDisassemblesToItsStreams(const StreamSource& source, const Processor& assembled) {
    const auto image = assembled.processorImage();
    // Built with the same size, base and slice as the assembled processor, so that differences can
    // come only from the image.
    Processor decoded(source.sizeInBytes, source.binaryBase, 0, 64, 0, source.sliceId, source.fileName);
    const QuietConsole quiet;
    // The leading header is cut off the bytes, and its length is passed along separately.
    decoded.disassembleStreamImageFile(std::vector<std::uint8_t>(image.begin() + source.headerLength, image.end()),
                                       ChipData::registerAddresses(), source.headerLength);
    const auto expected = assembled.procStreams();
    const auto actual = decoded.procStreams();
    // Fatal because the loop indexes both lists with one counter. It leaves only this helper; the
    // calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i]->streamId(), expected[i]->streamId());
        EXPECT_EQ(actual[i]->instructionMem(), expected[i]->instructionMem()) << "stream " << i;
        EXPECT_EQ(actual[i]->dataMem(), expected[i]->dataMem()) << "stream " << i;
    }
}

// Assembles the source with the given flags switched away from their defaults and returns the
// bytes of the processor image in use (header, image header, jump table, streams, CRC).
std::size_t assembledBytes(const StreamSource& source, const std::vector<ChipData::Flag>& switched) {
    auto settings = std::make_shared<Helx7100Settings>();
    // set is a pointer to a member function of the settings, called here on the new object. Flags
    // not in the list keep their defaults.
    for (const auto& flag : switched) ((*settings).*flag.set)(true);
    Processor processor(source.sizeInBytes, source.binaryBase, 0, 64, 0, source.sliceId, source.fileName);
    std::stringstream text(source.text);
    processor.assembleStreamProcessorFile(text, ChipData::registerNames(), settings,
                                          std::vector<std::uint8_t>(source.headerLength, 0));
    // EXPECT and not ASSERT, because a fatal assertion needs a function returning void and this
    // one returns a count.
    EXPECT_TRUE(processor.processed());
    EXPECT_EQ(processor.procStreams().size(), 64u);
    EXPECT_EQ(processor.processorImage().size(), source.sizeInBytes);
    expectDisassemblesToItsStreams(source, processor);
    // The fixed part comes to 16 + 512 + 4 = 532 bytes on top of the header; the code and data of
    // the streams are added below.
    std::size_t used = source.headerLength + 16 + 8 * 64 + 4;
    for (const auto& stream : processor.procStreams())
        used += stream->instructionMem().size() + stream->dataMem().size();
    return used;
}

TEST_P(StreamSourceTest, AssemblesIntoItsProcessorWithEverySettingOfItsFlags) {
    const auto& source = GetParam();
    // The default settings, each flag switched on its own, and every flag switched.
    std::vector<std::pair<std::string, std::vector<ChipData::Flag>>> cases{{"default settings", {}}};
    for (const auto& flag : source.flags) cases.push_back({flag.name + " switched", {flag}});
    // With a single flag this case would repeat the one before it. A source with no flags gives
    // one case, with one flag two, and with two flags four.
    if (source.flags.size() > 1) cases.push_back({"every flag switched", source.flags});
    for (const auto& [label, switched] : cases) {
        SCOPED_TRACE(label);
        const auto used = assembledBytes(source, switched);
        EXPECT_LE(used, source.sizeInBytes);
        std::cout << source.processor << ", " << label << ": " << used << " of " << source.sizeInBytes
                  << " bytes used\n";
    }
}

// gtest puts this into the test name, so the processor names must be unique and made of letters,
// digits or underscores.
std::string processorName(const testing::TestParamInfo<StreamSource>& info) { return info.param.processor; }

INSTANTIATE_TEST_SUITE_P(BuiltIn, StreamSourceTest, testing::ValuesIn(ChipData::streamSources()), processorName);
// Leaves out the first source, so the list must keep the one without the phase sync call at its
// head. Both iterators must belong to the same container.
INSTANTIATE_TEST_SUITE_P(BuiltIn, ChannelSourceTest,
                         testing::ValuesIn(ChipData::streamSources().begin() + 1, ChipData::streamSources().end()),
                         processorName);

}  // namespace
