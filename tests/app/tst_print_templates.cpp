// Every print the program makes finds its template among the shipped ones
// (the "Report" folder beside the program, as the program looks it up) and
// renders a document with it.  The prints are walked family by family from
// the lists their owners declare, so a member added without a template
// shows here and not as "找不到报表模板" at a user's print.

#include "accounts/AccountTransfer.h"
#include "accounts/OtherMoneyDocuments.h"
#include "accounts/OtherVouchers.h"
#include "accounts/Registrations.h"
#include "accounts/Settlement.h"
#include "accounts/UntDayInfo.h"
#include "assets/AssetDisposal.h"
#include "assets/EquipmentRecords.h"
#include "assets/Registrations.h"
#include "core/DataModule.h"
#include "core/DocumentPrint.h"
#include "core/OrdersRecord.h"
#include "customers/ComplaintService.h"
#include "customers/MemberLedger.h"
#include "customers/Registrations.h"
#include "customers/UntFinSyInfo.h"
#include "delivery/DeliveryPrint.h"
#include "delivery/Registrations.h"
#include "delivery/VehicleDisposal.h"
#include "delivery/VehicleRecordKinds.h"
#include "masterdata/Registrations.h"
#include "personnel/OfficeBorrowing.h"
#include "personnel/OfficeRecords.h"
#include "personnel/OfficeRegisters.h"
#include "personnel/OvertimeLeave.h"
#include "personnel/Registrations.h"
#include "personnel/WorkPlans.h"
#include "production/CheckRecords.h"
#include "production/ProductionOrderRecord.h"
#include "production/Registrations.h"
#include "production/StepPrint.h"
#include "production/UntEntrustFkInfo.h"
#include "production/UntGongziIn.h"
#include "production/UntMadeBaoPrice.h"
#include "production/UntMadeDesignInfo.h"
#include "purchasing/Registrations.h"
#include "purchasing/UntCaigouFkInfo.h"
#include "sales/Registrations.h"
#include "sales/UntShoukuanSell.h"
#include "service/Registrations.h"
#include "service/ServiceMoney.h"
#include "service/ServiceSheetPrint.h"
#include "service/Subcontracting.h"
#include "service/UntShoukuanFix.h"
#include "app/EveryTarget.h"
#include "tests/support/TestMain.h"
#include "warehouse/Registrations.h"
#include "warehouse/StockDocument.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTest>
#include <memory>

namespace {
// The fields the templates name an operator in: 制单 ZDMan, 打印人
// PrintManName, 制单人 ZDName, ...
bool namesPerson(const QString& field)
{
    // The suffix tests are case-sensitive. "PrintManName" does not end in "Man", so it needs the
    // second test, and "ZDName" is matched whole because a bare "Name" suffix would also take in a
    // field such as "GoodsName".
    return field.endsWith(QLatin1String("Man")) || field.endsWith(QLatin1String("ManName"))
        || field == QLatin1String("ZDName");
}
} // namespace

// The list prints is filled once, in initTestCase, and both tests take their data rows from it, so
// an entry added in addPrints is checked for its file and for its operator names without further
// code. Each row loads its own ReportEngine and works on its own sample data, so one template's
// failure leaves the other rows to run.
class TestPrintTemplates : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSession> session;
    // (family/member, template name), in the order the families are walked
    QList<std::pair<QString, QString>> prints;

    void add(const QString& family, const QString& member, const QString& templateName)
    {
        // The family and member serve as the row's label. Nothing is filtered here: an empty
        // template name is kept, so that its row fails in templateShippedAndRenders instead of
        // vanishing.
        prints.append({family + QLatin1Char('/') + member, templateName});
    }
    void addRegister(const QString& family, const RegisterTraits& t)
    {
        // A register whose traits say it does not print gets no row, so a missing template name is
        // no failure for it.
        if (t.prints())
            add(family, t.caption, t.templateName);
    }
    void addPrints();

