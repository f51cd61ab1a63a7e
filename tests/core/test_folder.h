#pragma once

#include "register/parish_record.h"

#include "../file_size_limit.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// A fresh folder under the system's temporary directory, removed afterwards.
class TestFolder {
public:
    TestFolder();
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    void write(std::string_view name, std::string_view bytes) const;
    std::string read(std::string_view name) const;
    bool exists(std::string_view name) const;

private:
    std::filesystem::path path_;
};

// The names in a folder, sorted.
std::vector<std::string> namesIn(const std::filesystem::path& folder);

// Shows a record's fields when a test fails.
namespace ortelan {
void PrintTo(const ParishRecord& record, std::ostream* os);
}

// A record from the given leading fields; the others stay empty.
ortelan::ParishRecord recordOf(std::vector<std::string> fields);

// The register file text of records, as the writer writes it.
std::string registerText(const std::vector<ortelan::ParishRecord>& records);
