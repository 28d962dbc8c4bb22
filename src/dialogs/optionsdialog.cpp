/*
 * Builds and runs the Options dialog. Three tab pages edit the slide show settings (animation and
 * background) and the Preferences (picture list and show). The constructor builds the pages,
 * connects the controls and then fills them from the current values; resetToDefaults fills them
 * from default-built values instead. Delay and Step are each a digits-only edit paired with a
 * scroll bar, kept in step by keepNumberInRange and sliderMoved, with m_textRuleDepth stopping
 * each from rewriting the other. OK reads everything back, saves the settings through SaveNotice
 * and writes the preferences, telling the user about each failure.
 */
#include "dialogs/optionsdialog.h"

#include "base/filesearch.h"
#include "base/numbertext.h"
#include "dialogs/savenotice.h"
#include "picture/picturetypes.h"
#include "widgets/colorswatch.h"
#include "widgets/prompts.h"
#include "widgets/skin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// The upper ends of Delay and Step, used both for the sliders' ranges and by the rule that caps a
// typed number.
constexpr int kDelayMax = 1000;
constexpr int kStepMax = 100;

// The pages' frames and the Reset button as first designed, in pixels at
// 96 dpi; they grow with the font.
constexpr QSize kPagesSize(369, 248);
constexpr QSize kNumberEditSize(52, 20);
constexpr int kSliderWidth = 172;
constexpr QSize kBrowseButtonSize(30, 19);
constexpr QSize kSwatchSize(50, 22);
constexpr int kImageEditWidth = 150;
constexpr QSize kResetButtonSize(116, 24);
constexpr QSize kCloseButtonSize(73, 24);

} // namespace

bool ShowOptionsDialog(SlideShowSettings& settings, PreferenceStore& preferences,
    const SettingsFile::Location& settingsLocation, const QString& pictureFolder, QWidget* owner)
{
    // The dialog opens on the page the user had last, however it was closed.
    static int lastPage = 0;
    OptionsDialog dialog(settings, preferences, settingsLocation, pictureFolder, owner);
    ApplySkin(&dialog);
    dialog.setCurrentPage(lastPage);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Read after exec returns, while the dialog still exists.
    lastPage = dialog.currentPage();
    return accepted;
}

int OptionsDialog::currentPage() const
{
    return tabs->currentIndex();
}

void OptionsDialog::setCurrentPage(int page)
{
    // An index outside the tabs is ignored, leaving the first page shown.
    if (page >= 0 && page < tabs->count())
        tabs->setCurrentIndex(page);
}

QStringList OptionsDialog::imageFilters()
{
    return PictureTypes::chooserFilters();
}

