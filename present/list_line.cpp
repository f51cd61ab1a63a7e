#include "present/list_line.h"

#include "register/register_files.h"
#include "register/register_reader.h"

#include <string_view>

namespace {

void appendColumn(std::string& out, std::string_view value, std::size_t cut, std::size_t width)
{
    const std::string_view shown = value.substr(0, cut);
    out += shown;
    out.append(width - shown.size(), ' ');
}

}  // namespace

ListLine formatListLine(const ParishRecord& record, std::size_t position)
{
    ListLine line;
    line.text.reserve(54 + record.state.size());
    line.text = "   ";
    appendColumn(line.text, record.place, 25, 27);
    appendColumn(line.text, record.district, 20, 22);
    line.text += record.state.empty() ? std::string_view(" ") : std::string_view(record.state);
    line.position = position;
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
    ParishRecord record;
    while (!reader.atEnd()) {
        reader.readRecord(record);
        result.lines.push_back(formatListLine(record, result.lines.size()));
    }
    result.outcome = reader.close();
    if (!result.outcome.ok())
        result.lines.clear();
    return result;
}
