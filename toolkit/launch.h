// The start of a program that is a window and, with options, a command line:
// nothing or a file name alone opens the window (with that file); options go to
// the command line, which prints to the terminal.
#pragma once

#include "toolkit/programfiles.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <memory>

struct Tlaunch
{
    // Said on standard error when there is no display to show the window on.
    QString nodisplay;
    // The arguments after the program's name; returns the exit status.
    std::function<int(const QStringList &args)> commandline;
    std::function<std::unique_ptr<QWidget>()> window;
    // Opens the file named alone on the command line in the window.
    std::function<void(QWidget *window, const QString &file)> open;
};

// Returns the exit status; memory running out is said, not a crash.
int launch(int argc, char *argv[], const Tlaunch &how);

// The same for a window class made in the user's own folder, never in the
// program's data, whose folders are the program's own.
template <class Window>
int launch(int argc, char *argv[], const QString &nodisplay, int (*commandline)(const QStringList &, FILE *, FILE *),
           void (Window::*open)(const QString &))
{
    return launch(argc, argv,
                  {nodisplay, [commandline](const QStringList &args) { return commandline(args, stdout, stderr); },
                   [] { return std::unique_ptr<QWidget>(std::make_unique<Window>(ownfolder())); },
                   [open](QWidget *window, const QString &file) { (static_cast<Window *>(window)->*open)(file); }});
}
