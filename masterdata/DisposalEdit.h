#pragma once

#include "core/ItemDisposal.h"
#include "widgets/MasterEditDialog.h"
#include "widgets/QueryListForm.h"

#include <functional>

#include <QWidget>

class DictComboBox;
class FilterBuilder;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class TDropDownPicker;

// Choosing a registered item (a vehicle, an asset) by its code: the group
// "查询条件>>" with the code box `EdtCarCPH`, its picker (button or double
// click) and "查询", and the group of the item shown (`GrpInfo`, filled by
// the member).  "查询", leaving the box with a changed code or a pick looks
// the trimmed code up among the items in use; no such item clears the item
// shown and says "请重新输入，你输入的信息不存在..".
class ItemChooser : public QWidget
{
    Q_OBJECT
public:
    ItemChooser(const QString& codeLabel, const QString& infoTitle, QWidget* parent);

    QLineEdit* EdtCarCPH;
    QPushButton* BtnPick;
    QToolButton* BtnChaxun;
    QGroupBox* GrpInfo;

    // The item shown (0: none), its code and version as read.
    int itemId() const { return m_id; }
    const QString& itemCode() const { return m_code; }
    const QString& itemVersion() const { return m_version; }
    // Whether the code box names the item shown (trimmed, without letter
    // case): what a save needs, so that nothing typed against one code can
    // reach an item shown before.
    bool holdsTypedCode() const;

    // Shows the item (0: none shown); false (said) when it could not be read.
    bool showItem(int id);
    // Code box and picker for reading only.
    void setLocked(bool locked);

public slots:
    // Looks the typed code up; false when it found nothing (said so).
    bool lookUp();
    void pick();

signals:
    // An item was shown (its id), or none is shown any more (0).
    void itemChanged(int id);

protected:
    // The item in use with the code: its id, 0 none, -1 the look-up failed.
    virtual int findInUse(const QString& code) = 0;
    // Fills GrpInfo with the item; false when it could not be read.
    virtual bool fillInfo(int id, QString* code, QString* version) = 0;
    // Empties GrpInfo: its line edits and combos by default.
    virtual void clearInfo();
    virtual TDropDownPicker* openPicker(QLineEdit* edit) = 0;
    virtual QString readFailedText() const = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clearItem();

    int m_id = 0;
    QString m_code, m_version;
    QString m_lookedUp;  // the code last looked up
};

// The disposal dialog of a register (vehicles, assets): the member's
// chooser above the disposal group (method of list 19, handling department
// and person of role kind 4, unit or person, date, amount, note), "保存"
// and "保存|打印".  A save needs the item shown to be the one the code box
// names; the checks come in the register's order; an invalid date becomes
// the server's day; "保存|打印" saves, counts and prints in one transaction.
// A failed save keeps the dialog open with its input.
class TDisposalEditDialog : public MasterEditDialog
{
    Q_OBJECT
public:
    struct Texts
    {
        QString caption;     // also the log module
        QString group;       // "减少信息>>"
        QString method;      // "减少方式"
        QString date;        // "减少日期"
        QString note;        // "减少说明"
    };
    TDisposalEditDialog(const ItemDisposal::Kind& kind, const Texts& texts, int printRight, ItemChooser* chooser,
                        QWidget* parent = nullptr);

    // Shows the item (0: none chosen) with its disposal; `readOnly` shows a
    // disposal for reading (nothing can be saved).
    void setItem(int id, bool readOnly = false);
    int itemId() const { return m_record.id; }

    ItemChooser* Chooser;
    QLineEdit* EdtCarCPH;  // the chooser's code box
    DictComboBox* CmbMethod;
    QComboBox* CmbChuliDepart;
    QPushButton* BtnChuliDepart;
    QComboBox* CmbChuliMan;
    QPushButton* BtnChuliMan;
    QLineEdit* EdtChuliName;
    QLineEdit* EdtChuliDate;
    QLineEdit* EdtChuliMoneys;
    QPlainTextEdit* MemoChuliNote;
    QPushButton* BtnSavePrint;  // "保存|打印"

public slots:
    void BtnChaxunClick();
    void BtnSavePrintClick();

protected:
    bool saveRecord() override;
    void showListRow(int) override {}
    bool captionShowsMode() const override { return false; }
    // The list guards viewing and changing by its own rights.
    bool mayModify() const override { return true; }

private:
    void showDisposal(int id);
    ItemDisposal::Record fields() const;
    QWidget* fieldWidget(ItemDisposal::Field field) const;

    const ItemDisposal::Kind& m_kind;
    int m_printRight;
    ItemDisposal::Record m_record;
    std::optional<PrintOutput> m_output;  // "保存|打印": where the pages go
};

// The list of the disposed items of a register: "新增", "查看" (and the
// double click), "恢复" and "打印", each behind its right; empty until
// "查询"; the items disposed of within the department scope (no
// department: visible) and the panel's conditions in their order; the sum
// of the amounts and the count in the status line.
class TDisposalList : public TFrmQueryList
{
    Q_OBJECT
public:
    struct Setup
    {
        int addRight = 0, viewRight = 0, restoreRight = 0, printRight = 0;
        QString restoreQuestion;  // "您是否确定要恢复资产信息？"
        QString sumLabel;         // "处理金额："
    };
    TDisposalList(const QueryListConfig& config, const ItemDisposal::Kind& kind, const Setup& setup,
                  std::function<void(int id)> editor, QWidget* parent = nullptr);

    SqlCondition statement() const override;
    QList<int> rightsAsked() const override
    {
        return {m_setup.addRight, m_setup.viewRight, m_setup.restoreRight, m_setup.printRight};
    }

    // Opens the disposal (the item's id, or 0); tests stand in.
    void setEditor(std::function<void(int id)> editor) { m_editor = std::move(editor); }

    QToolButton* BtnAdd;
    QToolButton* BtnView;
    QToolButton* BtnRestore;
    QToolButton* BtnPrint;

public slots:
    void BtnAddClick();
    void BtnViewClick();
    void BtnRestoreClick();
    void BtnPrintClick();

protected:
    // Conditions of the member's own boxes, after the panel's.
    virtual void addConditions(FilterBuilder& f) const { Q_UNUSED(f); }
    QString sumsText() const override;
    QString totalText(int shown) const override;
    void showEvent(QShowEvent* event) override;

private:
    void requery();

    const ItemDisposal::Kind& m_kind;
    Setup m_setup;
    std::function<void(int id)> m_editor;
};
