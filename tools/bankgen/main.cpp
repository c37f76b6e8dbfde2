// kestrel_bankgen: turns the readable program table into preset-bank files.
//   kestrel_bankgen <table.txt> <out.pbk> [<out2.pbk> ...]
#include "preset/bank_file.h"
#include "tools/bankgen/program_table.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    // Exit code 2 means bad usage; 1 means the table could not be read or parsed, or an output
    // could not be written.
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <table.txt> <out.pbk> [<out2.pbk> ...]\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "%s: cannot open %s\n", argv[0], argv[1]);
        return 1;
    }
    bankgen::ProgramTable table;
    std::string error;
    if (!bankgen::parse_program_table(in, table, error)) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], error.c_str());
        return 1;
    }
    // The bank is built once and written unchanged to every output path.
    const fxbase::BankManager bank = bankgen::make_bank(table);
    for (int i = 2; i < argc; ++i) {
        const int rc = fxbase::write_bank_file(argv[i], bank);
        if (rc != 0) {
            std::fprintf(stderr, "%s: cannot write %s (code %d)\n", argv[0], argv[i], rc);
            // Stops at the first failed write; outputs written before it stay on disk.
            return 1;
        }
        // The middle count is the number of table rows, which is the number of parameters per
        // program; the byte count adds the bank header to the bank's own size.
        std::printf("%s: %d programs of %zu parameters, %zu bytes\n", argv[i], bank.get_nbr_prog(),
                    table.rows.size(), bank.get_size() + fxbase::k_bank_header_size);
    }
    return 0;
}
