#include "quillet/StreamInstruction.h"

#include "quillet/Utils.h"

#include <algorithm>
#include <cctype>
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

const std::vector<InstructionForm>& instructionSet()
{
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

bool matchesKeyword(const InstructionForm& form, const std::string& mnemonic)
{
    if (form.registerInKeyword) {
        return mnemonic.size() == 2 && mnemonic[0] == form.keyword[0] && mnemonic[1] >= '1' && mnemonic[1] <= '7';
    }
    return mnemonic == form.keyword;
}

const InstructionForm* findByMnemonic(const std::string& mnemonic)
{
    const auto& forms = instructionSet();
    const auto found = std::find_if(
        forms.begin(), forms.end(), [&](const InstructionForm& form) { return matchesKeyword(form, mnemonic); });
    return found == forms.end() ? nullptr : &*found;
}

const InstructionForm* findByOpcode(uint8_t opCode)
{
    const auto& forms = instructionSet();
    const auto found = std::find_if(forms.begin(), forms.end(),
        [&](const InstructionForm& form) { return opCode >= form.opBase && opCode < form.opBase + form.opCount; });
    return found == forms.end() ? nullptr : &*found;
}

bool isHexNumber(const std::string& token)
{
    return std::all_of(
        token.begin(), token.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

uint32_t printWidth(Operand kind)
{
    return (kind == Operand::Byte2 || kind == Operand::Word2) ? 2 : 0;
}

std::string registerText(uint32_t number)
{
    return "R" + std::to_string(number & 7);
}

}  // namespace

StreamInstruction::StreamInstruction(const SpiRegsNameToAddress& nameToAddress, const std::string& line)
{
    parseInstruction(nameToAddress, line);
}

uint32_t StreamInstruction::getProcReg(const std::string& token)
{
    const std::string lower = Utils::toLower(token);
    for (uint32_t number = 0; number < 8; ++number) {
        if (lower == "r" + std::to_string(number)) {
            return number;
        }
    }
    throw std::invalid_argument("Could not interpret Stream Processor R0-R7 register: " + token);
}

void StreamInstruction::parseInstruction(const SpiRegsNameToAddress& nameToAddress, const std::string& line)
{
    instructionString_ = line;
    data_.clear();
    const std::vector<std::string> tokens = Utils::splitMultiple(line, " \t");
    if (tokens.empty()) {
        throw std::invalid_argument("Can't parse and create empty Stream Instruction.");
    }
    const std::string noForm = "Failed to parse instruction: " + line;
    const std::string mnemonic = Utils::toLower(tokens.front());

    std::size_t next = 1;
    const auto nextIs = [&](const char* lowerText) {
        return next < tokens.size() && Utils::toLower(tokens[next]) == lowerText;
    };
    const auto operand = [&]() -> const std::string& {
        if (next >= tokens.size()) {
            throw std::invalid_argument("Missing operand in instruction: " + line);
        }
        return tokens[next++];
    };
    const auto number = [&]() {
        const std::string& token = operand();
        try {
            return Utils::stoi(token, nullptr, 16);
        } catch (const std::logic_error&) {
            throw std::invalid_argument(noForm);
        }
    };
    const auto appendWord = [this](uint32_t value) {
        data_.push_back(static_cast<uint8_t>(value));
        data_.push_back(static_cast<uint8_t>(value >> 8));
    };

    if (mnemonic == "stream") {
        streamId_ = static_cast<uint8_t>(number());
        return;
    }
    const InstructionForm* form = findByMnemonic(mnemonic);
    if (form == nullptr) {
        throw std::invalid_argument(noForm);
    }
    uint32_t opCode = form->opBase + (form->registerInKeyword ? static_cast<uint32_t>(mnemonic[1] - '0') : 0);
    for (const Operand kind : form->operands) {
        switch (kind) {
        case Operand::OptionalEquals:
            next += nextIs("=") ? 1 : 0;
            break;
        case Operand::OptionalR0:
            next += nextIs("r0") ? 1 : 0;
            break;
        case Operand::R0:
            if (Utils::toLower(operand()) != "r0") {
                if (!form->registerInKeyword) {
                    throw std::invalid_argument(noForm);
                }
                std::string text = "Incorrectly formatted command: ";
                for (const std::string& token : tokens) {
                    text += token + " ";
                }
                throw std::invalid_argument(text);
            }
            break;
        case Operand::Register:
            opCode += getProcReg(operand());
            break;
        case Operand::RegisterHigh:
            opCode += 8 * getProcReg(operand());
            break;
        case Operand::LoopNumber:
            opCode += static_cast<uint32_t>(number()) & 7;
            break;
        case Operand::Byte:
        case Operand::Byte2:
            data_.push_back(static_cast<uint8_t>(number()));
            break;
        case Operand::Word:
        case Operand::Word2:
            appendWord(static_cast<uint32_t>(number()));
            break;
        case Operand::Address:
            appendWord(SpiRegs::getSpiRegAddr(nameToAddress, operand()));
            break;
        case Operand::LoadValue: {
            // A number here keeps the conversion's own range error.
            const std::string& token = operand();
            appendWord(isHexNumber(token) ? static_cast<uint32_t>(Utils::stoi(token, nullptr, 16))
                                          : SpiRegs::getSpiRegAddr(nameToAddress, token));
            break;
        }
        }
    }
    opCode_ = static_cast<uint8_t>(opCode);
}

StreamInstruction::StreamInstruction(const SpiRegsAddressToNames& addressToNames, const std::vector<uint8_t>& image,
    uint32_t opIndex, uint32_t& dataIndex, const std::string& sliceId)
{
    if (opIndex >= image.size()) {
        throw std::invalid_argument(
            "Cannot disassemble: opcode position " + std::to_string(opIndex) + " is past the end of the image");
    }
    opCode_ = image[opIndex];
    const InstructionForm* form = findByOpcode(opCode_);
    if (form == nullptr) {
        throw std::invalid_argument("Cannot disasemble: unknown opcode: 0x" + Utils::toStringHex(opCode_, 0, true));
    }
    // The cursor moves only once the whole instruction is decoded.
    uint32_t cursor = dataIndex;
    const auto nextByte = [&]() {
        if (cursor >= image.size()) {
            throw std::invalid_argument("Cannot disassemble: operand byte position " + std::to_string(cursor) +
                                        " is past the end of the image");
        }
        data_.push_back(image[cursor++]);
        return uint32_t{data_.back()};
    };
    const auto nextWord = [&]() {
        const uint32_t low = nextByte();
        return low | (nextByte() << 8);
    };

    const uint32_t group = static_cast<uint32_t>(opCode_ - form->opBase);
    std::string text = form->registerInKeyword ? registerText(group) : Utils::toUpper(form->keyword);
    for (const Operand kind : form->operands) {
        text += ' ';
        switch (kind) {
        case Operand::OptionalEquals:
            text += "=";
            break;
        case Operand::OptionalR0:
        case Operand::R0:
            text += "R0";
            break;
        case Operand::Register:
            text += registerText(group);
            break;
        case Operand::RegisterHigh:
            text += registerText(group >> 3);
            break;
        case Operand::LoopNumber:
            text += std::to_string(group & 7);
            break;
        case Operand::Byte:
        case Operand::Byte2:
            text += Utils::toStringHex(nextByte(), printWidth(kind), true);
            break;
        case Operand::Word:
        case Operand::Word2:
        case Operand::LoadValue:
            text += Utils::toStringHex(nextWord(), printWidth(kind), true);
            break;
        case Operand::Address:
            text += SpiRegs::getSpiRegName(addressToNames, static_cast<uint16_t>(nextWord()), sliceId);
            break;
        }
    }
    instructionString_ = text;
    dataIndex = cursor;
}

}  // namespace Corvane::Quillet
