#pragma once

#include "core/RegisterBook.h"
#include "widgets/MasterEditDialog.h"

#include <QSqlRecord>
#include <functional>

class QComboBox;
class QDateTimeEdit;
class QGridLayout;
class QLineEdit;
class QPlainTextEdit;
class QSpacerItem;
class QVBoxLayout;
class ScopedComboBox;

// What a register's dialog differs in beside its rules.
struct RegisterEditSpec
{
    QString objectName;          // "FrmMadeSafeEdit"
    QString caption;             // "安全巡检记录"; the mode text follows it
    bool closesAfterSave = true; // false: the dialog stays open after 保存 and 保存打印
    // "保存关闭", "保存打印", "保存新增", "关闭": 保存新增 starts the next record
    // keeping the date, the department and what the member keeps.
    bool savesAndAdds = false;
    QString numberCaption = QStringLiteral("单据编号");  // editable when the number is typed
    QString dateCaption = QStringLiteral("制单日期");
    int personRole = -1;         // the 经办人 combo's role kind (FillPersonCombo)
    QString personCaption = QStringLiteral("经办人");
    QString personMissing = QStringLiteral("请选择经办人!");
    // false: a save goes without a person (the operator is stored) or
    // without a department (none is stored).
    bool personRequired = true;
    bool departRequired = true;
    // The department's caption, its refusal, and whether a new record
    // preselects the operator's department.
    QString departCaption = QStringLiteral("部门");
    QString departMissing = QStringLiteral("请选择部门!");
    bool presetDepart = true;
    QString notesCaption = QStringLiteral("备注");
    // Fields that take no input in a mode (the number among them) are
    // disabled rather than read-only.
    bool locksByDisabling = false;
    bool presetPerson = true;    // the operator chosen in a new record's 经办人
    // A person typed that is no entry of the list counts as missing
    // (otherwise the operator is stored).
    bool personChosen = false;
    // The person and department checks come before the member's.
    bool commonChecksFirst = false;
    // The record's columns of the common fields.
    QString dateColumn = QStringLiteral("DanDate");
    QString personColumn = QStringLiteral("JsMan");
    QString departColumn = QStringLiteral("DepartID");
    QString notesColumn = QStringLiteral("Notes");
    std::function<void(QComboBox*)> departmentPicker;
    std::function<void(QComboBox*)> personPicker;
};

// A step of a record's life that a member's dialog does (完成处理, 结果处理,
// 归还): the dialog opened for it takes input only in the step's fields and
// writes only its columns, under its own right; in the other modes the
// step's fields (the common ones aside) take no input.
struct RegisterEditStep
{
    QString caption;          // the mode text after the dialog's caption
    int right = 0;            // the right that allows it
    QList<QWidget*> fields;   // the fields it takes input in
    QStringList columns;      // the columns it writes (the saving operator besides)
    bool wholeTitle = false;  // the caption is the dialog's whole title ("投诉处罚处理")
    bool inputWhenAdding = false;  // a new record takes the step's fields too
    bool isValid() const { return !caption.isEmpty(); }
};

// The dialog of a register record: the number (read-only), the member's
// fields, 制单日期 (the server's time), 经办人 (the operator by default), 部门
// (the operator's department by default), 备注, an optional result grid, and
// 保存打印 (B + 4), 保存, 关闭.  Modes: 添加 (key 0), 修改, 查看 (nothing
// saves).  A save checks the member's fields, then "请选择经办人!" and
// "请选择部门!", and writes the number, the row and the member's lines in
// one transaction (RegisterBook::save); "保存成功!" closes the dialog or
// keeps it open, as the member says.  A failed save says
// "保存失败,请重新操作!" and keeps every value, whichever button was pressed.
class TFrmRegisterEdit : public MasterEditDialog
{
    Q_OBJECT
public:
    TFrmRegisterEdit(RegisterTraits traits, RegisterEditSpec spec, QWidget* parent = nullptr);

