/*
 * Fills a read-only dialog with one stock document: header fields on top, the lines grid in the
 * middle, totals and signatures below. The constructor builds the widgets, fills the combos, reads
 * the document into them and then adds up the grid. That order matters, because the document's
 * stored values are shown in combos already filled and the totals come from rows already loaded.
 * Failed reads of the combos, the header or a person's name are logged and leave their part blank,
 * so the window still opens. ShowInOutDetail is the entry point for other forms.
 */
#include "warehouse/UntGoodscodeInoutInfo.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DecimalText.h"
#include "core/QueryServices.h"
#include "warehouse/DocumentDetail.h"
#include "warehouse/StockDocument.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"
#include "widgets/ScopedCombo.h"
#include "widgets/WindowPlacement.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace {
// A person's name, blank for a blank code or a failed read.
QString viewerPersonName(const QString& code)
{
    // A blank or all-space code returns here, without a lookup and without a log entry.
    if (code.trimmed().isEmpty())
        return {};
    try {
        return GetPersonName(code);
    } catch (const QueryError& e) {
        // Catching the error here matters to readDocument: an exception passing through it would
        // skip everything after the name, including the opening of the lines grid.
        LogIgnoredError(e.error(), QStringLiteral("TFrmGoodscodeInoutInfo"), code);
        return {};
    }
}
} // namespace

