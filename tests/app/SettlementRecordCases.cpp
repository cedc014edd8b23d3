// The settlement families: a delivery or pick-up job settled from its list
// (送达核算, 拉回核算).

#include "core/DataModule.h"
#include "delivery/UntDeliveryJobs.h"
#include "tests/app/RecordCases.h"
#include "tests/support/FormDriver.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {
// A printed, approved document of `kind` dispatched on one car with one
// porter; returns its open job.
int DispatchedJob(RecordCaseBook& book, const QString& number, int kind)
{
    // Both settlement cases insert store 71, so the insert tolerates a store that is already
    // there. The document is stored with its print, check and delivery dates already filled in,
    // and with InOutFlags 7 for kind 16, 6 for any other kind. If either statement fails, the job
    // returned is 0.
    if (!book.session.exec(QStringLiteral("insert into YansecimaKf (StoreID, TypeCode, TypeName, ZTFlags) "
                                          "values (71, 'HS', '核算库', 0) on conflict do nothing"))
        || !book.session.exec(QStringLiteral(
            "insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, InOutDate, ZDMan, YewuFlag, "
            "UserName, PrintDate, SongHuoCheckDate, SongHuoCheckMan, SonghuoDate) values (?, ?, ?, 71, "
            "'2026-03-01 09:00', 'ADMIN', 1, '林晓', '2026-03-01 09:10', '2026-03-01 09:20', 'ADMIN', "
            "'2026-03-01 10:00')"),
                           {number, kind, kind == 16 ? 7 : 6}))
        return 0;
    DeliveryWorkflow workflow(DM_data->db(), DM_data->LoginUserID);
    const DispatchResult r = workflow.dispatch(DeliveryWorkflow::variant(DeliveryWorkflow::classOfKind(kind)),
                                               workflow.dispatchDocuments({number}),
                                               {{QStringLiteral("闽A001"), {}, QStringLiteral("D1")}},
                                               {QStringLiteral("P1")});
    // An empty job list gives 0 here, as value(0) falls back to a default int.
    return r.jobs.value(0);
}

// Finds the job by its document number through the form's own list, as an operator would. Form
// must offer CBDate1, InOutNo, BtnQuery, ResultPanel and SaveClick under these names.
template <class Form>
void SettleListed(const QString& number)
{
    Form f;
    f.setOpenedFromOtherForm(true);
    f.show();
    // any day: the fixture's dates are its own
    FormDriver::control<QCheckBox>(&f, QStringLiteral("CBDate1"))->setChecked(false);
    FormDriver::setText(&f, QStringLiteral("InOutNo"), number);
    FormDriver::click(&f, QStringLiteral("BtnQuery"));
    // The result date is typed only after the query has run, and aboutToSave is called last,
    // directly before the save itself.
    f.ResultPanel->ResultDate->setText(QStringLiteral("2026-03-05 14:30"));
    RecordCaseBook::aboutToSave();
    f.SaveClick();
}

template <class Form>
void AddSettlementCase(RecordCaseBook& book, const QString& family, const QString& number, int kind,
                       const QString& saved)
{
    // The expression relies on the outer query naming its table t. It drops recnum and sorts by
    // TruckMan, so neither row numbers nor storage order affect the comparison; the key is lower
    // case because PostgreSQL folds unquoted column names.
    book.add(family, {{}, QStringLiteral("(select jsonb_agg(to_jsonb(p) - 'recnum' order by p.TruckMan) "
                                         "from CarDelivery_Detail p where p.DelID = t.DelID)"),
                      saved, [&book, number, kind] { return DispatchedJob(book, number, kind); },
                      [number](int) { SettleListed<Form>(number); }});
}
} // namespace

void AddSettlementRecordCases(RecordCaseBook& book)
{
    AddSettlementCase<TFrmSongHesuan>(book, QStringLiteral("送达核算"), QStringLiteral("HS-SD1"), 16,
                                      QStringLiteral("送回处理成功！"));
    AddSettlementCase<TFrmLahuoHesuan>(book, QStringLiteral("拉回核算"), QStringLiteral("HS-LH1"), 11,
                                       QStringLiteral("拉回处理成功！"));
}
