/*
 * Builds and runs the transition effects dialog. ShowEffectsDialog constructs it, drops it unshown
 * when load() failed, and otherwise skins it and runs it modally. load() checks that both
 * demonstration pictures exist, asks the PictureSupply to decode them at the preview's device
 * size, fills the checkable list from the effect catalogue and checks each effect that
 * DisableEffects does not list. Test Transition alternates the two pictures, and bringInWanted
 * puts the wanted one into the preview once the supply has it. OK turns the unchecked rows into
 * the DisableEffects text, stores it and saves it.
 */
#include "dialogs/effectsdialog.h"

#include "base/filesearch.h"
#include "dialogs/savenotice.h"
#include "picture/picturesupply.h"
#include "settings/settings.h"
#include "transition/effects.h"
#include "transition/transitionview.h"
#include "widgets/prompts.h"
#include "widgets/skin.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace
{

// As first designed, in pixels at 96 dpi; all but the preview grow with the font.
constexpr QSize kPreviewSize(200, 150);
constexpr QSize kTestButtonSize(103, 26);
constexpr QSize kListSize(220, 244);
constexpr QSize kCheckButtonSize(58, 22);
constexpr QSize kCloseButtonSize(73, 24);

} // namespace

// When load() failed the program has already been told to end, so the dialog is neither skinned
// nor shown and false is returned.
bool ShowEffectsDialog(SlideShowSettings& settings, const QString& appFolder,
    const SettingsFile::Location& settingsLocation, QWidget* owner)
{
    EffectsDialog dialog(settings, appFolder, settingsLocation, owner);
    if (!dialog.loaded())
        return false;
    ApplySkin(&dialog);
    return dialog.exec() == QDialog::Accepted;
}

EffectsDialog::EffectsDialog(SlideShowSettings& settings, const QString& appFolder,
    const SettingsFile::Location& settingsLocation, QWidget* owner)
    : DialogBase(owner, QStringLiteral("EffectsDialog"), tr("Transition Effects"))
    , m_settings(settings)
    , m_appFolder(appFolder)
    , m_settingsLocation(settingsLocation)
    , m_supply(new PictureSupply(this))
{
    // Connected before load() makes any request, so every decode that ends afterwards reaches
    // bringInWanted.
    connect(m_supply, &PictureSupply::finished, this, &EffectsDialog::bringInWanted);
    createControls();
    m_loaded = load();
}

