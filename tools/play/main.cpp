// Plays pictures through the transition view in a window, the way the show
// drives it: each picture brought in with the next effect while the
// following one is decoded. For looking at the view.
//
//   vantora-play [--effect N] [--step S] [--delay D] [--size WxH] [--stretch]
//                [--background FILE --style 0..3] [--color 0xBBGGRR] PICTURE...

#include "base/colorref.h"
#include "show/showpictures.h"
#include "transition/effects.h"
#include "transition/transitionview.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    // Option defaults are strings: effect 1, step 4, delay 25 tenths of a second (2.5 s), size
    // 800x600.
    const QCommandLineOption effectOption("effect", "First effect number.", "N", "1");
    const QCommandLineOption stepOption("step", "Transition step (1..100).", "S", "4");
    const QCommandLineOption delayOption("delay", "Standing time in tenths of a second.", "D", "25");
    const QCommandLineOption sizeOption("size", "Window size.", "WxH", "800x600");
    const QCommandLineOption stretchOption("stretch", "Stretch pictures to the window.");
    const QCommandLineOption backgroundOption("background", "Background picture.", "FILE");
    const QCommandLineOption styleOption("style", "Background style (0..3).", "N", "0");
    const QCommandLineOption colorOption("color", "Back colour as 0xBBGGRR.", "C", "0x000000");
    parser.addOptions({ effectOption, stepOption, delayOption, sizeOption, stretchOption, backgroundOption,
        styleOption, colorOption });
    parser.addPositionalArgument("pictures", "Pictures to play, in turn.");
    parser.process(app);
    const QStringList pictures = parser.positionalArguments();
    // showHelp prints the help and ends the program with exit code 1.
    if (pictures.isEmpty())
        parser.showHelp(1);

    TransitionView view;
    view.setObjectName("XShow");
    const QStringList size = parser.value(sizeOption).split('x');
    // "1024x768" gives 1024 and 768; a missing or unreadable part gives 0.
    view.resize(size.value(0).toInt(), size.value(1).toInt());
    view.setStep(parser.value(stepOption).toInt());
    view.setDelay(parser.value(delayOption).toInt());
    view.setPlacement({ parser.isSet(stretchOption), true, true });
    view.setBackgroundColor(
        QColor::fromRgb(ColorRef::toRgb(qint32(parser.value(colorOption).toUInt(nullptr, 0)))));
    // The lookup returns an empty string for an index outside the list.
    ShowPictures shown(view, [&pictures](int index) { return pictures.value(index); });
    // A background picture that cannot be read leaves the colour.
    shown.setBackground(parser.value(backgroundOption), parser.value(styleOption).toInt());

    int index = 0;
    int asked = 0;
    int effect = parser.value(effectOption).toInt();
    // Each call tries every picture at most once, so a list where none can be shown stops instead
    // of looping forever. index moves on before the attempt, so a skipped picture is not retried
    // next. With 3 pictures, position 2 wraps index to 0.
    auto playNext = [&] {
        for (int tries = 0; tries < pictures.size(); ++tries) {
            const int position = index;
            index = (index + 1) % int(pictures.size());
            if (!shown.show(position, effect)) {
                qWarning("Skipped %s", qPrintable(pictures.at(position)));
                continue;
            }
            // asked remembers which picture is showing, so the done handler can name it if it
            // failed.
            asked = position;
            view.setWindowTitle(QString("%1: %2").arg(effect).arg(Effects::name(effect)));
            // The effect number cycles from 1 to Effects::Count; at Count it goes back to 1.
            effect = effect % Effects::Count + 1;
            shown.comeNext({ index });
            return;
        }
    };
    // Each done signal reports a failure if there was one, then starts the next picture, so the
    // show keeps going by itself.
    QObject::connect(&shown, &ShowPictures::done, &view, [&] {
        if (shown.failed())
            qWarning("Skipped %s: %s", qPrintable(pictures.at(asked)), qPrintable(shown.error()));
        playNext();
    });
    QObject::connect(&view, &TransitionView::rightClicked, &app, &QApplication::quit);
    view.show();
    // The first picture is started before the event loop runs; later pictures follow each done
    // signal.
    playNext();
    return app.exec();
}