OptionsDialog::OptionsDialog(SlideShowSettings& settings, PreferenceStore& preferences,
    const SettingsFile::Location& settingsLocation, const QString& pictureFolder, QWidget* owner)
    : DialogBase(owner, QStringLiteral("OptionsDialog"), tr("Options"))
    , m_settings(settings)
    , m_preferences(preferences)
    , m_settingsLocation(settingsLocation)
    , m_pictureFolder(pictureFolder)
{
    tabs = named(new QTabWidget, "tabs", tr("Option pages"));
    tabs->setMinimumSize(kPagesSize);
    // The page order must match the rows and lastOnPage arrays in showPage: 0 animation, 1
    // background, 2 show and list.
    tabs->addTab(createAnimationPage(), tr("Animation options"));
    tabs->addTab(createBackgroundPage(), tr("Background"));
    tabs->addTab(createShowAndListPage(), tr("Show and list"));

    resetButton = named(new QPushButton(tr("Reset to default")), "resetButton", tr("Reset to default"));
    resetButton->setMinimumSize(kResetButtonSize);
    // The first addTab made page 0 current before currentChanged was connected, so showPage never
    // ran for it. The button is placed on that page here by hand.
    animationResetRow->addWidget(resetButton);

    okButton = named(new QPushButton(tr("&OK")), "okButton", tr("OK"));
    cancelButton = named(new QPushButton(tr("&Cancel")), "cancelButton", tr("Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : { okButton, cancelButton }) {
        b->setMinimumSize(kCloseButtonSize);
        buttons->addWidget(b);
    }
    // The items are stretch, OK, Cancel, so index 2 puts a 37-pixel gap between OK and Cancel.
    buttons->insertSpacing(2, 37);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 5, 6, 9);
    layout->setSpacing(7);
    layout->addWidget(tabs);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Enter presses OK from any control (a focused button takes Space);
    // Esc presses Cancel.
    for (QPushButton* b : { chooseColorButton, chooseImageButton, resetButton, okButton, cancelButton }) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    okButton->setDefault(true);
    // The "..." buttons are narrow; the skin's button padding would hide their dots.
    for (QPushButton* b : { chooseColorButton, chooseImageButton })
        b->setStyleSheet(QStringLiteral("QPushButton { padding: 0px; }"));

    setTabOrder({ delayEdit, delaySlider, stepEdit, stepSlider, stretchCheck, proportionalCheck, centerCheck,
        repeatCheck, colorRadio, chooseColorButton, imageRadio, chooseImageButton, imageEdit, centeredRadio,
        stretchedRadio, tiledRadio, allPictureTypesCheck, colourManagedCheck, shuffleCheck, subfoldersCheck,
        captionCheck, slowZoomCheck, slowZoomAmountSpin, showScreenCombo, resetButton, okButton,
        cancelButton });
    // The controls are connected before the values are shown, so filling the number edits already
    // runs their text rules and moves the sliders.
    connectControls();
    showSettings(m_settings);
    showPreferences(m_preferences.values());
}

QWidget* OptionsDialog::createAnimationPage()
{
    auto* page = new QWidget;
    page->setAccessibleName(tr("Animation options"));

    animationGroup = named(new QGroupBox, "animationGroup", tr("Animation options"));
    delayLabel = named(new QLabel(tr("Delay (0-1000)")), "delayLabel", QString());
    delayEdit = named(new QLineEdit, "delayEdit", tr("Delay (0-1000)"));
    delaySlider = named(new QScrollBar(Qt::Horizontal), "delaySlider", tr("Delay"));
    stepLabel = named(new QLabel(tr("Step (1-100)")), "stepLabel", QString());
    stepEdit = named(new QLineEdit, "stepEdit", tr("Step (1-100)"));
    stepSlider = named(new QScrollBar(Qt::Horizontal), "stepSlider", tr("Step"));
    delayLabel->setBuddy(delayEdit);
    stepLabel->setBuddy(stepEdit);
    delaySlider->setRange(0, kDelayMax);
    // The edit's rule keeps Step at 1 or more, but the slider itself starts at 0.
    stepSlider->setRange(0, kStepMax);

    auto* numbers = new QGridLayout;
    numbers->setHorizontalSpacing(10);
    numbers->setVerticalSpacing(5);
    int row = 0;
    for (auto [label, edit, slider] : { std::tuple { delayLabel, delayEdit, delaySlider },
             std::tuple { stepLabel, stepEdit, stepSlider } }) {
        edit->setMinimumSize(kNumberEditSize);
        edit->setMaximumWidth(kNumberEditSize.width());
        slider->setMinimumWidth(kSliderWidth);
        slider->setSingleStep(1);
        // A page step of 1 makes a click on the trough move the value by one, as an arrow does.
        slider->setPageStep(1);
        numbers->addWidget(label, row, 0);
        numbers->addWidget(edit, row, 1);
        numbers->addWidget(slider, row, 2);
        ++row;
    }
    numbers->setColumnStretch(2, 1);

    // Each check box's accessible name is its own visible text.
    auto check = [](const char* name, const QString& text) { return named(new QCheckBox(text), name, text); };
    stretchCheck = check("stretchCheck", tr("Stretch image"));
    proportionalCheck = check("proportionalCheck", tr("Proportional (preserved aspect ratio)"));
    centerCheck = check("centerCheck", tr("Center image"));
    repeatCheck = check("repeatCheck", tr("Repeat"));

    auto* groupLayout = new QVBoxLayout(animationGroup);
    groupLayout->setContentsMargins(11, 12, 11, 12);
    groupLayout->setSpacing(6);
    groupLayout->addLayout(numbers);
    groupLayout->addSpacing(12);
    for (QCheckBox* box : { stretchCheck, proportionalCheck, centerCheck, repeatCheck })
        groupLayout->addWidget(box);

    // Holds only a stretch at first; the Reset button is added after it, at the right end.
    animationResetRow = new QHBoxLayout;
    animationResetRow->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(animationGroup);
    layout->addStretch();
    layout->addLayout(animationResetRow);
    return page;
}

