// The master data's families: partners, goods and money accounts, each
// opened in its edit dialog and saved untouched; the grids written cell by
// cell (opening balances, parameters, print heights), one cell edited; the
// settings, a picture replaced, and folders renamed in place in their
// list's tree.

#include "masterdata/PictureStore.h"
#include "masterdata/UntBaseClient.h"
#include "masterdata/UntBaseEditClient.h"
#include "masterdata/UntCONSet.h"
#include "masterdata/UntCanshuInit.h"
#include "masterdata/UntFixImageInfo.h"
#include "masterdata/UntGoodsEdit.h"
#include "masterdata/UntPartnerOpening.h"
#include "masterdata/UntRepEdit.h"
#include "masterdata/UntSysInfoSet.h"
#include "tests/app/RecordCases.h"
#include "widgets/CatalogTreeView.h"
#include "widgets/EditableGrid.h"

#include <QBuffer>
#include <QImage>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace {
// A folder of a list's tree renamed in place: the form shown, the item's
// text typed.
template <class Form>
void RenameInTree(int key)
{
    Form form;
    form.show();
    // The item is looked up after the form is shown, so the tree has had its chance to fill.
    QTreeWidgetItem* item = FindCatalogItem(form.TreeView1, key);
    // Without the item the function ends before aboutToSave, so no save is announced and the
    // stored name stays.
    if (!item)
        return;
    // There is no save button in this path. Setting the text makes the tree widget emit its change
    // signal, so the notice has to come before setText and not after it.
    RecordCaseBook::aboutToSave();
    item->setText(0, QStringLiteral("新目录名"));
}

// A partner filed under a type of its own, with its opening row.
RecordKey StoreOpeningRow(RecordCaseBook& book, int leixing)
{
    // The key comes from a select on a database function instead of an insert. Binding leixing
    // into the name gives the two opening cases separate folders: '期初目录1' and '期初目录0'.
    const int type = book.insert(QStringLiteral("select TypeInsProc('期初目录' || ?, 0, ',0,')"), {leixing});
    // leixing is bound twice, once in the code and once as LeixingFlag. For 1 the row gets the
    // code 'QC-1' and the flag 1, so the two callers do not produce the same code.
    const int partner = book.insert(QStringLiteral("insert into ClientInfo (ClientCode, ClientName, LeixingFlag, TypeID) "
                                                   "values ('QC-' || ?, '期初单位', ?, ?) returning ClientID"),
                                    {leixing, leixing, type});
    // The two amounts differ from each other and from the 111 typed later, so the edit changes a
    // value whichever column it goes to.
    return book.insert(QStringLiteral("insert into ClientYewu (ClientID, YwDate, InputDate, DataType, YwMoney, SkMoney) "
                                      "values (?, '2016-01-01', localtimestamp, '期初', 10, 20) returning YwID"),
                       {partner});
}

// Edits one amount of an opening row in the form's grid and saves it. The form is chosen by the
// template argument, the column by amount, and both must suit the partner kind that
// StoreOpeningRow was given.
template <class Form>
void SaveOpeningEdit(RecordCaseBook& book, int key, const QString& amount)
{
    Form form;
    form.show();
    // Only the row's key is handed over, so the partner's folder is found again by joining from
    // the opening row to its partner.
    const int type = book.value(QStringLiteral("select a.TypeID from ClientInfo a join ClientYewu b "
                                               "on b.ClientID = a.ClientID where b.YwID = ?"),
                                {key})
                         .toInt();
    // Selecting the folder comes before the cell edit, since the edit looks for the row in the
    // grid as the form then shows it. If the folder is not in the tree, the selection is left
    // alone and editCell decides whether the row can be reached.
    if (QTreeWidgetItem* item = FindCatalogItem(form.TreeView1, type))
        form.TreeView1->setCurrentItem(item);
    // When the cell cannot be edited the save button is not pressed, so no save takes place.
    if (!RecordCaseBook::editCell(form.DBGrid1, QStringLiteral("YwID"), key, amount, QStringLiteral("111")))
        return;
    RecordCaseBook::clickSave(form, form.BtnSave);
}
} // namespace

