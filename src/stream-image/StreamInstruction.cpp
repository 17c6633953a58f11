#include "quillet/StreamInstruction.h"

#include "quillet/Utils.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <iterator>
#include <stdexcept>

namespace Corvane::Quillet {

using Utilities::Utils;

namespace {

// Operands in source order, which is also the order of their bytes in the data memory and of
// their texts in the disassembly.
enum class Operand : uint8_t {
    Register,        // Rn, in the opcode's low three bits
    RegisterHigh,    // first register of WRAD, in bits 5 to 3
    LoopNumber,      // LOOPI number, its low three bits in the opcode
    R0,              // the fixed R0 of the ALU forms and of the R1 to R7 moves
    OptionalR0,      // SHIFT's R0: may be left out of the source, always printed
    OptionalEquals,  // "=" of the moves: may be left out of the source, always printed
    Byte,            // hexadecimal number, one byte
    Byte2,           // as Byte, printed with at least two digits
    Word,            // hexadecimal number, two bytes low first
    Word2,           // as Word, printed with at least two digits
    Address,         // register address, two bytes low first, printed as a register name
    LoadValue,       // LD: a number when all hexadecimal digits, else a register address; printed as a number
};

struct InstructionForm {
    const char* keyword;  // lower-case mnemonic
    uint8_t opBase;
    uint16_t opCount;  // opcodes in the group: 1, 8, or 64 for WRAD
    std::vector<Operand> operands;
    // The R1 to R7 moves name their register in the mnemonic and report wrong operands
    // as a malformed command.
    bool registerInKeyword = false;
};

// The assembler's reading of one source line: its operand tokens in order, and the opcode and
// operand bytes they make.
class SourceOperands {
public:
    // The register reading is the instruction's own.
    SourceOperands(const std::vector<std::string>& tokens, const std::string& line,
                   const SpiRegsNameToAddress& registerNames, uint32_t (*readRegister)(const std::string&))
        : names(registerNames), tokens_(tokens), line_(line), readRegister_(readRegister) {}

    // Steps over the next token when it is `lowerText`, in any case.
    void skip(const char* lowerText) {
        if (next_ < tokens_.size() && Utils::toLower(tokens_[next_]) == lowerText) ++next_;
    }

    const std::string& token() {
        if (next_ >= tokens_.size()) throw std::invalid_argument("Missing operand in instruction: " + line_);
        return tokens_[next_++];
    }

    // A hexadecimal number; a failed conversion makes the line unparsable.
    int number() {
        const std::string& text = token();
        try {
            return Utils::stoi(text, nullptr, 16);
        } catch (const std::logic_error&) {
            throw unparsable();
        }
    }

    uint32_t registerNumber() { return readRegister_(token()); }

    void appendWord(uint32_t value) {
        data.push_back(static_cast<uint8_t>(value));
        data.push_back(static_cast<uint8_t>(value >> 8));
    }

    std::invalid_argument unparsable() const { return std::invalid_argument("Failed to parse instruction: " + line_); }

    std::invalid_argument malformed() const {
        std::string text = "Incorrectly formatted command: ";
        for (const std::string& token : tokens_) text += token + " ";
        return std::invalid_argument(text);
    }

    const SpiRegsNameToAddress& names;
    const InstructionForm* form = nullptr;
    uint32_t opCode = 0;
    std::vector<uint8_t> data;

private:
    const std::vector<std::string>& tokens_;
    const std::string& line_;
    uint32_t (*readRegister_)(const std::string&);
    std::size_t next_ = 1;
};

// The disassembler's reading of one instruction: the opcode's register bits and the operand
// bytes from the data cursor on.
class ImageOperands {
public:
    ImageOperands(const std::vector<uint8_t>& image, uint32_t start, uint32_t registerGroup,
                  const SpiRegsAddressToNames& registerNames, const std::string& slice)
        : group(registerGroup), names(registerNames), sliceId(slice), cursor(start), image_(image) {}

    uint32_t byte() {
        if (cursor >= image_.size()) {
            throw std::invalid_argument("Cannot disassemble: operand byte position " + std::to_string(cursor) +
                                        " is past the end of the image");
        }
        data.push_back(image_[cursor++]);
        return uint32_t{data.back()};
    }

    uint32_t word() {
        const uint32_t low = byte();
        return low | (byte() << 8);
    }

