#pragma once

// The databases the benchmarks run on, made by bench/make_register.py with a
// fixed seed, and the queries they run.
//
// They go into a working folder outside the source tree: by default a fresh
// folder under the system's temporary directory, removed when the program
// ends; with --register_dir=DIR on the command line they go into DIR and
// stay there, and a later run reuses the databases it finds there (delete
// them after changing the generator).

#include "search/search_query.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace bench {

struct NamedQuery {
    const char* name;  // for benchmark names: no spaces
    ortelan::SearchQuery query;
};

// The three queries of the benchmarks, the same as make_register.py's
// QUERIES and bench/compare's: "ort+land" "beginnt" "öd" in "OÖ" (about
// 0.1 % of the records), "nur ort" "enthält" "kirchen" (about 7 %) and the
// state "Stmk" alone (about 11 %).
const std::array<NamedQuery, 3>& queries();

// Takes --register_dir=DIR out of the arguments, if given. Call before
// benchmark::Initialize.
void takeArguments(int& argc, char** argv);

// The whole of a benchmark program without a window: takes its arguments,
// registers its benchmarks with `registerAll` and runs those asked for.
// Returns the program's exit code.
int runBenchmarks(int argc, char** argv, void (*registerAll)());

// The folder of all generated files.
const std::filesystem::path& workFolder();

// A folder whose database ("velbrin-gesamt.txt") has `records` records,
// made on first use. Exits the program if the generator fails.
std::filesystem::path databaseFolder(std::size_t records);

// A folder whose result file ("ergebdat.txt") holds `records` records as the
// search run writes them (and no database), made on first use.
std::filesystem::path resultFolder(std::size_t records);

// The size of a file in bytes.
std::uint64_t fileSize(const std::filesystem::path& file);

// Runs make_register.py: `records` records into `file`; extra arguments
// (such as "--one-line") are passed on. Exits the program if it fails.
void makeRegister(std::size_t records, const std::filesystem::path& file, const std::string& extra = {});

}  // namespace bench
