/*
 * Runs a list whose rows are added, modified and deleted through a dialog supplied by the derived
 * class. The buttons start disabled; the first show reads the rights and runs the first query. A
 * click checks its right again, goes through openEntry() or removeEntry(), and ends in
 * QueryClick(), so the list is read anew.
 */
#include "customers/EntryListForm.h"

#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/Rights.h"
#include "widgets/DataGrid.h"
#include "widgets/ListToolbar.h"

#include <QToolButton>

TFrmEntryList::TFrmEntryList(QueryListConfig config, QString keyField, EntryListRights rights, QWidget* parent)
    : TFrmQueryList(std::move(config), parent), m_keyField(std::move(keyField)), m_rights(rights)
{
    // The rights are not known until the first show, so a new button starts disabled. The caption
    // holds Chinese text and is decoded as UTF-8, while the object name is plain Latin-1.
    auto add = [this](const char* name, const char* caption, void (TFrmEntryList::*slot)()) {
        QToolButton* b = Toolbar->addButton(QLatin1String(name), QString::fromUtf8(caption));
        b->setEnabled(false);
        connect(b, &QToolButton::clicked, this, slot);
        return b;
    };
    BtnAdd = add("BtnAdd", "新增", &TFrmEntryList::BtnAddClick);
    BtnModify = add("BtnModify", "修改", &TFrmEntryList::BtnModifyClick);
    BtnDelete = add("BtnDelete", "删除", &TFrmEntryList::BtnDeleteClick);
}

void TFrmEntryList::showEvent(QShowEvent* event)
{
    TFrmQueryList::showEvent(event);
    // A window is shown again after being hidden; without the flag each show would reset the
    // prepared defaults and query again.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    m_rightAdd = HasRight(m_rights.add);
    m_rightModify = HasRight(m_rights.modify);
    m_rightDelete = HasRight(m_rights.remove);
    BtnAdd->setEnabled(m_rightAdd);
    Toolbar->BtnExport->setEnabled(DM_data && DM_data->RightExport);
    // Comes after the rights, as the derived class may ask rightAdd() here, and before the query,
    // so that its defaults count in it.
    prepareFirstQuery();
    QueryClick();
}

bool TFrmEntryList::hasRows() const
{
    return DBGrid1->recordCount() > 0;
}

int TFrmEntryList::currentKey() const
{
    // Text that is no number gives 0, which the click handlers treat as no entry.
    return current(m_keyField).toInt();
}

void TFrmEntryList::updateRowButtons()
{
    // An empty list ends the test early, so currentRowChangeable() can rely on there being rows.
    const bool changeable = hasRows() && currentRowChangeable();
    BtnModify->setEnabled(m_rightModify && changeable);
    BtnDelete->setEnabled(m_rightDelete && changeable);
}

void TFrmEntryList::openEntry(int key, int mode)
{
    if (m_entry)
        m_entry(key, mode);
    else
        showEntry(key, mode);
    // Neither way of opening reports whether something was saved, so the list is queried again
    // even after a cancelled dialog.
    QueryClick();
}

void TFrmEntryList::BtnAddClick()
{
    if (m_rightAdd)
        openEntry(0);
}

void TFrmEntryList::BtnModifyClick()
{
    // Brings the button state up to date with the current row, since the test below relies on it.
    updateRowButtons();
    const int key = currentKey();
    if (BtnModify->isEnabled() && key > 0)
        openEntry(key);
}

void TFrmEntryList::BtnDeleteClick()
{
    updateRowButtons();
    const int key = currentKey();
    if (!BtnDelete->isEnabled() || key <= 0)
        return;
    if (AskYesNo(QStringLiteral("数据删除后不能恢复,是否确定删除?")) != IDYES)
        return;
    QString message;
    if (!removeEntry(key, message))
        ShowError(message);
    QueryClick();
}
