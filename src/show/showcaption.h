#pragma once

#include <QWidget>

// The caption of the show: the picture's file name and where it stands in
// the list ("12 of 340"), small in the lower left corner on a translucent
// plate, so it reads on a white sky and on a night alike. It lies over the
// transition control rather than in its frames, and lets the mouse through.
class ShowCaption : public QWidget
{
    Q_OBJECT
public:
    explicit ShowCaption(QWidget* show);

    // "n of N"; while the list is still being found, "n of N+".
    static QString positionText(int index, int count, bool stillFinding);
    // The file name of `path` as a person reads it.
    static QString fileNameText(const QString& path);

    void setCaption(const QString& fileName, const QString& position);
    QString fileName() const { return m_fileName; }
    QString position() const { return m_position; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Sizes the plate to the text and keeps it in its corner.
    void place();

    QString m_fileName;
    QString m_position;
};
