// qorvel3d-replay: the history replay window, or with arguments its command-line
// mode (qorvel3d-replay --help).
#include "replay/commandline.h"
#include "replay/u_replay.h"
#include "toolkit/launch.h"

using namespace Qt::Literals::StringLiterals;

int main(int argc, char *argv[])
{
    return launch<Tfrmreplay>(
        argc, argv, u"qorvel3d-replay: 没有可用的显示器，无法打开回测窗口；在终端中请用 --text 文件 回测（详见 --help）"_s,
        replay::commandline, &Tfrmreplay::openhistory);
}
