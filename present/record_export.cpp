#include "present/record_export.h"

#include "present/list_columns.h"
#include "present/record_details.h"
#include "register/codepage.h"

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

template <typename FieldOf> void appendCsvRow(std::string& out, FieldOf fieldOf)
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
    std::string text;
    const auto appendLine = [&text](auto valueOf) {
        for (std::size_t column = 0; column < listColumns.size(); ++column) {
            if (column > 0)
                text += '\t';
            appendTextField(text, valueOf(listColumns[column]));
        }
        text += '\n';
    };
    appendLine([](const ListColumn& column) { return column.caption; });
    for (const ParishRecord& record : records)
        appendLine([&record](const ListColumn& column) { return std::string_view(record.field(column.field)); });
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

}  // namespace ortelan
