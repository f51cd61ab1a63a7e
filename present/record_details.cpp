#include "present/record_details.h"

#include "register/register_files.h"
#include "register/register_reader.h"

#include <array>
#include <string_view>

namespace ortelan {

namespace {

constexpr std::string_view indexPrefix = " und einen Namensindex (Kaspar Mulde) von ";
constexpr std::string_view microfilmAfterRemark =
    " ------ Von diesem Ort gibt es auch Mikrofilme von Matriken im Zeitraum 1819 bis 1940";
constexpr std::string_view microfilmAlone =
    "Von diesem Ort gibt es auch Mikrofilme von Matriken im Zeitraum 1819 bis 1940 ";
constexpr std::string_view microfilmClosing =
    " in den Genealogieforschungsstellen der Velmora zum Auswerten.";
constexpr std::string_view indexCode = "m-i";
constexpr std::string_view upperAustria = "O\xD6";

constexpr std::array<std::pair<std::string_view, std::string_view>, 8> stateNames{{
    {"O\xD6", "Oberoesterreich"},
    {"N\xD6", "Niederoesterreich"},
    {"Salzb", "Salzburg"},
    {"Burgl.", "Burgenland"},
    {"Stmk", "Steiermark"},
    {"Wien", "Wien"},
    {"Krnt", "Kaernten"},
    {"Vorarl", "Vorarlberg"},
}};

Outcome resultChanged(const std::filesystem::path& folder)
{
    return Outcome::failure(Problem::ResultChanged, resultPath(folder));
}

}  // namespace

RecordLookup readFirstResult(const std::filesystem::path& folder)
{
    RecordLookup lookup;
    RegisterReader reader;
    lookup.outcome = reader.open(resultPath(folder), FileRole::Result);
    if (!lookup.outcome.ok())
        return lookup;
    const bool empty = reader.atEnd();
    if (!empty)
        reader.readRecord(lookup.record);
    lookup.outcome = reader.close();
    if (lookup.outcome.ok() && empty)
        lookup.outcome = resultChanged(folder);
    return lookup;
}

RecordLookup findPickedRecord(const ListLine& line, const std::filesystem::path& folder)
{
    RecordLookup lookup;
    RegisterReader reader;
    lookup.outcome = reader.open(resultPath(folder), FileRole::Result);
    if (!lookup.outcome.ok())
        return lookup;

    RecordView record;
    bool found = reader.seek(line.offset) && reader.nextRecord(record);
    if (found) {
        const ListLine again = formatListLine(record, line.position, line.offset);
        found = again.fingerprint == line.fingerprint && again.text == line.text;
    }
    if (found)
        lookup.record = record.toRecord();
    lookup.outcome = reader.close();
    if (lookup.outcome.ok() && !found)
        lookup.outcome = resultChanged(folder);
    return lookup;
}

void prepareRecord(ParishRecord& record)
{
    std::string indexNote;
    std::string& remark = record.remark;

    if (remark.size() >= 12 && remark.ends_with(indexCode)) {
        const std::size_t length = remark.size();
        if (length == 12) {
            indexNote = std::string(indexPrefix) + remark.substr(0, 9);
            remark.assign(1, ' ');
        } else {
            indexNote = std::string(indexPrefix) + remark.substr(length - 13);
            remark.resize(length - 12);
        }
    }

    if (record.state == upperAustria) {
        const std::string_view note = std::string_view(indexNote).substr(0, 52);
        if (remark.size() > 3) {
            remark += microfilmAfterRemark;
            remark += note;
            remark += microfilmClosing;
        } else if (remark.size() < 2) {
            remark = std::string(microfilmAlone) + std::string(note) + std::string(microfilmClosing);
        }
    }

    for (const auto& [code, name] : stateNames) {
        if (record.state == code) {
            record.state = name;
            break;
        }
    }
}

}  // namespace ortelan