    const uint32_t group;  // the opcode less its form's base
    const SpiRegsAddressToNames& names;
    const std::string& sliceId;
    uint32_t cursor;
    std::vector<uint8_t> data;

private:
    const std::vector<uint8_t>& image_;
};

std::string registerText(uint32_t number) { return "R" + std::to_string(number & 7); }

std::string hexText(uint32_t value, uint32_t width) { return Utils::toStringHex(value, width, true); }

bool isHexNumber(const std::string& token) {
    return std::all_of(token.begin(), token.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

const std::vector<InstructionForm>& instructionSet() {
    using O = Operand;
    static const std::vector<InstructionForm> forms = {
        {"wr", 0xC0, 1, {O::Address, O::Byte2}},
        {"wrd", 0x40, 8, {O::Register, O::Byte}},
        {"wra", 0x48, 8, {O::Register, O::Address}},
        {"wrad", 0x00, 64, {O::RegisterHigh, O::Register}},
        {"wrmask", 0xC1, 1, {O::Address, O::Byte2, O::Byte2}},
        {"rdwait", 0xC2, 1, {O::Address, O::Byte, O::Byte}},
        {"rd", 0x98, 8, {O::Register, O::Address}},
        {"rd0", 0xD8, 8, {O::Register}},
        {"and", 0x80, 8, {O::R0, O::Register}},
        {"or", 0x88, 8, {O::R0, O::Register}},
        {"xor", 0x90, 8, {O::R0, O::Register}},
        {"add", 0x68, 8, {O::R0, O::Register}},
        {"sub", 0x70, 8, {O::R0, O::Register}},
        {"mul", 0x78, 8, {O::R0, O::Register}},
        {"neg", 0xC7, 1, {O::R0}},
        {"r0", 0xA0, 8, {O::OptionalEquals, O::Register}},
        {"r", 0xA8, 8, {O::OptionalEquals, O::R0}, true},
        {"shift", 0xC8, 1, {O::OptionalR0, O::Byte}},
        {"ld", 0x50, 8, {O::Register, O::LoadValue}},
        {"ldlc", 0xC3, 1, {O::Word}},
        {"loop", 0xB0, 8, {O::Register}},
        {"loopi", 0xB8, 8, {O::LoopNumber}},
        {"inc", 0x58, 8, {O::Register}},
        {"dec", 0x60, 8, {O::Register}},
        {"call", 0xC4, 1, {O::Byte}},
        {"condcall", 0xC5, 1, {O::Byte}},
        {"return", 0xC6, 1, {}},
        {"checkeq", 0xC9, 1, {O::Word, O::Word}},
        {"checkneq", 0xCA, 1, {O::Word, O::Word}},
        {"checklt", 0xCB, 1, {O::Word, O::Word}},
        {"checkgt", 0xCC, 1, {O::Word, O::Word}},
        {"wait", 0xCD, 1, {O::Word2}},
        {"timeout", 0xCE, 1, {O::Word}},
        {"interrupt", 0xCF, 1, {O::Byte2}},
        {"semlock", 0xD0, 1, {O::Byte, O::Byte}},
        {"semunlock", 0xD1, 1, {O::Byte2}},
    };
    return forms;
}

// How the assembler reads each operand kind and how the disassembler prints it, in the order
// of `Operand`.
struct OperandCodec {
    Operand kind;
    void (*parse)(SourceOperands& in);
    std::string (*format)(ImageOperands& out);
};

void parseByte(SourceOperands& in) { in.data.push_back(static_cast<uint8_t>(in.number())); }
void parseWord(SourceOperands& in) { in.appendWord(static_cast<uint32_t>(in.number())); }
std::string printR0(ImageOperands&) { return "R0"; }

constexpr OperandCodec kOperandCodecs[] = {
    {Operand::Register, [](SourceOperands& in) { in.opCode += in.registerNumber(); },
     [](ImageOperands& out) { return registerText(out.group); }},
    {Operand::RegisterHigh, [](SourceOperands& in) { in.opCode += 8 * in.registerNumber(); },
     [](ImageOperands& out) { return registerText(out.group >> 3); }},
    {Operand::LoopNumber, [](SourceOperands& in) { in.opCode += static_cast<uint32_t>(in.number()) & 7; },
     [](ImageOperands& out) { return std::to_string(out.group & 7); }},
    {Operand::R0,
     [](SourceOperands& in) {
         if (Utils::toLower(in.token()) == "r0") return;
         throw in.form->registerInKeyword ? in.malformed() : in.unparsable();
     },
     printR0},
    {Operand::OptionalR0, [](SourceOperands& in) { in.skip("r0"); }, printR0},
    {Operand::OptionalEquals, [](SourceOperands& in) { in.skip("="); },
     [](ImageOperands&) { return std::string("="); }},
    {Operand::Byte, parseByte, [](ImageOperands& out) { return hexText(out.byte(), 0); }},
    {Operand::Byte2, parseByte, [](ImageOperands& out) { return hexText(out.byte(), 2); }},
    {Operand::Word, parseWord, [](ImageOperands& out) { return hexText(out.word(), 0); }},
    {Operand::Word2, parseWord, [](ImageOperands& out) { return hexText(out.word(), 2); }},
    {Operand::Address, [](SourceOperands& in) { in.appendWord(SpiRegs::getSpiRegAddr(in.names, in.token())); },
     [](ImageOperands& out) {
         return SpiRegs::getSpiRegName(out.names, static_cast<uint16_t>(out.word()), out.sliceId);
     }},
    // A number here keeps the conversion's own range error.
    {Operand::LoadValue,
     [](SourceOperands& in) {
         const std::string& token = in.token();
         in.appendWord(isHexNumber(token) ? static_cast<uint32_t>(Utils::stoi(token, nullptr, 16))
                                          : SpiRegs::getSpiRegAddr(in.names, token));
     },
     [](ImageOperands& out) { return hexText(out.word(), 0); }},
};

constexpr bool inOperandOrder() {
    for (std::size_t i = 0; i < std::size(kOperandCodecs); ++i) {
        if (kOperandCodecs[i].kind != static_cast<Operand>(i)) return false;
    }
    return true;
}
static_assert(inOperandOrder());

const OperandCodec& codecOf(Operand kind) { return kOperandCodecs[static_cast<std::size_t>(kind)]; }

bool matchesKeyword(const InstructionForm& form, const std::string& mnemonic) {
    if (form.registerInKeyword) {
        return mnemonic.size() == 2 && mnemonic[0] == form.keyword[0] && mnemonic[1] >= '1' && mnemonic[1] <= '7';
    }
    return mnemonic == form.keyword;
}

const InstructionForm* findByMnemonic(const std::string& mnemonic) {
    const auto& forms = instructionSet();
    const auto found = std::find_if(forms.begin(), forms.end(),
                                    [&](const InstructionForm& form) { return matchesKeyword(form, mnemonic); });
    return found == forms.end() ? nullptr : &*found;
}

const InstructionForm* findByOpcode(uint8_t opCode) {
    const auto& forms = instructionSet();
    const auto found = std::find_if(forms.begin(), forms.end(), [&](const InstructionForm& form) {
        return opCode >= form.opBase && opCode < form.opBase + form.opCount;
    });
    return found == forms.end() ? nullptr : &*found;
}

}  // namespace

StreamInstruction::StreamInstruction(const SpiRegsNameToAddress& nameToAddress, const std::string& line) {
    parseInstruction(nameToAddress, line);
}

uint32_t StreamInstruction::getProcReg(const std::string& token) {
    const std::string lower = Utils::toLower(token);
    for (uint32_t number = 0; number < 8; ++number) {
        if (lower == "r" + std::to_string(number)) {
            return number;
        }
    }
    throw std::invalid_argument("Could not interpret Stream Processor R0-R7 register: " + token);
}

void StreamInstruction::parseInstruction(const SpiRegsNameToAddress& nameToAddress, const std::string& line) {
    instructionString_ = line;
    data_.clear();
    const std::vector<std::string> tokens = Utils::splitMultiple(line, " \t");
    if (tokens.empty()) {
        throw std::invalid_argument("Can't parse and create empty Stream Instruction.");
    }
    SourceOperands operands(tokens, line, nameToAddress, &getProcReg);
    const std::string mnemonic = Utils::toLower(tokens.front());
    if (mnemonic == "stream") {
        streamId_ = static_cast<uint8_t>(operands.number());
        return;
    }
    const InstructionForm* form = findByMnemonic(mnemonic);
    if (form == nullptr) {
        throw operands.unparsable();
    }
    operands.form = form;
    operands.opCode = form->opBase + (form->registerInKeyword ? static_cast<uint32_t>(mnemonic[1] - '0') : 0);
    for (const Operand kind : form->operands) {
        codecOf(kind).parse(operands);
    }
    opCode_ = static_cast<uint8_t>(operands.opCode);
    data_ = std::move(operands.data);
}

StreamInstruction::StreamInstruction(const SpiRegsAddressToNames& addressToNames, const std::vector<uint8_t>& image,
                                     uint32_t opIndex, uint32_t& dataIndex, const std::string& sliceId) {
    if (opIndex >= image.size()) {
        throw std::invalid_argument("Cannot disassemble: opcode position " + std::to_string(opIndex) +
                                    " is past the end of the image");
    }
    opCode_ = image[opIndex];
    const InstructionForm* form = findByOpcode(opCode_);
    if (form == nullptr) {
        throw std::invalid_argument("Cannot disasemble: unknown opcode: 0x" + Utils::toStringHex(opCode_, 0, true));
    }
    // The cursor moves only once the whole instruction is decoded.
    ImageOperands operands(image, dataIndex, static_cast<uint32_t>(opCode_ - form->opBase), addressToNames, sliceId);
    std::string text = form->registerInKeyword ? registerText(operands.group) : Utils::toUpper(form->keyword);
    for (const Operand kind : form->operands) {
        text += ' ' + codecOf(kind).format(operands);
    }
    instructionString_ = text;
    data_ = std::move(operands.data);
    dataIndex = operands.cursor;
}

}  // namespace Corvane::Quillet
