#include "ui/message_presenter.h"

#include <QMessageBox>

void BoxMessagePresenter::show(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
