#pragma once

#include "widgets/dialogbase.h"

#include <QColor>

struct AppState;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTabWidget;
class ColorSwatch;

// Opens the options dialog built afresh, skinned, modal to `owner`. True when
// OK stored the new values in the record (and saved them, or told the user
// why the file could not be written).
bool ShowOptionsDialog(AppState& state, QWidget* owner);

// The options dialog: every setting but the enabled effects. It holds no
// state beyond its controls; the record is read when it opens and written
// in one go on OK.
class OptionsDialog : public DialogBase
{
    Q_OBJECT
public:
    OptionsDialog(AppState& state, QWidget* owner = nullptr);

    // The designed background-picture filters, the first preselected.
    static QStringList ImageFilters();

    void Command1_Click(); // OK
    void Command2_Click(); // Cancel
    void Command3_Click(); // Reset to default
    void btnBackColor_Click();
    void btnBackImage_Click();
    void TabStrip1_Click(int tab);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void Form_Load();
    void txtDelay_Change();
    void txtStep_Change();
    void HScroll1_Change(int value);
    void HScroll2_Change(int value);
    void textRule(QLineEdit* box, QScrollBar* bar, int max, bool noZero);
    void barRule(QScrollBar* bar, QLineEdit* box, int value);
    void setBarInRange(QScrollBar* bar, int value);
    void backgroundKindRule(bool image);

    AppState& m_state;
    int m_textRuleDepth = 0; // bars moved by a text rule leave the text alone

    QTabWidget* TabStrip1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLabel* SkinLabel1 = nullptr;
    QLineEdit* txtDelay = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QLabel* SkinLabel2 = nullptr;
    QLineEdit* txtStep = nullptr;
    QScrollBar* HScroll2 = nullptr;
    QCheckBox* cStretch = nullptr;
    QCheckBox* cStretchProportional = nullptr;
    QCheckBox* cCenter = nullptr;
    QCheckBox* cRepeat = nullptr;
    QGroupBox* Frame1 = nullptr;
    QRadioButton* Option1 = nullptr;
    QPushButton* btnBackColor = nullptr;
    ColorSwatch* PicBg = nullptr;
    QRadioButton* Option2 = nullptr;
    QPushButton* btnBackImage = nullptr;
    QLineEdit* TextBg = nullptr;
    QGroupBox* Frame5 = nullptr;
    QRadioButton* oCentered = nullptr;
    QRadioButton* oStretched = nullptr;
    QRadioButton* oTiled = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
};
