/*
 * Reads the arguments by hand and sorts the line into run, help, version or an unknown option.
 * Then it answers each request other than run by printing and returning an exit code. parse skips
 * the program's name and every argument without a dash, and stops at "--". It steps over Qt's own
 * options, and also over the argument after one that takes a value, unless that value came after
 * "=".
 */
#include "app/commandline.h"

#include "base/version.h"

#include <QCoreApplication>

#include <cstdio>

namespace CommandLine
{

namespace
{

// QGuiApplication's and QApplication's options: those that take the next
// argument as their value, and those that stand alone.
const char* const kQtOptionsWithValue[] = { "platform", "platformpluginpath", "platformtheme", "plugin",
    "qwindowgeometry", "qwindowicon", "qwindowtitle", "display", "geometry", "style", "stylesheet", "session",
    "name", "title", "visual", "ncols", "cmap", "qmljsdebugger" };
const char* const kQtFlags[] = { "reverse", "nograb", "dograb", "sync", "widgetcount", "testability" };

// Takes either table of plain names, so one test serves both kinds of Qt option.
bool isOneOf(QStringView name, const auto& names)
{
    for (const char* known : names)
        if (name == QLatin1String(known))
            return true;
    return false;
}

// Flushed at once, so the text is out even if the process ends right after.
void print(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

Parsed parse(const QStringList& arguments)
{
    Parsed parsed;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--"))
            break;
        if (!argument.startsWith(u'-'))
            continue; // a folder or picture
        if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            // Help wins over everything else on the line.
            return { Request::Help, {} };
        }
        if (argument == QLatin1String("--version")) {
            // An unknown option beats --version in either order. Version never replaces it here,
            // and further down an unknown option replaces Version.
            if (parsed.request == Request::Run)
                parsed.request = Request::Version;
            continue;
        }
        // Qt reads its options with one dash or two, the value behind "=" or next.
        QStringView name = QStringView(argument).mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        const qsizetype equals = name.indexOf(u'=');
        if (equals >= 0)
            name = name.left(equals);
        // "-style=fusion" has equals at 6 and needs no skip. "-style fusion" has equals at -1, so
        // ++i passes over "fusion".
        if (isOneOf(name, kQtOptionsWithValue)) {
            if (equals < 0)
                ++i;
            continue;
        }
        // A flag given a value, such as "--reverse=1", does not match here and counts as unknown.
        if (equals < 0 && isOneOf(name, kQtFlags))
            continue;
        // Only the first unknown option is recorded; later ones leave it as it is.
        if (parsed.request != Request::UnknownOption) {
            parsed.request = Request::UnknownOption;
            parsed.unknownOption = argument;
        }
    }
    return parsed;
}

QString usageText()
{
    return QCoreApplication::translate("CommandLine",
        "Usage: vantora [OPTION] [FOLDER | PICTURE]\n"
        "Looks through folders of pictures and plays them as a full-screen slide show.\n"
        "\n"
        "  FOLDER       open this folder\n"
        "  PICTURE      open the picture's folder with the picture selected\n"
        "  -h, --help   show this help and end\n"
        "  --version    show the version and end\n"
        "\n"
        "Without a folder or picture Vantora opens the folder it showed last.\n");
}

QString versionLine()
{
    return QStringLiteral("Vantora %1\n").arg(versionText());
}

int answer(const Parsed& parsed)
{
    switch (parsed.request) {
    case Request::Help:
        print(stdout, usageText());
        return 0;
    case Request::Version:
        print(stdout, versionLine());
        return 0;
    case Request::UnknownOption:
        print(stderr,
            QCoreApplication::translate("CommandLine", "vantora: unknown option: %1\n")
                    .arg(parsed.unknownOption)
                + usageText());
        return 2;
    case Request::Run:
        break;
    }
    // Run prints nothing and returns 0.
    return 0;
}

} // namespace CommandLine
