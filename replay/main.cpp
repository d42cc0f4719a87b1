// qorvel3d-replay: the history replay window, or with arguments its command-line
// mode (qorvel3d-replay --help).
#include "replay/commandline.h"
#include "replay/u_replay.h"
#include "toolkit/guard.h"
#include "toolkit/outofmemory.h"
#include "toolkit/platform.h"
#include "toolkit/programfiles.h"
#include "toolkit/textfile.h"
#include "toolkit/window.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>

namespace {

int run(int argc, char *argv[])
{
    // Options mean the command line; a file name alone opens the window with it.
    const bool windowed = argc == 1 || (argc == 2 && argv[1][0] != '-');
    if (!windowed) {
        binarystandardstreams();
        QCoreApplication app(argc, argv);
        return replay::commandline(QCoreApplication::arguments().mid(1), stdout, stderr);
    }
    if (!candisplay()) {
        std::fputs("qorvel3d-replay: 没有可用的显示器，无法打开回测窗口；在终端中请用 --text 文件 回测（详见 --help）\n", stderr);
        return 2;
    }
    closeownconsole();
    QApplication app(argc, argv);
    installfontsubstitutes();
    loadchinesetranslation(app);
    // Histories are opened from the user's own folder first, never from the
    // program's data, whose folders are the program's own.
    Tfrmreplay window(ownfolder());
    centreonscreen(&window);
    window.show();
    if (argc == 2)
        guard([&] { window.openhistory(QCoreApplication::arguments().at(1)); });
    return QApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    return runwithmemoryguard(stderr, [&] { return run(argc, argv); });
}
