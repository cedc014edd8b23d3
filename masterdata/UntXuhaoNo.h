#pragma once

#include <QWidget>

class QCloseEvent;
class QStandardItemModel;
class QTableView;

// "序号管理": the numbering series, read-only.  Counters change only through
// the numbering service.
class TfrmXuhaoNo : public QWidget
{
    Q_OBJECT
public:
    enum Column { ColXuNo, ColXuName, ColQianzui, ColCurrNo, ColMaxNo };

    explicit TfrmXuhaoNo(QWidget* parent = nullptr);

    QTableView* grid() const { return m_grid; }
    QStandardItemModel* model() const { return m_model; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();

    QTableView* m_grid = nullptr;
    QStandardItemModel* m_model = nullptr;
};

// Opens the numbering series list, modal; it frees itself when closed.
void ShowNumbering();
