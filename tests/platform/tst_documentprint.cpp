/*
 * Checks document printing from template to pages and PDF, inside one logged-in test session that
 * initTestCase opens and cleanupTestCase ends. Most tests write a small template with pageTemplate
 * and putTemplate, fill it with rows from documentData and render it. The tests of steps that
 * print insert a marker row into ReportSet before printing, then count it with reportSetRows to
 * see whether the step stayed or was undone. The test of the default templates takes the names in
 * a template's expressions, looks them up in TextSources, builds worst-case values with
 * longestText and examines the rendered boxes. The database, the output sink and the printer check
 * outlive a single test, so tests that change them put them back.
 */
#include "core/ColumnLengths.h"
#include "core/DataModule.h"
#include "core/DocumentPrint.h"
#include "core/Messages.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"
#include "platform/decimal/ExactDecimal.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportOutput.h"
#include "tests/platform/PdfTools.h"
#include "tests/platform/ReportChecks.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds a template that prints one master item and one row per entry of the "lines" detail. Each
// band is 10000 high, which makes page counts easy to foretell: a page of 100000 has room for ten
// bands at most. The master's value can be swapped for a name the data lacks, which makes the
// render fail at the item named 单号.
QString pageTemplate(int height, const QString& field = QStringLiteral("InOutNo"))
{
    // The first arg() call fills the lowest placeholder, %1, with the height, and the second fills
    // %2 with the field. Changing the order of the two calls would swap them.
    return QStringLiteral("<report width=\"100000\" height=\"%1\" left=\"0\" top=\"0\" right=\"0\" bottom=\"0\">"
                          "<band type=\"master\" height=\"10000\">"
                          "<field name=\"单号\" w=\"100000\" h=\"10000\" value=\"%2\"/></band>"
                          "<band type=\"detail\" source=\"lines\" height=\"10000\">"
                          "<field w=\"100000\" h=\"10000\" value=\"GoodsName\"/></band>"
                          "</report>")
        .arg(height)
        .arg(field);
}

