#include "mainwindow/controls.h"

#include <QMouseEvent>

namespace mainwindow {

TLabel::TLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {}

// Accepting the press keeps the release with the label rather than its parent.
void TLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        QLabel::mousePressEvent(event);
}

void TLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

TListBox::TListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
}

QItemSelectionModel::SelectionFlags TListBox::selectionCommand(const QModelIndex& index,
                                                               const QEvent* event) const
{
    const auto command = QListWidget::selectionCommand(index, event);
    if (index.isValid() && (command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle)))
        return QItemSelectionModel::ClearAndSelect;
    if (!index.isValid() && (command & QItemSelectionModel::Clear))
        return QItemSelectionModel::NoUpdate;
    return command;
}

}  // namespace mainwindow
