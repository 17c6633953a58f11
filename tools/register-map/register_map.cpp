// Expands the compact register block description into the register map text
// ("parameter <name> = <address>" lines, CR LF, sorted by name).
//
// Description lines (a "#" starts a comment):
//   layout <NAME> ... end      a reusable list of groups and registers
//   block <prefix> <base>      a register block; its registers start at the base address
//   use <NAME>                 inside a block: the groups of a layout
//   group <part> [@<offset>]   the following registers are named prefix + part + register;
//                              with an offset they start at base + offset
//   <register> [<count>]       one register, or <count> registers numbered from 0
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Reads the description line by line, gives each register a full name and the next free address,
// and writes the sorted result. words splits a line, and Expander::add either stores it in an open
// layout or acts on it at once. Expander keeps the current prefix, group and address between
// lines, so the order of lines decides both names and addresses. Uniqueness is checked once over
// the full list, before the output file is opened. Errors are thrown as exceptions and end in main
// with exit status 1.
struct Definition {
    std::string name;
    unsigned address;
};

using Lines = std::vector<std::vector<std::string>>;

std::vector<std::string> words(const std::string& line) {
    // Without a "#", find gives npos and substr keeps the whole line. A blank or comment line
    // yields an empty list, which main must skip because add reads line[0].
    std::istringstream in(line.substr(0, line.find('#')));
    std::vector<std::string> result;
    for (std::string word; in >> word;) result.push_back(word);
    return result;
}

unsigned hexNumber(const std::string& text) {
    std::size_t used = 0;
    const unsigned long value = std::stoul(text, &used, 16);
    // The used count catches trailing characters: "12G" stops after two of three and is rejected.
    if (used != text.size() || value > 0xFFFF) throw std::invalid_argument("bad address: " + text);
    return static_cast<unsigned>(value);
}

class Expander {
public:
    void add(const std::vector<std::string>& line) {
        const std::string& keyword = line[0];
        // A non-empty layoutName_ means a layout is being recorded. "end" is tested before the
        // recording branch, since it would otherwise be stored as a register and the layout would
        // never close.
        if (layoutName_.empty() && keyword == "layout") {
            layoutName_ = argument(line, 1);
            // A second layout of the same name replaces the first; blocks that already used the
            // first keep their registers.
            layouts_[layoutName_].clear();
        } else if (keyword == "end") {
            layoutName_.clear();
        } else if (!layoutName_.empty()) {
            layouts_[layoutName_].push_back(line);
        } else if (keyword == "block") {
            prefix_ = argument(line, 1);
            base_ = hexNumber(argument(line, 2));
            next_ = base_;
            // Registers listed before the first group of a block are named with the prefix alone.
            group_.clear();
        } else if (keyword == "use") {
            const auto layout = layouts_.find(argument(line, 1));
            if (layout == layouts_.end()) throw std::invalid_argument("unknown layout " + line[1]);
            // Stored lines are replayed against the current block, so one layout gives other names
            // and addresses in each. With prefix A and base 100, the lines "group X @10" and "R 2"
            // define AXR0 at 110 and AXR1 at 111, all in hex.
            for (const auto& entry : layout->second) place(entry);
        } else {
            place(line);
        }
    }

    const std::vector<Definition>& definitions() const { return definitions_; }

private:
    static const std::string& argument(const std::vector<std::string>& line, std::size_t index) {
        if (line.size() <= index) throw std::invalid_argument("missing argument after " + line[0]);
        return line[index];
    }

    void place(const std::vector<std::string>& line) {
        if (prefix_.empty()) throw std::invalid_argument("register outside a block: " + line[0]);
        if (line[0] == "group") {
            group_ = argument(line, 1);
            // The offset counts from the block's base, not from the last register. Without one,
            // addresses simply run on from the previous group.
            if (line.size() > 2 && line[2].front() == '@') next_ = base_ + hexNumber(line[2].substr(1));
            return;
        }
        const std::string name = prefix_ + group_ + line[0];
        // A register without a count gets no number, while a count of 1 still gives a name ending
        // in 0.
        if (line.size() < 2) {
            define(name);
            return;
        }
        // Counts are decimal, unlike addresses and offsets.
        const unsigned count = std::stoul(line[1]);
        for (unsigned i = 0; i < count; ++i) define(name + std::to_string(i));
    }

    void define(const std::string& name) {
        // Checked before use, so FFFF is the last address that can be given out. This also catches
        // a base plus offset beyond the range.
        if (next_ > 0xFFFF) throw std::invalid_argument("address space exhausted at " + name);
        definitions_.push_back({name, next_++});
    }

    std::map<std::string, Lines> layouts_;
    std::string layoutName_;
    std::string prefix_;
    std::string group_;
    unsigned base_ = 0;
    unsigned next_ = 0;
    std::vector<Definition> definitions_;
};

// Every name and every address must be defined once.
void checkUnique(const std::vector<Definition>& definitions) {
    std::set<std::string> names;
    std::map<unsigned, std::string> addresses;
    for (const auto& definition : definitions) {
        if (!names.insert(definition.name).second)
            throw std::invalid_argument("register defined twice: " + definition.name);
        // emplace leaves an existing entry as it is, so owner is the earlier register and the
        // message can name both.
        const auto [owner, added] = addresses.emplace(definition.address, definition.name);
        if (!added) throw std::invalid_argument("address of " + owner->second + " reused by " + definition.name);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: register-map <description> <register map text>\n";
        return 2;
    }
    try {
        std::ifstream description(argv[1]);
        if (!description) throw std::invalid_argument(std::string("cannot read ") + argv[1]);
        Expander expander;
        for (std::string line; std::getline(description, line);) {
            const auto parts = words(line);
            if (!parts.empty()) expander.add(parts);
        }
        // A copy, because the expander only hands out a const reference and the list is sorted
        // below.
        auto definitions = expander.definitions();
        checkUnique(definitions);
        // Names compare character by character, so R10 comes before R2.
        std::sort(definitions.begin(), definitions.end(),
                  [](const Definition& a, const Definition& b) { return a.name < b.name; });

        // Opened only after all checks have passed, so a faulty description leaves an existing
        // output file untouched. Binary mode keeps the explicit CR LF from being altered.
        std::ofstream out(argv[2], std::ios::binary);
        for (const auto& definition : definitions)
            out << "parameter " << definition.name << " = " << std::uppercase << std::hex << std::setw(4)
                << std::setfill('0') << definition.address << "\r\n";
        if (!out) throw std::runtime_error(std::string("cannot write ") + argv[2]);
    } catch (const std::exception& error) {
        std::cerr << "register-map: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
