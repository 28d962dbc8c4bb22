#include "dialogs/optionsdialog.h"

#include "settings/appstate.h"
#include "base/filesearch.h"
#include "widgets/prompts.h"
#include "widgets/skin.h"
#include "widgets/colorswatch.h"
#include "base/numbertext.h"
#include "dialogs/savenotice.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>

namespace
{

constexpr int kDelayMax = 1000;
constexpr int kStepMax = 100;

} // namespace

bool ShowOptionsDialog(AppState& state, QWidget* owner)
{
    OptionsDialog dialog(state, owner);
    ApplySkin(&dialog);
    return dialog.exec() == QDialog::Accepted;
}

QStringList OptionsDialog::ImageFilters()
{
    return { QStringLiteral("Jpg Files (*.jpg)"), QStringLiteral("BMP Files (*.bmp)") };
}

OptionsDialog::OptionsDialog(AppState& state, QWidget* owner)
    : DialogBase(owner, QStringLiteral("OptionsDialog"), QStringLiteral("Options"))
    , m_state(state)
{
    setClientTwips(5715, 4395);
    createControls();
    Form_Load();
}

void OptionsDialog::createControls()
{
    TabStrip1 = named(new QTabWidget(this), "TabStrip1", QStringLiteral("Option pages"));
    // The pages stay empty: the frames above them hold the controls.
    for (const QString& title : { QStringLiteral("Animation options"), QStringLiteral("Background") }) {
        auto* page = new QWidget;
        page->setAccessibleName(title);
        TabStrip1->addTab(page, title);
    }
    place(TabStrip1, 90, 75, 5535, 3720);

    // The frames lie on the window above the tab strip; the tabs show and hide them.
    Frame2 = named(new QGroupBox(this), "Frame2", QStringLiteral("Animation options"));
    place(Frame2, 255, 495, 5190, 2565);
    SkinLabel1 = named(
        new QLabel(QStringLiteral("Delay (0-1000)"), Frame2), "SkinLabel1", QStringLiteral("Delay label"));
    place(SkinLabel1, 165, 270, 1215, 225);
    txtDelay
        = named(new QLineEdit(QStringLiteral("25"), Frame2), "txtDelay", QStringLiteral("Delay (0-1000)"));
    place(txtDelay, 1365, 210, 780, 300);
    HScroll1 = named(new QScrollBar(Qt::Horizontal, Frame2), "HScroll1", QStringLiteral("Delay"));
    place(HScroll1, 2310, 225, 2580, 300);
    SkinLabel2 = named(
        new QLabel(QStringLiteral("Step (1-100)"), Frame2), "SkinLabel2", QStringLiteral("Step label"));
    place(SkinLabel2, 165, 645, 1215, 225);
    txtStep = named(new QLineEdit(QStringLiteral("4"), Frame2), "txtStep", QStringLiteral("Step (1-100)"));
    place(txtStep, 1365, 585, 780, 300);
    HScroll2 = named(new QScrollBar(Qt::Horizontal, Frame2), "HScroll2", QStringLiteral("Step"));
    place(HScroll2, 2310, 600, 2580, 300);
    SkinLabel1->setBuddy(txtDelay);
    SkinLabel2->setBuddy(txtStep);
    HScroll1->setRange(0, kDelayMax);
    HScroll2->setRange(0, kStepMax);
    for (QScrollBar* bar : { HScroll1, HScroll2 }) {
        bar->setSingleStep(1);
        bar->setPageStep(1);
        bar->setValue(0);
    }

    auto check = [this](const char* name, const char* text, double top) {
        auto* box = named(new QCheckBox(QString::fromLatin1(text), Frame2), name, QString::fromLatin1(text));
        place(box, 165, top, 4020, 195);
        return box;
    };
    cStretch = check("cStretch", "Stretch image", 1185);
    cStretchProportional = check("cStretchProportional", "Proportional (preserved aspect ratio)", 1515);
    cCenter = check("cCenter", "Center image", 1845);
    cRepeat = check("cRepeat", "Repeat", 2175);

    Frame1 = named(new QGroupBox(QStringLiteral("Background"), this), "Frame1", QStringLiteral("Background"));
    place(Frame1, 5715, 360, 4935, 1380);
    Option1 = named(new QRadioButton(QStringLiteral("Background color"), Frame1), "Option1",
        QStringLiteral("Background color"));
    place(Option1, 270, 405, 1920, 195);
    btnBackColor = named(new QPushButton(QStringLiteral("..."), Frame1), "btnBackColor",
        QStringLiteral("Choose the background colour"));
    place(btnBackColor, 1965, 345, 450, 285);
    PicBg = named(new ColorSwatch(Frame1), "PicBg", QStringLiteral("Background colour"));
    place(PicBg, 2535, 315, 750, 330);
    Option2 = named(new QRadioButton(QStringLiteral("Background image"), Frame1), "Option2",
        QStringLiteral("Background image"));
    place(Option2, 255, 855, 1935, 255);
    btnBackImage = named(new QPushButton(QStringLiteral("..."), Frame1), "btnBackImage",
        QStringLiteral("Choose the background picture"));
    place(btnBackImage, 1965, 870, 450, 285);
    TextBg = named(new QLineEdit(Frame1), "TextBg", QStringLiteral("Background picture file"));
    place(TextBg, 2535, 855, 2250, 330);
    Option1->setChecked(true);
    // The "..." buttons are narrow; the skin's button padding would hide their dots.
    for (QPushButton* b : { btnBackColor, btnBackImage })
        b->setStyleSheet(QStringLiteral("QPushButton { padding: 0px; }"));

    Frame5 = named(new QGroupBox(QStringLiteral("Background image style"), this), "Frame5",
        QStringLiteral("Background image style"));
    place(Frame5, 5715, 1875, 4950, 960);
    oCentered = named(
        new QRadioButton(QStringLiteral("Centered"), Frame5), "oCentered", QStringLiteral("Centered"));
    place(oCentered, 270, 435, 1275, 195);
    oStretched = named(
        new QRadioButton(QStringLiteral("Stretched"), Frame5), "oStretched", QStringLiteral("Stretched"));
    place(oStretched, 1785, 435, 1275, 195);
    oTiled = named(new QRadioButton(QStringLiteral("Tiled"), Frame5), "oTiled", QStringLiteral("Tiled"));
    place(oTiled, 3315, 435, 1275, 195);
    oTiled->setChecked(true);

    Command3 = named(new QPushButton(QStringLiteral("Reset to default"), this), "Command3",
        QStringLiteral("Reset to default"));
    place(Command3, 3585, 3255, 1740, 360);
    Command1 = named(new QPushButton(QStringLiteral("&OK"), this), "Command1", QStringLiteral("OK"));
    place(Command1, 1402, 3900, 1095, 360);
    Command2 = named(new QPushButton(QStringLiteral("&Cancel"), this), "Command2", QStringLiteral("Cancel"));
    place(Command2, 3052, 3900, 1095, 360);
    // Neither Enter nor Esc has a dialog-wide effect here.
    for (QPushButton* b : { btnBackColor, btnBackImage, Command3, Command1, Command2 }) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    txtDelay->installEventFilter(this);
    txtStep->installEventFilter(this);
    connect(txtDelay, &QLineEdit::textChanged, this, &OptionsDialog::txtDelay_Change);
    connect(txtStep, &QLineEdit::textChanged, this, &OptionsDialog::txtStep_Change);
    connect(HScroll1, &QScrollBar::valueChanged, this, &OptionsDialog::HScroll1_Change);
    connect(HScroll2, &QScrollBar::valueChanged, this, &OptionsDialog::HScroll2_Change);
    connect(TabStrip1, &QTabWidget::currentChanged, this, &OptionsDialog::TabStrip1_Click);
    connect(Option1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            backgroundKindRule(false);
    });
    connect(Option2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            backgroundKindRule(true);
    });
    connect(btnBackColor, &QPushButton::clicked, this, &OptionsDialog::btnBackColor_Click);
    connect(btnBackImage, &QPushButton::clicked, this, &OptionsDialog::btnBackImage_Click);
    connect(Command3, &QPushButton::clicked, this, &OptionsDialog::Command3_Click);
    connect(Command1, &QPushButton::clicked, this, &OptionsDialog::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &OptionsDialog::Command2_Click);
}

