/*
 * Reads records back from the result file by their noted places and checks each against its
 * fingerprint. readResultsAt does this for a set of places and silently passes over those that no
 * longer match. ResultFile turns list rows into places through its index, and its methods notice a
 * missing record by the call that did not come. The file is opened anew for each read, so it can
 * change between two of them; the size and time taken on construction serve changed().
 */
#include "present/result_file.h"

#include "present/list_line.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <system_error>
#include <utility>

namespace ortelan {

namespace {

// Small reads for records looked up a few at a time.
constexpr std::size_t lookupBufferSize = 4096;

}  // namespace

Outcome readResultsAt(const std::filesystem::path& folder, std::span<const RecordPlace> places,
                      const std::function<void(std::size_t, const RecordView&)>& found)
{
    // Sorts the numbers of the places, not the places, so the file is read forward while `found`
    // still gets the caller's number. Places at offsets 300, 100 and 200 are handed over as 1, 2,
    // 0.
    std::vector<std::size_t> order(places.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(),
              [&places](std::size_t a, std::size_t b) { return places[a].offset < places[b].offset; });
    // Many records are read with the large buffer, a few with a small one.
    const std::size_t bufferSize = places.size() > 64 ? RegisterReader::defaultBufferSize : lookupBufferSize;
    return readResultFile(
        folder,
        [&](RegisterReader& reader) {
            RecordView record;
            for (const std::size_t index : order) {
                const RecordPlace& place = places[index];
                // Records one after another are read on without seeking.
                const bool there = (!reader.atEnd() && reader.offset() == place.offset) || reader.seek(place.offset);
                // A failed seek or read counts like a changed record, and the work still ends in
                // success. A caller that needs every record must count the calls.
                if (there && reader.nextRecord(record) && fingerprint(record) == place.fingerprint)
                    found(index, record);
            }
            return Outcome::success();
        },
        bufferSize);
}

ResultFile::ResultFile(std::filesystem::path folder, ResultIndex index)
    : folder_(std::move(folder)),
      index_(std::move(index))
{
    // With an error code a missing file does not throw; the value stays unset, which changed()
    // takes as a change.
    std::error_code unknown;
    const std::uintmax_t size = std::filesystem::file_size(resultPath(folder_), unknown);
    if (!unknown)
        size_ = size;
    const auto time = std::filesystem::last_write_time(resultPath(folder_), unknown);
    if (!unknown)
        written_ = time;
}

std::optional<RecordPlace> ResultFile::place(std::size_t row) const
{
    if (row >= rows())
        return std::nullopt;
    // Places are kept in file order and rows in list order; fileIndex leads from one to the other.
    return index_.places[index_.fileIndex(row)];
}

RecordLookup ResultFile::record(std::size_t row) const
{
    const std::optional<RecordPlace> at = place(row);
    if (!at)
        return {resultChanged(folder_), {}};
    return findPickedRecord(*at, folder_);
}

Outcome ResultFile::readRows(std::span<const std::size_t> rows,
                             const std::function<void(std::size_t, const RecordView&)>& found) const
{
    std::vector<RecordPlace> places;
    // For each place, its number in `rows`, since rows beyond the list get no place. Of rows 5,
    // 900 and 7 in a list of ten, two places remain, and `asked` holds 0 and 2.
    std::vector<std::size_t> asked;
    places.reserve(rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        if (const std::optional<RecordPlace> at = place(rows[k])) {
            places.push_back(*at);
            asked.push_back(k);
        }
    }
    return readResultsAt(folder_, places, [&](std::size_t i, const RecordView& record) { found(asked[i], record); });
}

Outcome ResultFile::allRecords(std::vector<ParishRecord>& records) const
{
    std::vector<std::size_t> all(rows());
    std::iota(all.begin(), all.end(), std::size_t{0});
    // Sized beforehand because the records come in file order: each goes into the slot of its row.
    std::vector<ParishRecord> read(all.size());
    std::size_t found = 0;
    Outcome outcome = readRows(all, [&](std::size_t k, const RecordView& record) {
        read[k] = record.toRecord();
        ++found;
    });
    if (outcome.ok() && found != all.size())
        outcome = resultChanged(folder_);
    // The caller's records are replaced only once every row has been read.
    if (outcome.ok())
        records = std::move(read);
    return outcome;
}

std::string ResultFile::lineText(std::size_t row) const
{
    std::string text;
    const std::size_t rowsAsked[] = {row};
    readRows(rowsAsked, [&text](std::size_t, const RecordView& record) { formatListText(listValues(record), text); });
    return text;
}

bool ResultFile::changed() const
{
    std::error_code unknown;
    const std::uintmax_t size = std::filesystem::file_size(resultPath(folder_), unknown);
    // Without a size noted on construction there is nothing to compare with, so the file counts as
    // changed.
    if (unknown || !size_ || size != *size_)
        return true;
    const auto time = std::filesystem::last_write_time(resultPath(folder_), unknown);
    if (unknown || !written_ || time != *written_)
        return true;
    // A list without records has no ends to check; size and time decide alone.
    if (index_.places.empty())
        return false;
    // In a list of one record both ends are the same place, which is read twice, so the count of
    // two still holds.
    const std::array<RecordPlace, 2> ends{index_.places[0], index_.places[index_.places.size() - 1]};
    std::size_t found = 0;
    const Outcome read = readResultsAt(folder_, ends, [&found](std::size_t, const RecordView&) { ++found; });
    return !read.ok() || found != ends.size();
}

}  // namespace ortelan
