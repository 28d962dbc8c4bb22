#pragma once

#include "picture/preview.h"

#include <QObject>
#include <QThreadPool>

// Reads the selected picture for the preview off the UI thread. Only the
// latest request counts: one that has not started yet is dropped when a new
// one comes, and the result of a superseded one is never reported.
class PreviewLoader : public QObject {
    Q_OBJECT
public:
    explicit PreviewLoader(QObject* parent = nullptr);
    ~PreviewLoader() override;

    void load(const QString& tag, QSize maxSize);
    // Forgets the pending request: nothing is reported for it.
    void cancel();
    bool pending() const { return m_pending; }

signals:
    void loaded(const QString& tag, const Preview::PreviewPicture& picture);

private:
    QThreadPool m_pool;
    quint64 m_ticket = 0;
    bool m_pending = false;
};