// Adds the master data's cases. Where the third value is empty the save goes through no save
// button, or the case names no message for it.
void AddMasterdataRecordCases(RecordCaseBook& book)
{
    // a key above every partner stored, which the identity does not know of
    book.add(QStringLiteral("往来单位"),
             {{}, {}, QStringLiteral("保存成功!"),
              [&book] {
                  // The id is written by hand, which an identity column accepts only with
                  // "overriding system value". With 40 as the highest id the row gets 140. On an
                  // empty table max is null, coalesce makes it 0, and the aggregate still yields
                  // one row, so the id is 100.
                  return book.insert(QStringLiteral(
                      "insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag, Connector, TelePhone, "
                      "MobilePhone, Address, Fax, Email, KaihuBank, KaihuBankCode, XyMoneys, Chaoqi, Notes) "
                      "overriding system value select coalesce(max(ClientID), 0) + 100, 'WL-RT1', '青石材料行', 0, "
                      "'陈工', '0591-3', '13900000000', '仓山区', '0591-4', 'cs@example.com', '建行', '6222', "
                      "5000.1234, 30, '备注' from ClientInfo returning ClientID"));
              },
              [](int key) {
                  TFrmBaseEditClient d;
                  // The first argument is 0, the same value as the LeixingFlag the row was stored
                  // with.
                  d.setPartner(0, key);
                  RecordCaseBook::clickSave(d, d.BtnSaveClose);
              },
              {},
              false});

    book.add(QStringLiteral("商品资料"),
             {{}, {}, QStringLiteral("保存成功!"),
              [&book] {
                  // The prices have at most two decimals here, unlike the cash account's 8888.8888
                  // in the next case, which is entered with true at its end.
                  return book.insert(QStringLiteral(
                      "insert into GoodsInfoList (SelfCode, GoodsName, SPType, Model, Style, Unit, ChucangCode, "
                      "Chandi, Changjia, GoodsNameMin, Tiji, TichengFee, BuyPrice, SalePrice, SalePrice2, GoodsJifen, "
                      "GoodsYunFee, GoodsBanyunFee, Tiaoma, ShihePmxh, Memos, GoodsFlag, MaxNumber, MinNumber) "
                      "values ('SP-RT1', '铜雕奔马', 1, 'TD-80', '仿古', '座', 'CJ-1', '莆田', '青石', '精品', 0.5, "
                      "12.5, 800.25, 1200.5, 1100.75, 10, 30, 20, '6900000000001', '室内', '备注', 0, 50, 2) "
                      "returning GoodsCode"));
              },
              [](int key) {
                  TFrmGoodsEdit d;
                  d.setGoods(-1, key);
                  RecordCaseBook::clickSave(d, d.BtnSaveClose);
              },
              {},
              false});

    // a cash account under the catalog's own "现金" node
    book.add(QStringLiteral("现金银行"),
             {{}, {}, QStringLiteral("保存成功!"),
              [&book] {
                  // The account takes its TypeID from the catalog's top node with TypeFlag 2. If
                  // no such node exists the select yields no row, so nothing is inserted and no id
                  // is returned.
                  return book.insert(QStringLiteral(
                      "insert into CanshuInit (KemuCode, KemuName, KemuFlag, TypeID, InitMoney, Notes) "
                      "select 'XJ-RT1', '门店备用金', 2, TypeID, 8888.8888, '备注' from CanshuMulu "
                      "where TypeFlag = 2 and ParentID = 0 returning KemuID"));
              },
              [&book](int key) {
                  TFrmCanshuInitEdit d(akCash);
                  // The folder id is read back from the stored row, because the storing function
                  // hands over just the account's key and the node's id is not fixed in this code.
                  d.setAccount(book.value(QStringLiteral("select TypeID from CanshuInit where KemuID = ?"), {key}).toInt(),
                               key);
                  RecordCaseBook::clickSave(d, d.BtnSaveClose);
              },
              {},
              true});

    // Kind 1 goes with the SkMoney column, whose stored 20 becomes 111.
    book.add(QStringLiteral("应收期初"),
             {{}, {}, QStringLiteral("保存成功！"), [&book] { return StoreOpeningRow(book, 1); },
              [&book](int key) { SaveOpeningEdit<TFrmKehuInit>(book, key, QStringLiteral("SkMoney")); },
              {},
              false});
    // Kind 0 goes with the YwMoney column, whose stored 10 becomes 111.
    book.add(QStringLiteral("应付期初"),
             {{}, {}, QStringLiteral("保存成功！"), [&book] { return StoreOpeningRow(book, 0); },
              [&book](int key) { SaveOpeningEdit<TFrmGysInit>(book, key, QStringLiteral("YwMoney")); },
              {},
              false});

    book.add(QStringLiteral("配置值"),
             {{}, {}, QStringLiteral("保存成功！"),
              [&book] {
                  // SysID is given explicitly as one above the highest: 57 leads to 58, and an
                  // empty table to 1, since the aggregate returns a row even then.
                  return book.insert(QStringLiteral("insert into Sysbase (SysID, Name, ValueInt, Note) "
                                                    "select coalesce(max(SysID), 0) + 1, '测试参数', 1, '说明' "
                                                    "from Sysbase returning SysID"));
              },
              [](int key) {
                  TFrm_CONSet form;
                  form.show();
                  // The cell goes from 1 to 2, a real change, and the save is pressed only if the
                  // edit went through.
                  if (RecordCaseBook::editCell(form.DBGrid1, QStringLiteral("SysID"), key, QStringLiteral("ValueInt"),
                                               QStringLiteral("2")))
                      RecordCaseBook::clickSave(form, form.BtnSave);
              },
              {},
              false});

    // a height written when the cursor leaves the row, or by writeEdits
    book.add(QStringLiteral("报表高度"),
             {{}, {}, {},
              [&book]() -> RecordKey {
                  // The key is the report's name, a text, so it is read as a string from value().
                  // The return type is spelled out because the lambda must yield a RecordKey and
                  // not a QString.
                  return book.value(QStringLiteral("insert into ReportSet (ReportName, ReportGao, PxFlag) "
                                                   "values ('测试高度.rmf', 12.5, 0) returning ReportName"))
                      .toString();
              },
              [](const RecordKey& key) {
                  TFrmRepEdit form;
                  form.show();
                  if (RecordCaseBook::editCell(form.DBGrid1, QStringLiteral("ReportName"), key.value,
                                               QStringLiteral("ReportGao"), QStringLiteral("13")))
                  {
                      // Announced after the cell is changed and right before writeEdits, which
                      // does the writing without a button.
                      RecordCaseBook::aboutToSave();
                      form.writeEdits();
                  }
              },
              {},
              false});

    // versioned by the columns its form writes: the SMS account's and the
    // announcement's saves are no change to it
    book.add(QStringLiteral("系统设置"),
             {{}, {}, QStringLiteral("保存成功！"),
              [&book] {
                  // An existing settings row is updated and its key returned, instead of a new row
                  // being added. With an empty table min is null, no row matches and no key comes
                  // back.
                  return book.insert(QStringLiteral("update SysSetInfo set SoftName = '雕塑管理' "
                                                    "where RecNum = (select min(RecNum) from SysSetInfo) "
                                                    "returning RecNum"));
              },
              [](int) {
                  // The form receives no key, so the case holds only while the form works on the
                  // row updated above, the one with the lowest RecNum.
                  TFrmSysInfoSet form;
                  RecordCaseBook::clickSave(form, form.BtnSave);
              },
              QStringLiteral("SoftName"),
              false});

    book.add(QStringLiteral("图片"),
             {{}, {}, {},
              [&book] {
                  QImage image(4, 4, QImage::Format_RGB32);
                  image.fill(Qt::darkGreen);
                  // The buffer writes into this array by pointer, so the array is declared first
                  // and outlives it.
                  QByteArray bytes;
                  QBuffer buffer(&bytes);
                  buffer.open(QIODevice::WriteOnly);
                  // Encoded in memory, so the column receives real PNG data without a file on
                  // disk.
                  image.save(&buffer, "PNG");
                  return book.insert(QStringLiteral("insert into ImgDataInfo (FixNum, Flag, PrcImge) values (?, ?, ?) "
                                                    "returning ImgRecNum"),
                                     {9901, int(imServiceOrder), bytes});
              },
              [](int) {
                  // The stored picture is found by its owner, not by the returned key: 9901 and
                  // imServiceOrder must equal the FixNum and Flag bound in the insert.
                  TFrmFixImageInfo form(9901, QStringLiteral("FX-9901"), imServiceOrder, false);
                  // The pictures are listed before the edit button is clicked, so that there is a
                  // stored one to edit.
                  form.listPictures();
                  form.show();
                  form.BtnEdit->click();
                  RecordCaseBook::clickSave(form, form.BtnSave);
              },
              {},
              false});

    // The folder is created at the top level, with parent 0 and the path ',0,'.
    book.add(QStringLiteral("往来单位目录"),
             {{}, {}, {},
              [&book] { return book.insert(QStringLiteral("select TypeInsProc('旧往来目录', 0, ',0,')")); },
              [](int key) { RenameInTree<TFrmBaseClient>(key); },
              {},
              false});
    book.add(QStringLiteral("现金银行目录"),
             {{}, {}, {},
              [&book] {
                  // ParentID 1 and the ',1,' that begins the path below name the same parent, so
                  // they have to change together.
                  const int key = book.insert(QStringLiteral("insert into CanshuMulu (TypeName, ParentID, TypeFlag) "
                                                             "values ('旧现金目录', 1, 2) returning TypeID"));
                  // The new folder's id is appended once it is known: TypeID 35 under parent 1
                  // gives ',1,35,'.
                  book.session.exec(QStringLiteral("update CanshuMulu set Paths = ',1,' || TypeID || ',' "
                                                   "where TypeID = ?"),
                                    {key});
                  return key;
              },
              [](int key) { RenameInTree<TFrmCanshuInit>(key); },
              {},
              false});
}
