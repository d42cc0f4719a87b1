// qorvel3d-track: the ledger window, or with options its command-line mode
// (qorvel3d-track --help).
#include "track/commandline.h"
#include "track/u_track.h"
#include "toolkit/guard.h"
#include "toolkit/outofmemory.h"
#include "toolkit/platform.h"
#include "toolkit/programfiles.h"
#include "toolkit/textfile.h"
#include "toolkit/window.h"

#include <QApplication>

#include <cstdio>

namespace {

int run(int argc, char *argv[])
{
    // Options mean the command line; a ledger's file name alone opens the window with it.
    const bool windowed = argc == 1 || (argc == 2 && argv[1][0] != '-');
    if (!windowed) {
        binarystandardstreams();
        QCoreApplication app(argc, argv);
        return track::commandline(QCoreApplication::arguments().mid(1), stdout, stderr);
    }
    if (!candisplay()) {
        std::fputs("qorvel3d-track: 没有可用的显示器，无法打开账本窗口；在终端中请用 --ledger 账本 --status 等选项（详见 --help）\n",
                   stderr);
        return 2;
    }
    closeownconsole();
    QApplication app(argc, argv);
    // The recently opened ledgers are kept under these names.
    QCoreApplication::setOrganizationName(QStringLiteral("Qorvel3D"));
    QCoreApplication::setApplicationName(QStringLiteral("qorvel3d-track"));
    installfontsubstitutes();
    loadchinesetranslation(app);
    // Ledgers are made and opened in the user's own folder first, never in the
    // program's data, whose folders are the program's own.
    Tfrmtrack window(ownfolder());
    centreonscreen(&window);
    window.show();
    if (argc == 2)
        guard([&] { window.openledger(QCoreApplication::arguments().at(1)); });
    return QApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    return runwithmemoryguard(stderr, [&] { return run(argc, argv); });
}
