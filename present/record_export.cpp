#include "present/record_export.h"

#include "present/record_details.h"
#include "register/codepage.h"
#include "register/register_files.h"
#include "register/register_reader.h"

#include <limits>

namespace ortelan {

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

void appendTextField(std::string& out, std::string_view value)
{
    for (const char c : value)
        out += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
}

void appendCsvField(std::string& out, std::string_view cp1252)
{
    const std::string utf8 = toUtf8(cp1252);
    if (utf8.find_first_of(";\"\r\n") == std::string::npos) {
        out += utf8;
        return;
    }
    out += '"';
    for (const char c : utf8) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

template <typename FieldOf>
void appendCsvRow(std::string& out, FieldOf fieldOf)
{
    for (std::size_t i = 0; i < shownFieldOrder.size(); ++i) {
        if (i > 0)
            out += ';';
        appendCsvField(out, fieldOf(shownFieldOrder[i]));
    }
    out += "\r\n";
}

}  // namespace

std::string recordText(const ParishRecord& shown, const FieldCaptions& captions)
{
    std::string text;
    for (const std::size_t field : shownFieldOrder) {
        text += captions[field];
        text += ':';
        if (!shown.field(field).empty()) {
            text += ' ';
            text += shown.field(field);
        }
        text += '\n';
    }
    return text;
}

std::string listText(const std::vector<ParishRecord>& records)
{
    std::string text = "Ort\tBezirk\tLand\n";
    for (const ParishRecord& record : records) {
        appendTextField(text, record.place);
        text += '\t';
        appendTextField(text, record.district);
        text += '\t';
        appendTextField(text, record.state);
        text += '\n';
    }
    return text;
}

std::string listCsv(const std::vector<ParishRecord>& records, const FieldCaptions& captions)
{
    std::string csv(byteOrderMark);
    appendCsvRow(csv, [&captions](std::size_t field) -> std::string_view { return captions[field]; });
    ParishRecord shown;
    for (const ParishRecord& record : records) {
        shown = record;
        prepareRecord(shown);
        appendCsvRow(csv, [&shown](std::size_t field) -> std::string_view { return shown.field(field); });
    }
    return csv;
}

std::string shownStateName(std::string_view state)
{
    ParishRecord record;
    record.state = state;
    prepareRecord(record);
    return record.state;
}

ListRecords readListRecords(const std::vector<ListLine>& lines, const std::filesystem::path& folder)
{
    ListRecords result;
    constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
    // Which list line stands for the record at each position of the file.
    std::vector<std::size_t> lineAt;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].position >= lineAt.size())
            lineAt.resize(lines[i].position + 1, none);
        lineAt[lines[i].position] = i;
    }

    RegisterReader reader;
    result.outcome = reader.open(resultPath(folder), FileRole::Result);
    if (!result.outcome.ok())
        return result;
    result.records.resize(lines.size());
    std::size_t found = 0;
    RecordView record;
    for (std::size_t position = 0; position < lineAt.size() && !reader.atEnd(); ++position) {
        const std::uint64_t offset = reader.offset();
        reader.nextRecord(record);
        const std::size_t i = lineAt[position];
        if (i == none)
            continue;
        const ListLine again = formatListLine(record, position, offset);
        if (again.offset != lines[i].offset || again.fingerprint != lines[i].fingerprint
            || again.text != lines[i].text)
            break;
        result.records[i] = record.toRecord();
        ++found;
    }
    result.outcome = reader.close();
    if (result.outcome.ok() && found != lines.size())
        result.outcome = Outcome::failure(Problem::ResultChanged, resultPath(folder));
    if (!result.outcome.ok())
        result.records.clear();
    return result;
}

}  // namespace ortelan
