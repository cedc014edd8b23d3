// The personnel families beside the money ones: work plans, the office
// records of every kind, interview candidates, certificates and the
// borrowing of certificates and files.

#include "personnel/OfficeRecords.h"
#include "personnel/OfficeRegisters.h"
#include "personnel/UntWorkOffice.h"
#include "personnel/UntWorkPanlEdit.h"
#include "personnel/UntWorkPapersChValuesEdit.h"
#include "personnel/UntWorkPapersList.h"
#include "personnel/UntWorkZhaoPValuesEdit.h"
#include "tests/app/RecordCases.h"
#include "widgets/ScopedCombo.h"

#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace {
// One office record of the kind with the fields its dialog requires: the
// name column and the second required one (a literal); `number` tells
// records of one kind apart.
int storeOfficeRecord(RecordCaseBook& book, OfficeRecordKind kind, int number = 1)
{
    // The table and its date and person columns differ by kind and come from here; only the name
    // column and the second required one are chosen below.
    const OfficeRecordInfo& m = OfficeRecordOf(kind);
    QString name, second, value;
    // Document and Recruitment share a name column. There is no default, so a new kind needs its
    // own case: without one the name stays empty and the insert is not valid SQL.
    switch (kind) {
    case OfficeRecordKind::Training: name = QStringLiteral("PxName"); break;
    case OfficeRecordKind::Exam: name = QStringLiteral("KsName"); break;
    case OfficeRecordKind::Meeting: name = QStringLiteral("KhName"); break;
    case OfficeRecordKind::Document:
    case OfficeRecordKind::Recruitment: name = QStringLiteral("GwName"); break;
    }
    // The value is put into the statement as SQL text rather than bound, which is why the strings
    // carry their own quotes and the number 3 has none.
    if (kind == OfficeRecordKind::Document) {
        second = QStringLiteral("GwNote");
        value = QStringLiteral("'通知全文'");
    } else if (kind == OfficeRecordKind::Recruitment) {
        second = QStringLiteral("SumPenson");
        value = QStringLiteral("3");
    } else {
        second = QStringLiteral("PensonList");
        value = QStringLiteral("'张三,李四'");
    }
    // Column names cannot be bound, so they go in through arg(), while the code and the department
    // are bound. A kind whose value is 2 gets the code "BG-RT2-1" with the default number and
    // "BG-RT2-2" with number 2. The key returned is what the dialogs open the record by.
    return book.insert(QStringLiteral("insert into %1 (Dancode, %2, %3, %4, %5, BeginDate, EndDate, DepartID, Note, "
                                      "InputMan) values (?, '年度主题', %6, '2026-03-05 09:00', 'P6', "
                                      "'2026-03-05 09:00', '2026-03-05 17:30', ?, '备注', 'ADMIN') returning Recnum")
                           .arg(m.table, name, second, m.dateColumn, m.personColumn, value),
                       {QStringLiteral("BG-RT%1-%2").arg(int(kind)).arg(number), book.depart});
}
} // namespace