void EffectsDialog::createControls()
{
    effectsGroup = named(new QGroupBox, "effectsGroup", tr("Transition effects"));

    // The demonstration pictures are drawn at the preview's own size.
    preview = named(new TransitionView, "preview", tr("Preview of the transition"));
    // Fixed, unlike the other sizes, because demoRequest asks for pictures of kPreviewSize times
    // the device pixel ratio; the preview must stay that size for them to fill it.
    preview->setFixedSize(kPreviewSize);

    testButton = named(new QPushButton(tr("&Test Transition")), "testButton", tr("Test Transition"));
    testButton->setMinimumSize(kTestButtonSize);

    chooseHintLabel = named(new QLabel(tr("Check the checkboxes for the transition effects that you "
                                          "want to use in the slide show.")),
        "chooseHintLabel", QString());
    testHintLabel = named(new QLabel(tr("You can click the \"Test Transition\" button or press the "
                                        "\"Enter\" key to view the sample of selected transition.")),
        "testHintLabel", QString());
    for (QLabel* label : { chooseHintLabel, testHintLabel }) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    effectList = named(new QListWidget, "effectList", tr("Transition effects"));
    effectList->setMinimumSize(kListSize);

    allButton = named(new QPushButton(tr("&All")), "allButton", tr("Check all"));
    noneButton = named(new QPushButton(tr("&None")), "noneButton", tr("Check none"));
    okButton = named(new QPushButton(tr("&OK")), "okButton", tr("OK"));
    cancelButton = named(new QPushButton(tr("&Cancel")), "cancelButton", tr("Cancel"));
    for (QPushButton* b : { allButton, noneButton })
        b->setMinimumSize(kCheckButtonSize);
    for (QPushButton* b : { okButton, cancelButton })
        b->setMinimumSize(kCloseButtonSize);

    auto* previewColumn = new QVBoxLayout;
    previewColumn->setSpacing(6);
    previewColumn->addWidget(preview);
    previewColumn->addWidget(testButton, 0, Qt::AlignHCenter);
    previewColumn->addSpacing(4);
    previewColumn->addWidget(chooseHintLabel);
    previewColumn->addWidget(testHintLabel);
    previewColumn->addStretch();

    auto* checkButtons = new QHBoxLayout;
    checkButtons->setSpacing(16);
    checkButtons->addStretch();
    checkButtons->addWidget(allButton);
    checkButtons->addWidget(noneButton);
    checkButtons->addStretch();
    auto* listColumn = new QVBoxLayout;
    listColumn->setSpacing(5);
    listColumn->addWidget(effectList, 1);
    listColumn->addLayout(checkButtons);

    auto* groupLayout = new QHBoxLayout(effectsGroup);
    groupLayout->setContentsMargins(10, 12, 10, 8);
    groupLayout->setSpacing(18);
    groupLayout->addLayout(previewColumn);
    groupLayout->addLayout(listColumn, 1);

    auto* closeButtons = new QHBoxLayout;
    closeButtons->setSpacing(31);
    closeButtons->addStretch();
    closeButtons->addWidget(okButton);
    closeButtons->addWidget(cancelButton);
    closeButtons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(9, 3, 9, 11);
    layout->setSpacing(9);
    layout->addWidget(effectsGroup);
    layout->addLayout(closeButtons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder({ preview, testButton, effectList, allButton, noneButton, okButton, cancelButton });

    // Enter previews, wherever the focus is; no other button takes it.
    for (QPushButton* b : { allButton, noneButton, okButton, cancelButton })
        b->setAutoDefault(false);
    testButton->setAutoDefault(false);
    testButton->setDefault(true);

    connect(testButton, &QPushButton::clicked, this, &EffectsDialog::testTransition);
    connect(okButton, &QPushButton::clicked, this, &EffectsDialog::ok);
    connect(cancelButton, &QPushButton::clicked, this, &EffectsDialog::cancel);
    setEscapeButton(cancelButton);
    connect(allButton, &QPushButton::clicked, this, &EffectsDialog::checkAll);
    connect(noneButton, &QPushButton::clicked, this, &EffectsDialog::checkNone);
}

bool EffectsDialog::load()
{
    // m_appFolder is joined with no separator added, so it must already end with one.
    m_demoPictures = { m_appFolder + QStringLiteral("preview/demo1.jpg"),
        m_appFolder + QStringLiteral("preview/demo2.jpg") };
    // Reset to 0 so that the testTransition at the end of load flips it to 1: the first picture
    // previewed is demo2.jpg, and the next Test shows demo1.jpg.
    m_demoIndex = 0;

    // The first missing picture stops the loop; the second is not checked.
    for (const QString& demo : m_demoPictures) {
        if (!FindsOrdinaryFile(demo)) {
            Prompts::message(parentWidget(), QMessageBox::Critical, tr("Wrong"),
                tr("Can not find file - %1\r\nPlease reinstall this software").arg(demo));
            // The installation is broken: release the folder tree, then end
            // at once without any window's closing steps.
            Prompts::endProgram();
            return false;
        }
    }

    // The first ground colour; changeEvent keeps it in step with later palette changes.
    preview->setBackgroundColor(palette().color(QPalette::Button));
    // The decoding starts before the list is filled, so the pictures may be ready sooner.
    askForDemos();

    // The names are translated here, for the user; config.cfg keeps numbers.
    for (const QString& name : Effects::catalogueNames()) {
        auto* item = new QListWidgetItem(
            QCoreApplication::translate("Effects", name.toUtf8().constData()), effectList);
        // The items can be checked but not edited. Every row starts unchecked, and the loop below
        // checks the ones that are not disabled.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Effect numbers count from 1, so row 0 is effect 1. When DisableEffects lists 2 and 5, rows 1
    // and 4 stay unchecked and all the others are checked.
    for (int row = effectList->count() - 1; row >= 0; --row) {
        if (!DisabledEffects::contains(m_settings.DisableEffects, row + 1))
            effectList->item(row)->setCheckState(Qt::Checked);
    }

    testTransition();
    return true;
}

void EffectsDialog::fitToContents()
{
    // The longest effect name shows whole, whatever the font.
    effectList->ensurePolished();
    // Measures the widest name, a frame on both sides and a vertical scroll bar, so no name is cut
    // off even while the bar shows. ensurePolished makes sure the list's style and font are in
    // place before it is measured.
    const int needed = effectList->sizeHintForColumn(0) + 2 * effectList->frameWidth()
        + effectList->verticalScrollBar()->sizeHint().width();
    effectList->setMinimumWidth(qMax(kListSize.width(), needed));
}

// The check on preview covers a palette change that arrives while preview is still null.
void EffectsDialog::changeEvent(QEvent* event)
{
    // The preview's ground follows the skin's button face.
    if (event->type() == QEvent::PaletteChange && preview)
        preview->setBackgroundColor(palette().color(QPalette::Button));
    DialogBase::changeEvent(event);
}

void EffectsDialog::testTransition()
{
    // A newer Test replaces any wanted picture still being decoded, so only the latest press is
    // shown.
    m_demoIndex = m_demoIndex == 0 ? 1 : 0;
    m_wantedDemo = m_demoIndex;
    bringInWanted();
}

PictureRequest EffectsDialog::demoRequest(int index) const
{
    // At a ratio of 1.5 the area is 300 x 225 device pixels. A different ratio gives a different
    // request, which find() does not match.
    const qreal ratio = preview->devicePixelRatioF();
    const QSize area(qRound(kPreviewSize.width() * ratio), qRound(kPreviewSize.height() * ratio));
    return PictureRequest::demonstration(m_demoPictures[size_t(index)], area, preview->placement());
}

void EffectsDialog::askForDemos()
{
    // Both are read at the preview's size and kept for the dialog's life.
    m_supply->keep({ demoRequest(0), demoRequest(1) });
    // Both pictures are asked for at once, so the second Test does not have to wait for a decode.
    for (int index : { 0, 1 })
        m_supply->request(demoRequest(index));
}

void EffectsDialog::bringInWanted()
{
    // -1 means nothing is wanted, so finished signals for other decodes do nothing here.
    if (m_wantedDemo < 0)
        return;
    const PictureSupply::Entry* entry = m_supply->find(demoRequest(m_wantedDemo));
    if (!entry) {
        // The preview moved to a screen of another scale since.
        askForDemos();
        return;
    }
    // Still on its way: the next finished signal calls this again.
    if (entry->state == PictureSupply::State::Queued || entry->state == PictureSupply::State::Decoding)
        return;
    // Cleared before the picture is brought in, so later finished signals do not replay it. A
    // picture that could not be decoded clears it too.
    m_wantedDemo = -1;
    if (entry->state == PictureSupply::State::Ready)
        preview->bringIn(entry->image, effectList->currentRow() + 1);
}

void EffectsDialog::checkAll()
{
    effectList->hide();
    for (int row = effectList->count() - 1; row >= 0; --row)
        effectList->item(row)->setCheckState(Qt::Checked);
    effectList->show();
}

void EffectsDialog::checkNone()
{
    for (int row = 0; row < effectList->count(); ++row)
        effectList->item(row)->setCheckState(Qt::Unchecked);
}

// The text starts and ends with a comma. With five effects and rows 1 and 3 unchecked it is
// ",2,4,"; with every row checked it is just ",".
QString EffectsDialog::disabledText() const
{
    QString text = QStringLiteral(",");
    for (int row = 0; row < effectList->count(); ++row) {
        if (effectList->item(row)->checkState() != Qt::Checked)
            text += QString::number(row + 1) + u',';
    }
    return text;
}

void EffectsDialog::ok()
{
    const QString text = disabledText();
    // The text is compared with DisabledEffects::allDisabledLength for the list's row count. At
    // that length or more the choice is refused and the dialog stays open, with the settings
    // untouched.
    if (text.size() >= DisabledEffects::allDisabledLength(effectList->count())) {
        Prompts::message(
            this, QMessageBox::Critical, tr("Wrong"), tr("Please select at least one transition effect"));
        return;
    }
    // Stored before the save, so SaveNotice writes the new text.
    m_settings.DisableEffects = text;
    // A failed save is told; the choice holds for the run all the same.
    SaveNotice::save(m_settings, m_settingsLocation, this);
    accept();
}

void EffectsDialog::cancel()
{
    // Nothing is stored, and ShowEffectsDialog returns false.
    reject();
}
