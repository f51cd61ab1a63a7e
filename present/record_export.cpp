#include "present/record_export.h"

#include "present/record_details.h"
#include "present/result_file.h"
#include "register/codepage.h"

#include <algorithm>
#include <numeric>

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

std::string recordText(const ParishRecord& shown)
{
    std::string text;
    for (const std::size_t field : shownFieldOrder) {
        text += ParishRecord::fields[field].outputCaption;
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

std::string listCsv(const std::vector<ParishRecord>& records)
{
    std::string csv(byteOrderMark);
    appendCsvRow(csv, [](std::size_t field) { return ParishRecord::fields[field].outputCaption; });
    ParishRecord shown;
    for (const ParishRecord& record : records) {
        shown = record;
        prepareRecord(shown);
        appendCsvRow(csv, [&shown](std::size_t field) -> std::string_view { return shown.field(field); });
    }
    return csv;
}

ListRecords readListRecords(std::span<const ResultPlace> places, const std::filesystem::path& folder)
{
    // The places in file order, met in turn as the file is read.
    std::vector<std::size_t> order(places.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(),
              [&places](std::size_t a, std::size_t b) { return places[a].offset < places[b].offset; });

    ListRecords result;
    result.records.resize(places.size());
    std::size_t next = 0;
    std::size_t found = 0;
    result.outcome = forEachResult(folder, [&](const RecordView& record, const ResultPlace& at) {
        while (next < order.size() && places[order[next]].offset < at.offset)
            ++next;  // no record begins there any more
        for (; next < order.size() && places[order[next]].offset == at.offset; ++next) {
            if (places[order[next]].fingerprint == at.fingerprint) {
                result.records[order[next]] = record.toRecord();
                ++found;
            }
        }
        return next < order.size();
    });
    if (result.outcome.ok() && found != places.size())
        result.outcome = resultChanged(folder);
    if (!result.outcome.ok())
        result.records.clear();
    return result;
}

}  // namespace ortelan
