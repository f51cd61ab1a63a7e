#include "present/list_line.h"

#include "present/result_file.h"

#include <algorithm>
#include <numeric>
#include <string_view>

namespace ortelan {

namespace {

// Small reads for records looked up one by one.
constexpr std::size_t lookupBufferSize = 4096;

}  // namespace

void formatListText(const RecordView& record, std::string& text)
{
    text.clear();
    text.reserve(3 + 27 + 22 + std::max<std::size_t>(record.state().size(), 1));
    forEachListLineCharacter(record.place(), record.district(), record.state(), [&text](char c) {
        text += c;
        return true;
    });
}

ListLine formatListLine(const RecordView& record, std::uint64_t offset)
{
    ListLine line;
    formatListText(record, line.text);
    line.offset = offset;
    line.fingerprint = fingerprint(record);
    return line;
}

std::string listHeader()
{
    return std::string(9, ' ') + "Ort" + std::string(67, ' ') + "Bezirk" + std::string(49, ' ') + "Land";
}

Outcome forEachResult(const std::filesystem::path& folder,
                      const std::function<bool(const RecordView&, const ResultPlace&)>& each)
{
    return readResultFile(folder, [&each](RegisterReader& reader) {
        RecordView record;
        while (!reader.atEnd()) {
            const std::uint64_t offset = reader.offset();
            reader.nextRecord(record);
            if (!each(record, ResultPlace{offset, fingerprint(record)}))
                break;
        }
        return Outcome::success();
    });
}

ResultLines readResultLines(const std::filesystem::path& folder)
{
    ResultLines result;
    result.outcome = forEachResult(folder, [&result](const RecordView& record, const ResultPlace& place) {
        ListLine& line = result.lines.emplace_back();
        formatListText(record, line.text);
        line.offset = place.offset;
        line.fingerprint = place.fingerprint;
        return true;
    });
    if (!result.outcome.ok())
        result.lines.clear();
    return result;
}

Outcome readResultsAt(const std::filesystem::path& folder, std::span<const ResultPlace> places,
                      const std::function<void(std::size_t, const RecordView&)>& found)
{
    // In file order, so that the reads go forward through the file.
    std::vector<std::size_t> order(places.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(),
              [&places](std::size_t a, std::size_t b) { return places[a].offset < places[b].offset; });
    return readResultFile(
        folder,
        [&](RegisterReader& reader) {
            RecordView record;
            for (const std::size_t index : order) {
                const ResultPlace& place = places[index];
                if (reader.seek(place.offset) && reader.nextRecord(record) && fingerprint(record) == place.fingerprint)
                    found(index, record);
            }
            return Outcome::success();
        },
        lookupBufferSize);
}

}  // namespace ortelan