QWidget* OptionsDialog::createBackgroundPage()
{
    auto* page = new QWidget;
    page->setAccessibleName(tr("Background"));

    backgroundGroup = named(new QGroupBox(tr("Background")), "backgroundGroup", tr("Background"));
    colorRadio = named(new QRadioButton(tr("Background color")), "colorRadio", tr("Background color"));
    chooseColorButton = named(
        new QPushButton(QStringLiteral("...")), "chooseColorButton", tr("Choose the background colour"));
    backgroundColorSwatch = named(new ColorSwatch, "backgroundColorSwatch", tr("Background colour"));
    imageRadio = named(new QRadioButton(tr("Background image")), "imageRadio", tr("Background image"));
    chooseImageButton = named(
        new QPushButton(QStringLiteral("...")), "chooseImageButton", tr("Choose the background picture"));
    imageEdit = named(new QLineEdit, "imageEdit", tr("Background picture file"));
    // The defaults until showSettings runs: a colour background with the Tiled style.
    colorRadio->setChecked(true);
    for (QPushButton* b : { chooseColorButton, chooseImageButton })
        b->setMinimumSize(kBrowseButtonSize);
    backgroundColorSwatch->setFixedSize(kSwatchSize);
    imageEdit->setMinimumWidth(kImageEditWidth);

    auto* kind = new QGridLayout(backgroundGroup);
    kind->setContentsMargins(12, 14, 12, 10);
    kind->setHorizontalSpacing(6);
    kind->setVerticalSpacing(8);
    kind->addWidget(colorRadio, 0, 0);
    kind->addWidget(chooseColorButton, 0, 1);
    kind->addWidget(backgroundColorSwatch, 0, 2, Qt::AlignLeft);
    kind->addWidget(imageRadio, 1, 0);
    kind->addWidget(chooseImageButton, 1, 1);
    kind->addWidget(imageEdit, 1, 2);
    kind->setColumnStretch(2, 1);

    imageStyleGroup
        = named(new QGroupBox(tr("Background image style")), "imageStyleGroup", tr("Background image style"));
    centeredRadio = named(new QRadioButton(tr("Centered")), "centeredRadio", tr("Centered"));
    stretchedRadio = named(new QRadioButton(tr("Stretched")), "stretchedRadio", tr("Stretched"));
    tiledRadio = named(new QRadioButton(tr("Tiled")), "tiledRadio", tr("Tiled"));
    tiledRadio->setChecked(true);
    auto* styles = new QGridLayout(imageStyleGroup);
    styles->setContentsMargins(18, 14, 12, 12);
    int column = 0;
    // Each of the three columns stretches equally, so the radios are spread across the group.
    for (QRadioButton* radio : { centeredRadio, stretchedRadio, tiledRadio }) {
        styles->addWidget(radio, 0, column);
        styles->setColumnStretch(column++, 1);
    }

    backgroundResetRow = new QHBoxLayout;
    backgroundResetRow->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    layout->addWidget(backgroundGroup);
    layout->addWidget(imageStyleGroup);
    layout->addStretch();
    layout->addLayout(backgroundResetRow);
    return page;
}

