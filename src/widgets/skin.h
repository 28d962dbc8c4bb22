#pragma once

class QWidget;
class QString;

// The "Standard Skin": one look for every window of the program. Every window
// passes through ApplySkin before it is first shown; a window that cannot be
// skinned is simply shown as it is.
void ApplySkin(QWidget* window);

const QString& StandardSkinStyleSheet();
