#pragma once

#include "present/record_details.h"
#include "present/result_index.h"
#include "register/outcome.h"
#include "register/parish_record.h"
#include "register/record_view.h"
#include "register/register_files.h"
#include "register/register_reader.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ortelan {

// Opens the result file in `folder`, lets `work` read it, and closes it. The
// outcome is the first failure of opening, of `work` or of closing; `work`
// takes the reader and returns an Outcome.
template <typename Work>
Outcome readResultFile(const std::filesystem::path& folder, Work&& work,
                       std::size_t bufferSize = RegisterReader::defaultBufferSize)
{
    RegisterReader reader(bufferSize);
    if (Outcome opened = reader.open(resultPath(folder), FileRole::Result); !opened.ok())
        return opened;
    Outcome worked = work(reader);
    Outcome closed = reader.close();
    return worked.ok() ? closed : worked;
}

// The failure of a result file that no longer holds what the list shows.
inline Outcome resultChanged(const std::filesystem::path& folder)
{
    return Outcome::failure(Problem::ResultChanged, resultPath(folder));
}

// Reads the records at `places` of the result file in `folder`, with one
// opening of the file and going forward through it, and hands each one that
// is still there unchanged to `found` with its number in `places`. A place
// whose record has changed or is gone is passed over.
Outcome readResultsAt(const std::filesystem::path& folder, std::span<const RecordPlace> places,
                      const std::function<void(std::size_t, const RecordView&)>& found);

// The result file as the list shows it: its rows, top to bottom, each
// standing for one record of the file. Every read checks that the file
// still holds the row's record where the search wrote it, so a row never
// shows, copies or prints another parish's data.
class ResultFile {
public:
    ResultFile() = default;
    // The file in `folder` that the search has just written, listed by
    // `index`; its size and time of change are taken now.
    ResultFile(std::filesystem::path folder, ResultIndex index);

    std::size_t rows() const { return index_.size(); }
    const std::filesystem::path& folder() const { return folder_; }

    // Where the record of the row stands in the file; nothing beyond the list.
    std::optional<RecordPlace> place(std::size_t row) const;

    // The record of the row, whole; fails with Problem::ResultChanged when
    // the file no longer holds it.
    RecordLookup record(std::size_t row) const;

    // Reads the records of `rows` with one opening of the file and hands
    // each one the file still holds to `found` with its number in `rows`.
    Outcome readRows(std::span<const std::size_t> rows,
                     const std::function<void(std::size_t, const RecordView&)>& found) const;

    // The records of every row, top to bottom, read in one pass; fails with
    // Problem::ResultChanged when the file no longer holds one of them.
    Outcome allRecords(std::vector<ParishRecord>& records) const;

    // The list text of the row; empty when the file no longer holds its record.
    std::string lineText(std::size_t row) const;

    // Whether the file is no longer as the search left it: gone, of another
    // size or time of change, or without the first or the last record of
    // the list where it was. (A change elsewhere within the same size and
    // time shows when that row is read.)
    bool changed() const;

private:
    std::filesystem::path folder_;
    ResultIndex index_;
    std::optional<std::uintmax_t> size_;
    std::optional<std::filesystem::file_time_type> written_;
};

}  // namespace ortelan
