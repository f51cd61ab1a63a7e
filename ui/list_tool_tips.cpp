#include "ui/list_tool_tips.h"

#include "present/record_details.h"
#include "present/record_export.h"
#include "ui/text_conversion.h"
#include "ui/window_texts.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>

using namespace ortelan;

QString listLineToolTip(const ParishRecord& record, int row, int count)
{
    return QString::fromUtf8(design::text::lineToolTip)
        .arg(fromCp1252(record.place), fromCp1252(record.district), fromCp1252(shownStateName(record.state)),
             QString::number(row + 1), QString::number(count));
}

ListToolTips::ListToolTips(QAbstractItemView& list, std::filesystem::path folder,
                           std::function<std::optional<ResultPlace>(int row)> placeAt)
    : QObject(&list),
      list_(list),
      viewport_(list.viewport()),
      folder_(std::move(folder)),
      placeAt_(std::move(placeAt))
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
    const std::optional<ResultPlace> place = index.isValid() ? placeAt_(index.row()) : std::nullopt;
    if (!place)
        return false;
    const RecordLookup lookup = findPickedRecord(*place, folder_);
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
