/*
 * Gives a test its own scratch folder and turns records into register text to compare files with.
 * The constructor creates the folder, write and read move bytes through it in binary mode so line
 * ends stay as given, and the destructor deletes it with its contents.
 */
#include "test_folder.h"

#include "register/register_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

using namespace ortelan;

TestFolder::TestFolder()
{
    // Shared by all instances, so two folders of one process get different names even if entropy()
    // repeats a value.
    static std::atomic<unsigned> counter{0};
    std::random_device entropy;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        path_ = base / ("ortelan-test-" + std::to_string(entropy()) + "-" + std::to_string(counter++));
        // Returns false when the directory already exists, which leads to another name; other
        // errors throw at once.
        if (std::filesystem::create_directory(path_))
            return;
    }
    throw std::runtime_error("no temporary folder");
}

TestFolder::~TestFolder()
{
    // With an error code remove_all reports failure without throwing, which in a destructor would
    // end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void TestFolder::write(std::string_view name, std::string_view bytes) const
{
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing here brings out a failed open or write, which the stream's destructor would
    // swallow.
    if (!out.flush())
        throw std::runtime_error("cannot write test file");
}

std::string TestFolder::read(std::string_view name) const
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool TestFolder::exists(std::string_view name) const
{
    return std::filesystem::exists(path_ / name);
}

std::vector<std::string> namesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no specified order.
    std::sort(names.begin(), names.end());
    return names;
}

void ortelan::PrintTo(const ParishRecord& record, std::ostream* os)
{
    *os << "{";
    for (std::size_t i = 0; i < ParishRecord::fieldCount; ++i)
        *os << (i ? "," : "") << testing::PrintToString(record.field(i));
    *os << "}";
}

ParishRecord recordOf(std::vector<std::string> fields)
{
    ParishRecord record;
    // Surplus strings are dropped.
    for (std::size_t i = 0; i < fields.size() && i < ParishRecord::fieldCount; ++i)
        record.field(i) = std::move(fields[i]);
    return record;
}

std::string registerText(const std::vector<ParishRecord>& records)
{
    std::string text;
    for (const auto& record : records)
        appendRecordLine(text, record);
    return text;
}
