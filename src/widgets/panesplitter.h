#pragma once

#include <QSplitter>

// A splitter between panes whose handle is an invisible gap: it shows only
// the sizing pointer and moves while the left button alone is held on it.
class PaneSplitter : public QSplitter
{
    Q_OBJECT
public:
    PaneSplitter(Qt::Orientation orientation, QWidget* parent);

protected:
    QSplitterHandle* createHandle() override;
};
