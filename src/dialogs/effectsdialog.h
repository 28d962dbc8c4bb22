#pragma once

#include "settings/settings.h"
#include "widgets/dialogbase.h"

#include <QString>

#include <array>

class QGroupBox;
class QLabel;
class QListWidget;
class PictureSupply;
struct PictureRequest;
class QPushButton;
class TransitionView;

// Opens the transition effects dialog built afresh, skinned, modal to
// `owner`. True when OK stored the new choice in `settings.DisableEffects`
// (and saved it to config.cfg in `settingsLocation`, or told the user why the
// file could not be written). False when the dialog was cancelled or could
// not load. The demonstration pictures come from `appFolder`.
bool ShowEffectsDialog(SlideShowSettings& settings, const QString& appFolder,
    const SettingsFile::Location& settingsLocation, QWidget* owner);

// Choosing the effects the show may use, with a preview of the current one
// on the two demonstration pictures from the application folder's preview/.
class EffectsDialog : public DialogBase
{
    Q_OBJECT
public:
    EffectsDialog(SlideShowSettings& settings, const QString& appFolder,
        const SettingsFile::Location& settingsLocation, QWidget* owner = nullptr);

    // False when a demonstration picture was missing and the program was
    // told to end; the dialog must then not be shown.
    bool loaded() const { return m_loaded; }
    // The demonstration pictures are decoded by this supply.
    const PictureSupply& supply() const { return *m_supply; }

    const std::array<QString, 2>& demoPictures() const { return m_demoPictures; }
    int demoIndex() const { return m_demoIndex; }

    void testTransition();
    void ok();
    void cancel();
    void checkAll();
    void checkNone();

    // The DisableEffects text for the list's current checks.
    QString disabledText() const;

protected:
    void changeEvent(QEvent* event) override;
    void fitToContents() override;

private:
    void createControls();
    bool load();
    PictureRequest demoRequest(int index) const;
    void askForDemos();
    // Brings the wanted demonstration picture in, once it is decoded; one
    // that cannot be read leaves the preview as it is.
    void bringInWanted();

    SlideShowSettings& m_settings;
    QString m_appFolder;
    SettingsFile::Location m_settingsLocation;
    std::array<QString, 2> m_demoPictures;
    int m_demoIndex = 0;
    int m_wantedDemo = -1; // to come in when decoded; -1: none
    bool m_loaded = false;
    PictureSupply* m_supply = nullptr;

    QGroupBox* effectsGroup = nullptr;
    TransitionView* preview = nullptr;
    QPushButton* testButton = nullptr;
    QLabel* chooseHintLabel = nullptr;
    QLabel* testHintLabel = nullptr;
    QListWidget* effectList = nullptr;
    QPushButton* allButton = nullptr;
    QPushButton* noneButton = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
};
