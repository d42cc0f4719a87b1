// What the program asks of the platform at start and of the process.
#pragma once

#include <QList>
#include <QString>

#include <functional>

class QApplication;
class QFont;
class QWidget;

// Substitute faces for the fonts the window designs name, where a platform lacks them.
void installfontsubstitutes();
// The width `text` takes in `font`, the slant of an italic's last glyph included.
int textwidth(const QFont &font, const QString &text);
// A text and the width it has to fit in.
struct textroom
{
    QString text;
    int width;
};
// The stretch (100: as designed) at which every text fits its width in `font`, in
// steps of 5 down to a face condensed to 75; a substitute face may be wider than
// the one designed for. Each stretch tried is a face to load, which costs far
// more than the measuring: the search starts where the widths as designed point.
int stretchtofit(const QFont &font, const QList<textroom> &texts);
int stretchtofit(const QFont &font, const QString &text, int width);
// The search stretchtofit makes, `fits` telling whether the texts fit at a stretch
// below 100: from `start` (75 to 95) up while the next stretch fits, else down
// until one fits. It answers a stretch they fit at, or 75; where they fit at every
// stretch below one they fit at, the widest one, as trying each from 95 down does.
int searchstretch(int start, const std::function<bool(int)> &fits);
// Condenses the face of every one-line label of `window` whose text would be cut
// at its edge; the label's place and size stay as designed.
void condenselabelstofit(QWidget *window);
// A window started from a program that is also a command-line tool: on Windows,
// the console that the system made for it alone (started from the desktop, not
// from a console) is closed, so that no empty black window stands beside it.
void closeownconsole();
// A window can be shown: on Windows and macOS always; elsewhere when a display
// server is named or a platform plugin chosen, since Qt aborts without one.
bool candisplay();
// Qt's own Chinese texts for the standard buttons of dialogs.
void loadchinesetranslation(QApplication &app);
