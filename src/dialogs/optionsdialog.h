#pragma once

#include "settings/preferencestore.h"
#include "settings/settings.h"
#include "widgets/dialogbase.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSpinBox;
class QTabWidget;
class ColorSwatch;

// Opens the options dialog built afresh, skinned, modal to `owner`. True when
// OK stored the new values in `settings` (and saved them to config.cfg in
// `settingsLocation`, or told the user why the file could not be written). The
// picture chooser starts in `pictureFolder`. The list's and the show's
// preferences (picture types, shuffle, subfolders, caption) are shown from
// and set in `preferences`, never in config.cfg.
bool ShowOptionsDialog(SlideShowSettings& settings, PreferenceStore& preferences,
    const SettingsFile::Location& settingsLocation, const QString& pictureFolder, QWidget* owner);

// The options dialog: every setting but the enabled effects. It holds no
// state beyond its controls; the record is read when it opens and written
// in one go on OK.
class OptionsDialog : public DialogBase
{
    Q_OBJECT
public:
    OptionsDialog(SlideShowSettings& settings, PreferenceStore& preferences,
        const SettingsFile::Location& settingsLocation, const QString& pictureFolder,
        QWidget* owner = nullptr);

    // The background-picture filters, the first preselected.
    static QStringList imageFilters();

    // The page on show, counted from 0.
    int currentPage() const;
    void setCurrentPage(int page);

    void ok();
    void cancel();
    void resetToDefaults();
    void chooseColor();
    void chooseImage();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* createAnimationPage();
    QWidget* createBackgroundPage();
    QWidget* createShowAndListPage();
    void connectControls();
    void showSettings(const SlideShowSettings& s);
    void showPreferences(const Preferences& p);
    void showPage(int page);
    void delayTextChanged();
    void stepTextChanged();
    void keepNumberInRange(QLineEdit* edit, QScrollBar* slider, int max, bool noZero);
    void sliderMoved(QLineEdit* edit, int value);
    void setSliderInRange(QScrollBar* slider, int value);
    void setImageBackground(bool image);

    SlideShowSettings& m_settings;
    PreferenceStore& m_preferences;
    SettingsFile::Location m_settingsLocation;
    QString m_pictureFolder;
    int m_textRuleDepth = 0; // sliders moved by their edit's text leave the text alone

    QTabWidget* tabs = nullptr;
    QHBoxLayout* animationResetRow = nullptr;
    QHBoxLayout* backgroundResetRow = nullptr;
    QHBoxLayout* showAndListResetRow = nullptr;
    QGroupBox* animationGroup = nullptr;
    QLabel* delayLabel = nullptr;
    QLineEdit* delayEdit = nullptr;
    QScrollBar* delaySlider = nullptr;
    QLabel* stepLabel = nullptr;
    QLineEdit* stepEdit = nullptr;
    QScrollBar* stepSlider = nullptr;
    QCheckBox* stretchCheck = nullptr;
    QCheckBox* proportionalCheck = nullptr;
    QCheckBox* centerCheck = nullptr;
    QCheckBox* repeatCheck = nullptr;
    QGroupBox* backgroundGroup = nullptr;
    QRadioButton* colorRadio = nullptr;
    QPushButton* chooseColorButton = nullptr;
    ColorSwatch* backgroundColorSwatch = nullptr;
    QRadioButton* imageRadio = nullptr;
    QPushButton* chooseImageButton = nullptr;
    QLineEdit* imageEdit = nullptr;
    QGroupBox* imageStyleGroup = nullptr;
    QRadioButton* centeredRadio = nullptr;
    QRadioButton* stretchedRadio = nullptr;
    QRadioButton* tiledRadio = nullptr;
    QGroupBox* listGroup = nullptr;
    QCheckBox* allPictureTypesCheck = nullptr;
    QGroupBox* showGroup = nullptr;
    QCheckBox* shuffleCheck = nullptr;
    QCheckBox* subfoldersCheck = nullptr;
    QCheckBox* captionCheck = nullptr;
    QCheckBox* colourManagedCheck = nullptr;
    QCheckBox* slowZoomCheck = nullptr;
    QSpinBox* slowZoomAmountSpin = nullptr;
    QComboBox* showScreenCombo = nullptr;
    QPushButton* resetButton = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
};
