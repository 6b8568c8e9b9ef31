#pragma once

#include "stockview.h"
#include "toolpathcanvas.h"
#include "toolpathscene.h"

#include "ncsummary.h"

#include <QFutureWatcher>
#include <QMainWindow>
#include <QTimer>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

class AlignedView;
class MessageBoxes;
class Pane;
class SaveChooser;
class QActionGroup;
class QDockWidget;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QStackedWidget;

// Tools > Toolpath: the paths of both file panes' programs drawn over each other, in a window
// of its own beside the main window. It reads the panes and the aligned comparison, and owns
// nothing else: the caret's block is marked on its path, a click on a segment puts its pane's
// caret on that block, and after an edit the picture says it is out of date until the typing
// stops for a moment. A new file in either pane is fitted into the view.
class ToolpathWindow : public QMainWindow
{
    Q_OBJECT

public:
    // After an edit, the picture follows once no key has been typed for this long.
    static constexpr int quietMs = 500;

    // `filePath(side)` is the file in that side's pane (f1 or f2), named in the legend; Save
    // Picture asks `saver` where to write and tells of a failure through `messages`.
    ToolpathWindow(QWidget *owner, Pane &f1, Pane &f2, AlignedView &aligned,
                   std::function<QString(Side side)> filePath, SaveChooser &saver,
                   MessageBoxes &messages);

    const ToolpathScene &scene() const { return paths; }
    ToolpathCanvas *canvas() const { return view; }
    QAction *viewAction(ToolpathView v) const { return views[int(v)]; }
    // The Stock view (key 5): the stock each program leaves, read when first shown.
    StockView *stockView() const { return stock; }
    QAction *stockViewAction() const { return stockAction; }
    bool isStockShown() const;
    void showStock();
    QAction *savePictureAction() const { return savePicture; }
    QAction *copyPictureAction() const { return copyPicture; }
    // The summary beside the picture: the figures that differ, in words first (each going to
    // its blocks when clicked), then each program's figures.
    QListWidget *summaryList() const { return summary; }
    QDockWidget *summaryDock() const { return dock; }
    bool isOutOfDate() const { return !changed.isEmpty(); }
    // Puts the window where it was last on its owner's screen, else where toolpathPlacement()
    // puts it.
    void placeBesideOwner();

    ~ToolpathWindow() override;

    // Reads both panes' programs again now, and the comparison's marks.
    void refresh();
    // Whether the programs are being read again beside the window, after an edit.
    bool isReading() const { return worker.isRunning(); }
    void setView(ToolpathView v);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void createActions();
    void createSummary();
    QString fileName(Side side) const;
    void savePictureAs();
    void copyPictureToClipboard();
    void remember() const;
    QString screenKey() const;
    Pane &pane(Side side) const { return *panes[side]; }
    // Both programs read, and the figures that differ between them as velkor-diff --summary
    // finds them, the path's deviation included.
    struct Reading
    {
        ToolpathPrograms programs;
        ToolpathStockPrograms stocks; // made in the same pass, for the Stock view
        QList<NcSummaryChange> changes;
        quint64 edits = 0; // the edits seen when the texts were taken
        bool cancelled = false;
    };
    // stop, when given, is asked between the stages: true leaves the reading cancelled.
    static Reading read(QByteArrayView text1, QByteArrayView text2,
                        const std::atomic<bool> *stop = nullptr);
    void showPrograms(const Reading &reading);
    void readAfterEdits();
    void readDone();
    void paneEdited(Side side);
    void caretMoved(Side side);
    void comparisonChanged();
    void goTo(QPointF pos);
    void showSummary();
    void summaryChosen(QListWidgetItem *item);
    // Selects a block in its pane, which scrolls to it (the other following it where Scroll
    // Together is on); `ownLine` scrolls it on its own, the other staying where it is.
    void select(Side side, qint32 block, bool ownLine = false);
    // Each pane at its own line (0: that pane stays where it is).
    void goToLines(const PerSide<qint32> &lines);
    void createStockView();
    void readStock();
    void hover(const std::optional<ToolpathScene::Hit> &hit);

    PerSide<Pane *> panes;
    AlignedView &aligned;
    std::function<QString(Side)> filePath;
    SaveChooser &saver;
    MessageBoxes &messages;
    ToolpathScene paths;
    ToolpathCanvas *view;
    std::array<QAction *, 4> views;
    QAction *fitView;
    QAction *savePicture;
    QAction *copyPicture;
    QActionGroup *viewGroup;
    QAction *stockAction;
    QStackedWidget *pictures; // the paths' canvas or the stock
    StockView *stock;
    QLabel *state;
    QListWidget *summary;
    QDockWidget *dock;
    bool dockSized = false; // the summary's width restored or chosen
    Side lastSide = Side::File2; // the pane of the last selection; file 2's path is drawn on top
    // A pane given a new text (a file opened or read again) since the picture was made.
    PerSide<bool> loaded {};
    QTimer quiet;
    QStringList changed; // "File 1", "File 2": edited since the picture was made
    quint64 edits = 0; // edits seen, so a reading knows whether it is still of the text
    QFutureWatcher<Reading> worker;
    std::atomic<bool> stopReading = false;
    QList<NcSummaryChange> changes; // the figures that differ, as the summary lists them
    // The programs shown as the stock sweeps them, until the Stock view has swept them.
    ToolpathStockPrograms stockPrograms;
};
