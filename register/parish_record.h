#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace ortelan {

// One parish with the register holdings known for it. Every field holds the
// database's Windows-1252 bytes unchanged: one byte is one character.
struct ParishRecord {
    std::string place;
    std::string district;
    std::string state;
    std::string baptismBooks;
    std::string marriageBooks;
    std::string deathBooks;
    std::string remark;
    std::string baptismIndex;
    std::string marriageIndex;
    std::string deathIndex;
    std::string marriageFiles;
    std::string banns;
    std::string burialBook;

    static constexpr std::size_t fieldCount = 13;

    // The fields in file order, for code that walks all of them.
    static constexpr std::array<std::string ParishRecord::*, fieldCount> fields{
        &ParishRecord::place,         &ParishRecord::district,      &ParishRecord::state,
        &ParishRecord::baptismBooks,  &ParishRecord::marriageBooks, &ParishRecord::deathBooks,
        &ParishRecord::remark,        &ParishRecord::baptismIndex,  &ParishRecord::marriageIndex,
        &ParishRecord::deathIndex,    &ParishRecord::marriageFiles, &ParishRecord::banns,
        &ParishRecord::burialBook,
    };

    std::string& field(std::size_t index) { return this->*fields[index]; }
    const std::string& field(std::size_t index) const { return this->*fields[index]; }

    bool operator==(const ParishRecord&) const = default;
};

}  // namespace ortelan