// The widgets are children of the dialog, so Qt deletes them with it; the members are plain
// pointers that own nothing.
TFrmGoodscodeInoutInfo::TFrmGoodscodeInoutInfo(int inOutRecnum, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmGoodscodeInoutInfo"));
    setWindowTitle(QStringLiteral("单据详情"));

    auto edit = [this](const QString& name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setReadOnly(true);
        return e;
    };
    auto combo = [this](const QString& name) {
        auto* c = new QComboBox(this);
        c->setObjectName(name);
        // QComboBox has no read-only mode, so the combo is disabled to keep its selection from
        // being changed.
        c->setEnabled(false);
        return c;
    };
    auto label = [this](const QString& name, const QString& text = {}) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        return l;
    };
    EdtInOutNo = edit(QStringLiteral("EdtInOutNo"));
    EdtInOutDate = edit(QStringLiteral("EdtInOutDate"));
    CmbStore = combo(QStringLiteral("CmbStore"));
    CmbClient = combo(QStringLiteral("CmbClient"));
    CmbDepart = combo(QStringLiteral("CmbDepart"));
    CmbSellMan = combo(QStringLiteral("CmbSellMan"));
    LblUserName = label(QStringLiteral("LblUserName"), QStringLiteral("客户姓名"));
    LblUserTele = label(QStringLiteral("LblUserTele"), QStringLiteral("客户电话"));
    LblUserAddress = label(QStringLiteral("LblUserAddress"), QStringLiteral("客户地址"));
    EdtUserName = edit(QStringLiteral("EdtUserName"));
    EdtUserTele = edit(QStringLiteral("EdtUserTele"));
    EdtUserAddress = edit(QStringLiteral("EdtUserAddress"));
    EdtYewuCode = edit(QStringLiteral("EdtYewuCode"));
    LblKind = label(QStringLiteral("LblKind"));
    LblState = label(QStringLiteral("LblState"));
    for (QLabel* red : {LblKind, LblState})
        red->setStyleSheet(QStringLiteral("color: red;"));
    EdtNote = edit(QStringLiteral("EdtNote"));

    auto* header = new QGridLayout;
    // The order of the pairs sets their place in the header grid. LblUserName, LblUserTele and
    // LblUserAddress are members, unlike the other captions, because readDocument may change their
    // text.
    const QList<QPair<QWidget*, QWidget*>> fields{
        {new QLabel(QStringLiteral("单 据 号"), this), EdtInOutNo},
        {new QLabel(QStringLiteral("单据日期"), this), EdtInOutDate},
        {new QLabel(QStringLiteral("库房名称"), this), CmbStore},
        {new QLabel(QStringLiteral("往来单位"), this), CmbClient},
        {new QLabel(QStringLiteral("部    门"), this), CmbDepart},
        {new QLabel(QStringLiteral("责 任 人"), this), CmbSellMan},
        {LblUserName, EdtUserName},
        {LblUserTele, EdtUserTele},
        {LblUserAddress, EdtUserAddress},
        {new QLabel(QStringLiteral("业务单号"), this), EdtYewuCode},
        {new QLabel(QStringLiteral("单据类型"), this), LblKind},
        {new QLabel(QStringLiteral("单据状态"), this), LblState}};
    // Three pairs go in a row, each taking two columns. Pair 7, the customer's telephone, lands in
    // row 7 / 3 = 2, with its label in column (7 % 3) * 2 = 2 and its edit in column 3.
    for (int i = 0; i < fields.size(); ++i) {
        header->addWidget(fields[i].first, i / 3, (i % 3) * 2);
        header->addWidget(fields[i].second, i / 3, (i % 3) * 2 + 1);
    }
    // The twelve pairs fill rows 0 to 3, so the note takes row 4 and its edit spans columns 1 to
    // 5. A thirteenth pair would fall on this row too.
    header->addWidget(new QLabel(QStringLiteral("备注"), this), 4, 0);
    header->addWidget(EdtNote, 4, 1, 1, 5);

    DBGridLines = new DataGrid(this);
    DBGridLines->setObjectName(QStringLiteral("DBGridLines"));
    // The first entry of each column is a field name of the lines statement. showTotals looks up
    // Amount and SalePrice by the same names.
    DBGridLines->setColumns({{QStringLiteral("SelfCode"), QStringLiteral("商品编号"), 90},
                             {QStringLiteral("ChucangCode"), QStringLiteral("出厂编码"), 80},
                             {QStringLiteral("GoodsName"), QStringLiteral("商品名称"), 130},
                             {QStringLiteral("Model"), QStringLiteral("型号"), 70},
                             {QStringLiteral("Style"), QStringLiteral("规格"), 70},
                             {QStringLiteral("Unit"), QStringLiteral("单位"), 40},
                             {QStringLiteral("GoodsState"), QStringLiteral("状态"), 50},
                             {QStringLiteral("Amount"), QStringLiteral("数量"), 60},
                             {QStringLiteral("SalePrice"), QStringLiteral("价格"), 70},
                             {QStringLiteral("Moneys"), QStringLiteral("金额"), 80},
                             {QStringLiteral("Notes"), QStringLiteral("说明"), 140}});

    LblCount = label(QStringLiteral("LblCount"));
    LblAmount = label(QStringLiteral("LblAmount"));
    LblMoney = label(QStringLiteral("LblMoney"));
    LblMaker = label(QStringLiteral("LblMaker"), QStringLiteral("制单："));
    LblChecker = label(QStringLiteral("LblChecker"), QStringLiteral("审核："));
    LblCheckDate = label(QStringLiteral("LblCheckDate"), QStringLiteral("审核日期："));
    auto* status = new QHBoxLayout;
    for (QLabel* l : {LblCount, LblAmount, LblMoney, LblMaker, LblChecker, LblCheckDate})
        status->addWidget(l);
    status->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    // The stretch of 1 gives the grid the extra height when the window grows.
    layout->addWidget(DBGridLines, 1);
    layout->addLayout(status);
    resize(860, 520);

    ApplyFormSkin(this);
    fillCombos();
    if (inOutRecnum > 0)
        readDocument(inOutRecnum);
    // Also runs when no document was read, so the count, quantity and money labels get their text
    // in an empty window too.
    showTotals();
}

// The four fills share one try block, so the first failure skips those after it. If the partners
// fail, the stores stay filled while departments and persons are left out, and the document is
// still read.
void TFrmGoodscodeInoutInfo::fillCombos()
{
    try {
        FillScopedCombo(CmbStore, sckStores);
        FillScopedCombo(CmbClient, sckPartners);
        FillScopedCombo(CmbDepart, sckDepartments);
        FillPersonCombo(CmbSellMan, 3);
    } catch (const QueryError& e) {
        LogIgnoredError(e.error(), QStringLiteral("TFrmGoodscodeInoutInfo"), QStringLiteral("fillCombos"));
    }
}

