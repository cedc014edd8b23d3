/*
 * Report templates are taken through the engine's whole path here: template text or file, data set
 * on the engine, laid-out pages, then PDF or spreadsheet, with the results compared to sizes,
 * texts and page counts worked out by hand. Helpers before the test class build templates, rows
 * and the widest data, and search the rendered pages; the test slots combine them. The expression
 * and decimal tests skip the layout and call the parser, evaluator and formatter directly.
 * Settings, template folders, the PDF folder and the print sink are process-wide, so a slot that
 * changes one puts it back before the next slot runs.
 */
#include "platform/decimal/ExactDecimal.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportOutput.h"
#include "platform/spreadsheet/XlsxReader.h"
#include "platform/system/SettingsFolder.h"
#include "tests/platform/PdfTools.h"
#include "tests/platform/ReportChecks.h"
#include "tests/support/TestMain.h"

#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <latch>

namespace {

// Page 100,000 high, no margins: header 20,000, master 10,000 (first page
// only), footer 10,000, rows of 5,000: 12 rows fit on the first page, 14 on
// the others, and the summary needs 10,000 after the last row.
const char* const LinesTemplate = R"XML(<?xml version="1.0" encoding="UTF-8"?>
<report width="150000" height="100000" left="0" top="0" right="0" bottom="0">
  <band type="pageHeader" height="20000">
    <text x="0" y="0" w="150000" h="10000" align="center" size="14">测试出库单</text>
    <field name="公司" x="0" y="10000" w="150000" h="10000" value="CompanyName"/>
  </band>
  <band type="master" height="10000">
    <field name="单号" x="0" y="0" w="50000" h="10000" value="InOutNo"/>
    <field name="库房" x="50000" y="0" w="50000" h="10000" value="StoreName"/>
    <field name="日期" x="100000" y="0" w="50000" h="10000" value="InOutDate" format="yyyy-MM-dd"/>
  </band>
  <band type="detail" source="lines" height="5000">
    <field x="0" y="0" w="40000" h="5000" value="SelfCode"/>
    <field x="40000" y="0" w="60000" h="5000" value="GoodsName"/>
    <expr name="金额" x="100000" y="0" w="50000" h="5000" value="Amount * SalePrice" format="#,##0.00" align="right"/>
  </band>
  <band type="summary" height="10000">
    <text x="0" y="0" w="50000" h="10000">合计金额</text>
    <expr name="合计" x="50000" y="0" w="100000" h="10000" value="sum(Amount * SalePrice)" format="#,##0.00" align="right"/>
  </band>
  <band type="pageFooter" height="10000">
    <expr x="0" y="0" w="150000" h="10000" value="'第' + Page + '页 共' + Pages + '页'" align="center"/>
  </band>
</report>
)XML";

// Gives the amount as the report prints it, ready to be placed inside a regular expression. The
// escaping matters because the decimal point would otherwise match any character: 1005 becomes
// "1,005\.00".
QString groupedMoney(double v)
{
    // The C locale leaves out group separators by default; clearing its number options turns them
    // on. Without this 6030 would come out as "6030.00" and would not match the "6,030.00" that
    // the template's "#,##0.00" prints.
    QLocale c = QLocale::c();
    c.setNumberOptions({});
    return QRegularExpression::escape(c.toString(v, 'f', 2));
}

// Rows whose figures follow from their index: row i has the code G with i padded to three digits,
// the quantity i and the price 100.5. A report of n rows therefore totals 100.5 × n(n+1)/2, which
// for 60 rows is 100.5 × 1830 = 183,915.
ReportRows lineRows(int count)
{
    ReportRows rows;
    // Counting starts at 1, so the first row is G001 with quantity 1, and a count of 0 gives an
    // empty table instead of a missing one.
    for (int i = 1; i <= count; ++i)
        rows << QVariantMap{{QStringLiteral("SelfCode"), QStringLiteral("G%1").arg(i, 3, 10, QLatin1Char('0'))},
                            {QStringLiteral("GoodsName"), QStringLiteral("铜像%1号").arg(i)},
                            {QStringLiteral("Amount"), i},
                            {QStringLiteral("SalePrice"), 100.5}};
    return rows;
}

// Puts the engine into the state most tests start from: template, one variable for the page
// header, the master record and the detail table. A caller may still change variables or the page
// height afterwards and render again, as the concurrent print test does.
void loadLines(ReportEngine& engine, int rows)
{
    // The template comes from memory; the path is there for the name it gives the report. Printing
    // later derives the file name 测试出库单.pdf from it.
    engine.loadText(QString::fromUtf8(LinesTemplate), QStringLiteral("/tmp/测试出库单.rmf"));
    engine.setVariable(QStringLiteral("CompanyName"), QStringLiteral("青石雕塑艺术有限公司"));
    // The date carries a time of 10:30 on purpose: the template's format "yyyy-MM-dd" has to cut
    // it, so that 2024-05-18 is printed.
    engine.setMaster({{QStringLiteral("InOutNo"), QStringLiteral("QC00000123")},
                      {QStringLiteral("StoreName"), QStringLiteral("总部成品库")},
                      {QStringLiteral("InOutDate"), QDateTime(QDate(2024, 5, 18), QTime(10, 30))}});
    // The table name must equal the detail band's source attribute, "lines", for the rows to reach
    // that band and the sum in the summary.
    engine.addDetail(QStringLiteral("lines"), lineRows(rows));
}

// Writes a small file for the folder and template tests and returns its full path, so the caller
// can compare that path with what the program finds.
QString writeFile(const QString& folder, const QString& name, const QByteArray& text)
{
    // mkpath makes missing parent folders too and succeeds when the folder is there already, so
    // several files can be written into one folder by separate calls.
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    // An existing file of that name is truncated by WriteOnly. The text reaches the disk when f
    // leaves its scope and closes, which is before the caller can use the returned path.
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
}

// Every text of the report fits its item, at no less than the smallest size
// the engine may shrink the template's `fontSize` to.
void checkEveryTextFits(const RenderedReport& r, double fontSize)
{
    // A failed QVERIFY2 in here leaves this helper but not the test that called it. A caller with
    // further work to do must ask QTest::currentTestFailed() afterwards.
    for (const ReportPage& page : r.pages)
        for (const ReportOp& op : page.ops) {
            // Lines and other drawn items have no text to measure, and an empty text fits a box of
            // any size.
            if (op.kind != ReportOp::Kind::Text || op.text.isEmpty())
                continue;
            // The message names the report, the text and the size it was printed in, since one
            // call may go through hundreds of items of a template.
            QVERIFY2(ReportChecks::fitsItsBox(op), qPrintable(QStringLiteral("%1: “%2” at %3 pt does not fit")
                                                     .arg(r.name, op.text).arg(op.font.pointSizeF())));
            // The floor is a share of the template's base size, not of the item's own. The 1e-6
            // leaves room for rounding in the product, so a text shrunk exactly to the floor still
            // passes.
            QVERIFY2(op.font.pointSizeF() >= fontSize * ReportMinFontScale - 1e-6, qPrintable(op.text));
        }
}

// One item in a master band, 9 points: a number format makes it a figure.
QString oneItemTemplate(int width, int height, const QString& format)
{
    // Each arg() call fills the lowest marker still open, so the order width, height, format
    // matters. The height marker stands twice, for the band and for its field, and one call fills
    // both. An empty format leaves the attribute out altogether, which makes the field a text that
    // wraps instead of a figure that shrinks.
    return QStringLiteral("<report width=\"100000\" height=\"100000\" left=\"0\" top=\"0\" right=\"0\" bottom=\"0\" "
                          "fontSize=\"9\"><band type=\"master\" height=\"%2\">"
                          "<field name=\"金额\" w=\"%1\" h=\"%2\" value=\"Value\" align=\"right\"%3/>"
                          "</band></report>")
        .arg(width)
        .arg(height)
        .arg(format.isEmpty() ? QString() : QStringLiteral(" format=\"%1\"").arg(format));
}

// A note under a row of three fields and a line, then a signature band;
// on a page 100,000 high with no margins.
const char* const GrowingTemplate = R"XML(<?xml version="1.0" encoding="UTF-8"?>
<report width="100000" height="100000" left="0" top="0" right="0" bottom="0" fontSize="9">
  <band type="pageHeader" height="5000">
    <text x="0" y="0" w="100000" h="5000">页眉</text>
  </band>
  <band type="master" height="12000">
    <text x="0" y="0" w="20000" h="5000" align="right">名称：</text>
    <field name="名称" x="20000" y="0" w="30000" h="5000" value="Name"/>
    <field name="金额" x="50000" y="0" w="50000" h="5000" value="Money" format="#,##0.00" align="right"/>
    <line x="0" y="0" w="0" h="5000"/>
    <line x="0" y="5000" w="100000" h="0"/>
    <text x="0" y="6000" w="20000" h="5000" align="right">备注：</text>
    <field name="备注" x="20000" y="6000" w="80000" h="5000" value="Note"/>
  </band>
  <band type="summary" height="5000">
    <text x="0" y="0" w="20000" h="5000">制单：</text>
  </band>
  <band type="pageFooter" height="5000">
    <expr x="0" y="0" w="100000" h="5000" value="'第' + Page + '页，共' + Pages + '页'" align="center"/>
  </band>
</report>
)XML";

// Finds the first item, in page order and then in drawing order, whose text equals the given one
// completely. The reference points into the report, so the report must outlive it; passing a
// temporary report would leave it dangling.
const ReportOp& opWithText(const RenderedReport& r, const QString& text, int* page = nullptr)
{
    for (int p = 0; p < r.pageCount(); ++p)
        for (const ReportOp& op : r.pages[size_t(p)].ops)
            if (op.text == text) {
                // The page index, counted from 0, is written on a match; when nothing is found the
                // caller's variable keeps its value.
                if (page)
                    *page = p;
                return op;
            }
    // A search without result still has to return a reference that stays valid, hence the static
    // empty item. Its text and rectangle then differ from what the caller expects, and the
    // comparison there fails.
    static const ReportOp none;
    return none;
}

// The vehicle records' and the disposals' templates: amounts, no lines.
const QStringList VehicleTemplates{QStringLiteral("内部用车单.rmf"), QStringLiteral("车辆年检单.rmf"),
                                   QStringLiteral("车辆保险单.rmf"), QStringLiteral("维修保养单.rmf"),
                                   QStringLiteral("加油记录单.rmf"), QStringLiteral("违章登记单.rmf"),
                                   QStringLiteral("事故记录单.rmf"), QStringLiteral("车辆清理单.rmf"),
                                   // an asset's disposal and the equipment records
                                   QStringLiteral("资产减少单.rmf"), QStringLiteral("设备事故记录单.rmf"),
                                   QStringLiteral("设备维修保养记录单.rmf"), QStringLiteral("设备能耗记录单.rmf")};

