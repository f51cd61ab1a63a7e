/*
 * Fetches single records of the result file and rewrites a record's remark and state for display.
 * Both lookups go through readResultFile or readResultsAt and turn a record that is not there into
 * the ResultChanged failure. The rewriting works on the record in place and needs the state still
 * as its code.
 */
#include "present/record_details.h"

#include "present/result_file.h"
#include "register/federal_states.h"

#include <string>
#include <string_view>

namespace ortelan {

namespace {

constexpr std::string_view indexPrefix = " und einen Namensindex (Kaspar Mulde) von ";
constexpr std::string_view microfilmAfterRemark =
    " ------ Von diesem Ort gibt es auch Mikrofilme von Matriken im Zeitraum 1819 bis 1940";
constexpr std::string_view microfilmAlone =
    "Von diesem Ort gibt es auch Mikrofilme von Matriken im Zeitraum 1819 bis 1940 ";
constexpr std::string_view microfilmClosing = " in den Genealogieforschungsstellen der Velmora zum Auswerten.";
constexpr std::string_view indexCode = "m-i";

}  // namespace

RecordLookup readFirstResult(const std::filesystem::path& folder)
{
    RecordLookup lookup;
    lookup.outcome = readResultFile(folder, [&](RegisterReader& reader) {
        // An emptied file still opens, so having no first record is reported as a changed result.
        if (reader.atEnd())
            return resultChanged(folder);
        reader.readRecord(lookup.record);
        return Outcome::success();
    });
    return lookup;
}

RecordLookup findPickedRecord(const RecordPlace& place, const std::filesystem::path& folder)
{
    RecordLookup lookup;
    bool found = false;
    lookup.outcome = readResultsAt(folder, {&place, 1}, [&](std::size_t, const RecordView& record) {
        lookup.record = record.toRecord();
        found = true;
    });
    // readResultsAt passes over a place whose record is gone without failing, so only the missing
    // call tells.
    if (lookup.outcome.ok() && !found)
        lookup.outcome = resultChanged(folder);
    return lookup;
}

void prepareRecord(ParishRecord& record)
{
    std::string indexNote;
    std::string& remark = record.remark;

    // The code and the nine characters before it make up the 12 taken off the remark. A remark of
    // exactly 12 becomes one space; one of 30 keeps its first 18, and its last 13 go into the
    // note.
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

    if (record.state == upperAustria.code) {
        // The prefix has 42 characters, so 52 leaves room for ten more: the nine of a 12-character
        // remark fit whole, and of the 13 from a longer one the closing "m-i" falls away.
        const std::string_view note = std::string_view(indexNote).substr(0, 52);
        if (remark.size() > 3) {
            remark += microfilmAfterRemark;
            remark += note;
            // Takes in the single space left above as well as an empty remark, so the note stands
            // alone without the dashes.
            remark += microfilmClosing;
        } else if (remark.size() < 2) {
            remark = std::string(microfilmAlone) + std::string(note) + std::string(microfilmClosing);
        }
    }

    // Comes last because the test for Upper Austria compares the code this overwrites. A state
    // that is not found stays as it is.
    if (const FederalState* state = stateOfField(record.state))
        record.state = state->shownName;
}

}  // namespace ortelan