QWidget* OptionsDialog::createShowAndListPage()
{
    auto* page = new QWidget;
    page->setAccessibleName(tr("Show and list"));

    auto check = [](const char* name, const QString& text, const QString& accessible) {
        return named(new QCheckBox(text), name, accessible);
    };
    listGroup = named(new QGroupBox(tr("Picture list")), "listGroup", tr("Picture list"));
    allPictureTypesCheck
        = check("allPictureTypesCheck", tr("&All picture types, not only JPEG"), tr("All picture types"));
    colourManagedCheck = check("colourManagedCheck", tr("Colour &management"), tr("Colour management"));
    colourManagedCheck->setToolTip(
        tr("Shows every picture in the screen's colours, converted from its own colour profile"));
    showGroup = named(new QGroupBox(tr("Slide show")), "showGroup", tr("Slide show"));
    shuffleCheck = check("shuffleCheck", tr("S&huffle"), tr("Shuffle"));
    subfoldersCheck = check("subfoldersCheck", tr("Include s&ubfolders"), tr("Include subfolders"));
    captionCheck = check("captionCheck", tr("Show capt&ion (file name and position)"), tr("Show caption"));
    slowZoomCheck
        = check("slowZoomCheck", tr("Slow &zoom and pan while a picture stands"), tr("Slow zoom and pan"));
    slowZoomAmountSpin = named(new QSpinBox, "slowZoomAmountSpin", tr("How far the slow zoom goes"));
    // 100 % means no zoom at all; 130 is the furthest zoom offered.
    slowZoomAmountSpin->setRange(100, 130);
    slowZoomAmountSpin->setSuffix(tr(" %"));
    slowZoomAmountSpin->setAccessibleDescription(tr("In per cent of the picture's size at rest"));
    auto* slowZoomAmountLabel = new QLabel(tr("Ho&w far:"));
    slowZoomAmountLabel->setObjectName(QStringLiteral("slowZoomAmountLabel"));
    slowZoomAmountLabel->setBuddy(slowZoomAmountSpin);
    // The amount and its label are enabled or disabled as the check box is toggled.
    connect(slowZoomCheck, &QCheckBox::toggled, slowZoomAmountSpin, &QWidget::setEnabled);
    connect(slowZoomCheck, &QCheckBox::toggled, slowZoomAmountLabel, &QWidget::setEnabled);
    // Each item carries a data string: empty for the main window's screen, "all" for every screen,
    // or a screen's name; OK stores that string.
    showScreenCombo = named(new QComboBox, "showScreenCombo", tr("Show on"));
    showScreenCombo->setAccessibleDescription(tr("The screen the slide show covers, or every screen"));
    auto* showScreenLabel = new QLabel(tr("Show o&n:"));
    showScreenLabel->setObjectName(QStringLiteral("showScreenLabel"));
    showScreenLabel->setBuddy(showScreenCombo);

    auto* listLayout = new QVBoxLayout(listGroup);
    listLayout->setContentsMargins(11, 12, 11, 10);
    listLayout->addWidget(allPictureTypesCheck);
    listLayout->addWidget(colourManagedCheck);
    auto* showLayout = new QVBoxLayout(showGroup);
    showLayout->setContentsMargins(11, 12, 11, 10);
    showLayout->setSpacing(6);
    for (QCheckBox* box : { shuffleCheck, subfoldersCheck, captionCheck, slowZoomCheck })
        showLayout->addWidget(box);
    auto* amountRow = new QHBoxLayout;
    // Indented under the slow zoom check box that controls it.
    amountRow->setContentsMargins(20, 0, 0, 0);
    amountRow->addWidget(slowZoomAmountLabel);
    amountRow->addWidget(slowZoomAmountSpin);
    amountRow->addStretch();
    showLayout->addLayout(amountRow);
    auto* screenRow = new QHBoxLayout;
    screenRow->addWidget(showScreenLabel);
    screenRow->addWidget(showScreenCombo, 1);
    showLayout->addLayout(screenRow);

    showAndListResetRow = new QHBoxLayout;
    showAndListResetRow->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    layout->addWidget(listGroup);
    layout->addWidget(showGroup);
    layout->addStretch();
    layout->addLayout(showAndListResetRow);
    return page;
}

