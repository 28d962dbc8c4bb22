// The main window's arrangement: the button strip on top, then the folder
// tree over the preview on the left and the picture list on the right, with
// splitters between them that keep to their bounds.
#include "app/mainwindow.h"
#include "app/screencolours.h"
#include "app/thumbnailgrid.h"

#include "app/panelimits.h"
#include "app/twips.h"
#include "widgets/panesplitter.h"
#include "widgets/picturebutton.h"
#include "widgets/previewpane.h"
#include "widgets/tilestrip.h"

#include <QBoxLayout>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTreeView>

using namespace PaneLimits;

int MainWindow::px(double twips) const
{
    return Twips::toPixels(twips, logicalDpiX());
}

int MainWindow::pxY(double twips) const
{
    return Twips::toPixels(twips, logicalDpiY());
}

void MainWindow::createStrip(QWidget* client)
{
    buttonStrip = new TileStrip(client);
    buttonStrip->setObjectName(QStringLiteral("buttonStrip"));
    buttonStrip->setAccessibleName(tr("Toolbar strip"));

    struct Button {
        const char* name;
        const char* tip;
        QAction* action; // none for Start: it has a rule of its own
        const char* picture; // resources/buttons/<picture>.png and <picture>-pressed.png
    };
    const Button buttons[4] = {
        { "startShowButton", QT_TR_NOOP("Start slide show"), nullptr, "start-show" },
        { "effectsButton", QT_TR_NOOP("Transition effects"), effectsAction, "effects" },
        { "optionsButton", QT_TR_NOOP("Options"), optionsAction, "options" },
        { "exitButton", QT_TR_NOOP("Exit"), exitAction, "exit" },
    };
    // The buttons keep their designed places, measured from the strip's
    // outer corner; the layout counts from inside its frame.
    auto* row = new QHBoxLayout(buttonStrip);
    const int frame = buttonStrip->frameWidth();
    row->setContentsMargins(px(StripButtonLeft) - frame, pxY(StripButtonTop) - frame, 0, 0);
    for (int i = 0; i < 4; ++i) {
        const QString picture = QStringLiteral(":/buttons/") + QString::fromLatin1(buttons[i].picture);
        auto* button = new PictureButton(QPixmap(picture + QStringLiteral(".png")),
            QPixmap(picture + QStringLiteral("-pressed.png")), buttonStrip);
        button->setObjectName(QString::fromLatin1(buttons[i].name));
        button->setToolTip(tr(buttons[i].tip));
        button->setAccessibleName(tr(buttons[i].tip));
        button->setFixedSize(button->sizeHint());
        if (buttons[i].action)
            button->setAction(buttons[i].action);
        else
            connect(button, &PictureButton::clicked, this, &MainWindow::startShowIfAnyPicture);
        row->addWidget(button, 0, Qt::AlignTop);
        stripButtons[std::size_t(i)] = button;
    }
    row->setSpacing(std::max(0, px(StripButtonStep) - stripButtons[0]->width()));
    row->addStretch(1);
    buttonStrip->setFixedHeight(std::max(pxY(StripHeight), row->minimumSize().height() + frame));
}

