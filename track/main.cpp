// qorvel3d-track: the ledger window, or with options its command-line mode
// (qorvel3d-track --help).
#include "track/commandline.h"
#include "track/u_track.h"
#include "toolkit/launch.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char *argv[])
{
    return launch(
        argc, argv,
        {u"qorvel3d-track: 没有可用的显示器，无法打开账本窗口；在终端中请用 --ledger 账本 --status 等选项（详见 --help）"_s,
         [](const QStringList &args) { return track::commandline(args, stdout, stderr); },
         [] {
             // The recently opened ledgers are kept under these names.
             QCoreApplication::setOrganizationName(u"Qorvel3D"_s);
             QCoreApplication::setApplicationName(u"qorvel3d-track"_s);
             return std::unique_ptr<QWidget>(std::make_unique<Tfrmtrack>(ownfolder()));
         },
         [](QWidget *window, const QString &file) { static_cast<Tfrmtrack *>(window)->openledger(file); }});
}
