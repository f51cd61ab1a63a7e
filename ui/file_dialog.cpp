#include "ui/file_dialog.h"

#include <QWidget>

#include <memory>
#include <utility>

void askForFile(QWidget& parent, QFileDialog::AcceptMode mode, const QString& title, const QString& suggested,
                const QString& filter, FileChosen chosen)
{
    // A suggested file name stands selected in its folder.
    auto* dialog = new QFileDialog(&parent, title, suggested, filter);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Answered once: a dialog that is accepted is not rejected as well.
    auto answer = std::make_shared<FileChosen>(std::move(chosen));
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [answer](const QString& file) {
        if (FileChosen once = std::exchange(*answer, {}))
            once(file);
    });
    QObject::connect(dialog, &QDialog::rejected, dialog, [answer] {
        if (FileChosen once = std::exchange(*answer, {}))
            once(QString());
    });
    dialog->open();
}
