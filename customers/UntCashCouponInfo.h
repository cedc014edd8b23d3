#pragma once

#include "customers/VoucherService.h"
#include "widgets/ImportDialog.h"
#include "widgets/ModuleForm.h"
#include "widgets/QueryListForm.h"
#include "widgets/RequiredLists.h"

#include <functional>

class QAction;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class ScopedComboBox;

// "代金券" issue dialog: one code, one code per line, or a numbered range;
// modifying shows the single code only.
class TFrmCashCouponInfoEdit : public ModuleForm
{
    Q_OBJECT
public:
    explicit TFrmCashCouponInfoEdit(int recnum, QWidget* parent = nullptr);

    bool saved() const { return m_saved; }

    QTabWidget* PageControl1;
    QLineEdit* EdtDjCode;
    QPlainTextEdit* MemoCodes;
    QLineEdit* EdtPrefix;
    QLineEdit* EdtFrom;
    QLineEdit* EdtTo;
    QDateTimeEdit* DtFabu;
    QDateTimeEdit* DtBegin;
    QDateTimeEdit* DtEnd;
    QLineEdit* EdtMoneys;
    ScopedComboBox* CmbDepart;
    ScopedComboBox* CmbPerson;
    QLineEdit* EdtNotes;
    QListWidget* ListDeparts;
    QPushButton* BtnSave;
    QPushButton* BtnClose;

signals:
    void voucherSaved();

public slots:
    void BtnSaveClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void loadVoucher();
    bool refuse(const QString& message, QWidget* focus);

    int m_recnum;
    QString m_version;  // the voucher's as loaded
    bool m_saved = false;
    RequiredListGuard m_required;
};

// Opens the issue dialog (0 issues new vouchers); true when it saved.
bool ShowVoucherEntry(int recnum);

// "代金券" list: filters, the vouchers with their state colours and the
// status totals, issue, modify, void, restore, delete and import.
class TFrmCashCouponInfo : public TFrmQueryList
{
    Q_OBJECT
public:
    explicit TFrmCashCouponInfo(QWidget* parent = nullptr);

    SqlCondition statement() const override;
    QList<int> rightsAsked() const override;

    QToolButton* BtnImport;
    QToolButton* BtnAdd;
    QToolButton* BtnModify;
    QToolButton* BtnDelete;
    QToolButton* BtnMore;
    QMenu* MoreMenu;
    QAction* NVoid;
    QAction* NRestore;
    QAction* NVoidAll;
    QAction* NRestoreAll;
    QAction* NDeleteAll;
    QLabel* LblColourHint;  // the status line's key to the row colours

    // Tests stand in for the dialogs (issue or modify: the key, 0 new; import).
    void setEntryHandler(std::function<bool(int recnum)> handler) { m_entry = std::move(handler); }
    void setImportHandler(std::function<void()> handler) { m_import = std::move(handler); }

public slots:
    void updateRowButtons() override;
    void BtnAddClick();
    void BtnModifyClick();
    void BtnDeleteClick();
    void BtnImportClick();
    void NVoidClick();
    void NRestoreClick();
    void NVoidAllClick();
    void NRestoreAllClick();
    void NDeleteAllClick();

protected:
    QString sumsText() const override;
    void showEvent(QShowEvent* event) override;

private:
    int currentFlag() const;
    int currentRecnum() const;
    QList<int> listedRecnums() const;
    void report(const Vouchers::ActionResult& result);

    std::function<bool(int)> m_entry;
    std::function<void()> m_import;
    bool m_ticked = false;
};

// "代金券导入": vouchers from a spreadsheet, with the issue dialog's defaults.
class TFrmCashCouponImport : public TFrmImportDialog
{
    Q_OBJECT
public:
    explicit TFrmCashCouponImport(QWidget* parent = nullptr);

    QListWidget* ListDeparts;

protected:
    std::unique_ptr<ImportSink> createSink(const QList<ImportField>& fields) override;
    void showEvent(QShowEvent* event) override;

private:
    bool m_filled = false;
};