void OptionsDialog::connectControls()
{
    // The filter lets through only digits typed into the two number edits.
    delayEdit->installEventFilter(this);
    stepEdit->installEventFilter(this);
    connect(delayEdit, &QLineEdit::textChanged, this, &OptionsDialog::delayTextChanged);
    connect(stepEdit, &QLineEdit::textChanged, this, &OptionsDialog::stepTextChanged);
    // Moving a slider writes its number into the paired edit, through sliderMoved.
    connect(
        delaySlider, &QScrollBar::valueChanged, this, [this](int value) { sliderMoved(delayEdit, value); });
    connect(stepSlider, &QScrollBar::valueChanged, this, [this](int value) { sliderMoved(stepEdit, value); });
    connect(tabs, &QTabWidget::currentChanged, this, &OptionsDialog::showPage);
    // Only the radio that turns on acts, so each switch runs setImageBackground once and not also
    // for the radio turning off.
    connect(colorRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            setImageBackground(false);
    });
    connect(imageRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            setImageBackground(true);
    });
    connect(chooseColorButton, &QPushButton::clicked, this, &OptionsDialog::chooseColor);
    connect(chooseImageButton, &QPushButton::clicked, this, &OptionsDialog::chooseImage);
    connect(resetButton, &QPushButton::clicked, this, &OptionsDialog::resetToDefaults);
    connect(okButton, &QPushButton::clicked, this, &OptionsDialog::ok);
    connect(cancelButton, &QPushButton::clicked, this, &OptionsDialog::cancel);
    setEscapeButton(cancelButton);
}

void OptionsDialog::showSettings(const SlideShowSettings& s)
{
    // 1 means a colour background; any other stored value is shown as an image background.
    if (s.Background == 1) {
        colorRadio->setChecked(true);
        setImageBackground(false);
    } else {
        imageRadio->setChecked(true);
        setImageBackground(true);
    }

    // Any other style leaves the choice as it stands (Tiled when opened).
    if (s.BackgroundStyle == 0)
        centeredRadio->setChecked(true);
    else if (s.BackgroundStyle == 2)
        stretchedRadio->setChecked(true);
    else if (s.BackgroundStyle == 3)
        tiledRadio->setChecked(true);

    backgroundColorSwatch->setColorValue(s.BackgroundColor);
    imageEdit->setText(s.BackgroundImage);

    // With the rules already connected, a stored Delay of 1500 is rewritten as "1000" and the
    // slider moves to 1000; the setSliderInRange call below is then ignored, because 1500 is
    // outside the range.
    delayEdit->setText(QString::number(s.Delay));
    stepEdit->setText(QString::number(s.Step));
    setSliderInRange(delaySlider, s.Delay);
    setSliderInRange(stepSlider, s.Step);

    stretchCheck->setChecked(s.Stretch);
    proportionalCheck->setChecked(s.Proportional);
    centerCheck->setChecked(s.ShowCenter);
    repeatCheck->setChecked(s.Repeat);
}

void OptionsDialog::showPreferences(const Preferences& p)
{
    allPictureTypesCheck->setChecked(p.allPictureTypes);
    shuffleCheck->setChecked(p.shuffle);
    subfoldersCheck->setChecked(p.includeSubfolders);
    captionCheck->setChecked(p.caption);
    colourManagedCheck->setChecked(p.colourManaged);
    slowZoomCheck->setChecked(p.slowZoom);
    slowZoomAmountSpin->setValue(p.slowZoomAmount);
    slowZoomAmountSpin->setEnabled(p.slowZoom);

    // The main window's screen, every screen at once, then each screen
    // connected now by the name the system gives it, and a remembered one
    // that is not connected.
    showScreenCombo->clear();
    // The empty string that the default preferences may hold selects this first item.
    showScreenCombo->addItem(tr("The main window's screen"), QString());
    showScreenCombo->addItem(tr("Every screen"), QStringLiteral("all"));
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->name().isEmpty())
            continue; // only a named screen can be found again
        showScreenCombo->addItem(
            tr("%1 (%2 x %3)").arg(screen->name()).arg(screen->size().width()).arg(screen->size().height()),
            screen->name());
    }
    // A remembered screen that is not connected now gets an item of its own, so OK writes the same
    // name back and does not drop it.
    int chosen = showScreenCombo->findData(p.showScreen);
    if (chosen < 0) {
        showScreenCombo->addItem(tr("%1 (not connected)").arg(p.showScreen), p.showScreen);
        chosen = showScreenCombo->count() - 1;
    }
    showScreenCombo->setCurrentIndex(chosen);
}

