#include "ui/list_tool_tips.h"

#include "present/record_details.h"
#include "present/record_export.h"
#include "ui/text_conversion.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>

using namespace ortelan;

QString listLineToolTip(const ParishRecord& record, int row, int count)
{
    return QStringLiteral("%1\nBezirk: %2\nBundesland: %3\n%4 von %5")
        .arg(fromCp1252(record.place), fromCp1252(record.district), fromCp1252(shownStateName(record.state)))
        .arg(row + 1)
        .arg(count);
}

ListToolTips::ListToolTips(QAbstractItemView& list, std::filesystem::path folder,
                           std::function<std::optional<ListLine>(int row)> lineAt)
    : QObject(&list), list_(list), viewport_(list.viewport()), folder_(std::move(folder)), lineAt_(std::move(lineAt))
{
    viewport_->installEventFilter(this);
}

bool ListToolTips::eventFilter(QObject* watched, QEvent* event)
{
    // Checked first: the list may be partly destroyed when its viewport
    // receives its last events.
    if (event->type() != QEvent::ToolTip || watched != viewport_)
        return false;
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = list_.indexAt(help->pos());
    const std::optional<ListLine> line = index.isValid() ? lineAt_(index.row()) : std::nullopt;
    if (!line)
        return false;
    const RecordLookup lookup = findPickedRecord(*line, folder_);
    if (!lookup.outcome.ok()) {
        // The result file changed: the pick will tell; no tip meanwhile.
        QToolTip::hideText();
        return true;
    }
    const QString tip = listLineToolTip(lookup.record, index.row(), list_.model()->rowCount());
    QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(tip, Qt::WhiteSpaceNormal), viewport_,
                       list_.visualRect(index));
    return true;
}
