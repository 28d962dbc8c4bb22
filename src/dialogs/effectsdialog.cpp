#include "dialogs/effectsdialog.h"

#include "settings/appstate.h"
#include "base/filesearch.h"
#include "widgets/prompts.h"
#include "widgets/skin.h"
#include "dialogs/savenotice.h"
#include "settings/settings.h"
#include "transition/effects.h"
#include "transition/transitioncontrol.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

bool ShowEffectsDialog(AppState& state, QWidget* owner)
{
    EffectsDialog dialog(state, owner);
    if (!dialog.loaded())
        return false;
    ApplySkin(&dialog);
    return dialog.exec() == QDialog::Accepted;
}

EffectsDialog::EffectsDialog(AppState& state, QWidget* owner)
    : DialogBase(owner, QStringLiteral("EffectsDialog"), QStringLiteral("Transition Effects"))
    , m_state(state)
{
    setClientTwips(7095, 5160);
    createControls();
    m_loaded = Form_Load();
}

void EffectsDialog::createControls()
{
    Frame1 = named(new QGroupBox(this), "Frame1", QStringLiteral("Transition effects"));
    place(Frame1, 135, 45, 6855, 4455);

    XShow = named(new TransitionControl(Frame1), "XShow", QStringLiteral("Preview of the transition"));
    place(XShow, 150, 255, 3000, 2250);

    Command1 = named(new QPushButton(QStringLiteral("&Test Transition"), Frame1), "Command1",
        QStringLiteral("Test Transition"));
    place(Command1, 870, 2595, 1545, 390);

    SkinLabel1
        = named(new QLabel(QStringLiteral("Check the checkboxes for the transition effects that you want "
                                          "to use in the slide show."),
                    Frame1),
            "SkinLabel1", QStringLiteral("How to choose effects"));
    place(SkinLabel1, 135, 3075, 3105, 735);
    SkinLabel2 = named(new QLabel(QStringLiteral("You can click the \"Test Transition\" button or press the "
                                                 "\"Enter\" key to view the sample of selected transition."),
                           Frame1),
        "SkinLabel2", QStringLiteral("How to preview an effect"));
    place(SkinLabel2, 135, 3720, 3075, 675);
    for (QLabel* label : { SkinLabel1, SkinLabel2 }) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    List1 = named(new QListWidget(Frame1), "List1", QStringLiteral("Transition effects"));
    place(List1, 3420, 240, 3300, 3660);

    Command4
        = named(new QPushButton(QStringLiteral("&All"), Frame1), "Command4", QStringLiteral("Check all"));
    place(Command4, 4125, 3975, 870, 330);
    Command5
        = named(new QPushButton(QStringLiteral("&None"), Frame1), "Command5", QStringLiteral("Check none"));
    place(Command5, 5235, 3975, 870, 330);

    Command2 = named(new QPushButton(QStringLiteral("&OK"), this), "Command2", QStringLiteral("OK"));
    place(Command2, 2070, 4635, 1095, 360);
    Command3 = named(new QPushButton(QStringLiteral("&Cancel"), this), "Command3", QStringLiteral("Cancel"));
    place(Command3, 3630, 4635, 1095, 360);

    // Enter previews, wherever the focus is; no other button takes it.
    for (QPushButton* b : { Command4, Command5, Command2, Command3 })
        b->setAutoDefault(false);
    Command1->setAutoDefault(false);
    Command1->setDefault(true);

    connect(Command1, &QPushButton::clicked, this, &EffectsDialog::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &EffectsDialog::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &EffectsDialog::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &EffectsDialog::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &EffectsDialog::Command5_Click);
}

bool EffectsDialog::Form_Load()
{
    m_demoPictures = { m_state.AppFolder + QStringLiteral("preview/demo1.jpg"),
        m_state.AppFolder + QStringLiteral("preview/demo2.jpg") };
    m_demoIndex = 0;

    for (const QString& demo : m_demoPictures) {
        if (!FindsOrdinaryFile(demo)) {
            Prompts::message(parentWidget(), QMessageBox::Critical, QStringLiteral("Wrong"),
                QStringLiteral("Can not find file - ") + demo
                    + QStringLiteral("\r\nPlease reinstall this software"));
            // The installation is broken: release the folder tree, then end
            // at once without any window's closing steps.
            Prompts::endProgram();
            return false;
        }
    }

    XShow->setBackColor(palette().color(QPalette::Button));

    for (const QString& name : Effects::catalogueNames()) {
        auto* item = new QListWidgetItem(name, List1);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    for (int row = List1->count() - 1; row >= 0; --row) {
        if (!BasicFunc::IsEffectDisabled(m_state.SlideShowSettings.DisableEffects, row + 1))
            List1->item(row)->setCheckState(Qt::Checked);
    }

    Command1_Click();
    return true;
}

void EffectsDialog::changeEvent(QEvent* event)
{
    // The preview's ground follows the skin's button face.
    if (event->type() == QEvent::PaletteChange && XShow)
        XShow->setBackColor(palette().color(QPalette::Button));
    DialogBase::changeEvent(event);
}

void EffectsDialog::Command1_Click()
{
    m_demoIndex = m_demoIndex == 0 ? 1 : 0;
    XShow->LoadImageFile(m_demoPictures[size_t(m_demoIndex)]);
    XShow->setEffectNumber(List1->currentRow() + 1);
    XShow->StartTransition();
}

void EffectsDialog::Command4_Click()
{
    List1->hide();
    for (int row = List1->count() - 1; row >= 0; --row)
        List1->item(row)->setCheckState(Qt::Checked);
    List1->show();
}

void EffectsDialog::Command5_Click()
{
    for (int row = 0; row < List1->count(); ++row)
        List1->item(row)->setCheckState(Qt::Unchecked);
}

QString EffectsDialog::disabledText() const
{
    QString text = QStringLiteral(",");
    for (int row = 0; row < List1->count(); ++row) {
        if (List1->item(row)->checkState() != Qt::Checked)
            text += QString::number(row + 1) + u',';
    }
    return text;
}

void EffectsDialog::Command2_Click()
{
    const QString text = disabledText();
    if (text.size() >= BasicFunc::AllEffectsDisabledLength(List1->count())) {
        Prompts::message(this, QMessageBox::Critical, QStringLiteral("Wrong"),
            QStringLiteral("Please select at least one transition effect"));
        return;
    }
    m_state.SlideShowSettings.DisableEffects = text;
    // A failed save is told; the choice holds for the run all the same.
    BasicFunc::SaveSettingsTellingUser(m_state, this);
    accept();
}

void EffectsDialog::Command3_Click()
{
    reject();
}
