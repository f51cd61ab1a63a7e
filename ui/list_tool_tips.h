#pragma once

// The tool tip of each line of the result list: the whole place name (the
// line cuts it at 25 characters), the district and the state spelled out,
// and which line of how many it is. The record is read from the result file
// when the tip is asked for; over the list's empty part the list's own tip
// shows.

#include "present/result_file.h"
#include "register/parish_record.h"

#include <QObject>
#include <QString>

#include <functional>

class QAbstractItemView;
class QWidget;

// The tip for the record of line `row` (from 0) of a list of `count` lines.
QString listLineToolTip(const ortelan::ParishRecord& record, int row, int count);

class ListToolTips : public QObject {
    Q_OBJECT

public:
    // Shows the tips over `list`, whose rows are those of file().
    ListToolTips(QAbstractItemView& list, std::function<const ortelan::ResultFile&()> file);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractItemView& list_;
    QWidget* viewport_;
    std::function<const ortelan::ResultFile&()> file_;
};
