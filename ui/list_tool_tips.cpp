#include "ui/list_tool_tips.h"

#include "present/list_columns.h"
#include "present/record_details.h"
#include "present/record_export.h"
#include "register/federal_states.h"
#include "ui/text_conversion.h"
#include "ui/window_texts.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>

using namespace ortelan;

QString listLineToolTip(const ParishRecord& record, int row, int count)
{
    // The fields of the list's columns, whole, the state spelled out.
    const auto value = [&record](std::size_t column) { return record.field(listColumns[column].field); };
    return QString::fromUtf8(design::text::lineToolTip)
        .arg(fromCp1252(value(0)), fromCp1252(value(1)), fromCp1252(shownStateName(value(2))), QString::number(row + 1),
             QString::number(count));
}

ListToolTips::ListToolTips(QAbstractItemView& list, std::function<const ResultFile&()> file)
    : QObject(&list),
      list_(list),
      viewport_(list.viewport()),
      file_(std::move(file))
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
    const ResultFile& file = file_();
    if (!index.isValid() || std::size_t(index.row()) >= file.rows())
        return false;
    const RecordLookup lookup = file.record(std::size_t(index.row()));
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