// The widest data of the default templates.  Figures: the widest a
// numeric(18,4) column holds (99,999,999,999,999.9999 prints as
// "100,000,000,000,000.00" at two places, a quantity as held
// "99999999999999.9999"; the price adjustment's difference at most as wide,
// negative), beside the figures of a sculpture business that must print at
// full size.  Texts: person names take their whole column (20); longer
// columns get long real-world values (a 22-character client, a 24-character
// goods name, a 150-character note).
ReportData widestData()
{
    // Kept as text because these 18 digits are more than a double can hold; as a double the value
    // would already be rounded before the report sees it.
    const QString widest = QStringLiteral("99999999999999.9999");
    ReportData data;
    // Variables are apart from the master record: they are what the templates print about the
    // company, whichever document is shown.
    data.variables = {{QStringLiteral("CompanyName"), QStringLiteral("厦门市思明区青石雕塑艺术工程设计有限公司")},
                      {QStringLiteral("CompanyTel"), QStringLiteral("0592-5550123 0592-5550124 13800138000")}};
    // Two characters ten times give the 20 characters of a full person-name column.
    const QString person = QStringLiteral("欧阳").repeated(10);
    // One record serves the templates of many kinds of documents, so it joins the fields of them
    // all. Where a key stands twice, the later value replaces the earlier: CarName ends as the
    // delivery job's text, not the vehicle record's. Long texts are repeated and then cut to a
    // length: the 19-character note eight times is 152 characters, cut to 150.
    data.master = {{QStringLiteral("InOutNo"), QStringLiteral("QR20240520000123")},
                   {QStringLiteral("InOutDate"), QDateTime(QDate(2024, 12, 28), QTime(23, 59))},
                   {QStringLiteral("StoreName"), QStringLiteral("总部雕塑成品仓库（东区）")},
                   {QStringLiteral("OutStoreName"), QStringLiteral("总部雕塑成品仓库（东区）")},
                   {QStringLiteral("InStoreName"), QStringLiteral("厦门展厅样品仓库（西区）")},
                   {QStringLiteral("ClientName"), QStringLiteral("厦门市思明区城市园林景观工程建设集团有限公司")},
                   {QStringLiteral("DepartName"), QStringLiteral("雕塑设计研究院第二工作室")},
                   {QStringLiteral("SellManName"), person},
                   {QStringLiteral("YewuText"), QStringLiteral("展会借出归还")},
                   {QStringLiteral("StateText"), QStringLiteral("单据已打印未审核")},
                   {QStringLiteral("Note"), QStringLiteral("展厅换季陈列，客户自提，注意包装防护，").repeated(8).left(150)},
                   {QStringLiteral("ZDMan"), person},
                   {QStringLiteral("PrintMan"), person},
                   {QStringLiteral("CheckMan"), person},
                   // a member transaction
                   {QStringLiteral("XFtypeName"), QStringLiteral("充值提现")},
                   {QStringLiteral("XFCode"), QStringLiteral("HC20240520000123")},
                   {QStringLiteral("XFDate"), QDateTime(QDate(2024, 12, 28), QTime(23, 59))},
                   {QStringLiteral("ClDepartName"), QStringLiteral("雕塑设计研究院第二工作室")},
                   {QStringLiteral("CustomCode"), QStringLiteral("VIP2024052000123")},
                   {QStringLiteral("CustomName"), QStringLiteral("厦门市思明区城市园林景观工程建设集团有限公司")},
                   {QStringLiteral("CustomTel"), QStringLiteral("0592-5550123 13800138000")},
                   {QStringLiteral("OldCzMoneys"), widest},
                   {QStringLiteral("CzMoneys"), QStringLiteral("12800")},
                   {QStringLiteral("NewCzMoneys"), widest},
                   {QStringLiteral("OldJifen"), widest},
                   {QStringLiteral("Jifen"), widest},
                   {QStringLiteral("NewJifen"), widest},
                   {QStringLiteral("DhGoodsName"), QStringLiteral("不锈钢抽象景观雕塑（城市广场主题）镜面抛光")},
                   {QStringLiteral("DhNumber"), widest},
                   // a vehicle record and a disposal
                   {QStringLiteral("DanPrice"), widest},
                   {QStringLiteral("DanPrice2"), widest},
                   {QStringLiteral("DanPrice3"), widest},
                   {QStringLiteral("DanPrice4"), widest},
                   {QStringLiteral("DanMoney"), widest},
                   {QStringLiteral("DanNumber"), widest},
                   {QStringLiteral("DanNumber2"), widest},
                   {QStringLiteral("ChuliMoneys"), widest},
                   {QStringLiteral("DanjuName"), QStringLiteral("更换前后刹车片，检查制动液并补充，").repeated(4).left(60)},
                   {QStringLiteral("DanjuName2"), QStringLiteral("更换前后刹车片，检查制动液并补充，").repeated(4).left(60)},
                   {QStringLiteral("DanjuName3"), QStringLiteral("双方协商一致，由保险公司按定损金额理赔，").repeated(3).left(60)},
                   {QStringLiteral("DanjuName4"), QStringLiteral("厦门市公安局交通警察支队思明大队事故处理中队").repeated(2).left(50)},
                   {QStringLiteral("DanjuName5"), QStringLiteral("对方车辆驾驶员负全部责任，").repeated(4).left(50)},
                   {QStringLiteral("DanjuName6"), QStringLiteral("中国人民财产保险股份有限公司厦门市分公司")},
                   {QStringLiteral("DanjuNameName6"), person},
                   {QStringLiteral("CheckManName"), person},
                   {QStringLiteral("JiashiYuanName"), person},
                   {QStringLiteral("JiashiYuan"), QStringLiteral("欧阳").repeated(30)},
                   {QStringLiteral("CarCPH"), QStringLiteral("闽D·A12345挂")},
                   {QStringLiteral("CarName"), QStringLiteral("重型厢式货车（雕塑运输专用）")},
                   {QStringLiteral("CarTypeName"), QStringLiteral("重型厢式货车")},
                   {QStringLiteral("CarYanse"), QStringLiteral("珍珠白")},
                   {QStringLiteral("RanyouName"), QStringLiteral("柴油")},
                   {QStringLiteral("ChuliFlagName"), QStringLiteral("报废回收")},
                   {QStringLiteral("ChuliDepartIDName"), QStringLiteral("雕塑设计研究院第二工作室")},
                   {QStringLiteral("ChuliName"), QStringLiteral("厦门市思明区再生资源回收利用有限公司")},
                   {QStringLiteral("HFMan"), QStringLiteral("ADMIN")},
                   {QStringLiteral("InfoAdder"), QStringLiteral("厦门市思明区湖滨南路与莲前西路交叉口东侧").repeated(2).left(60)},
                   {QStringLiteral("DanLianxiAdder"), QStringLiteral("厦门市湖里区枋湖北二路汽车维修一条街").repeated(2).left(60)},
                   {QStringLiteral("DanLianxiTel"), QStringLiteral("0592-5550123 0592-5550124 13800138000")},
                   {QStringLiteral("Notes"), QStringLiteral("展厅换季陈列，客户自提，注意包装防护，").repeated(8).left(150)},
                   {QStringLiteral("JsManName"), person},
                   // an asset's disposal
                   {QStringLiteral("FixName"), QStringLiteral("五轴联动数控雕刻加工中心（大型石材专用）").repeated(3).left(100)},
                   {QStringLiteral("FixModel"), QStringLiteral("CK-5AX-3000×2000×1200-石材").repeated(3).left(100)},
                   {QStringLiteral("FixClassName"), QStringLiteral("大型石材雕刻加工设备").repeated(3).left(50)},
                   // an equipment record
                   {QStringLiteral("FixNote"), QStringLiteral("主轴轴承磨损异响，停机拆检并更换轴承与密封件，").repeated(5).left(200)},
                   {QStringLiteral("ChuliInfo"), QStringLiteral("更换主轴轴承与密封件，校准后试运行合格，").repeated(6).left(200)},
                   // a work plan
                   {QStringLiteral("JihuaCode"), QStringLiteral("GJ20240520000123")},
                   {QStringLiteral("PlanDate"), QDateTime(QDate(2024, 12, 28), QTime(23, 59))},
                   {QStringLiteral("JihuaTypeName"), QStringLiteral("年度重点工程计划（园林）")},
                   {QStringLiteral("ZherenManName"), person},
                   {QStringLiteral("MailTile"), QStringLiteral("完成城市广场主题雕塑的安装、验收与交付，").repeated(12).left(500)},
                   // an office record
                   {QStringLiteral("Dancode"), QStringLiteral("KS20240520000123")},
                   {QStringLiteral("SumPenson"), 999999999},
                   {QStringLiteral("SuccPenson"), 999999999},
                   {QStringLiteral("NoPenson"), 999999999},
                   {QStringLiteral("SjWanchengDate"), QDateTime(QDate(2024, 12, 28), QTime(23, 59))},
                   {QStringLiteral("PensonList"), QStringLiteral("欧阳明、林晓、陈敏、").repeated(50).left(1000)},
                   {QStringLiteral("NoPensonList"), QStringLiteral("欧阳明、林晓、").repeated(50).left(1000)},
                   {QStringLiteral("PxDate"), QDateTime(QDate(2024, 12, 28), QTime(23, 59))},
                   {QStringLiteral("PxCode"), QStringLiteral("PX-2024052000123")},
                   {QStringLiteral("PxName"), QStringLiteral("城市广场主题雕塑安装安全规范").repeated(8).left(100)},
                   {QStringLiteral("PxManName"), person},
                   {QStringLiteral("KsDate"), QDateTime(QDate(2024, 12, 28), QTime(23, 59))},
                   {QStringLiteral("KsCode"), QStringLiteral("KS-2024052000123")},
                   {QStringLiteral("KsName"), QStringLiteral("城市广场主题雕塑安装安全规范").repeated(8).left(100)},
                   {QStringLiteral("KsManName"), person},
                   {QStringLiteral("GwDate"), QDateTime(QDate(2024, 12, 28), QTime(23, 59))},
                   {QStringLiteral("GwCode"), QStringLiteral("GW-2024052000123")},
                   {QStringLiteral("GwName"), QStringLiteral("城市广场主题雕塑安装安全规范").repeated(8).left(100)},
                   {QStringLiteral("GwManName"), person},
                   {QStringLiteral("KhDate"), QDateTime(QDate(2024, 12, 28), QTime(23, 59))},
                   {QStringLiteral("KhCode"), QStringLiteral("KH-2024052000123")},
                   {QStringLiteral("KhName"), QStringLiteral("城市广场主题雕塑安装安全规范").repeated(8).left(100)},
                   {QStringLiteral("KhManName"), person},
                   {QStringLiteral("PxAdder"), QStringLiteral("厦门市思明区湖滨南路集团大厦十八层会议室").repeated(3).left(100)},
                   {QStringLiteral("PxDanwei"), QStringLiteral("厦门市雕塑行业安全生产协会培训中心").repeated(3).left(100)},
                   {QStringLiteral("PxLaoshi"), person},
                   {QStringLiteral("KsAdder"), QStringLiteral("厦门市思明区湖滨南路集团大厦十八层考场").repeated(3).left(100)},
                   {QStringLiteral("KsLaoshi"), person},
                   {QStringLiteral("GwNote"), QStringLiteral("各部门注意夏季施工防暑降温与高空作业安全，").repeated(60).left(2000)},
                   {QStringLiteral("LingdaoNote"), QStringLiteral("同意，请各部门认真落实，").repeated(50).left(500)},
                   {QStringLiteral("KhAdder"), QStringLiteral("厦门市思明区湖滨南路集团大厦十八层会议室").repeated(3).left(100)},
                   {QStringLiteral("KhLingdao"), QStringLiteral("欧阳总经理、林副总").repeated(12).left(100)},
                   // a recruitment
                   {QStringLiteral("ZpDate"), QDateTime(QDate(2024, 12, 28), QTime(23, 59))},
                   {QStringLiteral("ZpAdder"), QStringLiteral("厦门市思明区湖滨南路集团大厦十八层会议室").repeated(3).left(100)},
                   {QStringLiteral("NanPenson"), 999999999},
                   {QStringLiteral("NvPenson"), 999999999},
                   {QStringLiteral("SuccNanPenson"), 999999999},
                   {QStringLiteral("SuccNvPenson"), 999999999},
                   {QStringLiteral("DaiyuInfo"), QStringLiteral("月薪面议，五险一金，年终奖金，").repeated(10).left(200)},
                   {QStringLiteral("ZpManName"), person},
                   {QStringLiteral("KaoheManName"), person},
                   {QStringLiteral("JutiInfo"), QStringLiteral("三年以上石雕铜雕制作经验，能看懂施工图，").repeated(60).left(2000)},
                   {QStringLiteral("SuccPensonList"), QStringLiteral("欧阳明、林晓、陈敏、").repeated(50).left(1000)},
                   // a certificate and a file
                   {QStringLiteral("ZJCode"), QStringLiteral("ZJ-2024052000123")},
                   {QStringLiteral("ZJName"), QStringLiteral("一级注册建造师执业资格证书（市政公用工程）").repeated(4).left(100)},
                   {QStringLiteral("ZJType"), QStringLiteral("执业资格证书（建设类）")},
                   {QStringLiteral("FazDanwei"), QStringLiteral("福建省住房和城乡建设厅执业资格注册中心").repeated(3).left(100)},
                   {QStringLiteral("RegCode"), QStringLiteral("闽1352024052000123")},
                   {QStringLiteral("ZigeCode"), QStringLiteral("ZG-2024052000123")},
                   {QStringLiteral("ZyeType"), QStringLiteral("市政公用工程（园林景观）")},
                   {QStringLiteral("PenName"), person},
                   {QStringLiteral("PenSex"), QStringLiteral("女")},
                   {QStringLiteral("PensTel"), QStringLiteral("0592-5550123 13800138000")},
                   {QStringLiteral("PensfzCode"), QStringLiteral("35020319900101123X")},
                   {QStringLiteral("BgyManName"), person},
                   {QStringLiteral("CFAdder"), QStringLiteral("集团大厦十八层档案室第三排第五号铁皮文件柜").repeated(3).left(100)},
                   {QStringLiteral("ChangeDate"), QDateTime(QDate(2024, 12, 28), QTime(23, 59))},
                   {QStringLiteral("ZJNote"), QStringLiteral("原件存档，复印件需加盖公章，").repeated(40).left(500)},
                   {QStringLiteral("ZlCode"), QStringLiteral("ZL-2024052000123")},
                   {QStringLiteral("ZlName"), QStringLiteral("城市广场主题雕塑设计图集与施工说明汇编").repeated(4).left(100)},
                   {QStringLiteral("BuyStore"), QStringLiteral("厦门市思明区湖滨南路新华书店建筑图书专柜").repeated(3).left(100)},
                   {QStringLiteral("BuyPrice"), widest},
                   {QStringLiteral("ZlNote"), QStringLiteral("原件存档，复印件需加盖公章，").repeated(40).left(500)},
                   // a borrowing of a certificate or file
                   {QStringLiteral("JYCode"), QStringLiteral("JY-2024052000123")},
                   {QStringLiteral("ChangeEndDate"), QDateTime(QDate(2024, 12, 28), QTime(23, 59))},
                   {QStringLiteral("ChangeManName"), person},
                   {QStringLiteral("GhManName"), person},
                   {QStringLiteral("GhDate"), QDateTime(QDate(2024, 12, 28), QTime(23, 59))},
                   {QStringLiteral("GhNote"), QStringLiteral("原件完好，已核对页数，").repeated(20).left(200)},
                   {QStringLiteral("ChNote"), QStringLiteral("投标资格审查用，三日内归还，").repeated(40).left(500)},
                   // an accounts document
                   {QStringLiteral("Skcode"), QStringLiteral("QF20240520000123-HC")},
                   {QStringLiteral("SKtite"), QStringLiteral("展厅换季陈列客户自提包装防护费用")},
                   {QStringLiteral("SkNote"), QStringLiteral("展厅换季陈列，客户自提，注意包装防护，").repeated(4).left(60)},
                   {QStringLiteral("SKMoneys"), widest},
                   {QStringLiteral("DikouMoneys"), widest},
                   // an offset above the claim leaves a negative amount
                   {QStringLiteral("SjbxMoneys"), QLatin1Char('-') + widest},
                   {QStringLiteral("DanjutypeName"), QStringLiteral("年度重点工程计划（园林）")},
                   {QStringLiteral("SKtypeName"), QStringLiteral("年度重点工程计划（园林）")},
                   {QStringLiteral("SellMan"), person},
                   {QStringLiteral("ZDName"), person},
                   // a journal row
                   {QStringLiteral("DanJucode"), QStringLiteral("SK20240520000123HC")},
                   {QStringLiteral("SyDate"), QDateTime(QDate(2024, 12, 28), QTime(23, 59))},
                   {QStringLiteral("CarCode"), QStringLiteral("XS20240520000123")},
                   {QStringLiteral("UserName"), QStringLiteral("厦门市思明区城市园林景观工程建设集团有限公司")},
                   // an order's customer and expected date
                   {QStringLiteral("UserTele"), QStringLiteral("0592-5550123 13800138000")},
                   {QStringLiteral("UserAddress"), QStringLiteral("厦门市思明区湖滨南路城市园林景观工程建设集团大厦十八层")},
                   {QStringLiteral("DaohuoDate"), QDate(2024, 12, 28)},
                   {QStringLiteral("SumMoneys"), widest},
                   {QStringLiteral("CashName"), QStringLiteral("雕塑设计研究院第二工作室备用金")},
                   {QStringLiteral("CashMoney"), QStringLiteral("12800")},
                   {QStringLiteral("BankName"), QStringLiteral("中国工商银行厦门思明支行基本户")},
                   {QStringLiteral("BankMoney"), widest},
                   {QStringLiteral("BankName2"), QStringLiteral("中国工商银行厦门思明支行基本户")},
                   {QStringLiteral("BankMoney2"), widest},
                   {QStringLiteral("BankName3"), QStringLiteral("中国工商银行厦门思明支行基本户")},
                   {QStringLiteral("BankMoney3"), widest},
                   {QStringLiteral("HYMoney"), widest},
                   {QStringLiteral("DJQCodeList"), QStringLiteral("DJQ2024052000123,DJQ2024052000124")},
                   {QStringLiteral("DJQMoney"), widest},
                   {QStringLiteral("OnthName"), QStringLiteral("展厅换季陈列客户自提包装防护费用")},
                   {QStringLiteral("OnthMoney"), widest},
                   {QStringLiteral("ComeNote"), QStringLiteral("销售收款(") + QStringLiteral("展厅换季陈列，客户自提，").repeated(8).left(100) + QStringLiteral(")")},
                   {QStringLiteral("SyManName"), person},
                   // a settlement note (its other fields as an accounts document's)
                   {QStringLiteral("SFcode"), QStringLiteral("FK20240520000123")},
                   // a production order
                   {QStringLiteral("SafeManName"), person},
                   {QStringLiteral("MassManName"), person},
                   {QStringLiteral("SelfCode"), QStringLiteral("SP2024052000123")},
                   {QStringLiteral("GoodsName"), QStringLiteral("不锈钢抽象景观雕塑（城市广场主题）镜面抛光")},
                   {QStringLiteral("GoodsSpec"), QStringLiteral("3000×1200×4500mm 镜面抛光")},
                   {QStringLiteral("MadeNumber"), widest},
                   {QStringLiteral("MadePrice"), widest},
                   {QStringLiteral("DJMoneys"), widest},
                   {QStringLiteral("BeginDate"), QDateTime(QDate(2024, 12, 28), QTime(23, 59))},
                   {QStringLiteral("EndDate"), QDateTime(QDate(2024, 12, 28), QTime(23, 59))},
                   {QStringLiteral("OldInOutNo"), QStringLiteral("SJ20240520000123")},
                   {QStringLiteral("MadeBaoCode"), QStringLiteral("BJ20240520000123")},
                   {QStringLiteral("UserTele"), QStringLiteral("0592-5550123 13800138000")},
                   {QStringLiteral("UserAddress"), QStringLiteral("厦门市思明区滨海街道环岛南路城市园林景观工程建设项目部")},
                   // a production order's receipt, conversion and completion
                   {QStringLiteral("DesignCode"), QStringLiteral("SJ20240520000123")},
                   {QStringLiteral("GoodsFullName"), QStringLiteral("不锈钢抽象景观雕塑（城市广场主题）镜面抛光3000×1200×4500mm")},
                   {QStringLiteral("ClientCode"), QStringLiteral("MD2024052000123")},
                   {QStringLiteral("Connector"), person},
                   {QStringLiteral("TelePhone"), QStringLiteral("0592-5550123 13800138000")},
                   {QStringLiteral("MobilePhone"), QStringLiteral("13800138000 13900139000")},
                   {QStringLiteral("Fax"), QStringLiteral("0592-5550123 0592-5550124")},
                   {QStringLiteral("Address"), QStringLiteral("厦门市思明区湖滨南路城市园林景观工程建设集团大厦十八层")},
                   {QStringLiteral("SuccNumber"), widest},
                   {QStringLiteral("NoSuccNumber"), widest},
                   {QStringLiteral("BanCengNumber"), widest},
                   {QStringLiteral("ZDName"), person},
                   {QStringLiteral("NewInOutNo"), QStringLiteral("SC20240520000123-123")},
                   {QStringLiteral("NewInOutDate"), QDate(2024, 12, 28)},
                   {QStringLiteral("NewSellMan"), person},
                   {QStringLiteral("NewNumber"), widest},
                   {QStringLiteral("NewMoneys"), QStringLiteral("12800")},
                   {QStringLiteral("NewNote"), QStringLiteral("展厅换季陈列，客户自提，注意包装防护，").repeated(8).left(150)},
                   {QStringLiteral("GoodsState"), QStringLiteral("半成品")},
                   {QStringLiteral("SuccEndDate"), QDate(2024, 12, 28)},
                   {QStringLiteral("SuccEndMan"), person},
                   {QStringLiteral("SHLV"), widest},
                   {QStringLiteral("SuccEndNote"), QStringLiteral("展厅换季陈列，客户自提，注意包装防护，").repeated(8).left(150)},
                   {QStringLiteral("CBHSDate"), QDate(2024, 12, 28)},
                   {QStringLiteral("CBHSMan"), person},
                   {QStringLiteral("CBMoneys"), QStringLiteral("12800")},
                   {QStringLiteral("CLCB"), widest},
                   {QStringLiteral("GSCB"), widest},
                   {QStringLiteral("YSCB"), widest},
                   {QStringLiteral("OTCB"), widest},
                   {QStringLiteral("OTCB2"), widest},
                   {QStringLiteral("OTCB3"), widest},
                   {QStringLiteral("CBNote"), QStringLiteral("展厅换季陈列，客户自提，注意包装防护，").repeated(8).left(150)},
                   // a production plan's product
                   {QStringLiteral("PlanSelfCode"), QStringLiteral("SP2024052000123")},
                   {QStringLiteral("PlanGoodsName"), QStringLiteral("不锈钢抽象景观雕塑（城市广场主题）镜面抛光3000×1200×4500mm")},
                   {QStringLiteral("PlanNumber"), widest},
                   // a complaint
                   {QStringLiteral("Tscode"), QStringLiteral("TS20240520000123")},
                   {QStringLiteral("TsDate"), QDateTime(QDate(2024, 12, 28), QTime(23, 59))},
                   {QStringLiteral("TsMan"), QStringLiteral("厦门市思明区城市园林景观工程建设集团有限公司")},
                   {QStringLiteral("TsTel"), QStringLiteral("0592-5550123 13800138000")},
                   {QStringLiteral("FixCode"), QStringLiteral("XS20240520000123-12")},
                   {QStringLiteral("ChuliFlag"), QStringLiteral("未处理")},
                   {QStringLiteral("BToushuManName"), person},
                   {QStringLiteral("ZDManName"), person},
                   {QStringLiteral("TsNote"), QStringLiteral("展厅换季陈列，客户自提，注意包装防护，").repeated(8).left(150)},
                   {QStringLiteral("ChuliManName"), person},
                   {QStringLiteral("ChuliDate"), QDateTime(QDate(2024, 12, 28), QTime(23, 59))},
                   {QStringLiteral("ChuliFangshi"), QStringLiteral("处罚")},
                   {QStringLiteral("ChuliMoney"), widest},
                   {QStringLiteral("ChuliNote"), QStringLiteral("展厅换季陈列，客户自提，注意包装防护，").repeated(8).left(150)},
                   {QStringLiteral("PrintManName"), person},
                   {QStringLiteral("PrintDate"), QDateTime(QDate(2024, 12, 28), QTime(23, 59))},
                   {QStringLiteral("PrintNum"), widest},
                   // a piece-work wage
                   {QStringLiteral("InputDate"), QDateTime(QDate(2024, 12, 28), QTime(23, 59))},
                   {QStringLiteral("WorkTimeDuanName"), QStringLiteral("夜班加班（二十二点后）")},
                   {QStringLiteral("WorkValue"), widest},
                   {QStringLiteral("WorkMoneys"), widest},
                   {QStringLiteral("InputManName"), person},
                   // a safety inspection
                   {QStringLiteral("Danhao"), QStringLiteral("JC20240520000123")},
                   {QStringLiteral("RanyouTypeName"), QStringLiteral("季度专项安全巡检")},
                   {QStringLiteral("InfoCode"), QStringLiteral("SC20240520000123")},
                   {QStringLiteral("DanLianxiName"), QStringLiteral("欧阳").repeated(5)},
                   {QStringLiteral("ChuliMan"), person},
                   {QStringLiteral("NextDate"), QDateTime(QDate(2024, 12, 28), QTime(23, 59))},
                   {QStringLiteral("FuNotes"), QStringLiteral("车间设备与消防通道例行巡检，").repeated(5).left(60)},
                   {QStringLiteral("ChuliResult"), QStringLiteral("展厅换季陈列，客户自提，注意包装防护，").repeated(8).left(150)},
                   {QStringLiteral("CheckNumber"), widest},
                   // a quotation
                   {QStringLiteral("MadeBaoCode"), QStringLiteral("BJ20240520000123")},
                   {QStringLiteral("BaoPriceDate"), QDateTime(QDate(2024, 12, 28), QTime(23, 59))},
                   {QStringLiteral("BaoPrice"), widest},
                   {QStringLiteral("BaoNumber"), widest},
                   {QStringLiteral("SuccPrice"), widest},
                   {QStringLiteral("SuccNumber"), widest},
                   {QStringLiteral("SuccDate"), QDateTime(QDate(2024, 12, 28), QTime(23, 59))},
                   {QStringLiteral("SuccNote"), QStringLiteral("生产单：SC20240520000123，委托加工单：WT2024052000012")},
                   {QStringLiteral("HegeNumber"), widest},
                   // a service order's sheets
                   {QStringLiteral("COMadder"), QStringLiteral("厦门市思明区湖滨南路城市园林景观工程建设集团大厦十八层")},
                   {QStringLiteral("FixDate"), QDateTime(QDate(2024, 12, 28), QTime(23, 59))},
                   {QStringLiteral("FixTypeName"), QStringLiteral("保内维修（上门）")},
                   {QStringLiteral("ServiceTypeName"), QStringLiteral("保外收费服务")},
                   {QStringLiteral("DanjuCode"), QStringLiteral("XS20240520000123")},
                   {QStringLiteral("SPModel"), QStringLiteral("3000×1200×4500mm 镜面抛光")},
                   {QStringLiteral("GoodCode"), QStringLiteral("SP2024052000123")},
                   {QStringLiteral("BuyDate"), QDateTime(QDate(2024, 12, 28), QTime(0, 0))},
                   {QStringLiteral("QixianDate"), QDateTime(QDate(2024, 12, 28), QTime(23, 59))},
                   {QStringLiteral("DayueQixian"), QStringLiteral("三个工作日内上门")},
                   {QStringLiteral("InitGuzhang"), QStringLiteral("底座松动，表面划痕，需上门紧固并修补，").repeated(8).left(150)},
                   {QStringLiteral("PaidanManName"), person},
                   {QStringLiteral("PaidanDate"), QDateTime(QDate(2024, 12, 28), QTime(23, 59))},
                   {QStringLiteral("FuwuListMan"), (person + u' ').repeated(3).trimmed()},
                   {QStringLiteral("WtDanwei"), QStringLiteral("厦门市思明区城市园林景观工程建设集团有限公司")},
                   {QStringLiteral("WtDate"), QDateTime(QDate(2024, 12, 28), QTime(23, 59))},
                   {QStringLiteral("WtManName"), person},
                   {QStringLiteral("WtMoneys"), widest},
                   {QStringLiteral("WtFkMoneys"), QStringLiteral("12800")},
                   {QStringLiteral("WtQKMoney"), widest},
                   {QStringLiteral("WtNote"), QStringLiteral("展厅换季陈列，客户自提，注意包装防护，").repeated(8).left(150)},
                   {QStringLiteral("ZhiliangDate"), QDateTime(QDate(2024, 12, 28), QTime(23, 59))},
                   {QStringLiteral("ZhiliangManName"), person},
                   {QStringLiteral("ZhiliangReult"), QStringLiteral("不合格")},
                   {QStringLiteral("ZhiliangNote"), QStringLiteral("展厅换季陈列，客户自提，注意包装防护，").repeated(8).left(150)},
                   // a delivery job
                   {QStringLiteral("DelCode"), QStringLiteral("SH20240520000123")},
                   {QStringLiteral("DelDate"), QDateTime(QDate(2024, 12, 28), QTime(23, 59))},
                   {QStringLiteral("SonghuoDate"), QDateTime(QDate(2024, 12, 28), QTime(23, 59))},
                   {QStringLiteral("CarCPH"), QStringLiteral("闽D·A12345挂")},
                   {QStringLiteral("CarName"), QStringLiteral("重型厢式运输货车（带尾板）")},
                   {QStringLiteral("SongLaManName"), person},
                   {QStringLiteral("TruckManName"), QStringLiteral("欧阳明 林晓 陈敏 ").repeated(4).trimmed()},
                   {QStringLiteral("GoodsInfo"), QStringLiteral("不锈钢抽象景观雕塑 3000×1200×4500mm:2 ").repeated(6).trimmed()},
                   // a sales document's installation sheet
                   {QStringLiteral("SellManName2"), person},
                   {QStringLiteral("FenpDepName"), QStringLiteral("雕塑设计研究院第二工作室")},
                   {QStringLiteral("Invoice"), QStringLiteral("FP20240520000123")},
                   {QStringLiteral("SYmoneys"), widest},
                   // an overtime or leave record
                   {QStringLiteral("DanDate"), QDateTime(QDate(2024, 12, 28), QTime(23, 59))},
                   {QStringLiteral("InoutTypeName"), QStringLiteral("请假")},
                   {QStringLiteral("C_codeName"), person},
                   {QStringLiteral("WorkDayTypeName"), QStringLiteral("法定节假日（春节）")},
                   {QStringLiteral("HourAmount"), widest},
                   {QStringLiteral("BuZhuMoneys"), widest},
                   {QStringLiteral("KouMoneys"), widest}};
    // Builds one goods row from its five figures. The price goes into SalePrice, OutPrice and
    // InPrice alike and the money into both Moneys and Moneyes, because the templates read these
    // under different names.
    const auto row = [](const QString& amount, const QString& price, const QString& money, const QString& oldPrice,
                        const QString& newPrice) {
        // The texts are the same in each row, so the rows differ in their figures alone and the
        // widest goods name stands beside narrow and wide figures.
        return QVariantMap{{QStringLiteral("SelfCode"), QStringLiteral("XQ-2024-05-00123")},
                           {QStringLiteral("GoodsName"), QStringLiteral("不锈钢抽象景观雕塑（城市广场主题）镜面抛光")},
                           {QStringLiteral("GoodsSpec"), QStringLiteral("120×60×45cm 仿古铜色")},
                           {QStringLiteral("Unit"), QStringLiteral("平方米")},
                           {QStringLiteral("GoodsState"), QStringLiteral("半成品")},
                           {QStringLiteral("OutState"), QStringLiteral("半成品")},
                           {QStringLiteral("InState"), QStringLiteral("半成品")},
                           {QStringLiteral("Amount"), amount},
                           {QStringLiteral("SalePrice"), price},
                           {QStringLiteral("OutPrice"), price},
                           {QStringLiteral("InPrice"), price},
                           {QStringLiteral("Moneys"), money},
                           {QStringLiteral("OldPrice"), oldPrice},
                           {QStringLiteral("NewPrice"), newPrice},
                           // a service order's material lines
                           {QStringLiteral("YewuFlagName"), QStringLiteral("保修材料")},
                           {QStringLiteral("Model"), QStringLiteral("120×60×45cm")},
                           {QStringLiteral("Style"), QStringLiteral("仿古铜色")},
                           {QStringLiteral("Moneyes"), money}};
    };
    // The two extremes are kept in separate rows so that a product stays within the column's
    // width: quantity 1 at the widest price gives the widest money, and the widest quantity at
    // price 0 gives 0. The other two rows are ordinary and consistent, 4 × 88000 = 352000 and 1 ×
    // 12800. In the first row the new price 0 less the old one gives the widest negative
    // difference.
    const ReportRows rows{row(QStringLiteral("1"), widest, widest, widest, QStringLiteral("0")),
                          row(widest, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")),
                          row(QStringLiteral("4"), QStringLiteral("88000"), QStringLiteral("352000"), QStringLiteral("88000"),
                              QStringLiteral("88000")),
                          row(QStringLiteral("1"), QStringLiteral("12800"), QStringLiteral("12800"), QStringLiteral("12000"),
                              QStringLiteral("12800"))};
    // The same rows are added under four table names, so a template finds them whether its detail
    // band reads lines, outLines, inLines or GoodsList.
    for (const char* table : {"lines", "outLines", "inLines", "GoodsList"})
        data.addDetail(QString::fromLatin1(table), rows);
    // A row for the inspection templates. Its measured values are negative where a minus sign
    // makes them one character wider.
    const QVariantMap result{{QStringLiteral("TypeName"), QStringLiteral("电气设备安全防护")},
                             {QStringLiteral("MinTypeName"), QStringLiteral("漏电保护与接地")},
                             {QStringLiteral("Notes"), QStringLiteral("配电箱漏电保护器动作正常，接地可靠")},
                             {QStringLiteral("ResultName"), QStringLiteral("未通过")},
                             {QStringLiteral("BeginValue"), QStringLiteral("-99999.9999")},
                             {QStringLiteral("EndValue"), QStringLiteral("99999.9999")},
                             {QStringLiteral("CheckValue"), QStringLiteral("-99999.9999")},
                             {QStringLiteral("ResultNote"), QStringLiteral("防护罩松动，需在下次巡检前紧固并复查")}};
    // The row is entered twice, so that a second row has to find its place below the first one
    // with its wrapped texts.
    data.addDetail(QStringLiteral("results"), {result, result});
    // The two staff rows differ in this one figure: the widest value, which may shrink, and 12800,
    // which is among the figures that have to print at full size.
    const auto staff = [&](const QString& hours) {
        return QVariantMap{{QStringLiteral("C_name"), person},
                           {QStringLiteral("C_addtel"), QStringLiteral("0592-5550123 13800138000")},
                           {QStringLiteral("JsDengji"), QStringLiteral("高级技师（石雕安装）")},
                           {QStringLiteral("FuwuFee"), hours}};
    };
    // The first row has the widest figure and the second 12800, so both the shrinking and the
    // full-size rule meet this table.
    data.addDetail(QStringLiteral("ADOPerson"), {staff(widest), staff(QStringLiteral("12800"))});
    // the daily overview: the day, every figure at its widest (a name
    // another template prints keeps its value)
    data.master.insert(QStringLiteral("DangqianDate"), QDate(2024, 12, 28));
    // These names go in after the master record is complete, because the loop has to see which of
    // them are already there. Those not yet taken get the widest value, so each figure the
    // overview prints is tested at its full width.
    for (const char* figure : {
        "CaigouSum", "CaigouAmount", "CaigouMoneys", "TCaigouSum", "TCaigouAmount", "TCaigouMoneys",
        "CaigouFKMoneys", "TJCaigouMoneys", "MadeSum", "MadeAmout", "MadeWT", "MadeWTMoney", "MadeWTFKMoneys",
        "MadeCLBJAmout", "MadeCLLJAmout", "MadeCLYLAmout", "MadeCLTLAmout", "MadeInAmount", "MadeBCInAmount",
        "MadeWGSum", "SellSum", "SellAmount", "SellMoneys", "TSellSum", "TSellAmount", "TSellMoneys",
        "SellFKMoneys", "DeliverySum", "DeliverySum2", "DeliveryWGSum", "DeliveryWGSum2", "FwDan", "FwPdDan",
        "FwWgDan", "FwDJMoneys", "FwWtDan", "FwWtFkMoneys", "OntherInSum", "OntherOutSum", "OntherDBSum",
        "OntherSumIn", "OntherSumOut", "FixedSum", "CZMoneys", "DKMoneys", "DJQMoney", "DhNumber", "NewhySum",
        "ToushuSum", "WeiZhangCs", "WeiZhangFee", "AddNumberCs", "AddYouFee", "WeiBaoCs", "WeiBaoFee", "ShiguCs",
        "ChesunFee", "PeichanFee", "YearCs", "YearFee", "BaoxianCs", "BaoxianFee", "SelfCs", "SelfFee",
        "OnthSkMoneys", "OnthFKMoneys", "FeeSkMoneys", "FeeFKMoneys", "FeeCYMoneys", "SkMoneys", "FKMoneys",
        "CYMoneys", "OntherNote1", "OntherNote2", "OntherNote3", "OntherNote4", "OntherNote5", "OntherNote6",
        "OntherNote7", "OntherNote8"}) {
        const QString name = QString::fromLatin1(figure);
        // Report names are looked up without regard to case, so the comparison ignores it too.
        // SkMoneys, for example, counts as taken because the record has SKMoneys; adding it would
        // leave two keys that answer to one name.
        const bool taken = std::any_of(data.master.keyBegin(), data.master.keyEnd(), [&](const QString& key) {
            return key.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!taken)
            data.master.insert(name, widest);
    }
    // the reserved slots' labels, the longest the program gives
    for (int slot = 1; slot <= 8; ++slot)
        data.master.insert(QStringLiteral("OntherCaption%1").arg(slot), QStringLiteral("证件资料借出"));
    return data;
}

} // namespace

// Qt Test runs the private slots in the order they stand and takes a test's rows from the slot of
// the same name ending in _data. The temporary folder lives as long as the object and holds the
// settings, the PDF files and the broken templates; it is removed with the object. Slots that
// write SYS.INI delete it again, so later ones meet default settings.
class TestReportEngine : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // Qt Test calls this once before the other slots, so no test reads or writes the settings and
    // documents of the user who runs it.
    void initTestCase()
    {
        // The settings folder also decides where the user's own templates are looked for, so this
        // redirection covers the template folder tests as well.
        SettingsFolder::setPath(m_dir.filePath(QStringLiteral("settings")));
        // This is the folder used when the settings have no PdfFolder entry;
        // pdfFolderDefaultsToDocuments clears it for a moment and sets it again.
        ReportOutput::setDefaultPdfFolder(m_dir.filePath(QStringLiteral("documents")));
    }

    // The body of a page is 100,000 less header and footer, 70,000. On the first page the master
    // band leaves 60,000: ten rows take 50,000 and the summary fills the rest exactly, while an
    // eleventh row leaves 5,000 and pushes the summary to page two. Sixty rows are 12 + 14 + 14 +
    // 14 + 6, and the last page has room for the summary.
    void pageCount_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        // Without rows the master band and the summary still print, so the report has one page and
        // not none.
        QTest::newRow("no lines") << 0 << 1;
        QTest::newRow("summary fits") << 10 << 1;
        QTest::newRow("summary moves on") << 11 << 2;
        QTest::newRow("60 lines") << 60 << 5;
    }
    // Counts the pages of the layout directly, without writing a PDF, so a wrong count here points
    // to the breaking of bands and not to the output.
    void pageCount()
    {
        QFETCH(int, rows);
        QFETCH(int, pages);
        ReportEngine engine;
        loadLines(engine, rows);
        const RenderedReport r = engine.render();
        QCOMPARE(r.pageCount(), pages);
        // The last page keeps its full height even when it is partly empty; the pages are not cut
        // to their content.
        for (const ReportPage& page : r.pages)
            QCOMPARE(page.size, QSizeF(150000, 100000));
    }

    // The whole document reaches the PDF, Chinese included, in an embedded font.
    void pdfHoldsEveryFieldAndLine()
    {
        // Reads the text back out of the written file, so layout, PDF output and font embedding
        // are checked together. Sixty rows are used because they need five pages, which brings
        // header, footer and page breaks into play.
        ReportEngine engine;
        loadLines(engine, 60);
        const QString pdf = m_dir.filePath(QStringLiteral("lines.pdf"));
        QString error;
        // exportPdf renders by itself from the data set on the engine; no separate render() call
        // has to come first.
        QVERIFY2(engine.exportPdf(pdf, &error), qPrintable(error));
        QCOMPARE(PdfTools::pageCount(pdf), 5);

        const QString text = PdfTools::text(pdf);
        // The texts stand for the separate parts of the template: fixed text, variable, master
        // fields, formatted date, summary and footer. That the first page already says 共5页 shows
        // that the page total is known before the first footer is printed.
        for (const char* s : {"测试出库单", "青石雕塑艺术有限公司", "QC00000123", "总部成品库", "2024-05-18",
                              "合计金额", "第1页 共5页", "第5页 共5页"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), s);
        // The detail lines are checked one by one, so that a row lost at a page break is named by
        // its code instead of showing up as a wrong total alone.
        double total = 0;
        for (int i = 1; i <= 60; ++i) {
            const QString line = QStringLiteral("G%1").arg(i, 3, 10, QLatin1Char('0'));
            // The columns of one row must follow each other in the extracted text, with any amount
            // of white space between them since the gap depends on the extraction. For row 60 the
            // pattern is G060, 铜像60号 and 6,030.00.
            QVERIFY2(text.contains(QRegularExpression(line + QStringLiteral("\\s+铜像%1号\\s+%2")
                                                         .arg(i).arg(groupedMoney(i * 100.5)))),
                     qPrintable(line));
            total += i * 100.5;
        }
        // The summary's total over all five pages, 100.5 × 1830, not the sum of the last page's
        // rows.
        QVERIFY(text.contains(QStringLiteral("183,915.00")));
        Q_UNUSED(total);
        // The master band prints once, on the first page.
        QCOMPARE(text.count(QStringLiteral("QC00000123")), 1);

        // The listing is searched line by line, so the font's name and the " yes " must belong to
        // the same font. A match in two different lines would say nothing about this font.
        const QString fonts = PdfTools::fonts(pdf);
        bool embedded = false;
        for (const QString& line : fonts.split(u'\n'))
            if (line.contains(QLatin1String("WenQuanYi")) && line.contains(QLatin1String(" yes ")))
                embedded = true;
        QVERIFY2(embedded, qPrintable(fonts));
    }

    // The page height can be overridden for a printer's form without touching the template. At
    // 60,000 the body is 30,000 high, and the first page loses another 10,000 to the master band.
    void shortenedPages()
    {
        ReportEngine engine;
        loadLines(engine, 60);
        // Has to be set before render(), which breaks the pages at this height.
        engine.setPageHeightUm(60000);
        const RenderedReport r = engine.render();
        // The template's own height is still reported after the override, so a caller can tell the
        // two apart or go back to it.
        QCOMPARE(engine.firstPageHeightUm(), 100000);
        // Rows: 4 on the first page, 6 on the others; the last page holds
        // 2 rows and the summary.
        QCOMPARE(r.pageCount(), 11);
        // With 4 rows on the first page, 56 remain: nine full pages of 6 and two rows over. These
        // two and the summary need 20,000 of the last page's 30,000, which makes 1 + 9 + 1 pages.
        for (const ReportPage& page : r.pages)
            QCOMPARE(page.size.height(), 60000.0);
    }

    // Each row pairs a template that must be refused with the words its error has to contain: the
    // file's name and, where one is at fault, the band, item, attribute or function. Someone who
    // edits templates by hand has nothing but this message to find the place.
    void badTemplates_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("named");
        // A correct opening that most rows share, so that what follows it is the single thing
        // wrong with the template.
        const QByteArray head = "<report width=\"100000\" height=\"100000\">";
        QTest::newRow("broken markup") << head + "<band type=\"master\" height=\"1000\"><text>x</band></report>"
                                       << QStringList{"坏模板.rmf"};
        // Well-formed XML with another root element passes the XML reader, so the engine has to
        // check for itself that the root is a report.
        QTest::newRow("not a template") << QByteArray("<html/>") << QStringList{"坏模板.rmf", "report"};
        QTest::newRow("empty file") << QByteArray() << QStringList{"坏模板.rmf"};
        // A band type or item kind that is not known stops the load instead of being skipped; a
        // skipped band would print a document with a part silently left out.
        QTest::newRow("unknown band") << head + "<band type=\"middle\"/></report>" << QStringList{"坏模板.rmf", "middle"};
        QTest::newRow("unknown item") << head + "<band type=\"master\" height=\"1000\"><circle name=\"圆\"/></band></report>"
                                      << QStringList{"坏模板.rmf", "圆", "circle"};
        // Expressions are parsed when the template is loaded, so a syntax error shows before there
        // is any data to print.
        QTest::newRow("broken expression")
            << head + "<band type=\"master\" height=\"1000\"><expr name=\"金额\" value=\"Amount *\"/></band></report>"
            << QStringList{"坏模板.rmf", "金额"};
        // This item has no name, so the message falls back to its band's type and its place in the
        // band counted from 1: master#1.
        QTest::newRow("unknown function")
            << head + "<band type=\"master\" height=\"1000\"><expr value=\"avg(Amount)\"/></band></report>"
            << QStringList{"坏模板.rmf", "master#1", "avg"};
        QTest::newRow("unknown figure kind")
            << head + "<band type=\"master\" height=\"1000\"><field name=\"单价\" value=\"Price\" figure=\"price\"/></band></report>"
            << QStringList{"坏模板.rmf", "单价", "figure"};
        // A negative height would let the following bands move up over earlier ones, so it is
        // refused when the template is read.
        QTest::newRow("bad length") << head + "<band type=\"master\" height=\"-5\"/></report>"
                                    << QStringList{"坏模板.rmf", "height"};
        QTest::newRow("detail without table") << head + "<band type=\"detail\" height=\"5\"/></report>"
                                              << QStringList{"坏模板.rmf", "source"};
        // Pictures are looked for during loading too; a missing file is not left to show as an
        // empty spot on the printed page.
        QTest::newRow("unreadable picture")
            << head + "<band type=\"master\" height=\"1000\"><picture name=\"标志\" file=\"none.png\"/></band></report>"
            << QStringList{"坏模板.rmf", "标志", "none.png"};
    }
    // Goes through a real file and load(), not loadText(), so the file name in the message comes
    // from the path.
    void badTemplates()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, named);
        const QString path = writeFile(m_dir.filePath(QStringLiteral("bad")), QStringLiteral("坏模板.rmf"), text);
        ReportEngine engine;
        // QFAIL returns from the slot and throws no ReportError, so the catch below cannot take it
        // for the expected failure. Other exception types are not caught here and fail the test.
        try {
            engine.load(path);
            QFAIL("the template loaded");
        } catch (const ReportError& e) {
            for (const QString& n : named)
                QVERIFY2(e.message().contains(n), qPrintable(e.message()));
        }
        // A failed load leaves the engine without a template, and rendering then throws instead of
        // giving an empty report that could be printed by mistake.
        QVERIFY(!engine.isLoaded());
        QVERIFY_THROWS_EXCEPTION(ReportError, engine.render());
    }

    // A file that cannot be opened is reported through the same exception type as a broken
    // template, so a caller needs one catch for both.
    void missingFileNamed()
    {
        ReportEngine engine;
        try {
            engine.load(m_dir.filePath(QStringLiteral("没有这个.rmf")));
            QFAIL("a missing file loaded");
        } catch (const ReportError& e) {
            QVERIFY(e.message().contains(QStringLiteral("没有这个.rmf")));
        }
    }

    // The template itself is correct and loads; whether a field exists can be told first when
    // there is a row to look it up in. The failure therefore belongs to render(), and its message
    // names template, item and field.
    void unknownFieldFailsRender()
    {
        ReportEngine engine;
        // The first field and the Amount in the expression exist in the rows, so NoSuchField is
        // the single name that cannot be found. The item before it shows that the message picks
        // the right one.
        engine.loadText(QStringLiteral("<report><band type=\"detail\" source=\"lines\" height=\"5000\">"
                                       "<field name=\"商品名\" w=\"40000\" h=\"5000\" value=\"GoodsName\"/>"
                                       "<expr name=\"坏字段\" w=\"40000\" h=\"5000\" value=\"Amount * NoSuchField\"/>"
                                       "</band></report>"),
                        QStringLiteral("/x/字段测试.rmf"));
        // Rows are needed for the failure: without them the detail band would print nothing and
        // its expression would not be evaluated.
        engine.addDetail(QStringLiteral("lines"), lineRows(2));
        try {
            engine.render();
            QFAIL("rendered with an unknown field");
        } catch (const ReportError& e) {
            for (const char* s : {"字段测试.rmf", "坏字段", "NoSuchField"})
                QVERIFY2(e.message().contains(QString::fromUtf8(s)), qPrintable(e.message()));
        }
    }

    // Values come from the row and the master record set up in expressions(). Amount and Price are
    // the texts "2" and "3.50" there, and they still multiply to 7.00. The format is applied last,
    // so "0.##" cuts 3.50 to 3.5.
    void expressions_data()
    {
        QTest::addColumn<QString>("expr");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("printed");
        QTest::newRow("product of text numbers") << "Amount * Price" << "0.00" << "7.00";
        QTest::newRow("precedence") << "1 + 2 * (3 - 1)" << "" << "5";
        QTest::newRow("optional decimals") << "Price" << "0.##" << "3.5";
        QTest::newRow("thousands") << "1234567.5" << "#,##0.00" << "1,234,567.50";
        QTest::newRow("negative") << "-Amount" << "0" << "-2";
        // A value that rounds to zero loses its sign as well: -0.001 at two places is "0.00", not
        // "-0.00".
        QTest::newRow("no minus zero") << "-0.001" << "0.00" << "0.00";
        // Division by zero prints as a zero amount and does not throw, so a line without quantity
        // cannot stop a whole document from printing.
        QTest::newRow("zero divisor prints 0") << "Amount / Zero" << "0.00" << "0.00";
        QTest::newRow("null counts as 0") << "Empty + 1" << "" << "1";
        QTest::newRow("texts join") << "'编号：' + Code" << "" << "编号：A-1";
        // With a table named, the sum runs over that table, 10 + 20, although the current row has
        // an Amount of its own.
        QTest::newRow("sum of named table") << "sum(Amount, other)" << "" << "30";
        QTest::newRow("count") << "count(other)" << "" << "2";
        // Two rules meet here: names match without regard to case, and a name the row does not
        // have is looked up in the master record.
        QTest::newRow("lower-case column") << "storename" << "" << "总部成品库";
        QTest::newRow("date") << "When" << "yyyy-MM-dd" << "2024-05-18";
        // A text in ISO form is read as a date when the format is one for dates; the format then
        // decides the order and the words around the figures.
        QTest::newRow("date text") << "WhenText" << "yyyy年MM月dd日" << "2024年05月18日";
    }
    // Evaluates one expression without template or page, through the same parse, evaluate and
    // format steps, so a failure here is not one of the layout.
    void expressions()
    {
        QFETCH(QString, expr);
        QFETCH(QString, format);
        QFETCH(QString, printed);
        ReportData data;
        data.master = {{QStringLiteral("StoreName"), QStringLiteral("总部成品库")},
                       {QStringLiteral("When"), QDate(2024, 5, 18)},
                       {QStringLiteral("WhenText"), QStringLiteral("2024-05-18T10:00:00")},
                       {QStringLiteral("Empty"), QVariant()}};
        // The table has an Amount as well, so the sum and count cases would show at once if the
        // current row were read in its place.
        data.addDetail(QStringLiteral("other"), {{{QStringLiteral("Amount"), 10}}, {{QStringLiteral("Amount"), 20}}});
        const QVariantMap row{{QStringLiteral("Amount"), QStringLiteral("2")}, {QStringLiteral("Price"), QStringLiteral("3.50")},
                              {QStringLiteral("Zero"), 0}, {QStringLiteral("Code"), QStringLiteral("A-1")}};
        // The context holds plain pointers to the data and the row, so both must stay alive until
        // the value has been formatted.
        ReportEvalContext ctx;
        ctx.data = &data;
        ctx.row = &row;
        QCOMPARE(FormatReportValue(EvalReportExpr(*ParseReportExpr(expr), ctx), format), printed);
    }

    // The settings folder's "Report" is searched before the program's.
    void foldersSearchSettingsFirst()
    {
        // A temporary folder stands in for the program's own templates, which keeps the listing
        // below independent of what the program ships.
        QTemporaryDir program;
        ReportFolders::setProgramFolder(program.path());
        writeFile(program.path(), QStringLiteral("甲.rmf"), "<report/>");
        writeFile(program.path(), QStringLiteral("乙.rmf"), "<report/>");
        writeFile(program.path(), QStringLiteral("readme.txt"), "x");
        // Asked before the user's copy exists, so the program's file is found, and the name may be
        // given without its ".rmf".
        QCOMPARE(ReportFolders::locate(QStringLiteral("甲")), QDir(program.path()).filePath(QStringLiteral("甲.rmf")));
        // Now the same name is in both folders. The next lookup must give this path, which is how
        // a user's changed template replaces the shipped one.
        const QString mine = writeFile(ReportFolders::userFolder(), QStringLiteral("甲.rmf"), "<report/>");
        writeFile(ReportFolders::userFolder(), QStringLiteral("丙.rmf"), "<report/>");
        QCOMPARE(ReportFolders::locate(QStringLiteral("甲.rmf")), mine);
        // Saving aims at the user's folder although 乙 exists in the program's folder alone, so
        // shipped templates are not overwritten.
        QCOMPARE(ReportFolders::savePath(QStringLiteral("乙")), QDir(ReportFolders::userFolder()).filePath(QStringLiteral("乙.rmf")));
        // The list joins both folders: 甲 appears once although it is in each, and readme.txt is
        // left out for its suffix.
        QStringList expected{QStringLiteral("丙.rmf"), QStringLiteral("乙.rmf"), QStringLiteral("甲.rmf")};
        // The expected names are sorted by the same QString order the result is compared in;
        // writing them down sorted by hand would depend on knowing the characters' code order.
        expected.sort();
        QCOMPARE(ReportFolders::templateNames(), expected);
        // An unknown name gives an empty path instead of throwing, so the caller can decide what
        // to tell the user.
        QVERIFY(ReportFolders::locate(QStringLiteral("丁")).isEmpty());
        // An empty folder name takes back the override. The default template tests further down
        // ask for programFolder() and would otherwise look in a folder that is deleted when this
        // slot ends.
        ReportFolders::setProgramFolder({});
        // The user's 甲.rmf would keep hiding a program template of the same name in later slots.
        QDir(ReportFolders::userFolder()).removeRecursively();
    }

    // Checks the way through the file: a value set is read back by its accessor, and it stands in
    // SYS.INI under its section as soon as setValue returns.
    void settingsSection()
    {
        ReportSettings::setValue(QStringLiteral("Font"), QStringLiteral("Noto Sans CJK SC"));
        QCOMPARE(ReportSettings::cjkFont(), QStringLiteral("Noto Sans CJK SC"));
        QFile ini(SettingsFolder::file(QStringLiteral("SYS.INI")));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        // Only the section's heading is looked for, so the order of the entries and how their
        // values are written stay free.
        QVERIFY(QString::fromUtf8(ini.readAll()).contains(QStringLiteral("[ReportSettings]")));
        ini.close();
        // Removes the font setting with the file, so the layouts measured later do not take it
        // from there.
        QFile::remove(ini.fileName());
    }

    // Headless printing writes PDF files named after the template and the
    // document; a sink takes over when installed.
    void printWithoutPrinterWritesPdf()
    {
        // Output is switched twice here, first to a folder from the settings, then to a sink. The
        // order matters because an installed sink takes over from the PDF files.
        ReportEngine engine;
        loadLines(engine, 3);
        RenderedReport r = engine.render();
        const QString folder = m_dir.filePath(QStringLiteral("printed"));
        // The setting wins over the default folder given in initTestCase; the comparison after it
        // proves that before anything is written.
        ReportSettings::setValue(QStringLiteral("PdfFolder"), folder);
        QCOMPARE(ReportOutput::pdfFolder(), folder);
        QString written, error;
        // No document number has been set yet, so the file has the template's name alone. The same
        // report is printed again below with a number, which gives a second file instead of
        // replacing the first.
        QVERIFY2(ReportOutput::print(r, &written, &error), qPrintable(error));
        QCOMPARE(written, QDir(folder).filePath(QStringLiteral("测试出库单.pdf")));
        r.documentNumber = QStringLiteral("QC00000123");
        QVERIFY2(ReportOutput::print(r, &written, &error), qPrintable(error));
        QCOMPARE(written, QDir(folder).filePath(QStringLiteral("测试出库单-QC00000123.pdf")));
        // The numbered file comes first because "-" sorts before "." in the character code.
        QCOMPARE(PdfTools::files(folder), (QStringList{QStringLiteral("测试出库单-QC00000123.pdf"), QStringLiteral("测试出库单.pdf")}));

        // The sink's lambda refers to this local variable, so resetSink() must run before the slot
        // ends; a later print would otherwise write to a variable that is gone.
        int pages = 0;
        ReportOutput::setSink([&](const RenderedReport& rr, QString*) { pages = rr.pageCount(); return true; });
        QVERIFY(ReportOutput::print(r, &written));
        // Three rows fit on one page, so the value 1 shows that the sink got the rendered report
        // itself.
        QCOMPARE(pages, 1);
        // The variable still held the path of the last PDF; a sink writes no file, so print() must
        // clear it instead of letting the caller report a file that is not from this print.
        QCOMPARE(written, QString());
        ReportOutput::resetSink();
        // Takes the PdfFolder setting away again, since it would overrule the default folder in
        // the tests that follow.
        QFile::remove(SettingsFolder::file(QStringLiteral("SYS.INI")));
    }

    // Without "PdfFolder", PDF files go to the desktop's documents folder.
    void pdfFolderDefaultsToDocuments()
    {
        // A PdfFolder entry left in the settings would be used first, and the default under test
        // would not come into play.
        QFile::remove(SettingsFolder::file(QStringLiteral("SYS.INI")));
        // An empty folder clears the override from initTestCase, which uncovers the choice made
        // for a normal user.
        ReportOutput::setDefaultPdfFolder({});
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Qt may know no documents folder, for example for an account without a desktop; the home
        // folder is used then, so the result is not empty in either case.
        QCOMPARE(ReportOutput::pdfFolder(), documents.isEmpty() ? QDir::homePath() : documents);
        // Put back at once, and checked, so that later slots write into the temporary folder and
        // not into the user's documents.
        ReportOutput::setDefaultPdfFolder(m_dir.filePath(QStringLiteral("documents")));
        QCOMPARE(ReportOutput::pdfFolder(), m_dir.filePath(QStringLiteral("documents")));
    }

    // A PDF file is named after the template and the document's number; a
    // name already taken gets the next counter; what a file name cannot hold
    // becomes "_".
    void pdfFileNames_data()
    {
        // The file name is the template's name, a hyphen and the document number. Counting starts
        // at 2 for a name that is taken, and it goes by the complete name: a file of number 123
        // does not push number 124 to a counter.
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("written");
        QTest::newRow("template and number") << "其他出库单.rmf" << "QC00000123" << QStringList{} << "其他出库单-QC00000123.pdf";
        // Without a number the hyphen is left out too, so the name does not end in one.
        QTest::newRow("no number") << "调拨单.rmf" << "" << QStringList{} << "调拨单.pdf";
        QTest::newRow("printed before") << "其他出库单.rmf" << "QC00000123" << QStringList{"其他出库单-QC00000123.pdf"}
                                        << "其他出库单-QC00000123-2.pdf";
        // The counter goes on to the first free number: with the plain name and -2 both there, the
        // next is -3.
        QTest::newRow("printed twice before")
            << "其他出库单.rmf" << "QC00000123" << QStringList{"其他出库单-QC00000123.pdf", "其他出库单-QC00000123-2.pdf"}
            << "其他出库单-QC00000123-3.pdf";
        QTest::newRow("another document's file") << "其他出库单.rmf" << "QC00000124"
                                                 << QStringList{"其他出库单-QC00000123.pdf"} << "其他出库单-QC00000124.pdf";
        QTest::newRow("unsafe characters") << "销售单.rmf" << " XS/01:2*?\"<>|\\ " << QStringList{} << "销售单-XS_01_2_______.pdf";
    }
    // Works on writePdf directly with a folder of its own per row, so files of one case cannot
    // take a name in another.
    void pdfFileNames()
    {
        QFETCH(QString, templateName);
        QFETCH(QString, number);
        QFETCH(QStringList, taken);
        QFETCH(QString, written);
        QTemporaryDir folder;
        // The files taken hold a known word instead of a PDF, which makes it possible to see
        // afterwards whether one has been written over.
        for (const QString& name : taken) {
            QFile f(folder.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("taken");
        }
        ReportEngine engine;
        loadLines(engine, 1);
        RenderedReport r = engine.render();
        // Name and number are set on the rendered report, since these two fields decide the file
        // name; the same small template can then serve all rows.
        r.name = templateName;
        r.documentNumber = number;
        QString path, error;
        QVERIFY2(ReportOutput::writePdf(r, folder.path(), &path, &error), qPrintable(error));
        QCOMPARE(path, folder.filePath(written));
        // Exactly one file more than before: nothing temporary is left over, and none of the
        // earlier files is gone.
        QCOMPARE(PdfTools::files(folder.path()).size(), taken.size() + 1);
        // what was there before is left as it was
        for (const QString& name : taken) {
            QFile f(folder.filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("taken"));
        }
    }

    // Eight workstations print the same document of one template at the
    // same moment into one folder: eight files, none replaced by another.
    void eightConcurrentPrintsOfOneTemplate()
    {
        // The reports are rendered one after another in this thread; the threads below share the
        // finished reports and the folder, not the engine. What is tested is thus the choice of a
        // free file name under competition.
        ReportEngine engine;
        loadLines(engine, 3);
        QTemporaryDir folder;
        std::vector<RenderedReport> reports;
        for (int i = 0; i < 8; ++i) {
            // Each report carries its station's number in the page header. The document number is
            // the same in all of them, so the content is the one thing that tells the files apart.
            engine.setVariable(QStringLiteral("CompanyName"), QStringLiteral("工作站%1").arg(i + 1));
            reports.push_back(engine.render());
            reports.back().documentNumber = QStringLiteral("QC00000123");
        }
        // Without a common start the first threads could be done before the last ones begin, and
        // the names would hardly compete.
        std::latch start(8);
        // The list has its full size before the threads start, so each one fills its own element
        // and none makes the list grow while others use it.
        QStringList written(8);
        // Threads count their failures here because a QVERIFY returns from the function it stands
        // in, which inside a thread would not end the test; the main thread checks the count after
        // waiting.
        std::atomic<int> failed{0};
        QList<QThread*> stations;
        for (int i = 0; i < 8; ++i) {
            // The index is captured by value, since the loop has moved on by the time the thread
            // reads it. The rest is captured by reference and stays valid because the threads are
            // waited for in this slot.
            stations << QThread::create([&, i] {
                // Blocks until the eighth thread has arrived, then releases them together.
                start.arrive_and_wait();
                QString error;
                if (!ReportOutput::writePdf(reports[size_t(i)], folder.path(), &written[i], &error))
                    ++failed;
            });
            stations.last()->start();
        }
        for (QThread* t : stations) {
            // Waiting also makes the results readable: the paths and the failure count may be used
            // once the threads that wrote them are finished.
            QVERIFY(t->wait(60000));
            delete t;
        }
        QCOMPARE(failed.load(), 0);
        // One writer gets the plain name and the others the counters 2 to 8. Which station gets
        // which is left open, as it depends on timing.
        QStringList expected{QStringLiteral("测试出库单-QC00000123.pdf")};
        for (int n = 2; n <= 8; ++n)
            expected << QStringLiteral("测试出库单-QC00000123-%1.pdf").arg(n);
        QStringList files = PdfTools::files(folder.path());
        // Both lists are sorted the same way, so the comparison is about which names exist and not
        // about the order of the listing.
        files.sort();
        expected.sort();
        QCOMPARE(files, expected);
        // each file holds the print of its own station
        QStringList stationsPrinted;
        for (int i = 0; i < 8; ++i) {
            // The path given back must lead into the shared folder and, by the text read next, to
            // the very file this station wrote. A file count of eight alone would not show two
            // stations swapping paths.
            QCOMPARE(QFileInfo(written[i]).dir().path(), folder.path());
            const QString text = PdfTools::text(written[i]);
            const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("工作站(\\d)")).match(text);
            QVERIFY2(m.hasMatch(), qPrintable(text));
            // Station numbers start at 1 and the index at 0, hence the plus one.
            QCOMPARE(m.captured(1).toInt(), i + 1);
            stationsPrinted << m.captured(0);
        }
        // Eight different station names in eight files: no print is there twice and none is lost.
        QCOMPARE(QSet<QString>(stationsPrinted.begin(), stationsPrinted.end()).size(), 8);
    }

    // A folder that cannot be made or written in fails with the reason and
    // leaves no file.
    void unwritableFolderFails()
    {
        // A regular file is used as the parent folder. Making a folder below it fails for any
        // account, even one that may write everywhere, which withdrawn permissions would not
        // guarantee.
        ReportEngine engine;
        loadLines(engine, 1);
        const RenderedReport r = engine.render();
        const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // Starts with a value so that the last comparison can tell an emptied path from one that
        // was not touched.
        QString written = QStringLiteral("x"), error;
        QVERIFY(!ReportOutput::writePdf(r, QDir(blocker).filePath(QStringLiteral("sub")), &written, &error));
        // The words are part of what the user sees, so the test holds on to the reason and not
        // just to the false return value.
        QVERIFY2(error.contains(QStringLiteral("无法建立文件夹")), qPrintable(error));
        QCOMPARE(written, QString());
    }

    // The spreadsheet is written from the rendered report and read back with the program's own
    // reader. It holds the detail rows, not the page layout.
    void detailRowsToSpreadsheet()
    {
        ReportEngine engine;
        loadLines(engine, 3);
        const QString path = m_dir.filePath(QStringLiteral("lines.xlsx"));
        QString error;
        QVERIFY2(WriteReportDetailXlsx(engine.render(), path, &error), qPrintable(error));
        XlsxReader reader;
        QVERIFY(reader.open(path));
        QVERIFY(reader.readSheet(0));
        const auto rows = reader.rows();
        // Row 0 has the column names and the three data rows follow, so index 3 below is the third
        // row. The check comes first because reading rows[3] of a shorter sheet would be out of
        // range.
        QVERIFY(rows.size() >= 4);
        QVERIFY(rows[0].contains(QStringLiteral("GoodsName")));
        QVERIFY(rows[3].contains(QStringLiteral("铜像3号")));
    }

    // Figures print from their decimal value, rounded half away from zero as
    // the database rounds; sums and products stay exact.
    void exactFigures_data()
    {
        // These values lie where binary fractions go wrong. The double nearest to 2.675 is
        // slightly below it and would round to 2.67; worked in decimal it is exactly half a cent
        // over 2.67 and goes up to 2.68.
        QTest::addColumn<QString>("expr");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("printed");
        QTest::newRow("2.6750") << "Half" << "0.00" << "2.68";
        QTest::newRow("1.0050") << "Cent" << "#,##0.00" << "1.01";
        // Half goes away from zero on both sides, so -2.6750 becomes -2.68 and not -2.67.
        QTest::newRow("-2.6750") << "Negative" << "#,##0.00" << "-2.68";
        QTest::newRow("0.0050") << "Small" << "0.00" << "0.01";
        QTest::newRow("-0.0050") << "-Small" << "0.00" << "-0.01";
        // The difference is -0.0001, which prints as plain zero without a minus sign.
        QTest::newRow("below half a cent") << "Small - 0.0051" << "0.00" << "0.00";
        QTest::newRow("thousands") << "Thousands" << "#,##0.00" << "1,234,567.90";
        // Rounding carries through all six nines, and the separators must be placed after that:
        // 999999.995 gains a digit and with it a new group.
        QTest::newRow("carry into a new group") << "999999.995" << "#,##0.00" << "1,000,000.00";
        QTest::newRow("widest numeric(18,4)") << "Widest" << "#,##0.00" << "100,000,000,000,000.00";
        // Sixteen digits with the half at their end. Doubles of this size lie about 0.002 apart,
        // so one could not hold the .565 that decides the last place.
        QTest::newRow("more digits than a double") << "Big" << "#,##0.00" << "12,345,678,901,234.57";
        QTest::newRow("no decimals") << "-Thousands" << "#,##0" << "-1,234,568";
        QTest::newRow("optional decimals") << "Half" << "0.##" << "2.68";
        // 2.675 + 0.325 is exactly 3, and "0.##" then drops the decimal point together with the
        // zeros.
        QTest::newRow("optional decimals cut") << "Half + 0.325" << "0.##" << "3";
        // A value that arrives as a double is taken by the decimal it shows, 2.675, and so rounds
        // like the text in the first row.
        QTest::newRow("a double from elsewhere") << "Dbl" << "0.00" << "2.68";
        // A field may hold exponent text although the decimal parser alone refuses "1e3", as
        // decimalArithmetic checks.
        QTest::newRow("exponent text") << "Sci" << "0.00" << "1000.00";
        // Without a format a field's text is passed on untouched, zeros included. As soon as it is
        // calculated with, as in the next row, it is a number and loses them.
        QTest::newRow("unformatted text as it is") << "Half" << "" << "2.6750";
        QTest::newRow("unformatted number") << "Half * 1" << "" << "2.675";
        // A quotient may have no end, so it is cut to four places; sums and products are not
        // limited this way.
        QTest::newRow("unformatted quotient") << "1 / 3" << "" << "0.3333";
        QTest::newRow("product") << "Odd * 1" << "0.00" << "1.02";
        QTest::newRow("difference") << "New - Old" << "0.00" << "2.01";
        // Rounding comes after adding: three times 0.0050 is 0.0150 and prints 0.02. Rounding each
        // line first would give 0.03.
        QTest::newRow("sum of half cents") << "sum(Moneys, lines)" << "0.00" << "0.02";
        QTest::newRow("sum of 1.0050") << "sum(Price, lines)" << "#,##0.00" << "3.02";
        // 1.0050 × (1 + 2 + 3) is exactly 6.03. Rounded line by line it would be 1.01 + 2.01 +
        // 3.02 = 6.04.
        QTest::newRow("sum of products") << "sum(Price * Qty, lines)" << "0.00" << "6.03";
    }
    // Evaluates like expressions() but with values chosen for their last digits, and with a table
    // for the three sums.
    void exactFigures()
    {
        QFETCH(QString, expr);
        QFETCH(QString, format);
        QFETCH(QString, printed);
        ReportData data;
        ReportRows lines;
        // Three equal lines apart from the quantity, which runs from 1 to 3, so that the sum of
        // products differs from the sum of prices.
        for (int i = 1; i <= 3; ++i)
            lines << QVariantMap{{QStringLiteral("Moneys"), QStringLiteral("0.0050")},
                                 {QStringLiteral("Price"), QStringLiteral("1.0050")},
                                 {QStringLiteral("Qty"), QString::number(i)}};
        data.addDetail(QStringLiteral("lines"), lines);
        // The values come in the three forms a report may meet: text, an exact decimal wrapped in
        // a variant, and a double. The same rounding is expected from each.
        const QVariantMap row{{QStringLiteral("Half"), QStringLiteral("2.6750")},
                              {QStringLiteral("Cent"), QStringLiteral("1.0050")},
                              {QStringLiteral("Negative"), QStringLiteral("-2.6750")},
                              {QStringLiteral("Small"), QStringLiteral("0.0050")},
                              {QStringLiteral("Thousands"), QStringLiteral("1234567.8950")},
                              {QStringLiteral("Widest"), QStringLiteral("99999999999999.9999")},
                              {QStringLiteral("Big"), ExactDecimal::parse(u"12345678901234.5650")->toVariant()},
                              {QStringLiteral("Dbl"), 2.675},
                              {QStringLiteral("Sci"), QStringLiteral("1e3")},
                              {QStringLiteral("Odd"), QStringLiteral("1.015")},
                              {QStringLiteral("Old"), QStringLiteral("1.0000")},
                              {QStringLiteral("New"), QStringLiteral("3.0050")}};
        ReportEvalContext ctx;
        ctx.data = &data;
        ctx.row = &row;
        QCOMPARE(FormatReportValue(EvalReportExpr(*ParseReportExpr(expr), ctx), format), printed);
    }

    // An item with a figure kind and no format: money at the data's money
    // places (two unless the print gives others) in groups of thousands, a
    // quantity as held; places the print gives a name rule over its kind's,
    // a total takes its figures' places, and a format set on the item rules.
    void figureKinds_data()
    {
        // The columns moneyPlaces and named are settings of the data, while the attributes belong
        // to the template. The cases show which of the two decides when both say something.
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("expr");
        QTest::addColumn<int>("moneyPlaces");
        QTest::addColumn<QString>("named");  // "Name=places"
        QTest::addColumn<QString>("printed");
        const QString money = QStringLiteral("figure=\"money\"");
        const QString quantity = QStringLiteral("figure=\"quantity\"");
        QTest::newRow("money at two") << money << "Price" << 2 << "" << "1,234.50";
        QTest::newRow("money at four") << money << "Price" << 4 << "" << "1,234.5000";
        QTest::newRow("money at two rounded") << money << "Odd" << 2 << "" << "24.75";
        QTest::newRow("money at four keeps its places") << money << "Odd" << 4 << "" << "24.7517";
        // The money places do not touch a quantity: 2.0049 keeps its four digits because it has
        // them, and 2.5000 in the next row prints as 2.5.
        QTest::newRow("quantity as held") << quantity << "Qty" << 4 << "" << "2.0049";
        QTest::newRow("quantity text without its zeros") << quantity << "Held" << 2 << "" << "2.5";
        // Quantities print without separators unless the item asks for them with group="1".
        QTest::newRow("quantity in groups") << quantity + QStringLiteral(" group=\"1\"") << "Big" << 2 << ""
                                            << "1,234,567.5";
        QTest::newRow("quantity at its name's places") << quantity << "Qty" << 2 << "Qty=3" << "2.005";
        // The name is written in lower case on purpose: places are matched to a field without
        // regard to case. They also overrule the four money places.
        QTest::newRow("money at its name's places") << money << "Price" << 4 << "price=3" << "1,234.500";
        // 24.7517 + 0.0006 = 24.7523, which shows that the lines are added at their full length.
        QTest::newRow("total of money") << money << "sum(Moneys, lines)" << 4 << "" << "24.7523";
        // The sum of 1.235 and 20 has no name of its own and takes the places of the field it adds
        // up, Qty with three.
        QTest::newRow("total of quantities") << quantity << "sum(Qty, lines)" << 2 << "Qty=3" << "21.235";
        // (3.0040 - 1.0000) × 2.0049 is 4.0178196. The three places given to New apply to the
        // whole expression, so 4.018 is printed and not 4.02.
        QTest::newRow("difference at its prices' places") << money << "(New - Old) * Qty" << 2 << "New=3" << "4.018";
        // Both the money places and the places given by name would show more digits; the format on
        // the item is stronger than either.
        QTest::newRow("a format rules") << money + QStringLiteral(" format=\"#,##0.00\"") << "Price" << 4 << "Price=3"
                                        << "1,234.50";
    }
    // Unlike the tests above this one needs a template, because the figure kind is an attribute of
    // an item and the places are applied while the page is laid out.
    void figureKinds()
    {
        QFETCH(QString, attributes);
        QFETCH(QString, expr);
        QFETCH(int, moneyPlaces);
        QFETCH(QString, named);
        QFETCH(QString, printed);
        ReportEngine engine;
        // Both texts are passed in one arg() call, which fills the markers together, so nothing
        // inside the first text can be taken for a marker.
        engine.loadText(QStringLiteral("<report width=\"100000\" height=\"100000\"><band type=\"master\" height=\"5000\">"
                                       "<expr name=\"数\" w=\"80000\" h=\"5000\" value=\"%1\" %2/></band></report>")
                            .arg(expr, attributes),
                        QStringLiteral("/x/位数.rmf"));
        const auto number = [](const char* text) { return ExactDecimal::parse(QString::fromLatin1(text))->toVariant(); };
        ReportData data;
        data.master = {{QStringLiteral("Price"), number("1234.5")},   {QStringLiteral("Odd"), number("24.7517")},
                       {QStringLiteral("Qty"), number("2.0049")},     {QStringLiteral("Held"), QStringLiteral("2.5000")},
                       {QStringLiteral("Big"), number("1234567.5")}, {QStringLiteral("Old"), number("1.0000")},
                       {QStringLiteral("New"), number("3.0040")}};
        // The lines repeat the field names Moneys and Qty; the sums in the table name their
        // source, so the master's Qty of 2.0049 stays out of them.
        data.addDetail(QStringLiteral("lines"),
                       {{{QStringLiteral("Moneys"), number("24.7517")}, {QStringLiteral("Qty"), number("1.235")}},
                        {{QStringLiteral("Moneys"), number("0.0006")}, {QStringLiteral("Qty"), number("20")}}});
        // Places are properties of the data, so they are set before setData() hands it to the
        // engine.
        data.moneyPlaces = moneyPlaces;
        // "Qty=3" is split at the equals sign into name and number. An empty text means that no
        // name gets places of its own.
        if (!named.isEmpty())
            data.setPlaces(named.section(u'=', 0, 0), named.section(u'=', 1).toInt());
        engine.setData(data);
        const RenderedReport r = engine.render();
        // The page has one item, so the page's text, trimmed, is the printed figure.
        QCOMPARE(r.pages.front().text().trimmed(), printed);
    }

    // The decimal itself: any number of digits, signs, carries and borrows.
    void decimalArithmetic_data()
    {
        // The operands are written with surplus zeros and signs in several rows, while the result
        // is in its shortest form. The test thereby covers the normal form of a value as well as
        // the arithmetic.
        QTest::addColumn<QString>("a");
        QTest::addColumn<QChar>("op");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("result");
        QTest::newRow("tenths") << "0.1" << QChar(u'+') << "0.2" << "0.3";
        QTest::newRow("signs differ") << "-5" << QChar(u'+') << "3.25" << "-1.75";
        QTest::newRow("to zero") << "1.50" << QChar(u'-') << "1.5" << "0";
        // The borrow has to run through four decimal places and on through the zeros of 1000.
        QTest::newRow("borrow") << "1000" << QChar(u'-') << "0.0001" << "999.9999";
        // Thirty digits before the point, far beyond a double or a 64-bit integer; the two halves
        // add up to 1, and the result has no decimals left.
        QTest::newRow("carry past a double")
            << "123456789012345678901234567890.5" << QChar(u'+') << "0.5" << "123456789012345678901234567891";
        QTest::newRow("product") << "99.99" << QChar(u'*') << "-100.01" << "-9999.9999";
        // Zero has a single form, without sign and without decimals, whatever the operands looked
        // like.
        QTest::newRow("product of zeros") << "-0.000" << QChar(u'*') << "12" << "0";
        QTest::newRow("leading and trailing zeros") << "+007.2500" << QChar(u'*') << "1" << "7.25";
    }
    // The result is looked at in four ways: as text, by equality, through a variant as text and
    // through a variant as a double. The engine hands values on as variants, so the last two
    // matter as much as the first.
    void decimalArithmetic()
    {
        QFETCH(QString, a);
        QFETCH(QChar, op);
        QFETCH(QString, b);
        QFETCH(QString, result);
        const ExactDecimal x = ExactDecimal::parse(a).value();
        const ExactDecimal y = ExactDecimal::parse(b).value();
        // An operator that is neither plus nor minus multiplies, so a row with another sign would
        // need its own branch here.
        const ExactDecimal r = op == u'+' ? x + y : op == u'-' ? x - y : x * y;
        QCOMPARE(r.toString(), result);
        // Equality is by value: a decimal reached by calculation equals the same number parsed
        // from text.
        QCOMPARE(r, ExactDecimal::parse(result).value());
        QCOMPARE(r.toVariant().toString(), result);
        QCOMPARE(r.toVariant().toDouble(), result.toDouble());
        // A text has to be a plain decimal number as a whole. Separators, exponents, a lone sign
        // or point and trailing letters are refused instead of being read up to the first bad
        // character.
        for (const char* bad : {"", "-", ".", "1.2.3", "1e3", "12a", "1,000"})
            QVERIFY2(!ExactDecimal::parse(QString::fromLatin1(bad)), bad);
    }

    // A figure too wide or too tall for its item prints smaller, whole, down
    // to the floor; below it the render fails naming the template and the
    // item.  A text keeps its size and wraps, at word boundaries where it
    // can and inside a word that is wider than the item; its box grows.
    void textsWrapFiguresShrink_data()
    {
        // The outcome names what happens to the item: "full" keeps size and box, "smaller" shrinks
        // the font, "grows" and "anywhere" make the box higher, the latter by breaking inside a
        // word, and "fails" throws. Lengths are in thousandths of a millimetre, so 13000 is 13 mm.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("outcome");
        const auto number = [](const char* text) { return ExactDecimal::parse(QString::fromLatin1(text))->toVariant(); };
        QTest::newRow("figure fits") << 40000 << 5000 << number("352000") << "#,##0.00" << "full";
        QTest::newRow("figure too wide") << 13000 << 5000 << number("352000") << "#,##0.00" << "smaller";
        QTest::newRow("leading digit") << 13000 << 5000 << number("12800") << "#,##0.00" << "smaller";
        // Wide enough but 3 mm high: the height alone is reason to shrink, as a figure's box does
        // not grow.
        QTest::newRow("figure box too low") << 40000 << 3000 << number("12800") << "#,##0.00" << "smaller";
        // The same 352,000.00 that shrinks into 13 mm would have to go below the smallest size in
        // 9 mm. A figure cut off could be read as another amount, so the render fails.
        QTest::newRow("figure too wide at the floor") << 9000 << 5000 << number("352000") << "#,##0.00" << "fails";
        // What makes a figure is the format on the item, not the type of the value; text digits
        // shrink just like a decimal.
        QTest::newRow("numeric text as a figure") << 13000 << 5000 << QVariant(QStringLiteral("352000")) << "#,##0.00"
                                                  << "smaller";
        QTest::newRow("text fits") << 40000 << 5000 << QVariant(QStringLiteral("往来单位：")) << "" << "full";
        QTest::newRow("label wider than its box") << 15000 << 5000 << QVariant(QStringLiteral("往来单位：")) << ""
                                                  << "grows";
        QTest::newRow("wrapped in its box") << 30000 << 10000 << QVariant(QStringLiteral("展厅换季陈列，客户自提，注意包装防护"))
                                            << "" << "full";
        // At 9 points a character is about 3.2 mm wide, so roughly nine stand on a line of 30 mm
        // and 60 of them need far more than the 5 mm the box has.
        QTest::newRow("long text") << 30000 << 5000 << QVariant(QString(60, u'雕')) << "" << "grows";
        // The counterpart of the failing case: the same characters in the same 9 mm, but without a
        // format they are a text, which may be broken anywhere and is printed at full size.
        QTest::newRow("a number printed as a text") << 9000 << 5000 << QVariant(QStringLiteral("352,000.00")) << ""
                                                    << "anywhere";
        QTest::newRow("code wider than its box")
            << 15000 << 5000 << QVariant(QStringLiteral("QC2024052000012345678901234567890")) << "" << "anywhere";
        // There are spaces to break at and no word is wider than 30 mm, so the box grows without
        // the break-anywhere flag.
        QTest::newRow("words wrap at their bounds")
            << 30000 << 5000 << QVariant(QStringLiteral("granite marble bronze stainless steel")) << "" << "grows";
    }
    // Renders one item and compares size, box and wrapping with the outcome. The fit of the text
    // is checked in all cases that render.
    void textsWrapFiguresShrink()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(QString, outcome);
        ReportEngine engine;
        engine.loadText(oneItemTemplate(width, height, format), QStringLiteral("/x/窄格.rmf"));
        engine.setMaster({{QStringLiteral("Value"), value}});
        // Handled first because there is no page to look at afterwards. The error must name the
        // template and the item, since the amount alone would not tell which box is too narrow.
        if (outcome == u"fails") {
            try {
                engine.render();
                QFAIL("a figure too wide for its item rendered");
            } catch (const ReportError& e) {
                for (const char* s : {"窄格.rmf", "金额"})
                    QVERIFY2(e.message().contains(QString::fromUtf8(s)), qPrintable(e.message()));
            }
            return;
        }
        const RenderedReport r = engine.render();
        // The template has a single item in a single band, so the first drawing operation is the
        // one under test.
        const ReportOp& op = r.pages.at(0).ops.at(0);
        // The complete text must still be there. Cutting it or ending it with dots would also make
        // it fit.
        QCOMPARE(op.text, FormatReportValue(value, format));
        QVERIFY(ReportChecks::fitsItsBox(op));
        QCOMPARE(op.wrapAnywhere, outcome == u"anywhere");
        if (outcome == u"smaller") {
            // Strictly smaller than the template's 9 points but not under the floor, with a little
            // room for rounding.
            QVERIFY2(op.font.pointSizeF() < 9 && op.font.pointSizeF() >= 9 * ReportMinFontScale - 1e-6,
                     qPrintable(QString::number(op.font.pointSizeF())));
            // Shrinking and growing exclude each other: a figure that got smaller stays in the box
            // the template gave it.
            QCOMPARE(op.rect.height(), double(height));
        } else {
            // Texts are held to exactly the template's size here, including those broken inside a
            // word, which must have grown instead.
            QCOMPARE(op.font.pointSizeF(), 9.0);
            if (outcome == u"full")
                QCOMPARE(op.rect.height(), double(height));
            else
                QVERIFY2(op.rect.height() > height, qPrintable(QString::number(op.rect.height())));
        }
    }

    // A band grows by what its tallest text lacks: what lies below the text
    // moves down, what stands beside it gets as tall, and the next band
    // follows the grown one.
    void textsGrowTheirBand()
    {
        // GrowingTemplate has two rows in its master band, a name at 0 and a note at 6,000, and
        // both texts are made too long. The positions below are therefore those of the template
        // moved by the growth of the name and then of the note.
        ReportEngine engine;
        engine.loadText(QString::fromUtf8(GrowingTemplate), QStringLiteral("/x/增高.rmf"));
        const QString name = QStringLiteral("汉白玉石狮").repeated(6);  // 30 characters in 3 cm: 4 lines
        const QString note = QStringLiteral("展厅换季陈列，客户自提。").repeated(10);
        engine.setMaster({{QStringLiteral("Name"), name}, {QStringLiteral("Note"), note},
                          {QStringLiteral("Money"), ExactDecimal::parse(QStringLiteral("12800"))->toVariant()}});
        const RenderedReport r = engine.render();
        QCOMPARE(r.pageCount(), 1);
        const ReportPage& page = r.pages.at(0);
        // These references point into r, which is kept in a local variable for the whole slot.
        const ReportOp& nameOp = opWithText(r, name);
        const ReportOp& label = opWithText(r, QStringLiteral("名称："));
        const ReportOp& money = opWithText(r, QStringLiteral("12,800.00"));
        const ReportOp& noteLabel = opWithText(r, QStringLiteral("备注："));
        const ReportOp& noteOp = opWithText(r, note);
        const ReportOp& signature = opWithText(r, QStringLiteral("制单："));
        // The page header is 5,000 high, so the master band and its first row begin there.
        QCOMPARE(nameOp.rect.top(), 5000.0);
        // More than 10,500, which means the text takes more than three lines of 3,500.
        QVERIFY2(nameOp.rect.height() > 3 * 3500, qPrintable(QString::number(nameOp.rect.height())));
        QVERIFY(ReportChecks::fitsItsBox(nameOp) && ReportChecks::fitsItsBox(noteOp));
        // beside it: as tall, the figure at full size
        QCOMPARE(label.rect, QRectF(0, 5000, 20000, nameOp.rect.height()));
        // The amount's box is stretched to the height of its row, but its font stays at 9 points:
        // growing the neighbour must not enlarge or shrink the figure.
        QCOMPARE(money.rect.height(), nameOp.rect.height());
        QCOMPARE(money.font.pointSizeF(), 9.0);
        // the frame line along the row and the line under it
        std::vector<const ReportOp*> lines;
        // Lines are found by their kind since they have no text. They come in the template's
        // order, the upright one first.
        for (const ReportOp& op : page.ops)
            if (op.kind == ReportOp::Kind::Line)
                lines.push_back(&op);
        QCOMPARE(int(lines.size()), 2);
        // The upright line started as high as the row, 5,000, and must follow it; otherwise the
        // frame would end halfway down the name.
        QCOMPARE(lines[0]->rect, QRectF(0, 5000, 0, nameOp.rect.height()));
        // The horizontal line lay at 5,000, the lower edge of the row, and has to stay on that
        // edge after the growth.
        QCOMPARE(lines[1]->rect.top(), nameOp.rect.bottom());
        // below: the note 1,000 under the line, grown itself; the next band after it
        QCOMPARE(noteLabel.rect.top(), nameOp.rect.bottom() + 1000);
        QCOMPARE(noteOp.rect.top(), noteLabel.rect.top());
        QVERIFY(noteOp.rect.height() > 5000);
        // The note's row ended at 11,000 in a band 12,000 high. The 1,000 below it are kept as
        // well, and the signature band starts after them.
        QCOMPARE(signature.rect.top(), noteOp.rect.bottom() + 1000);
        // boxes never overlap
        for (const ReportOp* a : {&label, &nameOp, &money, &noteLabel, &noteOp, &signature})
            for (const ReportOp* b : {&label, &nameOp, &money, &noteLabel, &noteOp, &signature})
                if (a != b)
                    QVERIFY(!a->rect.intersects(b->rect) || a->rect.intersected(b->rect).isEmpty());
    }

    // A text taller than a page goes on at the top of the next pages, cut
    // between its lines: every character once, in order, each piece inside
    // the page; the labels and figures print in the first part only; the
    // bands after it follow on the last page.
    void textTallerThanAPageGoesOn()
    {
        // Uses the template of the test above with a note that no single page can hold. Header and
        // footer take 10,000, so 90,000 of each page are left for the bands.
        ReportEngine engine;
        engine.loadText(QString::fromUtf8(GrowingTemplate), QStringLiteral("/x/长备注.rmf"));
        // 1,500 consecutive code points from 0x4E00 on. With repeated characters a lost or doubled
        // line could go unseen, as the text would still look right.
        QString note;
        for (int i = 0; i < 1500; ++i)
            note += QChar(0x4E00 + i);  // every character differs, so the order shows
        engine.setMaster({{QStringLiteral("Name"), QStringLiteral("石狮")}, {QStringLiteral("Note"), note},
                          {QStringLiteral("Money"), ExactDecimal::parse(QStringLiteral("12800"))->toVariant()}});
        const RenderedReport r = engine.render();
        // At least three, so that there is a page in the middle which holds nothing but a piece of
        // the note.
        QVERIFY2(r.pageCount() >= 3, qPrintable(QString::number(r.pageCount())));
        QString printed;
        int labels = 0, figures = 0, signaturePage = -1;
        // Pages and items are walked in the order they print, which is the order a reader would
        // put the pieces together.
        for (int p = 0; p < r.pageCount(); ++p)
            for (const ReportOp& op : r.pages[size_t(p)].ops) {
                // Frame lines are left out: they have no text or font that the checks below could
                // measure.
                if (op.kind != ReportOp::Kind::Text)
                    continue;
                // the next piece of the note
                if (!op.text.isEmpty() && note.mid(printed.size()).startsWith(op.text))
                    printed += op.text;
                // Adds 1 for each match, so a label printed again on the following pages would
                // raise the count above 1.
                labels += op.text == u"备注：";
                figures += op.text == u"12,800.00";
                if (op.text == u"制单：")
                    signaturePage = p;
                // Each piece must fit its own box; the cut lies between two lines and not through
                // one.
                QVERIFY(ReportChecks::fitsItsBox(op));
                // The long text may not be made smaller to save a page.
                QCOMPARE(op.font.pointSizeF(), 9.0);
                // inside the page, between the page header and footer
                if (op.text != u"页眉" && !op.text.startsWith(u'第'))
                    QVERIFY2(op.rect.top() >= 5000 && op.rect.bottom() <= 95000,
                             qPrintable(QStringLiteral("%1 at %2").arg(op.text.left(10)).arg(op.rect.top())));
            }
        // A piece is added only when it continues exactly where the last one ended, so a missing,
        // repeated or misplaced piece leaves this text shorter than the note.
        QCOMPARE(printed, note);
        QCOMPARE(labels, 1);
        QCOMPARE(figures, 1);
        // The band that follows comes after the end of the note, and the summary is not printed on
        // the first page where the note began.
        QCOMPARE(signaturePage, r.pageCount() - 1);
        // The footer's marker stands twice, for the page and the total; one call fills both, which
        // is right for the last page alone.
        QVERIFY(r.pages.back().text().contains(QStringLiteral("第%1页，共%1页").arg(r.pageCount())));
    }

    // Every default template holds the widest figures its columns hold and
    // long texts: each text measured in the font it prints in fits its box;
    // the labels and the figures of a real transfer print at full size.
    void defaultTemplatesHoldWidestFigures()
    {
        // Reads whatever templates lie in the program's folder, so a new template is tested
        // without being entered here. If its figures differ from the common pair, it has to be
        // added to the lists further down.
        const QDir folder(ReportFolders::programFolder());
        const QStringList files = folder.entryList({QStringLiteral("*.rmf")});
        // With an empty folder the loop would not run and the test would pass without having
        // looked at anything.
        QVERIFY(!files.isEmpty());
        // Ordinary amounts from the rows of widestData(), printed at two places. They have to keep
        // the full size even though the widest figures in the same column may shrink.
        const QStringList fullSize{QStringLiteral("352,000.00"), QStringLiteral("88,000.00"), QStringLiteral("12,800.00")};
        for (const QString& file : files) {
            ReportEngine engine;
            engine.load(folder.filePath(file));
            engine.setData(widestData());
            // The template's base size is the measure for labels and ordinary figures as well as
            // for the floor.
            const double size = engine.reportTemplate().fontSize;
            QStringList labels;
            // A fixed text is counted as a label only if it sets no font size of its own; titles
            // with their own size are allowed to differ from the base size.
            for (const ReportBand& band : engine.reportTemplate().bands)
                for (const ReportItem& item : band.items)
                    if (item.kind == ReportItem::Kind::Text && item.fontSize == 0)
                        labels << item.text;
            // First the template's own height, then the continuous form of 9.32 cm, where more
            // breaks fall between the bands. The same engine is used again, as render() starts
            // from the template each time.
            for (const int height : {engine.firstPageHeightUm(), 93200}) {
                engine.setPageHeightUm(height);
                RenderedReport r;
                // The error is caught to bring its message, with the template and item it names,
                // into the test's output.
                try {
                    r = engine.render();
                } catch (const ReportError& e) {
                    QFAIL(qPrintable(e.message()));
                }
                checkEveryTextFits(r, size);
                // The helper's failure ends the helper alone; without this question the loop would
                // go on and bury the first failure under others.
                if (QTest::currentTestFailed())
                    return;
                // The texts of all pages are joined, since a figure may stand on any of them.
                QString all;
                for (const ReportPage& page : r.pages) {
                    all += page.text();
                    for (const ReportOp& op : page.ops)
                        if (labels.contains(op.text) || fullSize.contains(op.text))
                            QVERIFY2(op.font.pointSizeF() == size, qPrintable(file + u' ' + op.text));
                }
                // a complaint, a settlement note, an accounts document and the daily
                // overview have one amount, no lines of goods; an inspection (an equipment lending), a work plan,
                // an office record, register or borrowing and an other delivery's sheet have none; a
                // delivery sheet has quantities without money
                const QStringList figures = file == QStringLiteral("安全巡检记录.rmf") || file == QStringLiteral("质量检查记录.rmf")
                                                    || file == QStringLiteral("工作计划.rmf")
                                                    || file == QStringLiteral("其他配送单.rmf")
                                                    || QStringList{QStringLiteral("培训信息.rmf"), QStringLiteral("考试信息.rmf"),
                                                                   QStringLiteral("公文信息.rmf"), QStringLiteral("会议信息.rmf"),
                                                                   QStringLiteral("招聘信息.rmf"), QStringLiteral("证件基础信息.rmf"),
                                                                   QStringLiteral("资料基础信息.rmf"), QStringLiteral("证件借用.rmf"),
                                                                   QStringLiteral("资料借用.rmf"),
                                                                   QStringLiteral("设备巡检记录单.rmf"), QStringLiteral("设备租借记录单.rmf")}
                                                           .contains(file)
                                                ? QStringList{}
                                            : file == QStringLiteral("投诉处理单.rmf") || file == QStringLiteral("生产报价.rmf")
                                                       || file == QStringLiteral("计件工资.rmf")
                                                       || file == QStringLiteral("质量检验单.rmf")
                                                       || file == QStringLiteral("加班请假.rmf")
                                                       || file == QStringLiteral("应收账款单.rmf")
                                                       || file == QStringLiteral("应付账款单.rmf")
                                                       || file == QStringLiteral("其他收入单.rmf")
                                                       || file == QStringLiteral("其他费用单.rmf")
                                                       || file == QStringLiteral("费用申请单.rmf")
                                                       || file == QStringLiteral("费用报销单.rmf")
                                                       || file == QStringLiteral("每日总揽.rmf")
                                                       || VehicleTemplates.contains(file)
                                                ? QStringList{QStringLiteral("100,000,000,000,000.00")}
                                            // a delivery sheet: quantities only
                                            : QStringList{QStringLiteral("送货单.rmf"), QStringLiteral("送货单二.rmf"),
                                                          QStringLiteral("拉货单.rmf"), QStringLiteral("拉货单二.rmf")}
                                                      .contains(file)
                                                ? QStringList{QStringLiteral("99999999999999.9999")}
                                                : QStringList{QStringLiteral("100,000,000,000,000.00"),
                                                              QStringLiteral("12,800.00")};
                // Fitting alone is not enough: a template that left a figure out would pass the
                // checks above. 99999999999999.9999 prints rounded up as 100,000,000,000,000.00
                // where money has two places, and digit for digit as a quantity. An empty list
                // asks for no figure.
                for (const QString& figure : figures)
                    QVERIFY2(all.contains(figure), qPrintable(file + u' ' + figure));
            }
        }
    }

    // A detail header with no room for its first row below it goes to the
    // next page with the row; a row taller than a page is cut under it.
    void detailHeaderGoesWithItsFirstRow_data()
    {
        // On a page of 100,000 the header and an ordinary row need 5,000 each. After 80,000 both
        // fit. After 92,000 the header would fit, ending at 97,000, but not the row, so both go to
        // the second page. Pages are counted from 0.
        QTest::addColumn<int>("masterHeight");
        QTest::addColumn<int>("nameLength");
        QTest::addColumn<QList<int>>("headersOnPages");
        QTest::newRow("room for both") << 80000 << 2 << QList<int>{0};
        QTest::newRow("room for the header alone") << 92000 << 2 << QList<int>{1};
        // 400 characters in a column of 4 cm make well over thirty lines, more than one page
        // holds. The header cannot wait for a page with room for the whole row, so it stays on the
        // first page and is printed again above the rest.
        QTest::newRow("a row taller than a page") << 10000 << 400 << QList<int>{0, 1};
    }
    // The master band is empty and serves as a spacer, so its height alone decides how much room
    // is left for the header and its row.
    void detailHeaderGoesWithItsFirstRow()
    {
        QFETCH(int, masterHeight);
        QFETCH(int, nameLength);
        QFETCH(QList<int>, headersOnPages);
        ReportEngine engine;
        // No page header or footer in this template, so the full 100,000 belong to the bands and
        // the sums are easy to follow.
        engine.loadText(QStringLiteral("<report width=\"100000\" height=\"100000\" left=\"0\" top=\"0\" right=\"0\" "
                                       "bottom=\"0\" fontSize=\"9\"><band type=\"master\" height=\"%1\"/>"
                                       "<band type=\"detailHeader\" source=\"lines\" height=\"5000\"><text w=\"40000\" "
                                       "h=\"5000\">商品名称</text></band><band type=\"detail\" source=\"lines\" "
                                       "height=\"5000\"><field w=\"40000\" h=\"5000\" value=\"GoodsName\"/></band>"
                                       "</report>")
                            .arg(masterHeight),
                        QStringLiteral("/x/表头.rmf"));
        // A single row is enough: the rule is about the first row under a header, and its length
        // decides whether it can be kept whole.
        engine.addDetail(QStringLiteral("lines"), {{{QStringLiteral("GoodsName"), QString(nameLength, u'狮')}}});
        const RenderedReport r = engine.render();
        QList<int> headers;
        for (int p = 0; p < r.pageCount(); ++p) {
            // Collects each page the header is on, so a header that is missing after a break shows
            // up as well as one too many.
            if (r.pages[size_t(p)].text().contains(QStringLiteral("商品名称")))
                headers << p;
            // a header never ends a page without a row under it
            QVERIFY(!r.pages[size_t(p)].text().endsWith(QStringLiteral("商品名称")));
        }
        QCOMPARE(headers, headersOnPages);
    }

    // The production order's form holds up to ten lines with its totals and
    // signatures on its first page, also with the widest figures and the
    // master's long texts; an eleventh line may take the next.  Its page is
    // shorter than the continuous-form limit, so it prints at its own height.
    void productionOrderFitsOnePage_data()
    {
        // The number of lines is the row's input and the page count its result. The case with the
        // widest figures uses ten lines, where a row that grew by one line of text could already
        // push the signatures off the page.
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("widest");
        QTest::addColumn<int>("pages");
        QTest::newRow("one line") << 1 << false << 1;
        QTest::newRow("two lines") << 2 << false << 1;
        QTest::newRow("ten lines") << 10 << false << 1;
        QTest::newRow("ten lines, widest figures") << 10 << true << 1;
        QTest::newRow("sixteen lines") << 16 << false << 2;
    }
    // Starts from the template's sample data and replaces the goods lines alone, so master texts
    // and totals are those the template is shipped with.
    void productionOrderFitsOnePage()
    {
        QFETCH(int, lines);
        QFETCH(bool, widest);
        QFETCH(int, pages);
        ReportEngine engine;
        engine.load(QDir(ReportFolders::programFolder()).filePath(QStringLiteral("生产单.rmf")));
        // The height is checked on its own because a form over the limit would be printed on other
        // pages than the ones counted here.
        QVERIFY(engine.firstPageHeightUm() <= 296999);
        engine.useSampleData();
        // A copy to be changed; it has no effect on the engine until setData() further down.
        ReportData data = engine.data();
        // The rows are copied out before the tables are cleared below, as the pointer returned by
        // detail() would then lead to a removed table.
        const ReportRows sample = data.detail(QStringLiteral("lines"))->rows;
        ReportRows rows;
        // The sample lines are used in turn, so ten or sixteen lines can be made from however few
        // the sample has.
        for (int i = 0; i < lines; ++i) {
            QVariantMap row = sample[i % sample.size()];
            if (widest)
                for (const char* figure : {"Amount", "SalePrice", "Moneys"})
                    row.insert(QString::fromLatin1(figure), QStringLiteral("99999999999999.9999"));
            rows << row;
        }
        // Cleared before the new table is added, so that there is one table named lines and not
        // the sample's beside it.
        data.details.clear();
        data.addDetail(QStringLiteral("lines"), rows);
        engine.setData(data);
        const RenderedReport r = engine.render();
        QCOMPARE(r.pageCount(), pages);
        const QString first = r.pages.front().text();
        // The closing texts are looked for on the last page: with one page this is the first, with
        // two they must have moved on together instead of being split from each other.
        for (const char* closing : {"辅料数量：", "辅料金额：", "备注：", "制单：", "审核："})
            QVERIFY2(r.pages.back().text().contains(QString::fromUtf8(closing)), closing);
        if (pages == 1)
            QVERIFY(first.contains(QStringLiteral("第1页，共1页")));
        // Keeping to one page must not be bought with texts that are cut or too small.
        checkEveryTextFits(r, engine.reportTemplate().fontSize);
    }

    // Every default template renders its own sample data.
    void defaultTemplates_data()
    {
        // Names are given without the suffix. The texts mix titles, master fields and calculated
        // figures, such as the -2,000.00 of the price adjustment, so a template that prints its
        // frame but not its data is found.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("other issue") << "其他出库单" << QStringList{"其他出库单", "展会借出", "青铜雕塑·奔马", "474,600.00"};
        QTest::newRow("other receipt") << "其他入库单" << QStringList{"其他入库单", "展会归还", "玻璃钢人物像", "合计金额"};
        QTest::newRow("transfer") << "调拨单" << QStringList{"调拨单", "总部成品库", "厦门展厅", "出库状态", "入库价", "样品"};
        QTest::newRow("assembly") << "组装拆分单" << QStringList{"组装拆分单", "出库商品", "入库商品", "大理石底座", "21,000.00"};
        QTest::newRow("price adjustment") << "调价单" << QStringList{"调价单", "原价", "新价", "差额", "-2,000.00"};
        QTest::newRow("member transaction") << "会员交易单" << QStringList{"充值提现", "HC00000012", "林晓", "600.00"};
        QTest::newRow("production order") << "生产单" << QStringList{"生产单", "门店：", "汉白玉石狮（对）", "37.50", "6,400.00"};
        QTest::newRow("outsourcing order") << "委托加工单" << QStringList{"委托加工单", "委托单位：", "石材加工厂", "7,320.00"};
        QTest::newRow("complaint") << "投诉处理单" << QStringList{"投诉处理单", "TS00000012", "周琳", "200.00"};
        QTest::newRow("safety inspection") << "安全巡检记录" << QStringList{"安全巡检记录", "JC00000012", "日常巡检", "防护罩松动"};
        QTest::newRow("quotation") << "生产报价" << QStringList{"生产报价", "BJ00000012", "汉白玉石狮（对）", "6,400.00"};
        QTest::newRow("piece wage") << "计件工资" << QStringList{"计件工资", "YW-0012", "林晓", "96.50"};
        QTest::newRow("quality check") << "质量检查记录" << QStringList{"质量检查记录", "JC00000013", "120.2", "表面有划痕"};
        QTest::newRow("after-sales dispatch") << "售后派工单" << QStringList{"售后派工单", "FW00000012", "底座松动", "高级技师", "300.00"};
        QTest::newRow("after-sales materials") << "售后材料单" << QStringList{"售后材料单", "保修材料", "大理石底座", "12,900.00"};
        QTest::newRow("installation dispatch") << "安装派工单" << QStringList{"安装派工单", "FW00000012", "王强 周琳", "2.50"};
        QTest::newRow("installation materials") << "安装材料单" << QStringList{"安装材料单", "收费材料", "铜质固定螺栓"};
        QTest::newRow("subcontract") << "分包单" << QStringList{"分包单", "福州石材养护服务有限公司", "800.00", "500.00"};
        QTest::newRow("sales installation sheet") << "安装分派单" << QStringList{"安装分派单", "XS00000321", "安装服务部", "12,800.00"};
        QTest::newRow("quality inspection") << "质量检验单" << QStringList{"质量检验单", "合格", "表面无划痕"};
    }
    // Goes through the PDF for the expected texts and through the layout for sizes, and then once
    // more on short pages.
    void defaultTemplates()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, texts);
        const QString path = QDir(ReportFolders::programFolder()).filePath(name + QStringLiteral(".rmf"));
        // Checked before loading, so that a missing template is reported with its full path.
        QVERIFY2(QFile::exists(path), qPrintable(path));
        ReportEngine engine;
        engine.load(path);
        engine.useSampleData();
        const QString pdf = m_dir.filePath(name + QStringLiteral(".pdf"));
        QString error;
        QVERIFY2(engine.exportPdf(pdf, &error), qPrintable(error));
        const QString text = PdfTools::text(pdf);
        // The failure message includes everything read from the PDF, because the text may be there
        // in a slightly different form.
        for (const QString& t : texts)
            QVERIFY2(text.contains(t), qPrintable(t + QStringLiteral(" not in:\n") + text));
        // Rendered again from the same engine; exportPdf gives a file and not the boxes and fonts
        // this check needs.
        checkEveryTextFits(engine.render(), engine.reportTemplate().fontSize);
        // On the continuous form (9.32 cm) the document still renders whole.
        engine.setPageHeightUm(93200);
        // Even a template made for a full page must get through on the short form; the number of
        // pages is left open, what counts is that no goods row is lost at a break.
        const RenderedReport shortPages = engine.render();
        QVERIFY(shortPages.pageCount() >= 1);
        QString all;
        for (const ReportPage& p : shortPages.pages)
            all += p.text();
        // Each row's goods name must be found somewhere in the joined pages. A table without such
        // a column gives an empty name, which any text contains, so it asks nothing here.
        for (const auto& d : engine.data().details)
            for (const QVariantMap& row : d.rows)
                QVERIFY(all.contains(row.value(QStringLiteral("GoodsName")).toString()));
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after the class, where the complete definition is known.
VELMORA_TEST_MAIN(TestReportEngine)
#include "tst_report.moc"
