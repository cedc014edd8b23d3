#pragma once

#include "widgets/ImportDialog.h"
#include "widgets/ModuleForm.h"
#include "widgets/QueryListForm.h"

#include <functional>

class QAction;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// "短信--编辑": adds a manual message (mode 0) or edits a pending one
// (mode 1).  It opens read-only and enters the called mode at once.
class TDuanXinEdit : public ModuleForm
{
    Q_OBJECT
public:
    TDuanXinEdit(int mode, qint64 bh, QWidget* parent = nullptr);

    qint64 number() const { return m_bh; }
    bool saved() const { return m_saved; }
    // The dialog logs its saves, not its opening and closing.
    QString enterRemark() const override { return {}; }
    QString exitRemark() const override { return {}; }

    QLineEdit* EdtHaoma;
    QPlainTextEdit* MemoNr;
    QLineEdit* EdtBh;
    QPushButton* BtnAdd;
    QPushButton* BtnEdit;
    QPushButton* BtnSave;
    QPushButton* BtnCancel;
    QPushButton* BtnClose;

signals:
    void messageSaved();

public slots:
    void BtnAddClick();
    void BtnEditClick();
    void BtnSaveClick();
    void BtnCancelClick();

private:
    void setEditing(bool editing);
    void loadMessage();

    int m_mode;
    qint64 m_bh;
    QString m_version;  // the shown message's, as read
    bool m_saved = false;
};

// Opens the dialog modally; true when it saved.
bool ShowSmsEdit(int mode, qint64 bh);

// "短信记录": the SMS queue with its filters; add, edit, delete, import and
// mark the listed messages sent or pending.  Sending is the transport's work.
class TDuanxin : public TFrmQueryList
{
    Q_OBJECT
public:
    explicit TDuanxin(QWidget* parent = nullptr);

    SqlCondition statement() const override;
    QList<int> rightsAsked() const override;

    QToolButton* BtnImport;
    QToolButton* BtnAdd;
    QToolButton* BtnModify;
    QToolButton* BtnDelete;
    QToolButton* BtnMore;
    QMenu* MoreMenu;
    QAction* NAllSent;
    QAction* NAllUnsent;
    QAction* NDeleteAll;

    // Tests stand in for the dialogs (the edit: mode and key; the import).
    void setEditHandler(std::function<bool(int mode, qint64 bh)> handler) { m_edit = std::move(handler); }
    void setImportHandler(std::function<void()> handler) { m_import = std::move(handler); }

public slots:
    void BtnImportClick();
    void BtnAddClick();
    void BtnModifyClick();
    void BtnDeleteClick();
    void NAllSentClick();
    void NAllUnsentClick();
    void NDeleteAllClick();

protected:
    QString sumsText() const override { return {}; }
    void showEvent(QShowEvent* event) override;

private:
    QList<qint64> listedKeys() const;
    bool edit(int mode, qint64 bh);
    void afterBatch(bool done, const QString& error, const QString& success);

    std::function<bool(int, qint64)> m_edit;
    std::function<void()> m_import;
    bool m_ticked = false;
};

// "短信导入": numbers and texts from a spreadsheet, queued as manual messages.
class TFrmSmsImport : public TFrmImportDialog
{
    Q_OBJECT
public:
    explicit TFrmSmsImport(QWidget* parent = nullptr);

protected:
    std::unique_ptr<ImportSink> createSink(const QList<ImportField>& fields) override;
};
