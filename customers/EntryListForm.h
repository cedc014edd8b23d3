#pragma once

#include "widgets/QueryListForm.h"

#include <functional>

class QToolButton;

// The rights of an entry list's buttons.
struct EntryListRights
{
    int add = 0;                // "新增" (and what the member ties to it)
    int modify = 0;             // "修改"
    int remove = 0;             // "删除"
};

// A register of entries of one table kept through an edit dialog: a query
// list with "新增", "修改" and "删除" that opens the member's dialog and
// queries again afterwards.  Queried at first show; "修改" and "删除" need
// their rights, rows, and a current row the member lets change; "删除" asks
// "数据删除后不能恢复,是否确定删除?" first.
class TFrmEntryList : public TFrmQueryList
{
    Q_OBJECT
public:
    TFrmEntryList(QueryListConfig config, QString keyField, EntryListRights rights, QWidget* parent = nullptr);

    QList<int> rightsAsked() const override { return {m_rights.add, m_rights.modify, m_rights.remove}; }

    QToolButton* BtnAdd;
    QToolButton* BtnModify;
    QToolButton* BtnDelete;

    // Tests stand in for the dialog: the key (0 adds) and the member's mode.
    void setEntryHandler(std::function<void(int key, int mode)> handler) { m_entry = std::move(handler); }

public slots:
    void BtnAddClick();
    void BtnModifyClick();
    void BtnDeleteClick();
    void updateRowButtons() override;

protected:
    // Shows the member's dialog for an entry (0 adds) in one of its modes.
    virtual void showEntry(int key, int mode) = 0;
    // Deletes an entry; false with the message to show.
    virtual bool removeEntry(int key, QString& message) = 0;
    // Whether the current row may be modified and deleted.
    virtual bool currentRowChangeable() const { return true; }
    // At first show, once the panel holds its defaults and the rights are
    // read, before the first query: the member's own defaults and buttons.
    virtual void prepareFirstQuery() {}

    // The key of the current row; 0 when there is none.
    int currentKey() const;
    // Opens the dialog (or the tests' stand-in) and queries again.
    void openEntry(int key, int mode = 0);
    bool rightAdd() const { return m_rightAdd; }
    bool hasRows() const;

    void showEvent(QShowEvent* event) override;

private:
    QString m_keyField;
    EntryListRights m_rights;
    bool m_rightAdd = false;
    bool m_rightModify = false;
    bool m_rightDelete = false;
    bool m_shownOnce = false;
    std::function<void(int, int)> m_entry;
};
