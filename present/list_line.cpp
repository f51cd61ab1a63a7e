/*
 * Lays records out as the lines of the result list and reads a whole result file into such lines.
 * A record's column values are taken first, then cut and padded into one string, which is kept
 * with the record's offset and fingerprint. The header walks the same columns but spaces them by
 * gaps of its own.
 */
#include "present/list_line.h"

#include "present/result_file.h"

namespace ortelan {

ListValues listValues(const RecordView& record)
{
    ListValues values;
    for (std::size_t column = 0; column < listColumns.size(); ++column)
        values[column] = record.field(listColumns[column].field);
    return values;
}

void formatListText(const ListValues& values, std::string& text)
{
    text.assign(listIndent, ' ');
    for (std::size_t column = 0; column < listColumns.size(); ++column) {
        const ListColumn& layout = listColumns[column];
        const std::string_view value = shownValue(layout, values[column]);
        text += value;
        // A place of 30 characters is cut to 25 and padded to 27; the state has width 0 and gets
        // no padding.
        if (value.size() < layout.width)
            text.append(layout.width - value.size(), ' ');
    }
}

ListLine formatListLine(const RecordView& record, std::uint64_t offset)
{
    ListLine line;
    formatListText(listValues(record), line.text);
    line.offset = offset;
    line.fingerprint = fingerprint(record);
    return line;
}

std::string listHeader()
{
    std::string header;
    for (const ListColumn& column : listColumns) {
        header.append(column.headerGap, ' ');
        header += column.caption;
    }
    return header;
}

ResultLines readResultLines(const std::filesystem::path& folder)
{
    ResultLines result;
    result.outcome = readResultFile(folder, [&result](RegisterReader& reader) {
        RecordView record;
        while (!reader.atEnd()) {
            // Noted before the read, which moves the reader past the record.
            const std::uint64_t offset = reader.offset();
            reader.nextRecord(record);
            result.lines.push_back(formatListLine(record, offset));
        }
        return Outcome::success();
    });
    // A failure midway or on closing leaves no partial list.
    if (!result.outcome.ok())
        result.lines.clear();
    return result;
}

}  // namespace ortelan
