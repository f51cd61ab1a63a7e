/*
 * Writes records and rows of texts as tab-separated text, captioned lines or CSV, building each
 * result in one string. The CSV functions share appendCsvRow and appendCsvField, which separate,
 * convert and quote, while listText has its own field writer that replaces separators with spaces
 * instead of quoting. Both field writers ask mayReadAsFormula first. Only listCsv applies
 * prepareRecord itself; recordText expects a record already prepared.
 */
#include "present/record_export.h"

#include "present/list_columns.h"
#include "present/record_details.h"
#include "register/codepage.h"

#include <cstddef>
#include <string_view>

namespace ortelan {

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// Whether a spreadsheet could take a cell for a formula (or a formula's
// start after a tab or a line break): it begins with "=", "+", "-", "@", a
// tab or a CR. Such a cell is written with a leading apostrophe, so that the
// spreadsheet shows it as text. A lone "-", the database's "none", cannot be
// read as a formula and stays as it is.
bool mayReadAsFormula(std::string_view value)
{
    if (value.empty() || value == "-")
        return false;
    const char first = value.front();
    return first == '=' || first == '+' || first == '-' || first == '@' || first == '\t' || first == '\r';
}

void appendTextField(std::string& out, std::string_view value)
{
    // Tested on the value as it came: a leading tab turns into a space below but still gets its
    // apostrophe.
    if (mayReadAsFormula(value))
        out += '\'';
    for (const char c : value)
        out += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
}

void appendCsvField(std::string& out, std::string_view cp1252)
{
    // Testing before the conversion is enough, as the characters looked for are ASCII and the same
    // byte in both encodings.
    std::string utf8 = mayReadAsFormula(cp1252) ? "'" : "";
    utf8 += toUtf8(cp1252);
    if (utf8.find_first_of(";\"\r\n") == std::string::npos) {
        out += utf8;
        return;
    }
    // For example, a;"b" is written as "a;""b""".
    out += '"';
    for (const char c : utf8) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

template <typename FieldOf> void appendCsvRow(std::string& out, std::size_t count, FieldOf fieldOf)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            out += ';';
        appendCsvField(out, fieldOf(i));
    }
    out += "\r\n";
}

// Header and record rows both go through this overload, so a caption and its values share a
// column: `i` is the position in the row, and shownFieldOrder gives the field's number.
template <typename FieldOf> void appendCsvRow(std::string& out, FieldOf fieldOf)
{
    appendCsvRow(out, shownFieldOrder.size(), [&fieldOf](std::size_t i) { return fieldOf(shownFieldOrder[i]); });
}

}  // namespace

std::string recordText(const ParishRecord& shown)
{
    std::string text;
    for (const std::size_t field : shownFieldOrder) {
        text += ParishRecord::fields[field].outputCaption;
        text += ':';
        // An empty field ends at its colon, with no trailing space.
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
    // Takes the caption or the record's value for each column, so that the header and the records
    // are laid out by the same loop.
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

std::string listCsv(const std::vector<ParishRecord>& records)
{
    std::string csv(byteOrderMark);
    appendCsvRow(csv, [](std::size_t field) { return ParishRecord::fields[field].outputCaption; });
    ParishRecord shown;
    for (const ParishRecord& record : records) {
        // prepareRecord rewrites what it is given, so it gets a copy and the caller's records keep
        // their codes and remarks.
        shown = record;
        prepareRecord(shown);
        appendCsvRow(csv, [&shown](std::size_t field) -> std::string_view { return shown.field(field); });
    }
    return csv;
}

std::string csvTable(const std::vector<std::vector<std::string>>& rows)
{
    std::string csv(byteOrderMark);
    // Each row is written with its own number of fields; an empty one gives just CR LF. The named
    // return type hands on a view, where a deduced one would copy every string.
    for (const std::vector<std::string>& row : rows)
        appendCsvRow(csv, row.size(), [&row](std::size_t i) -> std::string_view { return row[i]; });
    return csv;
}

}  // namespace ortelan
