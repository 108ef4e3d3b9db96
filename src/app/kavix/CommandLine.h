#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the command line asks of kavix: to run, with or without a path
// whose directory becomes the catalogue directory, or only to print its
// usage or version. An option the program does not know is an error: it
// must not be taken for a path and saved as the catalogue directory.
struct CommandLine {
    enum class Action { Run, Help, Version, Error };

    Action action = Action::Run;
    // The first path; later ones are not looked at.
    std::optional<QString> path;
    // The option that made the line an error.
    QString unknownOption;
};

// The arguments (the program first) without the options that QApplication
// takes out of the command line for itself (-platform NAME, -style NAME,
// -reverse, ..., also written with two dashes), wherever they stand: the
// command line as the application will see it, known before there is one.
// Made before the application connects to a display, so that no display is
// needed to answer a line that does not start the program.
QStringList WithoutQtOptions(const QStringList& arguments);

// arguments as from QCoreApplication::arguments() or WithoutQtOptions: the
// program, then the arguments. --help (or -h) and --version are taken in
// order with the other options, the first of them decides; after "--"
// every argument is a path, so a file whose name starts with '-' can be
// given.
CommandLine ParseCommandLine(const QStringList& arguments);

// The usage text, ending in a line break.
QString UsageText();
// "kavix" and the version, ending in a line break.
QString VersionText();
