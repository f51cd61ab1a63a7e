/*
 * Puts messages into a QMessageBox that leaves the caller running, and gives other presenters a
 * default that calls back right after show().
 */
#include "ui/message_presenter.h"

#include <QMessageBox>

#include <utility>

void MessagePresenter::showThen(QWidget* parent, const QString& title, const QString& text,
                                std::function<void()> closed)
{
    show(parent, title, text);
    if (closed)
        closed();
}

void BoxMessagePresenter::show(QWidget* parent, const QString& title, const QString& text)
{
    showThen(parent, title, text, {});
}

void BoxMessagePresenter::showThen(QWidget* parent, const QString& title, const QString& text,
                                   std::function<void()> closed)
{
    auto* box = new QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Modal as a box of its own, not as a sheet of the window.
    box->setWindowModality(Qt::ApplicationModal);
    // The box is the connection's context, so if it is destroyed with its parent before closing,
    // `closed` is not called. An empty function is left unconnected, as calling it would throw.
    if (closed)
        QObject::connect(box, &QDialog::finished, box, [closed = std::move(closed)] { closed(); });
    box->show();
}
