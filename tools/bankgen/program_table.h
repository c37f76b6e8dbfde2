#pragma once
// Parser of the readable program table (resources/banks/builtin_programs.txt) that the
// built-in banks are generated from. Header-only, so the generator and the tests share it.
//
//   # comment
//   program <index> "<name>"          one per program, indices 0, 1, 2, ... in order
//   <param index> <v0> <v1> ...       one row per parameter, one normalized value per program

#include "preset/bank_manager.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <sstream>
#include <string>
#include <vector>

namespace bankgen {

struct ProgramTable {
    std::vector<std::string> names;
    std::vector<std::vector<float>> rows;  // rows[param][program]
};

// Parses `in`; answers false with a message naming the line on any malformed line.
inline bool parse_program_table(std::istream& in, ProgramTable& table, std::string& error)
{
    table = {};
    std::string line;
    for (int line_no = 1; std::getline(in, line); ++line_no) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(line_no) + ": " + why;
            return false;
        };
        std::istringstream words(line);
        std::string first;
        if (!(words >> first) || first[0] == '#') {
            continue;
        }
        if (first == "program") {
            if (!table.rows.empty()) {
                return fail("program after the value rows");
            }
            std::size_t index = 0;
            if (!(words >> index) || index != table.names.size()) {
                return fail("expected program " + std::to_string(table.names.size()));
            }
            const std::size_t open = line.find('"');
            const std::size_t close = line.rfind('"');
            if (open == std::string::npos || close == open ||
                line.find_first_not_of(" \t", close + 1) != std::string::npos) {
                return fail("the name must be quoted and end the line");
            }
            table.names.push_back(line.substr(open + 1, close - open - 1));
            continue;
        }
        if (first != std::to_string(table.rows.size())) {
            return fail("expected parameter row " + std::to_string(table.rows.size()));
        }
        std::vector<float> row;
        std::string word;
        while (words >> word) {
            float v = 0.0f;
            const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
            if (ec != std::errc() || end != word.data() + word.size() || !(v >= 0.0f && v <= 1.0f)) {
                return fail("'" + word + "' is not a normalized value");
            }
            row.push_back(v);
        }
        if (table.names.empty() || row.size() != table.names.size()) {
            return fail("expected one value per program");
        }
        table.rows.push_back(std::move(row));
    }
    if (table.names.empty() || table.rows.empty()) {
        error = "no programs or no values";
        return false;
    }
    return true;
}

// The bank the table describes: program word 0, no extra bytes.
inline fxbase::BankManager make_bank(const ProgramTable& table)
{
    fxbase::BankManager bank;
    bank.set_nbr_prog(static_cast<int>(table.names.size()));
    for (std::size_t i = 0; i < table.names.size(); ++i) {
        fxbase::ProgramSlot& p = bank.use_prog(static_cast<int>(i));
        p.set_name(table.names[i]);
        p.set_nbr_param(static_cast<int>(table.rows.size()));
        for (std::size_t k = 0; k < table.rows.size(); ++k) {
            p.set_param(static_cast<int>(k), table.rows[k][i]);
        }
    }
    return bank;
}

}  // namespace bankgen
