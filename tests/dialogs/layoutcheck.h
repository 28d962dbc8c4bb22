#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

namespace testsupport
{

// Whether every named control `window` shows lies wholly inside its parent
// and gets the room its text asks for, so nothing is cut off.
inline testing::AssertionResult nothingCut(QWidget* window)
{
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->objectName().isEmpty() || w->isWindow() || !w->isVisibleTo(window))
            continue;
        const QString name = w->objectName();
        if (!w->parentWidget()->rect().contains(w->geometry()))
            return testing::AssertionFailure() << name.toStdString() << " reaches past its parent";
        const auto* label = qobject_cast<QLabel*>(w);
        if (label && label->wordWrap()) {
            if (label->heightForWidth(label->width()) > label->height())
                return testing::AssertionFailure() << name.toStdString() << " has lines cut off";
        } else if (label || qobject_cast<QAbstractButton*>(w)) {
            const QSize wanted = w->minimumSizeHint();
            if (w->width() < wanted.width() || w->height() < wanted.height())
                return testing::AssertionFailure() << name.toStdString() << " is smaller than its text";
        }
    }
    return testing::AssertionSuccess();
}

} // namespace testsupport
