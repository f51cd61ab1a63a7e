#include "ui/main_window.h"
#include "ui/message_presenter.h"
#include "ui/program_folder.h"
#include "ui/qt_translations.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    nameApplication();
    installQtTranslations(app);
    const ortelan::DataFolder data = chooseDataFolder(systemFolderPlaces(QCoreApplication::arguments()));
    MainWindow window(data.folder);
    window.show();
    BoxMessagePresenter boxes;
    reportDataFolder(data, boxes, &window);
    return app.exec();
}