void OptionsDialog::showPage(int page)
{
    // Both pages show the Reset button in their lower right corner; it goes
    // with the page shown, and keeps its place in the tab order.
    QHBoxLayout* const rows[] = { animationResetRow, backgroundResetRow, showAndListResetRow };
    QWidget* const lastOnPage[] = { repeatCheck, tiledRadio, showScreenCombo };
    // An index below 0 or above 2 is clamped to the first or last page.
    page = std::clamp(page, 0, 2);
    rows[page]->addWidget(resetButton);
    // Moving the button to another page's widget hides it, so it is shown again.
    resetButton->show();
    // The chain runs from the page's last control to Reset, then OK, then Cancel.
    QWidget::setTabOrder(lastOnPage[page], resetButton);
    QWidget::setTabOrder(resetButton, okButton);
    QWidget::setTabOrder(okButton, cancelButton);
}

bool OptionsDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The number boxes take only the digits typed into them; Backspace and
    // every other character are dropped. Keys that type nothing (Delete,
    // arrows, Tab, Enter, Esc) and shortcuts (paste) still work.
    if ((watched == delayEdit || watched == stepEdit) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // With Ctrl, Alt or Meta held the key goes on untouched, so pasting still works.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        switch (key->key()) {
        case Qt::Key_Delete:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return: // OK, as from any control
        case Qt::Key_Enter:
        case Qt::Key_Escape: // Cancel
            return false;
        default:
            break;
        }
        const QString text = key->text();
        // Keys that type nothing, such as the arrows or Home, pass through.
        if (text.isEmpty())
            return false;
        for (QChar c : text) {
            // A key whose text holds any non-digit is swallowed: "a" or Backspace is dropped,
            // while "7" goes on to the edit.
            if (c < u'0' || c > u'9')
                return true;
        }
    }
    return DialogBase::eventFilter(watched, event);
}

void OptionsDialog::delayTextChanged()
{
    // Delay may be 0.
    keepNumberInRange(delayEdit, delaySlider, kDelayMax, false);
}

void OptionsDialog::stepTextChanged()
{
    // Step may not be 0.
    keepNumberInRange(stepEdit, stepSlider, kStepMax, true);
}

void OptionsDialog::keepNumberInRange(QLineEdit* edit, QScrollBar* slider, int max, bool noZero)
{
    const std::optional<qint32> number = NumberText::readInteger(edit->text(), QLocale::system());
    // Text that cannot be read as an integer, such as an empty edit, leaves the slider where it
    // is.
    if (!number)
        return;
    // Setting the text again is a change of its own, which runs this rule
    // once more and moves the slider.
    if (*number > max) {
        // Typing "1500" into Delay makes it "1000".
        edit->setText(QString::number(max));
        return;
    }
    if (noZero && *number == 0) {
        // Typing "0" into Step makes it "1".
        edit->setText(QStringLiteral("1"));
        return;
    }
    // The depth is raised only while the slider is set, so sliderMoved can tell that the change
    // came from the edit's own rule.
    ++m_textRuleDepth;
    setSliderInRange(slider, *number);
    --m_textRuleDepth;
}

void OptionsDialog::sliderMoved(QLineEdit* edit, int value)
{
    // A slider moved by its edit's own text rule must not rewrite what the
    // user is typing ("025" stays "025").
    if (m_textRuleDepth > 0)
        return;
    const QString text = QString::number(value);
    // Written only when the number differs, so the edit is not rewritten for nothing.
    if (edit->text() != text)
        edit->setText(text);
}

void OptionsDialog::setSliderInRange(QScrollBar* slider, int value)
{
    // QScrollBar would clamp; a value outside the range leaves the slider be.
    if (value >= slider->minimum() && value <= slider->maximum())
        slider->setValue(value);
}

