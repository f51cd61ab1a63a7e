#include "ui/main_window.h"
#include "ui/message_presenter.h"
#include "ui/program_folder.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    nameApplication();
    const ortelan::DataFolder data = chooseDataFolder(systemFolderPlaces(QCoreApplication::arguments()));
    MainWindow window(data.folder);
    window.show();
    BoxMessagePresenter boxes;
    reportDataFolder(data, boxes, &window);
    return app.exec();
}
