#pragma once

#include "widgets/dialogbase.h"

#include <QString>

#include <array>

struct AppState;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class TransitionControl;

// Opens the transition effects dialog built afresh, skinned, modal to
// `owner`. True when OK stored the new choice in DisableEffects (and saved
// it, or told the user why the file could not be written). False when the
// dialog was cancelled or could not load.
bool ShowEffectsDialog(AppState& state, QWidget* owner);

// Choosing the effects the show may use, with a preview of the current one
// on the two demonstration pictures.
class EffectsDialog : public DialogBase
{
    Q_OBJECT
public:
    EffectsDialog(AppState& state, QWidget* owner = nullptr);

    // False when a demonstration picture was missing and the program was
    // told to end; the dialog must then not be shown.
    bool loaded() const { return m_loaded; }

    const std::array<QString, 2>& DemoPictures() const { return m_demoPictures; }
    int DemoIndex() const { return m_demoIndex; }

    void Command1_Click(); // Test Transition
    void Command2_Click(); // OK
    void Command3_Click(); // Cancel
    void Command4_Click(); // All
    void Command5_Click(); // None

    // The DisableEffects text for the list's current checks.
    QString disabledText() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void createControls();
    bool Form_Load();

    AppState& m_state;
    std::array<QString, 2> m_demoPictures;
    int m_demoIndex = 0;
    bool m_loaded = false;

    QGroupBox* Frame1 = nullptr;
    TransitionControl* XShow = nullptr;
    QPushButton* Command1 = nullptr;
    QLabel* SkinLabel1 = nullptr;
    QLabel* SkinLabel2 = nullptr;
    QListWidget* List1 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
};