private slots:
    void initTestCase()
    {
        // The session comes first because the login needs its database, and the tests later render
        // through DM_data.
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        RegisterEveryTarget();
        addPrints();
    }
    void cleanupTestCase() { session.reset(); }

    void templateShippedAndRenders_data()
    {
        // The column name must match the variable name in QFETCH. A row's tag is built as
        // family/member: template, which is what a failure report shows.
        QTest::addColumn<QString>("templateName");
        // the rows come from initTestCase, which runs first
        for (const auto& [member, name] : std::as_const(prints))
            QTest::newRow(qPrintable(member + QStringLiteral(": ") + name)) << name;
    }
    // The template is the shipped one (no designed copy stands in for it)
    // and renders its own sample document to at least one page.
    void templateShippedAndRenders()
    {
        QFETCH(QString, templateName);
        // Trimming makes a name of blanks count as missing too. The check stands before the path
        // is built, so the failure speaks of the name and not of an odd file.
        QVERIFY2(!templateName.trimmed().isEmpty(), "a print without a template name");
        // The expected path is put together from the program folder without asking locate, so the
        // comparison below has something independent to hold locate against. It compares text, so
        // the two paths must also be spelled alike.
        const QString shipped = QDir(ReportFolders::programFolder()).filePath(ReportFolders::fileNameOf(templateName));
        QVERIFY2(QFileInfo(shipped).isFile(), qPrintable(QStringLiteral("not shipped: ") + shipped));
        QCOMPARE(ReportFolders::locate(templateName), shipped);

        ReportEngine engine;
        try {
            // This engine supplies the sample document; RenderDocument is given the template's
            // name, not the engine.
            engine.load(shipped);
            // the sample document with the company variables every print adds
            ReportData data = engine.reportTemplate().sample;
            AddCompanyVariables(data, DM_data->db());
            const RenderedReport pages = RenderDocument(templateName, data, DM_data->db());
            // The page count is checked before front() is called, which is undefined on an empty
            // list. The first page must also carry something drawn, so a blank page fails.
            QVERIFY(pages.pageCount() >= 1);
            QVERIFY(!pages.pages.front().ops.empty());
        } catch (const ReportError& e) {
            QFAIL(qPrintable(e.message()));
        }
    }

    // The operator a print names is named as the forms name it: the master
    // operator's code, left where no person has it, prints "管理员".
    void masterOperatorNamed_data() { templateShippedAndRenders_data(); }
    // Puts the master operator's code into the person fields, renders, and searches the printed
    // text. A template that places ZDMan, with ZDMan in its sample's master values, gives named =
    // 1 and must print 管理员; a template with no such field gives named = 0 and must not print it.
    void masterOperatorNamed()
    {
        QFETCH(QString, templateName);
        ReportEngine engine;
        try {
            engine.load(ReportFolders::locate(templateName));
            // the person fields the template places on its page
            QSet<QString> placed;
            // For an item of kind Field, text holds the field's name, which is why it can be
            // compared with the data's keys further down.
            for (const ReportBand& band : engine.reportTemplate().bands)
                for (const ReportItem& item : band.items)
                    if (item.kind == ReportItem::Kind::Field && namesPerson(item.text))
                        placed << item.text;
            ReportData data = engine.reportTemplate().sample;
            // The company variables are added before the loop, so a person field among them is
            // overwritten as well.
            AddCompanyVariables(data, DM_data->db());
            int named = 0;
            // Pointers are used so that the change reaches data itself. Keys already present are
            // overwritten and none is inserted, so a placed field absent from both maps is not
            // counted. A field in both maps counts twice, which does no harm as the check asks
            // whether named is above zero.
            for (QVariantMap* values : {&data.variables, &data.master})
                for (auto it = values->begin(); it != values->end(); ++it)
                    if (placed.contains(it.key())) {
                        it.value() = QStringLiteral("admin");
                        ++named;
                    }
            const RenderedReport pages = RenderDocument(templateName, data, DM_data->db());
            QString text;
            for (const ReportPage& page : pages.pages)
                text += page.text();
            // The search ignores case, so neither "admin" nor "ADMIN" may be printed. It covers
            // the text of all pages, so a sample must not print those letters for another reason
            // either.
            QVERIFY2(!text.contains(QStringLiteral("admin"), Qt::CaseInsensitive), qPrintable(text));
            // The comparison works both ways: 管理员 must appear when a field was filled and must be
            // absent when none was.
            QCOMPARE(text.contains(QStringLiteral("管理员")), named > 0);
        } catch (const ReportError& e) {
            QFAIL(qPrintable(e.message()));
        }
    }
};

