// Small control kinds the main window needs beyond the stock Qt widgets.
#pragma once

#include <QLabel>
#include <QListWidget>

namespace mainwindow {

// A label that reports a click: a left-button press and release inside it.
class TLabel : public QLabel {
    Q_OBJECT
public:
    TLabel(const QString& caption, QWidget* parent);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A single-selection list box whose selection the user can move but never
// remove: Ctrl+click on the selected entry keeps it selected.
class TListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TListBox(QWidget* parent);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
};

}  // namespace mainwindow
