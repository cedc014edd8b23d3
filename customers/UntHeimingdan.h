#pragma once

#include "customers/EntryListForm.h"
#include "widgets/MasterEditDialog.h"

class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;

// "黑名单基础信息": one blacklist entry, added or modified (saving a modified
// entry needs 300702).
class TFrmHeimingdanEdit : public MasterEditDialog
{
    Q_OBJECT
public:
    explicit TFrmHeimingdanEdit(QWidget* parent = nullptr);

    // id 0: a new entry.
    void setEntry(int id);
    int entryId() const { return m_id; }
    bool saved() const { return m_saved; }

    QLineEdit* EdtCustomName;
    QLineEdit* EdtZhengjianCode;
    QLineEdit* EdtFabuMan;
    QPlainTextEdit* MemoNotes;
    QDateTimeEdit* DateFabu;

protected:
    bool saveRecord() override;
    void resetRecord() override;
    void showListRow(int) override {}
    bool mayModify() const override;

private:
    int m_id = 0;
    bool m_saved = false;
};

// Shows the entry dialog modally (0 adds); true when it saved.
bool ShowBlacklistEntry(int id);

// "黑名单": the entries by name, document number, reason, publisher and
// publishing date; add, modify, delete, import and export.
class TFrmHeimingdan : public TFrmEntryList
{
    Q_OBJECT
public:
    explicit TFrmHeimingdan(QWidget* parent = nullptr);

    SqlCondition statement() const override;

    QToolButton* BtnImport;

    // Tests stand in for the import set-up.
    void setImportHandler(std::function<void()> handler) { m_import = std::move(handler); }

public slots:
    void BtnImportClick();

protected:
    QString sumsText() const override { return {}; }
    QString totalText(int shown) const override { return QStringLiteral("合计：") + QString::number(shown); }
    void showEntry(int key, int mode) override;
    bool removeEntry(int key, QString& message) override;
    void prepareFirstQuery() override;

private:
    std::function<void()> m_import;
};