// Each case pairs a function that stores one record and returns its key with one that takes the
// key, opens the dialog on that record and clicks its save button. Only the borrowing cases fill
// in fields before they save. The functions hold `book` by reference, so it must outlive them.
void AddPersonnelRecordCases(RecordCaseBook& book)
{
    // the plans' types and results the dialog fills from their lists
    book.session.exec(QStringLiteral("insert into SBItemValue (ItemID, ValueOrder, SBValues) values (22, 1, '月度计划'), "
                                     "(23, 1, '按时完成') on conflict do nothing"));
    // Stored while the cases are being added, not by a case. Its id is copied into the functions
    // that file certificates, so the row has to stay in place for as long as they may run.
    const int papersFolder
        = book.insert(QStringLiteral("insert into WorkPapersClass (ClassName) values ('证件柜') returning ClassID"));
    // A second statement, because the path contains the generated id: folder 7 gets ",7,".
    book.session.exec(QStringLiteral("update WorkPapersClass set Paths = ',' || ClassID || ',' where ClassID = ?"),
                      {papersFolder});

    book.add(QStringLiteral("工作计划"),
             {{}, {}, QStringLiteral("保存成功!"),
              [=, &book] {
                  return book.insert(QStringLiteral(
                      "insert into Workplan (JihuaCode, PlanDate, JihuaType, MailTile, BeginDate, EndDate, DepartID, "
                      "ZherenMan, Notes, InputMan, DanjuFlag) values ('JH-RT1', '2026-03-05 09:00', 1, '三月展会', "
                      "'2026-03-05', '2026-04-04', ?, 'P6', '备注', 'ADMIN', 0) returning Recnum"),
                                     {book.depart});
              },
              [](int key) {
                  TFrmWorkPanlEdit d;
                  d.openRecord(key, false);
                  RecordCaseBook::clickSave(d, d.BtnSaveRecord);
              }});

    // The kind is captured by value in both functions, so each case keeps its own after the loop
    // has moved on.
    for (const OfficeRecordKind kind : {OfficeRecordKind::Training, OfficeRecordKind::Exam, OfficeRecordKind::Document,
                                        OfficeRecordKind::Meeting, OfficeRecordKind::Recruitment})
        book.add(OfficeRecordOf(kind).dialogCaption,
                 {{}, {}, QStringLiteral("保存成功!"), [=, &book] { return storeOfficeRecord(book, kind); },
                  [kind](int key) {
                      // Recruitment has a dialog class of its own, derived from the one that
                      // serves the other four kinds; the base pointer lets both be opened and
                      // saved by the same lines.
                      std::unique_ptr<TFrmWorkOfficeEdit> d;
                      if (kind == OfficeRecordKind::Recruitment)
                          d = std::make_unique<TFrmWorkZhaoPEdit>();
                      else
                          d = std::make_unique<TFrmWorkOfficeEdit>(kind);
                      d->openRecord(key, false);
                      RecordCaseBook::clickSave(*d, d->BtnSaveRecord);
                  }});

    // a candidate of a recruitment whose result is not handled yet
    book.add(QStringLiteral("面试信息"),
             {{}, {}, QStringLiteral("保存成功!"),
              [=, &book] {
                  // Number 2 keeps this recruitment's code apart from that of the recruitment case
                  // above, which uses the default 1, so the two can stand side by side.
                  const int recruitment = storeOfficeRecord(book, OfficeRecordKind::Recruitment, 2);
                  return book.insert(QStringLiteral(
                      "insert into WorkZhaoP_Values (Recnum, UserName, Sex, MobilePhone, UserAddress, Xuli, TsYaoqiu, "
                      "XixiInfo, MsMan, MsDate, MsReult, DengType, Notes, InputMan) values (?, '王五', '男', "
                      "'13900000000', '鼓楼区', '本科', '会雕刻', '五年经验', 'P6', '2026-03-06 10:00', '通过', "
                      "'优', '备注', 'ADMIN') returning MxRecnum"),
                                     {recruitment});
              },
              [&book](int key) {
                  TFrmWorkZhaoPValuesEdit d;
                  // The dialog wants the recruitment's key as well as the candidate's, but only
                  // the latter is handed over, so the parent is read back from the candidate's
                  // row.
                  d.openRecord(book.value(QStringLiteral("select Recnum from WorkZhaoP_Values where MxRecnum = ?"),
                                          {key})
                                   .toInt(),
                               key);
                  RecordCaseBook::clickSave(d, d.BtnSaveClose);
              }});

    book.add(QStringLiteral("证件登记"),
             {{}, {}, QStringLiteral("保存成功!"),
              [=, &book] {
                  // Filed in the folder made at the start; the dialog below must be given that
                  // same folder along with the key.
                  return book.insert(QStringLiteral(
                      "insert into WorkPapersList (ClassID, Dancode, ZJCode, ZJName, ZJType, FazDanwei, PenName, "
                      "DepartID, BgyMan, CFAdder, ZJNote, InputMan, InputDate) values (?, 'ZS-RT1', 'ZJ-RT1', "
                      "'营业执照', '执照', '市场监管局', '张师傅', ?, 'P6', '一号柜', '备注', 'ADMIN', "
                      "'2026-03-05 10:20') returning ZlRecnum"),
                                     {papersFolder, book.depart});
              },
              [=](int key) {
                  TFrmWorkPapersListEdit d;
                  d.openRecord(papersFolder, key, nullptr, true);
                  RecordCaseBook::clickSave(d, d.BtnSaveClose);
              }});

    // a certificate or file lent: its borrowing taken back (归还), the
    // save that edits a stored borrowing
    for (const OfficeRegisterKind kind : {OfficeRegisterKind::Certificates, OfficeRegisterKind::Files}) {
        // A reference, yet the functions below capture by value and so hold their own copy of the
        // whole entry.
        const OfficeRegisterInfo& r = OfficeRegisterOf(kind);
        // Files go into a folder the book already has, certificates into the one made above.
        const int folder = kind == OfficeRegisterKind::Files ? book.fileFolder : papersFolder;
        book.add(r.word + QStringLiteral("借用"),
                 {{}, {}, QStringLiteral("保存成功!"),
                  [=, &book] {
                      // Three steps build a lent item: the register record, its borrowing, then
                      // the link back. The codes carry the kind's number, which keeps the two
                      // registers' records apart.
                      const int record = book.insert(
                          QStringLiteral("insert into %1 (ClassID, %2, %3, DepartID) values (?, ?, '借出的', ?) "
                                         "returning ZlRecnum")
                              .arg(r.table, r.codeColumn, r.nameColumn),
                          {folder, QStringLiteral("JC-RT%1").arg(int(kind)), book.depart});
                      const int key = book.insert(
                          QStringLiteral("insert into %1 (JYCode, ZlRecnum, ChangeDate, ChangeMan, ChangeEndDate, "
                                         "DepartID, ChNote, InputMan) values (?, ?, '2026-03-05 10:20', 'P6', "
                                         "'2026-03-20', ?, '借去年检', 'ADMIN') returning Recnum")
                              .arg(r.borrowTable),
                          {QStringLiteral("JY-RT%1").arg(int(kind)), record, book.depart});
                      // Comes last because it needs the generated key of the borrowing. After it
                      // the two rows point at each other, the borrowing through ZlRecnum and the
                      // record through EndRecnum, with the same ChangeDate.
                      book.session.exec(QStringLiteral("update %1 set EndRecnum = ?, ChangeDate = '2026-03-05 10:20' "
                                                       "where ZlRecnum = ?")
                                            .arg(r.table),
                                        {key, record});
                      // The key of the borrowing, not of the lent record; the function below
                      // therefore looks up ZlRecnum before it can open the dialog.
                      return key;
                  },
                  [=, &book](int key) {
                      TFrmOfficeBorrowingEdit d(kind, true);
                      d.openBorrowing(book.value(QStringLiteral("select ZlRecnum from %1 where Recnum = ?")
                                                     .arg(r.borrowTable),
                                                 {key})
                                          .toInt(),
                                      key);
                      // The return needs a person and a time before it is saved. 10 March 16:30
                      // lies after the lending on 5 March and before its end date of 20 March.
                      ComboSelectCode(d.GhMan, QStringLiteral("P6"));
                      d.GhDate->setText(QStringLiteral("2026-03-10 16:30"));
                      RecordCaseBook::clickSave(d, d.BtnSaveClose);
                  }});
    }
}