// Writes a template where the test session keeps its saved ones, replacing a file of the same
// name, so tests can reuse a name with other contents. It must run before the render that is to
// find the template. The text goes out as UTF-8 because the item names and labels are Chinese.
void putTemplate(const QString& name, const QString& text)
{
    QFile f(ReportFolders::savePath(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

// Makes the data that pageTemplate prints: the master's InOutNo and `lines` numbered rows. The
// detail name must stay "lines", since the template's detail band asks for that source. Rows count
// from 1, so the last one carries the number of rows (石狮30 for 30), and finding it in a PDF shows
// that the printing reached the end.
ReportData documentData(int lines)
{
    ReportData data;
    data.master = {{QStringLiteral("InOutNo"), QStringLiteral("QC00000001")}};
    ReportRows rows;
    for (int i = 1; i <= lines; ++i)
        rows << QVariantMap{{QStringLiteral("GoodsName"), QStringLiteral("石狮%1").arg(i)}};
    data.addDetail(QStringLiteral("lines"), rows);
    return data;
}

// Where each text a default template prints comes from: the columns it is
// read from ("|": any of them, so the longest; "+": joined, with `joiners`
// characters between), or, for the program's own texts, their longest.
// Codes (numbers, telephones) are texts without spaces, which must break
// inside the word.
struct TextSource
{
    // The name as it stands in a template's expression; it is compared with upper and lower case
    // kept apart.
    const char* field;
    // Entries have the form table.column. A value without any dot is taken as a program text
    // itself, so such a text must not contain one.
    const char* columns;
    // Counts the characters an expression puts between joined columns. Three names with a blank
    // between them need 2: at 20 characters a name that makes 62.
    int joiners = 0;
    bool code = false;
};

// The table is built once and its elements stay where they are, which longestText relies on when
// it works out an entry's position from its address. A field that a default template prints as
// plain text needs an entry here, otherwise the template test reports it as having no source.
const std::vector<TextSource>& TextSources()
{
    static const std::vector<TextSource> sources{
        {"CompanyName", "sysinfo.comname"},
        {"CompanyTel", "sysinfo.tel", 0, true},
        {"InOutNo", "storegoodsinout.inoutno|orderinout.inoutno|madeinfomaster.inoutno", 0, true},
        {"NewInOutNo", "storegoodsinout.inoutno", 0, true},
        {"OldInOutNo", "storegoodsinout.oldinoutno|madeinfomaster.oldinoutno", 0, true},
        {"StoreName", "yansecimakf.typename"},
        {"OutStoreName", "yansecimakf.typename"},
        {"InStoreName", "yansecimakf.typename"},
        {"ClientName", "clientinfo.clientname"},
        {"ClientCode", "clientinfo.clientcode", 0, true},
        {"Connector", "clientinfo.connector"},
        {"TelePhone", "clientinfo.telephone", 0, true},
        {"MobilePhone", "clientinfo.mobilephone|fixrepinfo.mobilephone", 0, true},
        {"Fax", "clientinfo.fax", 0, true},
        {"Address", "clientinfo.address"},
        {"DepartName", "department.departname"},
        {"ClDepartName", "department.departname"},
        // person names, or the code where the person is gone
        {"SellManName", "departpeson.c_name"},
        {"ZDMan", "departpeson.c_name|storegoodsinout.zdman|orderinout.zdman|madeinfomaster.inputman"},
        {"PrintMan", "departpeson.c_name|storegoodsinout.printman|orderinout.printman|madeinfomaster.printman"},
        {"CheckMan", "departpeson.c_name|storegoodsinout.checkman|orderinout.checkman|madeinfomaster.checkman"},
        {"SafeManName", "departpeson.c_name"},
        {"MassManName", "departpeson.c_name"},
        {"SyManName", "departpeson.c_name"},
        {"JsManName", "departpeson.c_name"},
        {"InputManName", "departpeson.c_name"},
        {"BToushuManName", "departpeson.c_name"},
        {"ZDManName", "departpeson.c_name"},
        {"ChuliManName", "departpeson.c_name"},
        {"PrintManName", "departpeson.c_name"},
        {"NewSellMan", "departpeson.c_name"},
        {"ZDName", "departpeson.c_name"},
        {"SuccEndMan", "departpeson.c_name"},
        {"CBHSMan", "departpeson.c_name"},
        {"ChuliMan", "made_fuzhuinfo.chuliman"},
        {"DanLianxiName", "made_fuzhuinfo.danlianxiname"},
        {"SelfCode", "goodsinfolist.selfcode", 0, true},
        {"PlanSelfCode", "goodsinfolist.selfcode", 0, true},
        {"GoodsName", "goodsinfolist.goodsname"},
        {"GoodsSpec", "goodsinfolist.model+goodsinfolist.style", 1},
        {"GoodsFullName", "goodsinfolist.goodsname+goodsinfolist.model+goodsinfolist.style"},
        {"PlanGoodsName", "goodsinfolist.goodsname+goodsinfolist.model+goodsinfolist.style"},
        {"Unit", "goodsinfolist.unit"},
        {"GoodsState", "storegoodsinoutdetail.goodsstate|orderinoutdetail.goodsstate|madeinfo_stuff.goodsstate"},
        {"OutState", "storegoodsinoutdetail.goodsstate"},
        {"InState", "storegoodsinoutdetail.goodsstate"},
        {"UserName", "storegoodsinout.username|orderinout.username|madeinfomaster.username|finsyinfo.username|"
                     "madebaoprice.username|fixrepinfo.username"},
        {"UserTele", "storegoodsinout.usertele|orderinout.usertele|madeinfomaster.usertele|madebaoprice.usertele|"
                     "fixrepinfo.usertele", 0, true},
        {"UserAddress", "storegoodsinout.useraddress|orderinout.useraddress|madeinfomaster.useraddress|"
                        "madebaoprice.useraddress|fixrepinfo.useraddress"},
        {"Note", "storegoodsinout.note|orderinout.note|fixrepinfo.note|qtsk.note"},
        {"NewNote", "storegoodsinout.note"},
        {"Notes", "madeinfomaster.notes|finsyinfo.notes|custominfo_xf.notes|made_fuzhuinfo.notes|madebaoprice.notes|"
                  "mademanlistgs.notes|madesafeclass.notes|mademassclass.notes|workplan.notes|workkaohe.notes"},
        {"JihuaCode", "workplan.jihuacode", 0, true},
        {"JihuaTypeName", "sbitemvalue.sbvalues"},
        {"ZherenManName", "departpeson.c_name"},
        {"MailTile", "workplan.mailtile"},
        // the office records
        {"Dancode", "workpeixun.dancode|workkaoshi.dancode|workgongw.dancode|workkaihui.dancode|workzhaop.dancode|"
                    "workpaperslist.dancode|workzllist.dancode", 0, true},
        {"PensonList", "workpeixun.pensonlist|workkaoshi.pensonlist|workgongw.pensonlist|workkaihui.pensonlist"},
        {"NoPensonList", "workkaoshi.nopensonlist|workkaihui.nopensonlist"},
        {"PxCode", "workpeixun.pxcode", 0, true},
        {"PxName", "workpeixun.pxname"},
        {"PxAdder", "workpeixun.pxadder"},
        {"PxDanwei", "workpeixun.pxdanwei"},
        {"PxLaoshi", "workpeixun.pxlaoshi"},
        {"PxManName", "departpeson.c_name"},
        {"KsCode", "workkaoshi.kscode", 0, true},
        {"KsName", "workkaoshi.ksname"},
        {"KsAdder", "workkaoshi.ksadder"},
        {"KsLaoshi", "workkaoshi.kslaoshi"},
        {"KsManName", "departpeson.c_name"},
        {"GwCode", "workgongw.gwcode|workzhaop.gwcode", 0, true},
        {"GwName", "workgongw.gwname|workzhaop.gwname"},
        {"GwNote", "workgongw.gwnote"},
        {"LingdaoNote", "workgongw.lingdaonote"},
        {"GwManName", "departpeson.c_name"},
        {"KhCode", "workkaihui.khcode", 0, true},
        {"KhName", "workkaihui.khname"},
        {"KhAdder", "workkaihui.khadder"},
        {"KhLingdao", "workkaihui.khlingdao"},
        {"KhManName", "departpeson.c_name"},
        // recruitments
        {"ZpAdder", "workzhaop.zpadder"},
        {"DaiyuInfo", "workzhaop.daiyuinfo"},
        {"ZpManName", "departpeson.c_name"},
        {"KaoheManName", "departpeson.c_name"},
        {"JutiInfo", "workzhaop.jutiinfo"},
        {"SuccPensonList", "workzhaop.succpensonlist"},
        // certificates and files
        {"ZJCode", "workpaperslist.zjcode", 0, true},
        {"ZJName", "workpaperslist.zjname"},
        {"ZJType", "workpaperslist.zjtype"},
        {"FazDanwei", "workpaperslist.fazdanwei"},
        {"RegCode", "workpaperslist.regcode", 0, true},
        {"ZigeCode", "workpaperslist.zigecode", 0, true},
        {"ZyeType", "workpaperslist.zyetype"},
        {"PenName", "workpaperslist.penname"},
        {"PenSex", "workpaperslist.pensex"},
        {"PensTel", "workpaperslist.penstel", 0, true},
        {"PensfzCode", "workpaperslist.pensfzcode", 0, true},
        {"BgyManName", "departpeson.c_name"},
        {"CFAdder", "workpaperslist.cfadder|workzllist.cfadder"},
        {"ZJNote", "workpaperslist.zjnote"},
        {"ZlCode", "workzllist.zlcode", 0, true},
        {"ZlName", "workzllist.zlname"},
        {"BuyStore", "workzllist.buystore"},
        {"ZlNote", "workzllist.zlnote"},
        {"JYCode", "workpapersch_values.jycode|workzlchange_values.jycode", 0, true},
        {"ChangeManName", "departpeson.c_name"},
        {"GhManName", "departpeson.c_name"},
        {"GhNote", "workpapersch_values.ghnote|workzlchange_values.ghnote"},
        {"ChNote", "workpapersch_values.chnote|workzlchange_values.chnote"},
        {"Skcode", "qtsk.skcode", 0, true},
        {"SKtite", "qtsk.sktite"},
        {"SkNote", "qtsk.sknote"},
        {"DanjutypeName", "sbitemvalue.sbvalues"},
        {"SKtypeName", "sbitemvalue.sbvalues"},
        {"SellMan", "departpeson.c_name"},
        {"MadeBaoCode", "madeinfomaster.madebaocode|madebaoprice.madebaocode", 0, true},
        {"DesignCode", "madeinfomaster.designcode", 0, true},
        {"SuccEndNote", "madeinfomaster.succendnote"},
        {"CBNote", "madeinfomaster.cbnote"},
        {"SuccNote", "madebaoprice.succnote"},
        {"BankName", "canshuinit.kemuname"},
        {"BankName2", "canshuinit.kemuname"},
        {"BankName3", "canshuinit.kemuname"},
        {"CashName", "canshuinit.kemuname"},
        {"CarCode", "finsyinfo.carcode", 0, true},
        {"DanJucode", "finsyinfo.danjucode", 0, true},
        {"CustomCode", "finsyinfo.customcode|custominfo.customcode", 0, true},
        {"DJQCodeList", "finsyinfo.djqcodelist", 0, true},
        {"OnthName", "finsyinfo.onthname"},
        {"ComeNote", "finsyinfo.comenote"},
        {"XFCode", "custominfo_xf.xfcode", 0, true},
        {"CustomName", "custominfo.customname"},
        {"CustomTel", "custominfo.customtel", 0, true},
        {"DhGoodsName", "custominfo_xf.dhgoodsname"},
        {"Tscode", "tscl.tscode", 0, true},
        {"TsMan", "tscl.tsman"},
        {"TsTel", "tscl.tstel", 0, true},
        {"FixCode", "tscl.fixcode|fixrepinfo.fixcode", 0, true},
        {"TsNote", "tscl.tsnote"},
        {"ChuliNote", "tscl.chulinote"},
        {"Danhao", "made_fuzhuinfo.danhao|mademanlistgs.danhao|workkaohe.danhao", 0, true},
        {"InfoCode", "made_fuzhuinfo.infocode", 0, true},
        {"FuNotes", "made_fuzhuinfo.funotes"},
        {"ChuliResult", "made_fuzhuinfo.chuliresult"},
        {"RanyouTypeName", "sbitemvalue.sbvalues"},
        {"WorkTimeDuanName", "sbitemvalue.sbvalues"},
        {"WorkDayTypeName", "sbitemvalue.sbvalues"},
        {"C_codeName", "departpeson.c_name"},
        {"TypeName", "madesafeclass.typename|mademassclass.typename"},
        {"MinTypeName", "madesafeclass.mintypename|mademassclass.mintypename"},
        {"ResultName", "madesafeclass.successname|madesafeclass.errorname|mademassclass.successname|"
                       "mademassclass.errorname"},
        {"ResultNote", "madesafe_detail.resultnote|mademass_detail.resultnote"},
        // service sheets
        {"COMadder", "sysinfo.adder"},
        {"FixTypeName", "sbitemvalue.sbvalues"},
        {"ServiceTypeName", "sbitemvalue.sbvalues"},
        {"DanjuCode", "fixrepinfo.danjucode", 0, true},
        {"SPModel", "fixrepinfo.spmodel"},
        {"GoodCode", "fixrepinfo.goodcode", 0, true},
        {"DayueQixian", "fixrepinfo.dayueqixian"},
        {"InitGuzhang", "fixrepinfo.initguzhang"},
        {"PaidanManName", "departpeson.c_name"},
        {"WtManName", "departpeson.c_name"},
        {"ZhiliangManName", "departpeson.c_name"},
        // three staff, blank between
        {"FuwuListMan", "departpeson.c_name+departpeson.c_name+departpeson.c_name", 2},
        {"C_name", "departpeson.c_name"},
        {"C_addtel", "departpeson.c_addtel", 0, true},
        {"JsDengji", "departpeson.jsdengji"},
        {"Model", "goodsinfolist.model"},
        {"Style", "goodsinfolist.style"},
        {"WtDanwei", "fixrepinfo.wtdanwei"},
        {"WtNote", "fixrepinfo.wtnote"},
        {"ZhiliangReult", "fixrepinfo.zhiliangreult"},
        {"ZhiliangNote", "fixrepinfo.zhiliangnote"},
        {"SellManName2", "departpeson.c_name"},
        {"FenpDepName", "department.departname"},
        {"Invoice", "storegoodsinout.invoice", 0, true},
        {"SFcode", "clientyewu.sfcode", 0, true},
        // vehicle records and disposals
        {"CarCPH", "carlistinfo.carcph", 0, true},
        {"CarName", "carlistinfo.carname"},
        {"CarYanse", "carlistinfo.caryanse"},
        {"CarTypeName", "sbitemvalue.sbvalues"},
        {"RanyouName", "sbitemvalue.sbvalues"},
        {"ChuliFlagName", "sbitemvalue.sbvalues"},
        {"ChuliDepartIDName", "department.departname"},
        {"ChuliName", "carlistinfo.chuliname"},
        {"HFMan", "carlistinfo.hfman", 0, true},
        {"CheckManName", "departpeson.c_name"},
        {"JiashiYuanName", "departpeson.c_name"},
        {"DanjuNameName6", "departpeson.c_name"},
        {"DanLianxiAdder", "carfuzhuinfo.danlianxiadder"},
        {"DanLianxiTel", "carfuzhuinfo.danlianxitel", 0, true},
        {"InfoAdder", "carfuzhuinfo.infoadder"},
        {"JiashiYuan", "carfuzhuinfo.jiashiyuan"},
        {"DanjuName", "carfuzhuinfo.danjuname"},
        {"DanjuName2", "carfuzhuinfo.danjuname2"},
        {"DanjuName3", "carfuzhuinfo.danjuname3"},
        {"DanjuName4", "carfuzhuinfo.danjuname4"},
        {"DanjuName5", "carfuzhuinfo.danjuname5"},
        {"DanjuName6", "carfuzhuinfo.danjuname6"},
        // asset disposals and equipment records
        {"FixName", "fixedlistinfo.fixname"},
        {"FixModel", "fixedlistinfo.fixmodel"},
        {"FixClassName", "fixedclass.fixclassname"},
        {"FixNote", "fixed_fuzhuinfo.fixnote"},
        {"ChuliInfo", "fixed_fuzhuinfo.chuliinfo"},
        // delivery jobs
        {"DelCode", "cardelivery.delcode", 0, true},
        {"CarCPH", "cardelivery.carcph|carlistinfo.carcph", 0, true},
        {"CarName", "carlistinfo.carname"},
        {"SongLaManName", "departpeson.c_name|cardelivery.songlaman"},
        {"TruckManName", "departpeson.c_name+departpeson.c_name+departpeson.c_name", 2},
        {"GoodsInfo", "cardelivery.goodsinfo"},
        // the program's own texts, at their longest
        {"YewuFlagName", "保修材料"},
        {"YewuText", "组装拆分单-出库"},
        {"StateText", "单据已打印未审核"},
        {"InoutTypeName", "请假"},
        {"XFtypeName", "充值提现"},
        {"ChuliFlag", "未处理"},
        {"ChuliFangshi", "处罚"},
    };
    // Hands out a reference, not a copy: longestText subtracts the start of this vector from the
    // address of the entry it is given, so both must belong to the same array.
    return sources;
}

// Numbers the templates print without a number format.
const QStringList UnformattedNumbers{QStringLiteral("SumPenson"), QStringLiteral("SuccPenson"), QStringLiteral("NoPenson"),
                                     QStringLiteral("PrintNum"), QStringLiteral("Jifen"), QStringLiteral("OldJifen"),
                                     QStringLiteral("NewJifen"), QStringLiteral("DhNumber"), QStringLiteral("MadeNumber"),
                                     QStringLiteral("NanPenson"), QStringLiteral("NvPenson"), QStringLiteral("SuccNanPenson"),
                                     QStringLiteral("SuccNvPenson")};

// Each column's text begins with a mark of its own, so that its pieces can
// be found again when it goes on over a page break.
const QString Marks = QStringLiteral("甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳午未申酉戌亥天地玄黄宇宙洪荒日月盈昃宿列张寒来暑往"
                                     "秋收冬藏闰余成岁律吕调阳云腾致雨露结为霜金生丽水玉出昆冈剑号巨阙珠称夜光果珍李柰"
                                     "菜重芥姜海咸河淡鳞潜羽翔龙师火帝鸟官人皇始制文字乃服衣裳推位让国有虞陶唐吊民伐罪");

// Whether `text` is printed whole by the pieces, in order: its first piece
// where it begins, the others going on (a text cut at a page break).
bool printedWhole(const QString& text, QStringList& pieces)
{
    QString rest = text;
    while (!rest.isEmpty()) {
        qsizetype best = -1;
        // Empty pieces must be passed over: any text starts with an empty one, and cutting nothing
        // off would keep the outer loop going for ever. Since a piece that matches has at least
        // one character, each round shortens the rest.
        for (qsizetype i = 0; i < pieces.size(); ++i)
            if (!pieces[i].isEmpty() && rest.startsWith(pieces[i]) && (best < 0 || pieces[i].size() > pieces[best].size()))
                best = i;
        if (best < 0)
            return false;
        rest = rest.mid(pieces[best].size());
        // The piece is emptied instead of removed, so that the same print cannot vouch for two
        // stretches of text.
        pieces[best].clear();
    }
    return true;
}

// The longest text of a source: the declared lengths of its columns, or a
// program text itself.
QString longestText(const TextSource& source, QString* problem)
{
    const QString columns = QString::fromUtf8(source.columns);
    // A dot tells a column from a program text. Program texts come back as they are, without mark
    // or filling.
    if (!columns.contains(u'.'))
        return columns;
    int length = 0;
    // The "+" is split before the "|", so alternatives are weighed inside each joined part. With a
    // model of 30 and a style of 20 characters, GoodsSpec gives 30 + 20, and its one joiner makes
    // 51.
    for (const QString& part : columns.split(u'+')) {
        int longest = 0;
        for (const QString& column : part.split(u'|')) {
            const int n = ColumnMaxLength(DM_data->db(), column.section(u'.', 0, 0), column.section(u'.', 1));
            // A column that is unknown or has no limit would otherwise shorten the text silently
            // and let the template test pass on too little.
            if (n <= 0)
                *problem += QStringLiteral(" %1 has no declared length;").arg(column);
            longest = std::max(longest, n);
        }
        length += longest;
    }
    // Joiners are counted as ordinary filling, so the result has the full printed length but no
    // real blanks between its parts.
    length += source.joiners;
    // wide characters; codes without a place to break; the column's mark first
    const QString unit = source.code ? QStringLiteral("WM08") : QStringLiteral("雕");
    // The entry's position in the table picks the mark, starting over when Marks runs out. The
    // first entry gets 甲, the second 乙.
    const auto index = &source - TextSources().data();
    // One unit more than needed is repeated, then the text is cut to length. For a code of length
    // 10 with the mark 乙, 10 / 4 + 1 gives three units, 13 characters with the mark, cut to
    // 乙WM08WM08W. For an ordinary text of length 5 with the mark 甲, the result is 甲雕雕雕雕.
    return (Marks.mid(index % Marks.size(), 1) + unit.repeated(length / unit.size() + 1)).left(length);
}

// Counts the ReportSet rows of a name. A count query gives a row even when nothing matches, so -1
// means that the query itself failed. A check for 0 therefore cannot pass because of a failed
// read.
int reportSetRows(const QString& name)
{
    QSqlQuery q(DM_data->db());
    q.prepare(QStringLiteral("select count(*) from ReportSet where ReportName = :n"));
    q.bindValue(QStringLiteral(":n"), name);
    q.exec();
    return q.next() ? q.value(0).toInt() : -1;
}

} // namespace

// Holds the tests and the session they share. QTest runs the private slots in the order of their
// declaration, and a slot whose name ends in _data supplies the rows for the slot without that
// ending. Helpers stay above the slots section, or QTest would run them as tests.
class TestDocumentPrint : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestSession> m_session;

    // Brings the ReportSet row of a template into one of three states: absent for the text "none",
    // present with an empty height for a null value, or present with the given height. The old row
    // is deleted first, so the rows of pageHeightRule, which share one template name, do not
    // inherit each other's heights.
    void setReportGao(const QString& name, const QVariant& gao)
    {
        QSqlQuery q(DM_data->db());
        q.prepare(QStringLiteral("delete from ReportSet where ReportName = :n"));
        q.bindValue(QStringLiteral(":n"), name);
        QVERIFY(q.exec());
        // A null double turns into an empty text here, not "none", so that case goes on to the
        // insert and stores a database null.
        if (gao.toString() == u"none")
            return;
        q.prepare(QStringLiteral("insert into ReportSet (ReportName, ReportGao) values (:n, :g)"));
        q.bindValue(QStringLiteral(":n"), name);
        q.bindValue(QStringLiteral(":g"), gao);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }

private slots:
    // Logs in before any test touches the database and points the PDF folder into the session's
    // own settings folder. printAfterCommit looks for its file in the configured folder, so this
    // has to be set first.
    void initTestCase()
    {
        m_session = std::make_unique<TestSession>();
        QVERIFY(m_session->loginAs(QStringLiteral("ADMIN")));
        ReportSettings::setValue(QStringLiteral("PdfFolder"),
                                 QDir(m_session->settingsFolder()).filePath(QStringLiteral("printed")));
    }
    // Ends the session while the test run is still going on, not later when the test object is
    // destroyed.
    void cleanupTestCase() { m_session.reset(); }

    // Continuous forms: a first page taller than 296,999 is cut to the
    // registered height.
    void pageHeightRule_data()
    {
        QTest::addColumn<int>("templateHeight");
        QTest::addColumn<QVariant>("reportGao");
        QTest::addColumn<int>("pageHeight");
        // Registered heights are in centimetres and page heights in micrometres, so 9.32 becomes
        // 9.32 × 10000 = 93200. The next three rows expect the same number as the height used when
        // none is registered: no row, a null and a zero are treated alike.
        QTest::newRow("registered 9.32") << 300000 << QVariant(9.32) << 93200;
        QTest::newRow("no row") << 300000 << QVariant(QStringLiteral("none")) << 93200;
        QTest::newRow("no height") << 300000 << QVariant(QMetaType(QMetaType::Double)) << 93200;
        QTest::newRow("zero height") << 300000 << QVariant(0.0) << 93200;
        // A height other than the default shows that the registered value is really read: 14.0
        // gives 140000.
        QTest::newRow("registered 14") << 400000 << QVariant(14.0) << 140000;
        // These two rows enclose the limit. A template of 297000 is cut, one of 296999 keeps its
        // height although a height is registered.
        QTest::newRow("A4 is a continuous form too") << 297000 << QVariant(9.32) << 93200;
        QTest::newRow("just under A4 stays") << 296999 << QVariant(9.32) << 296999;
        QTest::newRow("short page stays") << 120000 << QVariant(9.32) << 120000;
    }
    // Writes the template and its registered height, renders, and compares the height of the
    // pages. The database row and the template file carry the .rmf ending, while RenderDocument is
    // called with the name alone.
    void pageHeightRule()
    {
        QFETCH(int, templateHeight);
        QFETCH(QVariant, reportGao);
        QFETCH(int, pageHeight);
        const QString name = QStringLiteral("高度测试.rmf");
        putTemplate(name, pageTemplate(templateHeight));
        setReportGao(name, reportGao);
        // Thirty rows and the master band take 31 × 10000 = 310000, more than the tallest page
        // expected here (296999). Each data row therefore runs over a page break.
        const RenderedReport r = RenderDocument(QStringLiteral("高度测试"), documentData(30));
        QVERIFY(r.pageCount() >= 1);
        // The later pages must have the same height as the first, so the loop covers them all.
        for (const ReportPage& p : r.pages)
            QCOMPARE(p.size.height(), double(pageHeight));
        const QString pdf = QDir(m_session->settingsFolder()).filePath(QStringLiteral("height.pdf"));
        QVERIFY(WriteReportPdf(r, pdf));
        // The last row must have come through the page breaks and into the written PDF.
        QVERIFY(PdfTools::text(pdf).contains(QStringLiteral("石狮30")));
    }

    // The contract: render in the step's transaction, a render error rolls
    // the step back; the pages go out after the commit.
    void renderErrorRollsStepBack()
    {
        putTemplate(QStringLiteral("坏单据"), pageTemplate(100000, QStringLiteral("NoSuchField")));
        MessageRecorder messages;
        const QString mark = QStringLiteral("回滚测试.rmf");
        RenderedReport pages;
        const bool ok = RunInTransaction(DM_data->db(), [&](QSqlError& error) {
            QSqlQuery q(DM_data->db());
            q.prepare(QStringLiteral("insert into ReportSet (ReportName) values (:n)"));
            q.bindValue(QStringLiteral(":n"), mark);
            // A database failure is passed on through `error`. The render failure further down
            // leaves it unset and reports itself with ShowError.
            if (!q.exec()) {
                error = q.lastError();
                return false;
            }
            try {
                // The insert comes before the render on purpose: with nothing written yet, a
                // rollback could not be told from a step that did nothing. If the render throws,
                // the assignment does not happen, which is why `pages` must still be empty at the
                // end.
                pages = RenderDocument(QStringLiteral("坏单据"), documentData(3));
            } catch (const ReportError&) {
                ShowError(QStringLiteral("打印出错！"));
                return false;
            }
            return true;
        });
        QVERIFY(!ok);
        QCOMPARE(reportSetRows(mark), 0);
        QVERIFY(messages.contains(QStringLiteral("打印出错！")));
        QCOMPARE(pages.pageCount(), 0);
    }

    // Company name and phone come from the company record, trimmed; without
    // the record they are empty; a failed read is a render error.
    void companyVariables()
    {
        QSqlQuery q(DM_data->db());
        QVERIFY(q.exec(QStringLiteral("update sysinfo set COMname = ' 青石雕塑 ', tel = ' 0592-1 ' where userID = 9999")));
        ReportData data = documentData(1);
        AddCompanyVariables(data);
        QCOMPARE(data.variables.value(QStringLiteral("CompanyName")).toString(), QStringLiteral("青石雕塑"));
        QCOMPARE(data.variables.value(QStringLiteral("CompanyTel")).toString(), QStringLiteral("0592-1"));
        putTemplate(QStringLiteral("公司单据"),
                    QStringLiteral("<report width=\"100000\" height=\"100000\"><band type=\"pageHeader\" height=\"10000\">"
                                   "<expr w=\"100000\" h=\"10000\" value=\"CompanyName + ' ' + CompanyTel\"/>"
                                   "</band></report>"));
        const RenderedReport r = RenderDocument(QStringLiteral("公司单据"), data);
        QVERIFY(r.pages.at(0).text().contains(QStringLiteral("青石雕塑 0592-1")));

        // Giving the record another ID makes it absent for the lookup without losing its contents.
        QVERIFY(q.exec(QStringLiteral("update sysinfo set userID = 9998 where userID = 9999")));
        ReportData none;
        AddCompanyVariables(none);
        // Compares with an empty text, not just with emptiness: a variable that was not set at all
        // would come back as an invalid QVariant and fail here. The variables must exist even
        // without a record.
        QCOMPARE(none.variables.value(QStringLiteral("CompanyName")), QVariant(QString()));
        QCOMPARE(none.variables.value(QStringLiteral("CompanyTel")), QVariant(QString()));
        // Puts the record back, as the later tests use the same session and database.
        QVERIFY(q.exec(QStringLiteral("update sysinfo set userID = 9999 where userID = 9998")));

        // inside a step whose transaction has failed already
        Transaction tx(DM_data->db());
        // After a failed statement PostgreSQL refuses all further ones until the transaction is
        // rolled back. The wrong column name brings about that state, so the read inside
        // AddCompanyVariables fails and must surface as a ReportError, not as empty texts.
        QVERIFY(!q.exec(QStringLiteral("select no_such_column from sysinfo")));
        QVERIFY_THROWS_EXCEPTION(ReportError, AddCompanyVariables(none));
    }

    // Numeric columns reach the engine exact, beyond what a double holds, and
    // print as the server rounds them; other columns keep their types, and a
    // cached statement gets its own precision back.
    void numericColumnsExact()
    {
        // The values are chosen at the edge of rounding. At the size of the first, neighbouring
        // doubles lie 1/512 apart, so .5650 would become .564453125 and print as .56 instead of
        // .57. The 2.675 as float8 lies slightly under its decimal value, yet has to print as
        // 2.68.
        const QString sql = QStringLiteral(
            "select 12345678901234.5650::numeric(18,4) as Big, 2.6750::numeric(18,4) as Half, "
            "-1.0050::numeric as Negative, null::numeric as Empty, 2.675::float8 as Dbl, 'XQ-0001'::varchar as Code, "
            "3 as N");
        QSqlQuery* q = RunCached(DM_data->db(), sql);
        QVERIFY(q);
        const ReportRows rows = ReportRowsOf(*q);
        QCOMPARE(rows.size(), 1);
        const QVariantMap& row = rows.first();
        // PostgreSQL folds unquoted column names to lower case, so the row is asked for "big"
        // although the query says Big.
        const auto printed = [&](const char* column, const QString& format) {
            return FormatReportValue(row.value(QString::fromLatin1(column)), format);
        };
        QCOMPARE(printed("big", QStringLiteral("#,##0.00")), QStringLiteral("12,345,678,901,234.57"));
        // Without a format the number keeps its own decimals, less the closing zero: .5650 prints
        // as .565.
        QCOMPARE(printed("big", {}), QStringLiteral("12345678901234.565"));
        QCOMPARE(printed("half", QStringLiteral("0.00")), QStringLiteral("2.68"));
        // Halves are rounded away from zero, so -1.005 becomes -1.01, as the server's numeric
        // rounding does.
        QCOMPARE(printed("negative", QStringLiteral("0.00")), QStringLiteral("-1.01"));
        // A null prints as nothing at all, not as 0.00.
        QCOMPARE(printed("empty", QStringLiteral("0.00")), QString());
        QCOMPARE(printed("dbl", QStringLiteral("0.00")), QStringLiteral("2.68"));
        QCOMPARE(row.value(QStringLiteral("code")), QVariant(QStringLiteral("XQ-0001")));
        QCOMPARE(row.value(QStringLiteral("n")).toInt(), 3);

        q = RunCached(DM_data->db(), sql);
        // ReportRowsOf went through the result by itself, but ReportRecordOf reads the record the
        // query stands on, so next() has to come first here.
        QVERIFY(q && q->next());
        QCOMPARE(q->numericalPrecisionPolicy(), QSql::LowPrecisionDouble);
        // Column 1 is the numeric Half. Under the usual policy it arrives as a double, which shows
        // that the exact reading is confined to the report functions.
        QCOMPARE(q->value(1).typeId(), int(QMetaType::Double));
        const QVariantMap record = ReportRecordOf(*q);
        QCOMPARE(FormatReportValue(record.value(QStringLiteral("half")), QStringLiteral("0.00")), QStringLiteral("2.68"));
        // ReportRecordOf has to give the precision back as well, though it read the value exactly
        // in between.
        QCOMPARE(q->numericalPrecisionPolicy(), QSql::LowPrecisionDouble);
    }

    // The error must name the file that was looked for, with its ending, although the caller gave
    // the name without it. Reaching QFAIL means that no exception came.
    void missingTemplateIsARenderError()
    {
        try {
            RenderDocument(QStringLiteral("不存在的模板"), documentData(1));
            QFAIL("rendered a missing template");
        } catch (const ReportError& e) {
            QVERIFY(e.message().contains(QStringLiteral("不存在的模板.rmf")));
        }
    }

    // The contract: the pages go out inside the step, before it commits; a
    // step that rolls back takes its PDF file away; a print that cannot go
    // out fails the step, so nothing of it stays.
    void printInStep_data()
    {
        QTest::addColumn<QString>("ending");  // "commit", "later failure", "savepoint", "output fails"
        QTest::addColumn<bool>("marked");
        QTest::addColumn<bool>("file");
        QTest::newRow("committed") << "commit" << true << true;
        QTest::newRow("step fails after the print") << "later failure" << false << false;
        QTest::newRow("savepoint rolled back") << "savepoint" << false << false;
        QTest::newRow("output fails") << "output fails" << false << false;
    }
    // Runs one step per ending: it inserts a marker row and prints into a temporary folder, then
    // commits or fails. Afterwards the marker row and the PDF must both be there or both be gone.
    void printInStep()
    {
        QFETCH(QString, ending);
        QFETCH(bool, marked);
        QFETCH(bool, file);
        putTemplate(QStringLiteral("好单据"), pageTemplate(100000));
        // The row's tag goes into the marker, so that a marker left by one ending is not counted
        // for another.
        const QString mark = QStringLiteral("提交测试%1.rmf").arg(QTest::currentDataTag());
        QTemporaryDir folder;
        // a folder that cannot be made: a file stands where its parent would be
        QFile blocker(folder.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const PrintOutput output{ending == u"output fails" ? folder.filePath(QStringLiteral("blocker/sub")) : folder.path()};
        // Does the two things that have to stand or fall together, in this order: the marker
        // first, the print last. In "output fails" there is thus already a row to be undone when
        // the print gives up.
        const auto markAndPrint = [&](StepOutcome& out, QSqlError& error) {
            QSqlQuery q(DM_data->db());
            q.prepare(QStringLiteral("insert into ReportSet (ReportName) values (:n)"));
            q.bindValue(QStringLiteral(":n"), mark);
            if (!q.exec()) {
                error = q.lastError();
                return false;
            }
            return PrintInStep(
                DM_data->db(), [] { return RenderDocument(QStringLiteral("好单据"), documentData(12)); }, output,
                QStringLiteral("QC00000001"), out, error);
        };
        MessageRecorder messages;
        StepOutcome out;
        QSqlError error;
        const bool committed = RunInTransaction(DM_data->db(), [&](QSqlError& failure) {
            // Starts from an empty outcome whenever the body runs, so nothing from an earlier run
            // can be taken for this one's result.
            out = StepOutcome();
            if (ending == u"savepoint") {
                // an inner step that prints and then fails; the outer one commits
                QSqlError innerError;
                StepOutcome inner;
                // `markAndPrint(...) && false` prints first and fails afterwards. The inner step
                // must take back its row and its file although the outer one returns true and
                // commits. It writes to its own `inner` and `innerError`, so `out` stays empty and
                // no message about a file appears.
                RunInTransaction(DM_data->db(), [&](QSqlError& e) { return markAndPrint(inner, e) && false; }, &innerError);
                return true;
            }
            // markAndPrint stands on the left so that it runs for both endings. For "later
            // failure" the comparison then turns a finished print into a failed step.
            return markAndPrint(out, failure) && ending != u"later failure";
        }, &error);
        // Joins the result of the transaction, what the step noted and the database error into one
        // outcome; EndPrintStep then finishes the print from it.
        out = StepOutcome::ended(committed, out, error, QStringLiteral("打印出错！"));
        EndPrintStep(out, QStringLiteral("打印出错！"));
        QCOMPARE(reportSetRows(mark), int(marked));
        // The expected bool is compared as a number: one PDF or none.
        QCOMPARE(PdfTools::files(folder.path()).size(), int(file));
        if (ending == u"commit") {
            QVERIFY(out.done());
            // Twelve rows and the master make 13 bands of 10000, and a page of 100000 holds ten at
            // most, so two pages are needed.
            QCOMPARE(out.pages.pageCount(), 2);
            QCOMPARE(out.printedFile, folder.filePath(QStringLiteral("好单据-QC00000001.pdf")));
            QCOMPARE(messages.texts(), QStringList{PdfWrittenText(out.printedFile)});
            QCOMPARE(messages.last().icon, MsgIcon::Information);
            QVERIFY(PdfTools::text(out.printedFile).contains(QStringLiteral("石狮12")));
        } else if (ending == u"output fails") {
            QCOMPARE(out.status, StepOutcome::Failed);
            // The outcome's text starts with the heading, then a line break, then the reason. No
            // message is recorded in this case, so the caller has to show `out.message` itself.
            QVERIFY2(out.message.startsWith(QStringLiteral("打印出错！\n无法")), qPrintable(out.message));
            QVERIFY(messages.texts().isEmpty());
        } else {
            QVERIFY(messages.texts().isEmpty());
        }
    }

    // A printer that fails inside the step fails it with the printer's word;
    // a template that fails names its item.
    void printerFailureFailsTheStep()
    {
        putTemplate(QStringLiteral("好单据"), pageTemplate(100000));
        putTemplate(QStringLiteral("坏单据"), pageTemplate(100000, QStringLiteral("NoSuchField")));
        ReportOutput::setSink([](const RenderedReport&, QString* error) {
            *error = QStringLiteral("卡纸");
            return false;
        });
        const auto step = [](const QString& name) {
            StepOutcome out = RunStep(DM_data->db(), QStringLiteral("打印出错！"), [&](StepOutcome& o, QSqlError& error) {
                // The empty output names no folder, so the pages go to the sink.
                return PrintInStep(
                    DM_data->db(), [&] { return RenderDocument(name, documentData(1)); }, {}, {}, o, error);
            });
            EndPrintStep(out, QStringLiteral("打印出错！"));
            return out;
        };
        const StepOutcome jammed = step(QStringLiteral("好单据"));
        const StepOutcome broken = step(QStringLiteral("坏单据"));
        // The sink is taken away before the checks: a failed QCOMPARE leaves the function at once,
        // and the refusing sink would then stay in place for later tests.
        ReportOutput::resetSink();
        QCOMPARE(jammed.status, StepOutcome::Failed);
        QCOMPARE(jammed.message, QStringLiteral("打印出错！\n卡纸"));
        QCOMPARE(broken.status, StepOutcome::Failed);
        for (const char* part : {"打印出错！\n", "坏单据.rmf", "单号", "NoSuchField"})
            QVERIFY2(broken.message.contains(QString::fromUtf8(part)), qPrintable(broken.message));
    }

    // The prints outside the contract (after their commit) name the file too,
    // and report a failure.
    void printAfterCommit()
    {
        putTemplate(QStringLiteral("好单据"), pageTemplate(100000));
        RenderedReport pages = RenderDocument(QStringLiteral("好单据"), documentData(12));
        // RenderDocument was given no number, so it is set by hand. The file name is made of the
        // template's name and this number.
        pages.documentNumber = QStringLiteral("QC00000002");
        MessageRecorder messages;
        const QDir printed(ReportOutput::pdfFolder());
        QVERIFY(PrintDocument(pages));
        const QString file = printed.filePath(QStringLiteral("好单据-QC00000002.pdf"));
        QVERIFY(QFile::exists(file));

        ReportOutput::setSink([](const RenderedReport&, QString* error) {
            *error = QStringLiteral("卡纸");
            return false;
        });
        QVERIFY(!PrintDocument(pages));
        // The second failure brings a heading of its own, which replaces the default words about
        // the saved document.
        QVERIFY(!PrintDocument(pages, {}, QStringLiteral("打印出错！\n")));
        // a folder chosen in the printer's place does not reach it
        QTemporaryDir folder;
        QVERIFY(PrintDocument(pages, PrintOutput{folder.path()}));
        ReportOutput::resetSink();
        const QString chosen = folder.filePath(QStringLiteral("好单据-QC00000002.pdf"));
        QCOMPARE(messages.texts(), (QStringList{PdfWrittenText(file), QStringLiteral("单据已保存，但打印出错：卡纸"),
                                                QStringLiteral("打印出错！\n卡纸"), PdfWrittenText(chosen)}));
        QFile pdf(chosen);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // A PDF file begins with these four characters, so this checks that a real document was
        // written and not just an empty file.
        QVERIFY(pdf.read(4) == "%PDF");
    }

    // Every default template prints each of its texts whole, at the full
    // length of the column it comes from, all of them at once: each text at
    // its item's size, wrapped inside its box, no box over another, nothing
    // below the page's margin; the figures at their widest beside them.  On
    // the continuous form too.
    void defaultTemplatesPrintLongestTextsWhole_data()
    {
        QTest::addColumn<QString>("file");
        // One test row per template, so that a failure names its file and the others still run.
        const QStringList files = QDir(ReportFolders::programFolder()).entryList({QStringLiteral("*.rmf")}, QDir::Files);
        // Without a lower bound, a wrong or empty folder would give no rows, and nothing would be
        // checked.
        QVERIFY(files.size() >= 28);
        for (const QString& file : files)
            QTest::newRow(qPrintable(file)) << file;
    }
    // Works in three stages. It collects the names in the template's expressions and sorts them
    // into texts, numbers and dates; fills all of them at once with worst-case values; then
    // renders and examines the boxes page by page, and at last the texts over all pages.
    void defaultTemplatesPrintLongestTextsWhole()
    {
        QFETCH(QString, file);
        ReportEngine engine;
        engine.load(QDir(ReportFolders::programFolder()).filePath(file));
        const ReportTemplate& t = engine.reportTemplate();

        // every name an item prints, and how: text, number or date
        QHash<QString, QString> texts;  // name -> its longest text
        QSet<QString> numbers, dates;
        QSet<double> sizes;  // the sizes the template's items print at
        QString problems;
        const QRegularExpression names(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
        for (const ReportBand& band : t.bands)
            for (const ReportItem& item : band.items) {
                // An item without a size of its own prints at the template's size, so that one is
                // noted instead.
                sizes.insert(item.fontSize > 0 ? item.fontSize : t.fontSize);
                if (!item.expr)
                    continue;
                QString source = item.text;
                // Quoted labels are removed first, or their words would be taken for names. From
                // 'No. ' + InOutNo only InOutNo is left.
                source.remove(QRegularExpression(QStringLiteral("'[^']*'")));
                for (auto it = names.globalMatch(source); it.hasNext();) {
                    const QString name = it.next().captured();
                    // Functions, page and line counters and the names of detail sources are
                    // supplied by the engine or name a whole detail, so they need no value here.
                    if (QStringList{"sum", "count", "Page", "Pages", "Line"}.contains(name)
                        || std::any_of(t.bands.begin(), t.bands.end(), [&](const ReportBand& b) { return b.source == name; }))
                        continue;
                    // The table is asked first, so a name listed there counts as a text whatever
                    // its item's format says. The search stops at the first entry with that name.
                    const auto found = std::find_if(TextSources().begin(), TextSources().end(),
                                                    [&](const TextSource& s) { return name == QString::fromUtf8(s.field); });
                    if (found != TextSources().end())
                        texts.insert(name, longestText(*found, &problems));
                    else if (item.format.contains(QLatin1String("yy")))
                        dates.insert(name);
                    else if (item.figure != ReportItem::Figure::None || item.format.contains(u'0')
                             || item.format.contains(u'#') || source != name || UnformattedNumbers.contains(name))
                        numbers.insert(name);
                    else
                        problems += QStringLiteral(" %1 (item %2) has no source;").arg(name, item.id);
                }
            }
        // Problems are gathered over the whole template and reported together.
        QVERIFY2(problems.isEmpty(), qPrintable(file + problems));

        ReportData data;
        QVariantMap values;
        for (auto it = texts.cbegin(); it != texts.cend(); ++it)
            values.insert(it.key(), it.value());
        // the widest figures are another test's; here they stand beside the texts
        for (const QString& name : numbers)
            values.insert(name, ExactDecimal::parse(QStringLiteral("-12800.5"))->toVariant());
        // Dates are filled in after the numbers, so a name that one item prints as a date and
        // another without such a format ends up as a date.
        for (const QString& name : dates)
            values.insert(name, QDateTime(QDate(2024, 12, 28), QTime(23, 59)));
        // The same values serve as variables, as master and as detail rows, so a name finds its
        // value wherever the template looks for it.
        data.variables = values;
        data.master = values;
        // Bands may share a source, so it is added once. Three rows let the longest texts stand
        // one under another, where a row that grew without pushing the next one down would show as
        // an overlap.
        for (const ReportBand& band : t.bands)
            if (!band.source.isEmpty() && !data.detail(band.source))
                data.addDetail(band.source, {values, values, values});

        // A template over the limit is also rendered at 93200, the height pageHeightRule expects
        // when none is registered. Shorter templates are rendered at their own height.
        const QList<int> heights = t.pageHeight > ContinuousFormLimitUm ? QList<int>{t.pageHeight, 93200}
                                                                       : QList<int>{t.pageHeight};
        for (const int height : heights) {
            engine.setData(data);
            engine.setPageHeightUm(height);
            RenderedReport r;
            try {
                r = engine.render();
            } catch (const ReportError& e) {
                QFAIL(qPrintable(QStringLiteral("%1 (%2): %3").arg(file).arg(height).arg(e.message())));
            }
            const QString where = QStringLiteral("%1, page height %2: ").arg(file).arg(height);
            QStringList printed;
            for (const ReportPage& page : r.pages) {
                // Boxes are gathered per page, because positions on different pages say nothing
                // about each other, while `printed` runs over all pages so that a broken text can
                // be put together again. The pointers stay good as long as `r` is not changed.
                std::vector<const ReportOp*> boxes;
                for (const ReportOp& op : page.ops) {
                    if (op.kind != ReportOp::Kind::Text || op.text.isEmpty())
                        continue;
                    printed << op.text;
                    boxes.push_back(&op);
                    QVERIFY2(ReportChecks::fitsItsBox(op), qPrintable(where + op.text + QStringLiteral(" does not fit its box")));
                    // One unit is allowed for rounding, here and in the overlap check.
                    QVERIFY2(op.rect.bottom() <= height - t.marginBottom + 1,
                             qPrintable(where + op.text + QStringLiteral(" below the page's margin")));
                }
                // Compares each pair of boxes once. Boxes that merely touch have an overlap of no
                // width or no height, so a clash needs more than one unit in both directions.
                for (size_t i = 0; i < boxes.size(); ++i)
                    for (size_t j = i + 1; j < boxes.size(); ++j) {
                        const QRectF overlap = boxes[i]->rect.intersected(boxes[j]->rect);
                        QVERIFY2(overlap.width() <= 1 || overlap.height() <= 1,
                                 qPrintable(where + boxes[i]->text.left(20) + QStringLiteral(" over ")
                                            + boxes[j]->text.left(20)));
                    }
            }
            // each text whole, every piece of it at its item's size
            for (auto it = texts.cbegin(); it != texts.cend(); ++it)
                // an expression prints it inside a text of its own ("电话：" + the number)
                QVERIFY2(printed.join(u'\n').contains(it.value()) || printedWhole(it.value(), printed),
                         qPrintable(where + it.key() + QStringLiteral(" not printed whole")));
            // Looks at the pieces that carry the filling of longestText. Their font size must be
            // one of those collected from the template, so a text that was shrunk to fit its box
            // is caught here.
            for (const ReportPage& page : r.pages)
                for (const ReportOp& op : page.ops)
                    if (op.kind == ReportOp::Kind::Text
                        && (op.text.contains(u'雕') || op.text.contains(QLatin1String("WM08"))))
                        QVERIFY2(sizes.contains(op.font.pointSizeF()),
                                 qPrintable(where + op.text.left(20) + QStringLiteral(" printed smaller")));
        }
    }

    // Whether a step's pages can go out, known before the step: a PDF folder
    // always; the printer when the check finds one; without a check (no
    // printer installed: the PDF folder) always.
    void canPrintTo_data()
    {
        QTest::addColumn<int>("printer");  // -1: no check installed
        QTest::addColumn<bool>("pdfFile");
        QTest::addColumn<bool>("can");
        QTest::newRow("PDF folder") << -1 << false << true;
        QTest::newRow("printer there") << 1 << false << true;
        QTest::newRow("no printer") << 0 << false << false;
        QTest::newRow("no printer, PDF folder") << 0 << true << true;
    }

    // Installs a check with the row's answer, asks CanPrintTo and compares. Nothing is printed:
    // the folder serves just as a path that is not empty.
    void canPrintTo()
    {
        QFETCH(int, printer);
        QFETCH(bool, pdfFile);
        QFETCH(bool, can);
        // With -1 no check is installed, which stands for a machine without a printer. Otherwise 1
        // answers yes and 0 no.
        if (printer >= 0)
            ReportOutput::setPrinterCheck([printer] { return printer == 1; });
        const PrintOutput output{pdfFile ? QStringLiteral("/tmp") : QString()};
        const bool result = CanPrintTo(output);
        // The check is taken away before the comparison, so that a failing row does not leave its
        // printer answer to the next one.
        ReportOutput::setPrinterCheck(nullptr);
        QCOMPARE(result, can);
    }
};

// The .moc include after this line is needed because the class with Q_OBJECT is declared in a
// source file and not in a header.
VELMORA_TEST_MAIN(TestDocumentPrint)
#include "tst_documentprint.moc"