void OptionsDialog::Form_Load()
{
    const SlideShowSettings& s = m_state.SlideShowSettings;

    // The Background page shows its two frames in the place of the first page's.
    const QRect f2 = Frame2->geometry();
    Frame1->setGeometry(f2.left(), f2.top() + px(150), f2.width(), Frame1->height());
    Frame5->setGeometry(
        f2.left(), Frame1->geometry().top() + Frame1->height() + px(150), f2.width(), Frame5->height());
    Frame1->hide();
    Frame5->hide();
    Frame2->show();

    if (s.Background == 1) {
        Option1->setChecked(true);
        backgroundKindRule(false);
    } else {
        Option2->setChecked(true);
        backgroundKindRule(true);
    }

    if (s.BackgroundStyle == 0)
        oCentered->setChecked(true);
    else if (s.BackgroundStyle == 2)
        oStretched->setChecked(true);
    else if (s.BackgroundStyle == 3)
        oTiled->setChecked(true);

    PicBg->setColorValue(s.BackgroundColor);
    TextBg->setText(s.BackgroundImage);

    txtDelay->setText(QString::number(s.ShowDelay));
    txtStep->setText(QString::number(s.ShowStep));
    setBarInRange(HScroll1, s.ShowDelay);
    setBarInRange(HScroll2, s.ShowStep);

    cStretch->setChecked(s.Stretch);
    cStretchProportional->setChecked(s.Proportional);
    cCenter->setChecked(s.ShowCenter);
    cRepeat->setChecked(s.Repeat);
}

void OptionsDialog::TabStrip1_Click(int tab)
{
    const bool background = tab == 1;
    Frame2->setVisible(!background);
    Frame1->setVisible(background);
    Frame5->setVisible(background);
}

