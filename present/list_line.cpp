#include "present/list_line.h"

#include "register/register_files.h"
#include "register/register_reader.h"

#include <algorithm>
#include <string_view>

namespace ortelan {

namespace {

void appendColumn(std::string& out, std::string_view value, std::size_t cut, std::size_t width)
{
    const std::string_view shown = value.substr(0, cut);
    out += shown;
    out.append(width - shown.size(), ' ');
}

}  // namespace

ListLine formatListLine(const RecordView& record, std::size_t position, std::uint64_t offset)
{
    ListLine line;
    line.text.reserve(3 + 27 + 22 + std::max<std::size_t>(record.state().size(), 1));
    line.text = "   ";
    appendColumn(line.text, record.place(), 25, 27);
    appendColumn(line.text, record.district(), 20, 22);
    line.text += record.state().empty() ? std::string_view(" ") : record.state();
    line.position = position;
    line.offset = offset;
    line.fingerprint = fingerprint(record);
    return line;
}

std::string listHeader()
{
    return std::string(9, ' ') + "Ort" + std::string(67, ' ') + "Bezirk" + std::string(49, ' ') + "Land";
}

ResultLines readResultLines(const std::filesystem::path& folder)
{
    ResultLines result;
    RegisterReader reader;
    result.outcome = reader.open(resultPath(folder), FileRole::Result);
    if (!result.outcome.ok())
        return result;
    RecordView record;
    while (!reader.atEnd()) {
        const std::uint64_t offset = reader.offset();
        reader.nextRecord(record);
        result.lines.push_back(formatListLine(record, result.lines.size(), offset));
    }
    result.outcome = reader.close();
    if (!result.outcome.ok())
        result.lines.clear();
    return result;
}

}  // namespace ortelan
