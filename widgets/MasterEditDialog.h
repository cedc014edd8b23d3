#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "widgets/DataGrid.h"
#include "widgets/RequiredLists.h"
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The family base of the master-data edit dialogs (person, partner, later
// goods and money accounts): the mode (add, modify, view) with its caption
// and save buttons, the save buttons "保存|关闭", "保存|新增" and "保存",
// "关闭", browsing the opener's list with "上一条"/"下一条", Enter moving to
// the next control, and the entry and exit log rows.
//
// A member builds its fields, puts `buttonRow()` under them and fills in
// `saveRecord` (checks, messages, the save through its service) and
// `showListRow` (load the list's row).  A failed or refused save keeps the
// dialog open with what was typed.  Closing with changes not saved (Esc, the
// close button, "关闭") asks whether to save them first.
class MasterEditDialog : public QDialog
{
    Q_OBJECT
public:
    enum Mode { Add = 0, Modify = 1, View = 2 };
    enum SaveButton { SaveAndClose = 1, SaveAndNew = 2, SaveAndStay = 4 };

    // `saveButtons`: the SaveButton flags the dialog offers.
    MasterEditDialog(const QString& caption, const QString& logModule, int saveButtons, QWidget* parent = nullptr);

    int mode() const { return m_mode; }
    // Sets the mode: the caption gets its mode text and the save buttons are
    // enabled in add mode, in modify mode with `mayModify()`, never in view mode.
    void setMode(int mode);
    bool canSave() const { return m_canSave; }

    // Follows the opener's list: its current row is the record shown.  Shows
    // "上一条" and "下一条"; the dialog stops following the list when it closes.
    void setBrowseList(DataGrid* list);
    DataGrid* browseList() const { return m_list; }

    QPushButton* BtnSaveClose;  // "保存|关闭"
    QPushButton* BtnSaveNew;    // "保存|新增"
    QPushButton* BtnSave;       // "保存"
    QPushButton* BtnClose;      // "关闭"
    QPushButton* BtnPrior;      // "上一条"
    QPushButton* BtnNext;       // "下一条"

    // Field rules of every member: trimmed text that the process formats
    // accept, else NULL.  Money and numbers are returned as text for the
    // database to read at the column's precision.
    static QVariant FloatOrNull(const QString& text);
    static QVariant CurrencyOrNull(const QString& text);
    static QVariant IntegerOrNull(const QString& text);
    static QVariant DateOrNull(const QString& text);

    // An optional date box (widgets/OptionalDateBox.h): "0000-00-00" while entered
    // without a date, cleared when left without one, today on a double
    // click.  With `withTime` the same to the minute ("0000-00-00 00:00", now).
    QLineEdit* addOptionalDate(const QString& objectName, bool withTime = false);
    // The date of such a box as bound text; NULL when it holds none.
    static QVariant optionalDateValue(const QLineEdit* box);
    // Shows a stored date; none for NULL or a date before 1901-01-02.
    static void showOptionalDate(QLineEdit* box, const QVariant& stored);

public slots:
    void BtnSaveCloseClick();
    void BtnSaveNewClick();
    void BtnSaveClick();
    void BtnPriorClick();
    void BtnNextClick();
    // Asks "数据已修改，是否保存？" when something changed since the record was
    // shown or saved: Yes saves and closes (a refused save stays), No closes,
    // Cancel stays.
    void reject() override;

protected:
    // Checks and saves the record; shows its own messages.  True when saved.
    virtual bool saveRecord() = 0;
    // Every save goes this way: a box holding more than its column is
    // refused, naming it, before the member's save runs.
    bool checkedSave();

    // The table the record is stored in.  The boxes made or bound below take
    // at most what their column holds there.
    void setRecordTable(const QString& table) { m_recordTable = table; }
    const QString& recordTable() const { return m_recordTable; }
    // A line edit, or a memo, named `name` for a column of the record's table.
    QLineEdit* columnEdit(const QString& name, const QString& column);
    QPlainTextEdit* columnMemo(const QString& name, const QString& column);
    // Binds a box the member made (an editable combo box) to a column.
    void bindColumn(QWidget* box, const QString& column) const;
    // Empties the form for the next new record ("保存|新增").
    virtual void resetRecord() {}
    // Shows the list's row `row` (browsing).
    virtual void showListRow(int row) = 0;
    // Whether the caption gets "添加"/"修改" after it (the "(无权限修改)" of a
    // modify mode without the right is always appended).
    virtual bool captionShowsMode() const { return true; }
    // Whether the operator may save a modified record; `RightModify` unless
    // the member's form has a right of its own.
    virtual bool mayModify() const;
    // The lists a save needs that are empty now (a new company's): said when
    // the dialog opens; what is typed is kept when it closes unsaved and
    // shown again when the dialog of the same `draftKey()` next opens: those
    // of the boxes given to requireList, outside view mode.
    QList<RequiredList> emptyRequiredLists() const;
    // A box a save needs an entry of, and the list that gives them.
    void requireList(const QComboBox* box, const RequiredList& list);
    virtual QString draftKey() const { return objectName(); }
    // Where Enter goes from a control; nullptr: the next control.
    virtual QWidget* enterTarget(QWidget* from) { Q_UNUSED(from); return nullptr; }

    // The version of the record shown, as the member read it or its last
    // save left it (core/RecordVersion.h); the member's service refuses a
    // save over a record changed since.  Empty: a new record.
    const QString& recordVersion() const { return m_recordVersion; }
    void setRecordVersion(const QString& version) { m_recordVersion = version; }

    // Whether the fields differ from the record as shown or last saved.
    bool isModified() const;
    // The fields as they stand are the record's (after loading or saving).
    void markUnmodified();

    // The row of the buttons, for the member's layout.
    QHBoxLayout* buttonRow() const { return m_buttons; }
    QString baseCaption() const { return m_caption; }

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void browseTo(int step);
    QStringList fieldValues() const;
    void updateBrowseButtons();

    QString m_caption;
    QString m_logModule;
    QString m_recordTable;
    QHBoxLayout* m_buttons;
    QPointer<DataGrid> m_list;
    int m_mode = Add;
    bool m_canSave = true;
    std::optional<QStringList> m_shownValues;  // from the first show on
    QString m_recordVersion;
    bool m_entered = false;
    bool m_exited = false;
    RequiredListGuard m_required;
    QList<RequiredBox> m_requiredBoxes;
};