    // Shows the record (0: a new one) in modify or view mode.
    void openRecord(int key, bool view);
    // Shows the record for the member's step (stepMode()).
    void openStep(int key);
    bool inStep() const { return m_inStep; }
    int key() const { return m_key; }
    const RegisterTraits& traits() const { return m_traits; }

    QLineEdit* EdtNumber;        // 单据编号
    QDateTimeEdit* EdtDanDate;   // 制单日期
    ScopedComboBox* CmbPerson;   // 经办人
    ScopedComboBox* CmbDepart;   // 部门
    QPlainTextEdit* MemoNotes;   // 备注
    QPushButton* BtnSavePrint;   // 保存打印
    QPushButton* BtnSaveRecord;  // 保存 (the base's button the member's close rule uses)

public slots:
    void BtnSavePrintClick();

protected:
    // Member hooks.
    // Fills the member's combos and sets its defaults (before a record loads).
    virtual void prepareFields() {}
    // Shows the member's fields and lines of the record (key 0: a new one,
    // `row` empty).
    virtual void loadRecord(int key, const QSqlRecord& row) { Q_UNUSED(key); Q_UNUSED(row); }
    // The member's checks in order: shows the message, focuses the field and
    // returns false at the first one missing.
    virtual bool checkFields() { return true; }
    // The member's columns and values.
    virtual void writeFields(QVariantMap& fields) const { Q_UNUSED(fields); }
    // The member's step; none by default.
    virtual RegisterEditStep stepMode() const { return {}; }
    // The step's own checks, after every other one.
    virtual bool checkStep() { return true; }
    // Counts and sends the print of the record just saved (保存打印) and
    // shows what went wrong; by default the book's print.
    virtual void printSaved(const PrintOutput& output);
    // Empties the member's fields that 保存新增 does not keep.
    virtual void clearForNext() {}
    // The fields in the order Enter walks them, the common ones (EdtDanDate,
    // CmbPerson, CmbDepart, MemoNotes; EdtNumber when typed) among the
    // member's own.  Enter passes over fields that take no input; a memo
    // keeps Enter as a line break, so it stands last.
    virtual QList<QWidget*> entryOrder() const = 0;
    // Writes the member's result lines inside the save.
    virtual bool writeLines(QSqlDatabase db, int key, bool created, QSqlError& error)
    {
        Q_UNUSED(db); Q_UNUSED(key); Q_UNUSED(created); Q_UNUSED(error);
        return true;
    }

    // The member's fields go into this grid (two label and field pairs per
    // row), above 经办人, 部门 and 备注.
    QGridLayout* header() const { return m_header; }
    // Adds the member's field with its label at the next free place.
    void addField(const QString& label, QWidget* field, int span = 1);
    // Puts the member's result grid under the header.
    void setResultGrid(QWidget* grid);
    // A line edit with a "..." button beside it that runs `click` while the
    // edit is not read-only (the button is disabled meanwhile).
    QWidget* withButton(QLineEdit* edit, std::function<void()> click);
    // A combo with a "..." button beside it that runs `picker` while the
    // combo is enabled (the button is disabled with it); the combo alone
    // without a picker.
    QWidget* withPicker(QComboBox* combo, std::function<void(QComboBox*)> picker);
    // Refuses with the message and focuses the field; false.
    static bool refuse(const QString& message, QWidget* field);

    bool saveRecord() override;
    void resetRecord() override;
    void showListRow(int) override {}
    bool mayModify() const override;
    QWidget* enterTarget(QWidget* from) override;

private:
    void placeCommonFields();
    // Lets the step's fields take input in the step alone, and only them.
    void lockForStep(const RegisterEditStep& step);
    bool checkCommonFields();

    RegisterTraits m_traits;
    RegisterEditSpec m_spec;
    QGridLayout* m_header;
    QVBoxLayout* m_main;
    // Keeps the fields at the top while no result grid fills the room.
    QSpacerItem* m_fieldsEnd = nullptr;
    int m_key = 0;
    QString m_version;  // the record's version as read or last written here
    int m_nextCell = 0;
    bool m_prepared = false;
    bool m_inStep = false;
    bool m_stepAsked = false;  // openStep's call of openRecord
};
