#include "toolkit/platform.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLibraryInfo>
#include <QTranslator>

#include <algorithm>
#include <limits>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::Literals::StringLiterals;

void installfontsubstitutes()
{
    // Chinese faces first: they carry both the CJK and the Latin glyphs.
    const QStringList cjksans{u"SimHei"_s, u"Microsoft YaHei"_s, u"WenQuanYi Zen Hei"_s, u"Noto Sans CJK SC"_s};
    const QStringList cjkserif{u"SimSun"_s, u"NSimSun"_s, u"WenQuanYi Zen Hei"_s, u"Noto Serif CJK SC"_s,
                               u"AR PL UMing CN"_s};
    QFont::insertSubstitutions(u"MS Sans Serif"_s, QStringList{u"Microsoft Sans Serif"_s, u"Tahoma"_s,
                                                              u"DejaVu Sans"_s} + cjksans);
    // Not the Mono face of Zen Hei: its Latin letters fill whole cells and push
    // the title past its label. The proportional one is nearest to SimHei.
    QFont::insertSubstitutions(u"黑体"_s, QStringList{u"SimHei"_s} + cjksans);
    QFont::insertSubstitutions(u"宋体"_s, cjkserif);
    QFont::insertSubstitutions(u"隶书"_s, QStringList{u"LiSu"_s, u"STLiti"_s} + cjksans);
    QFont::insertSubstitutions(u"录书"_s, QStringList{u"LiSu"_s, u"STLiti"_s} + cjksans);
    QFont::insertSubstitutions(u"华文中宋"_s, QStringList{u"STZhongsong"_s} + cjkserif);
}

int textwidth(const QFont &font, const QString &text)
{
    const QFontMetrics metrics(font);
    return std::max(metrics.horizontalAdvance(text), metrics.tightBoundingRect(text).right() + 1);
}

namespace {
constexpr int stretchstep = 5;
constexpr int narrowest = 75;
} // namespace

int stretchtofit(const QFont &font, const QList<textroom> &texts)
{
    // As designed is at any stretch, the face the window has loaded already; an
    // explicit 100 would be another face to load, the same one.
    QFont designed = font;
    designed.setStretch(QFont::AnyStretch);
    double over = 0; // how many times its room the text that fits worst needs; 0: all fit
    for (const textroom &t : texts) {
        const int width = textwidth(designed, t.text);
        if (width > t.width)
            over = std::max(over, t.width > 0 ? double(width) / t.width : std::numeric_limits<double>::infinity());
    }
    if (over == 0)
        return 100;
    // A face is about as much narrower as its stretch says, give or take what
    // hinting rounds, so the search starts there: one or two faces loaded where
    // trying each stretch from 100 down loaded up to five.
    const int start = std::clamp(int(100 / over) / stretchstep * stretchstep, narrowest, 100 - stretchstep);
    return searchstretch(start, [&font, &texts](int stretch) {
        QFont face = font;
        face.setStretch(stretch);
        return std::all_of(texts.begin(), texts.end(),
                           [&face](const textroom &t) { return textwidth(face, t.text) <= t.width; });
    });
}

int searchstretch(int start, const std::function<bool(int)> &fits)
{
    int stretch = start;
    if (fits(stretch)) {
        while (stretch + stretchstep < 100 && fits(stretch + stretchstep))
            stretch += stretchstep;
        return stretch;
    }
    do
        stretch -= stretchstep;
    while (stretch > narrowest && !fits(stretch));
    return std::max(stretch, narrowest);
}

int stretchtofit(const QFont &font, const QString &text, int width)
{
    return stretchtofit(font, {{text, width}});
}

void condenselabelstofit(QWidget *window)
{
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (label->text().isEmpty() || label->wordWrap() || !label->pixmap().isNull())
            continue;
        label->ensurePolished(); // a style sheet may give the size
        const int stretch = stretchtofit(label->font(), label->text(), label->contentsRect().width());
        if (stretch != 100) {
            QFont font = label->font();
            font.setStretch(stretch);
            label->setFont(font);
        }
    }
}

void closeownconsole()
{
#ifdef Q_OS_WIN
    DWORD processes[2];
    if (GetConsoleProcessList(processes, 2) == 1)
        FreeConsole();
#endif
}

bool candisplay()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return true;
#else
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (!qEnvironmentVariableIsEmpty(name))
            return true;
    return false;
#endif
}

void loadchinesetranslation(QApplication &app)
{
    auto *translator = new QTranslator(&app);
    if (translator->load(u"qtbase_zh_CN"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || translator->load(u"qtbase_zh_CN"_s, QCoreApplication::applicationDirPath() + u"/translations"_s))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}
