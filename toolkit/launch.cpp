/*
 * Chooses between the command line and the window from the arguments. Both run inside the memory
 * guard, so running out of memory is reported on standard error.
 */
#include "toolkit/launch.h"

#include "toolkit/guard.h"
#include "toolkit/outofmemory.h"
#include "toolkit/platform.h"
#include "toolkit/textfile.h"
#include "toolkit/window.h"

#include <QApplication>

#include <cstdio>

int launch(int argc, char *argv[], const Tlaunch &how)
{
    return runwithmemoryguard(stderr, [&] {
        // No arguments, or one argument that does not start with '-', opens the window. For
        // example, "prog plan.txt" is windowed, while "prog --x" and "prog a b" go to the command
        // line.
        const bool windowed = argc == 1 || (argc == 2 && argv[1][0] != '-');
        if (!windowed) {
            binarystandardstreams();
            QCoreApplication app(argc, argv);
            return how.commandline(QCoreApplication::arguments().mid(1));
        }
        if (!candisplay()) {
            printutf8(stderr, how.nodisplay + u'\n');
            return 2;
        }
        closeownconsole();
        QApplication app(argc, argv);
        installfontsubstitutes();
        loadchinesetranslation(app);
        const std::unique_ptr<QWidget> window = how.window();
        centreonscreen(window.get());
        window->show();
        if (argc == 2)
            guard([&] { how.open(window.get(), QCoreApplication::arguments().at(1)); });
        return QApplication::exec();
    });
}
