/*
 * Prepares the input files of the benchmark programs and drives a run from argument parsing to
 * shutdown. Data is made lazily: asking for a result folder asks for the database of the same
 * record count, which in turn asks for the working folder and, if its file is absent, runs the
 * Python generator through the shell. The chosen directory is shared state, read once when the
 * working folder is first needed, so the arguments must be taken before that. Failures while
 * making files end the process with exit code 2.
 */
#include "bench_registers.h"

#include "register/register_files.h"
#include "register/register_reader.h"
#include "register/register_writer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string_view>
#include <system_error>

#ifndef ORTELAN_PYTHON
#define ORTELAN_PYTHON "python3"
#endif
#ifndef ORTELAN_MAKE_REGISTER
#error "ORTELAN_MAKE_REGISTER must name bench/make_register.py (set by bench/CMakeLists.txt)"
#endif

using namespace ortelan;

namespace bench {

namespace {

constexpr int seed = 1784;

// Empty means a fresh temporary folder. A change after the first call of workFolder() has no
// effect.
std::filesystem::path givenFolder;

// Owns the working folder; removes it at exit unless the user gave it.
struct WorkFolder {
    std::filesystem::path path;
    bool remove = false;

    WorkFolder()
    {
        if (!givenFolder.empty()) {
            path = givenFolder;
            std::filesystem::create_directories(path);
            return;
        }
        std::random_device entropy;
        const auto base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 100; ++attempt) {
            const auto candidate = base / ("ortelan-bench-" + std::to_string(entropy()));
            // create_directory returns false when the name already exists, so a folder left by
            // another run is never adopted; the loop draws a new number instead.
            if (std::filesystem::create_directory(candidate)) {
                path = candidate;
                // Set only for a folder created here, so the destructor cannot delete one the user
                // named.
                remove = true;
                return;
            }
        }
        std::fprintf(stderr, "cannot make a working folder under %s\n", base.c_str());
        std::exit(2);
    }
    ~WorkFolder()
    {
        if (remove) {
            // The error_code overload keeps a failed removal from throwing out of the destructor.
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }
};

// Makes one shell word of the text. A single quote cannot stand inside single quotes, so it closes
// them, adds an escaped quote and reopens them: a'b becomes 'a'\''b'.
std::string shellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

}  // namespace

const std::array<NamedQuery, 3>& queries()
{
    // The texts are Windows-1252 bytes. "\xF6" and "d" are separate literals because d is a hex
    // digit and would otherwise be read as part of the escape.
    static const std::array<NamedQuery, 3> all{{
        {"ort+land_beginnt_oed_OOe",
         {"\xF6"
          "d",
          "", "O\xD6", MatchMode::Begins}},
        {"nur_ort_enthaelt_kirchen", {"kirchen", "", "", MatchMode::Contains}},
        {"nur_land_Stmk", {"", "", "Stmk", MatchMode::Begins}},
    }};
    return all;
}

void takeArguments(int& argc, char** argv)
{
    constexpr std::string_view flag = "--register_dir=";
    // Starts at 1 to keep the program name. Other arguments move down over the removed ones in
    // their old order; if the flag is repeated, the last one counts.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.starts_with(flag))
            givenFolder = std::string(argument.substr(flag.size()));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
}

int runBenchmarks(int argc, char** argv, void (*registerAll)())
{
    // Must come first, or the benchmark library would report --register_dir as unrecognized and
    // the run would end with 1.
    takeArguments(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

const std::filesystem::path& workFolder()
{
    // Built on the first call and destroyed at normal exit or std::exit, which is when a temporary
    // folder is removed.
    static const WorkFolder folder;
    return folder.path;
}

std::uint64_t fileSize(const std::filesystem::path& file)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    // A file that cannot be measured counts as 0 bytes.
    return error ? 0 : size;
}

void makeRegister(std::size_t records, const std::filesystem::path& file, const std::string& extra)
{
    // Script and file are quoted, but `extra` goes in bare so that the shell can split it into
    // several options.
    const std::string command = std::string(ORTELAN_PYTHON) + " " + shellQuoted(ORTELAN_MAKE_REGISTER) + " "
                                + std::to_string(records) + " " + shellQuoted(file.string()) + " --seed "
                                + std::to_string(seed) + (extra.empty() ? "" : " " + extra);
    std::fprintf(stderr, "making %zu records: %s\n", records, file.c_str());
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "the generator failed: %s\n", command.c_str());
        std::exit(2);
    }
}

std::filesystem::path databaseFolder(std::size_t records)
{
    // Remembers folders for this process; the exists test below also finds databases kept from
    // earlier runs.
    static std::map<std::size_t, std::filesystem::path> made;
    if (auto found = made.find(records); found != made.end())
        return found->second;
    const auto folder = workFolder() / ("register-" + std::to_string(records));
    std::filesystem::create_directories(folder);
    const auto database = databasePath(folder);
    if (!std::filesystem::exists(database))
        makeRegister(records, database);
    made.emplace(records, folder);
    return folder;
}

std::filesystem::path resultFolder(std::size_t records)
{
    static std::map<std::size_t, std::filesystem::path> made;
    if (auto found = made.find(records); found != made.end())
        return found->second;
    const auto folder = workFolder() / ("result-" + std::to_string(records));
    std::filesystem::create_directories(folder);
    const auto result = resultPath(folder);
    if (!std::filesystem::exists(result)) {
        // The search run's writer lays out every record of a database in the
        // form a result file has.
        RegisterReader reader;
        RegisterWriter writer;
        // The database is opened first, so a failure there leaves no empty result file behind for
        // the exists test to accept.
        if (!reader.open(databasePath(databaseFolder(records))).ok() || !writer.create(result).ok()) {
            std::fprintf(stderr, "cannot make the result file %s\n", result.c_str());
            std::exit(2);
        }
        RecordView record;
        while (reader.nextRecord(record))
            writer.writeRecord(record);
        if (!reader.close().ok() || !writer.close().ok()) {
            std::fprintf(stderr, "cannot make the result file %s\n", result.c_str());
            std::exit(2);
        }
    }
    made.emplace(records, folder);
    return folder;
}

}  // namespace bench