void OptionsDialog::setImageBackground(bool image)
{
    // Colour mode disables the image file and style controls; image mode disables the colour
    // button.
    chooseColorButton->setEnabled(!image);
    for (QWidget* w : std::initializer_list<QWidget*> {
             chooseImageButton, imageEdit, centeredRadio, stretchedRadio, tiledRadio })
        w->setEnabled(image);
}

void OptionsDialog::chooseColor()
{
    // A cancelled colour chooser leaves the swatch as it was.
    if (const std::optional<QColor> color = Prompts::chooseColor(this))
        backgroundColorSwatch->setColor(*color);
}

void OptionsDialog::chooseImage()
{
    // The chooser opens in the picture folder with the supported picture filters. Cancelling it
    // leaves the edit as it was, and a chosen path is trimmed of blanks.
    if (const std::optional<QString> path = Prompts::chooseOpenFile(this, m_pictureFolder, imageFilters()))
        imageEdit->setText(NumberText::trimBlanks(*path).toString());
}

void OptionsDialog::resetToDefaults()
{
    // Only the controls change; nothing is stored or saved unless OK is pressed.
    showSettings(SlideShowSettings {});
    showPreferences(Preferences {});
}

void OptionsDialog::ok()
{
    const QString image = NumberText::trimBlanks(imageEdit->text()).toString();
    // The trimmed text is written back, so the edit shows the name as it will be stored.
    imageEdit->setText(image);

    // Starts from a copy, so settings that the dialog does not show keep their values.
    SlideShowSettings s = m_settings;
    if (colorRadio->isChecked()) {
        s.Background = 1;
    } else if (!FindsOrdinaryFile(image)) {
        Prompts::message(this, QMessageBox::Information, QStringLiteral("Vantora"),
            tr("Please select the background image file"));
        // The dialog stays open and nothing is stored, even if a file is chosen here; OK must be
        // pressed again.
        chooseImage();
        return;
    } else {
        s.Background = 2;
    }
    s.BackgroundColor = backgroundColorSwatch->colorValue();
    s.BackgroundImage = image;
    // The styles are stored as 0 centred, 2 stretched and 3 tiled; 1 is never written.
    s.BackgroundStyle = centeredRadio->isChecked() ? 0 : stretchedRadio->isChecked() ? 2 : 3;
    // A number edit whose text cannot be read keeps the old value.
    if (const auto delay = NumberText::readInteger(delayEdit->text(), QLocale::system()))
        s.Delay = *delay;
    if (const auto step = NumberText::readInteger(stepEdit->text(), QLocale::system()))
        s.Step = *step;
    s.Stretch = stretchCheck->isChecked();
    s.Proportional = proportionalCheck->isChecked();
    s.ShowCenter = centerCheck->isChecked();
    s.Repeat = repeatCheck->isChecked();
    // Assigned before the save, so SaveNotice writes the new values.
    m_settings = s;

    // A failed save is told; the new values hold for the run all the same.
    SaveNotice::save(m_settings, m_settingsLocation, this);

    // Only a box that changed is written; the rest of the file stays.
    Preferences p = m_preferences.values();
    p.allPictureTypes = allPictureTypesCheck->isChecked();
    p.shuffle = shuffleCheck->isChecked();
    p.includeSubfolders = subfoldersCheck->isChecked();
    p.caption = captionCheck->isChecked();
    p.colourManaged = colourManagedCheck->isChecked();
    p.slowZoom = slowZoomCheck->isChecked();
    p.slowZoomAmount = slowZoomAmountSpin->value();
    // The chosen item's data string, as described where the combo is built.
    p.showScreen = showScreenCombo->currentData().toString();
    // A failed write is told, and the dialog still closes as accepted.
    if (!m_preferences.set(p))
        Prompts::message(this, QMessageBox::Warning, QStringLiteral("Vantora"),
            tr("Can not save the preferences to %1.").arg(Preferences::filePath()));
    accept();
}

void OptionsDialog::cancel()
{
    // Nothing is stored; the values shown by showSettings and resetToDefaults changed only the
    // controls.
    reject();
}