// Families taken from a list or range, such as StockDocKinds() or the service sheet modes, pick up
// a new member by themselves. Where the members are written out in braces, a new one has to be
// added here.
void TestPrintTemplates::addPrints()
{
    // Stock document kinds that do not offer the print step are left out.
    for (const StockDocTraits* t : StockDocKinds())
        if (t->offers(StepPrint))
            add(QStringLiteral("stock documents"), t->caption, t->templateName());
    // An order's caption is also its template name, so changing the caption means renaming the
    // template.
    for (TOrderDocType kind : {odPurchasePlan, odSalesOrder, odProductionPlan})
        add(QStringLiteral("orders"), OrderDocTraitsOf(kind).caption, OrderDocTraitsOf(kind).caption);
    for (const QString& name : OrderStepTemplates::all())
        add(QStringLiteral("production order steps"), name, name);
    for (TMadeOrderType kind : {moProductionOrder, moOutsourcingOrder})
        add(QStringLiteral("production orders"), MadeOrderTraitsOf(kind).caption, MadeOrderTraitsOf(kind).templateName);

    // These members are labelled by their printKind number, so a failing row shows that number
    // beside the template name.
    for (const MoneyVoucherMember& m :
         {TFrmShoukuanSell::member(), TFrmFinSyInfo::member(), TFrmEntrustFkInfo::member(), TFrmCaigouFkInfo::member(),
          TFrmShoukuanFix::member(), ServiceReceiptMember(), SubcontractPaymentMember(false)})
        add(QStringLiteral("money vouchers"), QString::number(m.printKind), m.templateName);
    for (const OtherVoucherTwin* twin : {&OtherVouchers::receipt(), &OtherVouchers::payment()})
        add(QStringLiteral("other vouchers"), twin->templateName, twin->templateName);
    for (const SettlementTwin* twin : {&ReceivableSettlement(), &PayableSettlement()})
        add(QStringLiteral("settlement notes"), twin->noteTemplate, twin->noteTemplate);

    const QString registers = QStringLiteral("register books");
    // The cast relies on the record types being numbered from 0 without gaps up to
    // EquipmentRecordKindCount.
    for (int type = 0; type < EquipmentRecordKindCount; ++type) {
        const EquipmentRecordKind& k = EquipmentRecordKindOf(TEquipmentRecordType(type));
        add(registers, k.dialogCaption, k.templateName);
    }
    for (const VehicleRecordKind& k : VehicleRecordKinds())
        addRegister(registers, k.traits());
    for (TProductionCheckType kind : {qcSafetyInspection, qcQualityCheck})
        addRegister(registers, CheckRecordTraits(kind));
    for (const OtherMoneyTwin* twin : {&OtherIncomeTwin(), &OtherExpenseTwin(), &ExpenseApplicationTwin(), &ReimbursementTwin()})
        addRegister(registers, OtherMoneyDocuments::traits(*twin));
    // Each of these kinds yields two candidates, the register itself and its borrowing book, and
    // each is judged by its own prints().
    for (OfficeRegisterKind kind : {OfficeRegisterKind::Certificates, OfficeRegisterKind::Files}) {
        addRegister(registers, OfficeRegisterTraits(kind));
        addRegister(registers, OfficeBorrowingTraits(kind));
    }
    for (OfficeRecordKind kind : {OfficeRecordKind::Training, OfficeRecordKind::Exam, OfficeRecordKind::Document,
                                  OfficeRecordKind::Meeting, OfficeRecordKind::Recruitment})
        addRegister(registers, OfficeRecordTraits(kind));
    for (const RegisterTraits& t : {Complaints::traits(), PieceWageTraits(), QuotationTraits(), DesignTraits(),
                                    OvertimeLeaveTraits(), WorkPlanTraits()})
        addRegister(registers, t);

    for (const ItemDisposal::Kind* k : {&VehicleDisposal::Kind(), &AssetDisposal::Kind()})
        add(QStringLiteral("item disposals"), k->templateName, k->templateName);
    // The last mode is included: limits of 1 and 3 would give three rows.
    for (int mode = ServiceSheets::FirstMode; mode <= ServiceSheets::LastMode; ++mode)
        add(QStringLiteral("service sheets"), QString::number(mode), ServiceSheets::templateName(mode));
    for (int layout = DeliveryPrint::FirstLayout; layout <= DeliveryPrint::LastLayout; ++layout)
        add(QStringLiteral("delivery sheets"), QString::number(layout), DeliveryPrint::templateName(layout));
    add(QStringLiteral("account transfers"), AccountTransfers::TemplateName, AccountTransfers::TemplateName);
    add(QStringLiteral("daily overview"), DailyOverview::Caption, DailyOverview::Caption);
    add(QStringLiteral("member ledger"), MemberLedger::TemplateName(), MemberLedger::TemplateName());
}

// The moc include after this line is needed because the Q_OBJECT class is declared in a .cpp file;
// without it the class's meta-object code would be missing at link time.
VELMORA_TEST_MAIN(TestPrintTemplates)
#include "tst_print_templates.moc"
