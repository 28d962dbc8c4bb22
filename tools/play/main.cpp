// Plays pictures through the transition control in a window, the way the
// show drives it: clear, load, next effect, start; the following picture is
// prefetched while the current one stands. For looking at the control.
//
//   vantora-play [--effect N] [--step S] [--delay D] [--size WxH] [--stretch]
//                [--background FILE --style 0..3] [--color 0xBBGGRR] PICTURE...

#include "transition/effects.h"
#include "transition/transitioncontrol.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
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
    if (pictures.isEmpty())
        parser.showHelp(1);

    TransitionControl control;
    control.setObjectName("XShow");
    const QStringList size = parser.value(sizeOption).split('x');
    control.resize(size.value(0).toInt(), size.value(1).toInt());
    control.setTransitionStep(parser.value(stepOption).toInt());
    control.setTransitionDelay(parser.value(delayOption).toInt());
    control.setStretchImage(parser.isSet(stretchOption));
    control.setBackColorValue(qint32(parser.value(colorOption).toUInt(nullptr, 0)));
    control.setBackImageStyle(parser.value(styleOption).toInt());
    if (parser.isSet(backgroundOption) && !control.LoadBackgroundFile(parser.value(backgroundOption)))
        qWarning("The background picture cannot be loaded");

    int index = 0;
    int effect = parser.value(effectOption).toInt();
    auto playNext = [&] {
        for (int tries = 0; tries < pictures.size(); ++tries) {
            const QString path = pictures.at(index);
            index = (index + 1) % pictures.size();
            control.LoadImageFile(QString());
            if (!control.LoadImageFile(path)) {
                qWarning("Skipped %s", qPrintable(path));
                continue;
            }
            control.setEffectNumber(effect);
            control.setWindowTitle(QString("%1: %2").arg(effect).arg(Effects::name(effect)));
            effect = effect % Effects::Count + 1;
            control.StartTransition();
            control.PrefetchImageFile(pictures.at(index));
            return;
        }
    };
    QObject::connect(&control, &TransitionControl::TransitionCompleted, &control, playNext);
    QObject::connect(&control, &TransitionControl::RightClick, &app, &QApplication::quit);
    control.show();
    playNext();
    return app.exec();
}