void MainWindow::createPanes(QWidget* client)
{
    // The strip spans the whole width; the panes keep a margin right and below.
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, pxY(Margin));
    column->setSpacing(pxY(Margin));
    column->addWidget(buttonStrip);
    auto* panes = new QHBoxLayout;
    panes->setContentsMargins(0, 0, px(Margin), 0);
    column->addLayout(panes, 1);

    listSplitter = new PaneSplitter(Qt::Horizontal, client);
    listSplitter->setObjectName(QStringLiteral("listSplitter"));
    listSplitter->setHandleWidth(px(Gap));
    previewSplitter = new PaneSplitter(Qt::Vertical, listSplitter);
    previewSplitter->setObjectName(QStringLiteral("previewSplitter"));
    previewSplitter->setHandleWidth(pxY(Gap));

    folderPane = new QWidget(previewSplitter);
    folderPane->setObjectName(QStringLiteral("folderPane"));
    folderPane->setAccessibleName(tr("Folders"));
    folderPane->setAutoFillBackground(true);
    {
        QPalette pal = folderPane->palette();
        pal.setColor(QPalette::Window, pal.color(QPalette::HighlightedText));
        folderPane->setPalette(pal);
    }
    previewPane = new PreviewPane(previewSplitter);
    previewPane->setObjectName(QStringLiteral("previewPane"));
    previewPane->setAccessibleName(tr("Preview"));
    previewSplitter->addWidget(folderPane);
    previewSplitter->addWidget(previewPane);

    listStack = new QStackedWidget(listSplitter);
    listStack->setObjectName(QStringLiteral("listStack"));
    pictureView = new QTreeView(listStack);
    pictureView->setObjectName(QStringLiteral("pictureView"));
    pictureView->setAccessibleName(tr("Pictures"));
    m_thumbnailGrid = new ThumbnailGrid(listStack);
    m_thumbnailGrid->setObjectName(QStringLiteral("thumbnailGrid"));
    m_thumbnailGrid->setAccessibleName(tr("Pictures as thumbnails"));
    listStack->addWidget(pictureView);
    listStack->addWidget(m_thumbnailGrid);
    listSplitter->addWidget(previewSplitter);
    listSplitter->addWidget(listStack);
    // The keys start in the list, not on the first button of the strip.
    pictureView->setFocus(Qt::OtherFocusReason);

    listSplitter->handle(1)->setObjectName(QStringLiteral("listSplitterHandle"));
    listSplitter->handle(1)->setAccessibleName(tr("Splitter between folders and pictures"));
    previewSplitter->handle(1)->setObjectName(QStringLiteral("previewSplitterHandle"));
    previewSplitter->handle(1)->setAccessibleName(tr("Splitter between folders and preview"));

    // The window's size goes to the list and the preview; the tree keeps
    // what the splitters gave it.
    listSplitter->setStretchFactor(0, 0);
    listSplitter->setStretchFactor(1, 1);
    previewSplitter->setStretchFactor(0, 0);
    previewSplitter->setStretchFactor(1, 1);

    // The splitters' bounds, as least and greatest pane sizes: a drag past
    // one stops there. The widths go on the panes themselves, since a
    // splitter takes its own bounds from its panes.
    const Range width = treeWidth(logicalDpiX());
    for (QWidget* pane : { folderPane, static_cast<QWidget*>(previewPane) }) {
        pane->setMinimumWidth(width.min);
        pane->setMaximumWidth(width.max);
    }
    folderPane->setMinimumHeight(treeMinHeight(logicalDpiY()));
    previewPane->setMinimumHeight(previewMinHeight(logicalDpiY()));
    panes->addWidget(listSplitter);
    previewPane->installEventFilter(this); // redrawn for every new size
    previewSplitter->installEventFilter(this);
}

void MainWindow::resetTreeIfPreviewSqueezed(int newHeight)
{
    // A splitter dragged low leaves too little room once the window
    // shrinks: the tree starts again at its usual height.
    const int preview = newHeight - folderPane->height() - previewSplitter->handleWidth();
    if (preview < previewPane->minimumHeight())
        previewSplitter->setSizes({ pxY(ResetTreeHeight), newHeight });
}

void MainWindow::paneResized(QObject* pane, QResizeEvent* event)
{
    if (pane == previewPane) {
        drawPreview(); // the picture fits the new size
        reloadPreviewIfTooSmall();
    } else if (m_panesPlaced && event->size().height() < event->oldSize().height()) {
        // Seen before the splitter lays out its new height.
        resetTreeIfPreviewSqueezed(event->size().height());
    }
}

void MainWindow::holdMinimumSize()
{
    // The outer size never goes below its minimum, nor below what the panes
    // and bars need; the window manager is told, so that it stops a drag
    // there instead of fighting it.
    const QSize frames = frameGeometry().size() - size();
    const QSize least = (QSize(px(MinWindowWidth), pxY(MinWindowHeight)) - frames)
                            .expandedTo(QMainWindow::minimumSizeHint());
    if (minimumSize() != least)
        setMinimumSize(least);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    holdMinimumSize();
    // The pictures take the colours of the screen the window is on.
    m_screenColours->follow(windowHandle());
    if (!m_panesPlaced) {
        m_panesPlaced = true;
        placePanes();
        // Measured again now that the skin has set the list's font and style.
        setupColumns();
    }
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (!isMinimized())
        holdMinimumSize();
}