// Leaves the window blank if the header can't be read or doesn't exist; the lines are then not
// opened either.
void TFrmGoodscodeInoutInfo::readDocument(int inOutRecnum)
{
    QSqlRecord row;
    try {
        row = DocumentDetail::header(DM_data->db(), inOutRecnum);
    } catch (const QueryError& e) {
        LogIgnoredError(e.error(), QStringLiteral("TFrmGoodscodeInoutInfo"), QStringLiteral("header"));
        return;
    }
    // A record without fields means no header row came back for this key. This is not logged,
    // unlike a failed query.
    if (row.isEmpty())
        return;
    auto v = [&row](const char* field) { return row.value(QString::fromLatin1(field)); };
    EdtInOutNo->setText(v("InOutNo").toString());
    EdtInOutDate->setText(v("InOutDate").toDateTime().toString(QStringLiteral("yyyy-MM-dd")));
    // Store, partner and department are stored as ids and the responsible person as a text code,
    // hence the two different helpers.
    ComboShowStoredID(CmbStore, v("StoreID"), {});
    ComboShowStoredID(CmbClient, v("ClientID"), {});
    ComboShowStoredID(CmbDepart, v("DepartID"), {});
    ComboShowStoredCode(CmbSellMan, v("SellMan").toString(), {});
    EdtUserName->setText(v("UserName").toString());
    EdtUserTele->setText(v("UserTele").toString());
    EdtUserAddress->setText(v("UserAddress").toString());
    EdtYewuCode->setText(v("YewuCode").toString());
    EdtNote->setText(v("Note").toString());
    const int type = v("InOutType").toInt();
    LblKind->setText(StockDocTypeText(type, v("InOutFlags").toInt()));
    // A null CheckDate gives an invalid QDateTime, which leaves the approval date below as the
    // bare caption.
    const QDateTime checkDate = v("CheckDate").toDateTime();
    LblState->setText(DocumentStateText(v("CheckDate"), v("PrintDate")));
    // For these types the same three fields hold the supplier's contact, telephone and pick-up
    // address, so only the captions change. The constructor's captions are the ones for a
    // customer.
    if (StockDocHasSupplierContact(type)) {
        LblUserName->setText(QStringLiteral("联 系 人"));
        LblUserTele->setText(QStringLiteral("联系电话"));
        LblUserAddress->setText(QStringLiteral("拉货地址"));
    }
    LblMaker->setText(QStringLiteral("制单：") + viewerPersonName(v("ZDMan").toString()));
    LblChecker->setText(QStringLiteral("审核：") + viewerPersonName(v("CheckMan").toString()));
    LblCheckDate->setText(QStringLiteral("审核日期：")
                          + (checkDate.isValid() ? checkDate.toString(QStringLiteral("yyyy-MM-dd")) : QString()));

    // Opening the grid loads the rows that showTotals adds up afterwards.
    const SqlCondition lines = DocumentDetail::linesStatement(inOutRecnum);
    DBGridLines->open(lines.sql, lines.values);
}

// Adds up the rows held by the grid's model instead of querying again. Money is quantity times
// price per row, not the sum of the Moneys column: rows of 2 at 3.50 and 1 at 10 give 2 rows,
// quantity 3 and money 17.
void TFrmGoodscodeInoutInfo::showTotals()
{
    const GridModel* m = DBGridLines->gridModel();
    const int amountField = m->fieldIndex(QStringLiteral("Amount"));
    const int priceField = m->fieldIndex(QStringLiteral("SalePrice"));
    Decimal4 amount;
    Decimal4 money;
    for (int r = 0; r < m->recordCount(); ++r) {
        // A quantity or price that yields no decimal counts as zero, so its row is still counted
        // but adds no money.
        const Decimal4 a = DecimalOf(m->value(r, amountField)).value_or(Decimal4{});
        amount += a;
        money += a * DecimalOf(m->value(r, priceField)).value_or(Decimal4{});
    }
    LblCount->setText(QStringLiteral("合计：%1").arg(m->recordCount()));
    LblAmount->setText(QStringLiteral("数量：") + amount.toShortString());
    LblMoney->setText(QStringLiteral("金额：") + money.toString(2));
}

// The dialog lives on the stack: exec blocks until it is closed, and it is destroyed on return.
void ShowInOutDetail(int inOutRecnum)
{
    TFrmGoodscodeInoutInfo form(inOutRecnum);
    PlaceOverOwner(&form, nullptr, true);
    form.exec();
}