bool OptionsDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The number boxes take only the digits typed into them; Backspace and
    // every other character are dropped. Keys that type nothing (Delete,
    // arrows, Tab) and shortcuts (paste) still work.
    if ((watched == txtDelay || watched == txtStep) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        switch (key->key()) {
        case Qt::Key_Delete:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return false;
        default:
            break;
        }
        const QString text = key->text();
        if (text.isEmpty())
            return false;
        for (QChar c : text) {
            if (c < u'0' || c > u'9')
                return true;
        }
    }
    return DialogBase::eventFilter(watched, event);
}

void OptionsDialog::txtDelay_Change()
{
    textRule(txtDelay, HScroll1, kDelayMax, false);
}

void OptionsDialog::txtStep_Change()
{
    textRule(txtStep, HScroll2, kStepMax, true);
}

void OptionsDialog::textRule(QLineEdit* box, QScrollBar* bar, int max, bool noZero)
{
    const std::optional<qint32> number = BasicFunc::ReadInteger(box->text(), QLocale::system());
    if (!number)
        return;
    // Setting the text again is a change of its own, which runs this rule
    // once more and moves the bar.
    if (*number > max) {
        box->setText(QString::number(max));
        return;
    }
    if (noZero && *number == 0) {
        box->setText(QStringLiteral("1"));
        return;
    }
    ++m_textRuleDepth;
    setBarInRange(bar, *number);
    --m_textRuleDepth;
}

void OptionsDialog::HScroll1_Change(int value)
{
    barRule(HScroll1, txtDelay, value);
}

void OptionsDialog::HScroll2_Change(int value)
{
    barRule(HScroll2, txtStep, value);
}

void OptionsDialog::barRule(QScrollBar*, QLineEdit* box, int value)
{
    // A bar moved by its box's own text rule must not rewrite what the user
    // is typing ("025" stays "025").
    if (m_textRuleDepth > 0)
        return;
    const QString text = QString::number(value);
    if (box->text() != text)
        box->setText(text);
}

void OptionsDialog::setBarInRange(QScrollBar* bar, int value)
{
    // QScrollBar would clamp; a value outside the range leaves the bar be.
    if (value >= bar->minimum() && value <= bar->maximum())
        bar->setValue(value);
}

void OptionsDialog::backgroundKindRule(bool image)
{
    btnBackColor->setEnabled(!image);
    for (QWidget* w : std::initializer_list<QWidget*> { btnBackImage, TextBg, oCentered, oStretched, oTiled })
        w->setEnabled(image);
}

void OptionsDialog::btnBackColor_Click()
{
    if (const std::optional<QColor> color = Prompts::chooseColor(this))
        PicBg->setColor(*color);
}

void OptionsDialog::btnBackImage_Click()
{
    if (const std::optional<QString> path
        = Prompts::chooseOpenFile(this, m_state.CurrentFolder, ImageFilters()))
        TextBg->setText(BasicFunc::TrimBlanks(*path).toString());
}

void OptionsDialog::Command3_Click()
{
    txtDelay->setText(QStringLiteral("25"));
    setBarInRange(HScroll1, 25);
    txtStep->setText(QStringLiteral("4"));
    setBarInRange(HScroll2, 4);
    cStretch->setChecked(false);
    cStretchProportional->setChecked(false);
    cCenter->setChecked(true);
    cRepeat->setChecked(true);
    oTiled->setChecked(true);
    TextBg->clear();
    PicBg->setColorValue(0);
    Option1->setChecked(true);
    backgroundKindRule(false);
}

void OptionsDialog::Command1_Click()
{
    const QString image = BasicFunc::TrimBlanks(TextBg->text()).toString();
    TextBg->setText(image);

    SlideShowSettings s = m_state.SlideShowSettings;
    if (Option1->isChecked()) {
        s.Background = 1;
    } else if (!FindsOrdinaryFile(image)) {
        Prompts::message(this, QMessageBox::Information, QStringLiteral("Vantora"),
            QStringLiteral("Please select the background image file"));
        btnBackImage_Click();
        return;
    } else {
        s.Background = 2;
    }
    s.BackgroundColor = PicBg->colorValue();
    s.BackgroundImage = image;
    s.BackgroundStyle = oCentered->isChecked() ? 0 : oStretched->isChecked() ? 2 : 3;
    if (const auto delay = BasicFunc::ReadInteger(txtDelay->text(), QLocale::system()))
        s.ShowDelay = *delay;
    if (const auto step = BasicFunc::ReadInteger(txtStep->text(), QLocale::system()))
        s.ShowStep = *step;
    s.Stretch = cStretch->isChecked();
    s.Proportional = cStretchProportional->isChecked();
    s.ShowCenter = cCenter->isChecked();
    s.Repeat = cRepeat->isChecked();
    m_state.SlideShowSettings = s;

    // A failed save is told; the new values hold for the run all the same.
    BasicFunc::SaveSettingsTellingUser(m_state, this);
    accept();
}

void OptionsDialog::Command2_Click()
{
    reject();
}
