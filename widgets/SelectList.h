#pragma once

#include <QDialog>

class QTreeWidget;
class QTreeWidgetItem;

// "选择": a modal list of key and text pairs.  The caller leaves the query on
// the data module (`SelectSQL`, program text only) with the names of its key
// and text columns (`SelectKeyField`, `SelectTextField`); a double click or
// Enter on a row puts the row's text and key into `SelectedText` and
// `SelectedKey` and closes.  Key and text are kept apart, so a text holding a
// blank still returns its own key and its whole text.
class Tfrm_select : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrm_select(QWidget* parent = nullptr);

    QTreeWidget* TreeView1;

public slots:
    // Takes the current row, if any, and closes.
    void choose();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();
};
