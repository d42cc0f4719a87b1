// qorvel3d-track: the ledger window, or with options its command-line mode
// (qorvel3d-track --help).
#include "track/commandline.h"
#include "toolkit/outofmemory.h"
#include "toolkit/textfile.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

int run(int argc, char *argv[])
{
    binarystandardstreams();
    QCoreApplication app(argc, argv);
    return track::commandline(QCoreApplication::arguments().mid(1), stdout, stderr);
}

} // namespace

int main(int argc, char *argv[])
{
    return runwithmemoryguard(stderr, [&] { return run(argc, argv); });
}
