#pragma once

#include <QString>
#include <QStringList>

// The command line, read before any window system is touched, so that
// --help and --version answer without a display.
namespace CommandLine
{

enum class Request { Run, Help, Version, UnknownOption };

struct Parsed {
    Request request = Request::Run;
    QString unknownOption; // the first option neither Vantora nor Qt knows
};

// `arguments` as main() got them, the program's name first. Qt's own
// options (-platform xcb, -style=fusion, --reverse...) are let through for
// QApplication; after "--" everything is a path.
Parsed parse(const QStringList& arguments);

QString usageText();
QString versionLine();

// Prints what a request other than Run asks for (help and version on
// standard output, an unknown option with the usage on standard error) and
// returns the exit code: 0, or 2 for an unknown option.
int answer(const Parsed& parsed);

} // namespace CommandLine
