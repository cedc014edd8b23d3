// The master records beside the master data's edit dialogs: persons (a text
// key), stores, departments and regions, and the customers' types and gifts,
// each opened as its form opens it and saved untouched.

#include "customers/CustomTypeService.h"
#include "customers/UntCustomType.h"
#include "masterdata/UntDepartment.h"
#include "masterdata/UntDiqu.h"
#include "masterdata/UntPensonInfo.h"
#include "masterdata/UntYansecimakf.h"
#include "tests/app/RecordCases.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"

#include <QPushButton>

namespace {
// Shows the row of `key` in a list form's grid, as its double click does.
template <class Form>
void showRow(Form& form, const QString& keyField, int key)
{
    // The model is read as it stands now, so the caller sets the form's kind or flag before coming
    // here.
    const GridModel* m = form.DBGrid1->gridModel();
    // The scan has no early exit, so with duplicate keys the last matching row stays current. If
    // no row matches, the current row is left where it was, and that row is the one shown below.
    for (int r = 0; r < m->recordCount(); ++r)
        if (m->value(r, m->fieldIndex(keyField)).toInt() == key)
            form.DBGrid1->setCurrentRow(r);
    form.ShowCurrentRow();
}
} // namespace

// Adds cases that pair two functions: one stores a row by SQL and returns its key, the other opens
// the form on that key and presses its save button. The text between the empty braces and the
// first function is the message that belongs to the save.
void AddMasterRecordsRecordCases(RecordCaseBook& book)
{
    // keyed by its code (the money round trip binds integer keys)
    book.add(QStringLiteral("人员信息"),
             {{}, {}, QStringLiteral("数据保存成功!"),
              [&book]() -> RecordKey {
                  // The code is written into the statement rather than generated, so there is no
                  // returned id to read and the success of exec decides the result.
                  const bool stored = book.session.exec(
                      QStringLiteral("insert into DepartPeson (C_code, C_name, DepartID, C_sex, C_addtel, BasicSalary, "
                                     "UserClass) values ('RT-P1', '陈石匠', ?, '男', '13900000003', 3200.5678, 64)"),
                      {book.depart});
                  // This literal has to equal the C_code inserted above. A failed insert gives an
                  // empty key.
                  return stored ? QStringLiteral("RT-P1") : QString();
              },
              [&book](const QString& code) {
                  TFrmPensonInfo d;
                  // The department passed here is the one the row was stored under.
                  d.setPerson(TFrmPensonInfo::Modify, book.depart, code);
                  RecordCaseBook::clickSave(d, d.BtnSaveClose);
              },
              {},
              false});

    // the list form: a row shown, "修改", "保存"
    book.add(QStringLiteral("库房"),
             {{}, {}, QStringLiteral("信息保存成功!"),
              [&book] {
                  // TypeFlags is 2 here and the form below is opened with setKind(2); change the
                  // two together.
                  return book.insert(QStringLiteral("insert into YansecimaKf (TypeCode, TypeName, TypeFlags, ZTFlags) "
                                                    "values ('KF-RT1', '成品一库', 2, 0) returning StoreID"));
              },
              [](int key) {
                  TFrmYansecimakf f;
                  // The kind is set before the row is sought, because showRow searches whatever
                  // the grid holds at that moment.
                  f.setKind(2);
                  showRow(f, QStringLiteral("StoreID"), key);
                  f.BtnModify->click();
                  RecordCaseBook::clickSave(f, f.BtnSave);
              },
              {},
              false});

    book.add(QStringLiteral("部门"),
             {{}, {}, QStringLiteral("数据保存成功!"),
              [&book] {
                  const int key = book.insert(QStringLiteral(
                      "insert into Department (DepartCode, DepartName, PersonFZR, Telephone, DepartFlag) "
                      "values ('BM-RT1', '雕刻车间', '王主任', '0591-6', 2) returning DepartID"));
                  // The path contains the row's own id, which is known only after the insert, so
                  // it takes a second statement. DepartID 7 gives ',7,', and the commas at both
                  // ends keep 7 apart from 17 in a text search.
                  book.session.exec(QStringLiteral("update Department set Paths = ',' || DepartID || ',' "
                                                   "where DepartID = ?"),
                                    {key});
                  return key;
              },
              [](int key) {
                  TFrmDepartmentSX d;
                  d.setMode(TFrmDepartmentSX::Modify, key);
                  RecordCaseBook::clickSave(d, d.BtnOK);
              },
              {},
              false});

    book.add(QStringLiteral("地区"),
             {{}, {}, QStringLiteral("数据保存成功!"),
              [&book] {
                  const int key = book.insert(QStringLiteral(
                      "insert into Diqu (AddCode, AddName) values ('DQ-RT1', '福州市') returning AddID"));
                  // Built in the same way as the department's path: AddID 12 gives ',12,'.
                  book.session.exec(QStringLiteral("update Diqu set Paths = ',' || AddID || ',' where AddID = ?"),
                                    {key});
                  return key;
              },
              [](int key) {
                  TFrmDiquSX d;
                  d.setMode(TFrmDiquSX::Modify, key);
                  RecordCaseBook::clickSave(d, d.BtnOK);
              },
              {},
              false});

    // the customer types and the gifts share a table and a form
    for (const int flag : {int(ckCustomerType), int(ckGift)})
        book.add(flag == ckGift ? QStringLiteral("赠品") : QStringLiteral("客户类型"),
                 {{}, {}, QStringLiteral("信息保存成功!"),
                  [flag, &book] {
                      // The two bound values are the name and the flag. 0.9512 and 200.1234 use
                      // four decimals, so rounding to two would alter both, and this case ends in
                      // true where the ones above end in false.
                      return book.insert(QStringLiteral("insert into CustomInfo_Type (TypeName, TypeDis, TypeJifen, "
                                                        "TypeNote, TypeFlag) values (?, 0.9512, 200.1234, '备注', ?) "
                                                        "returning CustomType"),
                                         {flag == ckGift ? QStringLiteral("青石镇纸") : QStringLiteral("银卡"), flag});
                  },
                  [flag](int key) {
                      // flag is captured by value, since the loop variable is gone when the case
                      // runs later. It must be the TypeFlag the row was stored with.
                      TFrmCustomType f;
                      f.setTypeFlag(flag);
                      showRow(f, QStringLiteral("CustomType"), key);
                      f.BtnModify->click();
                      RecordCaseBook::clickSave(f, f.BtnSave);
                  },
                  {},
                  true});
}
