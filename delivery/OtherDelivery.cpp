// Other deliveries: jobs of class 2 without a stock document.

#include "delivery/DeliveryWorkflow.h"

#include "core/Common.h"
#include "core/Numbering.h"
#include "core/RecordVersion.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"

#include <QSqlQuery>

// Stops at the first field that fails and trims each text, so blanks alone count as empty. It
// needs no database, so it can run on input before a save, and saveOtherDelivery runs it again.
// The kind is tested twice: no text asks for a choice, while text without a dictionary entry gets
// a message of its own.
StepOutcome DeliveryWorkflow::checkOtherDelivery(const OtherDeliveryInput& in)
{
    if (in.plate.trimmed().isEmpty())
        return StepOutcome::refused(QStringLiteral("车牌号不能为空!"), QStringLiteral("CarCPH"));
    if (in.person.trimmed().isEmpty())
        return StepOutcome::refused(QStringLiteral("配送人员不能为空!"), QStringLiteral("SongLaMan"));
    if (in.kindText.trimmed().isEmpty())
        return StepOutcome::refused(QStringLiteral("请选择配送类型!"), QStringLiteral("OntherType"));
    // a kind shown is saved as its entry, never as nothing
    if (in.kind.isNull())
        return StepOutcome::refused(QStringLiteral("没有叫此名字的配送类型，请从列表中选择!"),
                                    QStringLiteral("OntherType"));
    if (in.content.trimmed().isEmpty())
        return StepOutcome::refused(QStringLiteral("配送内容不能为空!"), QStringLiteral("GoodsInfo"));
    StepOutcome out;
    out.status = StepOutcome::Done;
    return out;
}

StepOutcome DeliveryWorkflow::saveOtherDelivery(const OtherDeliveryInput& in)
{
    // Input that fails the check is returned before a transaction is begun or a number drawn.
    StepOutcome check = checkOtherDelivery(in);
    if (!check.done())
        return check;
    // Inside the step a false return means nothing is kept. A refusal is put into `step` first; a
    // database failure leaves its cause in `error`.
    StepOutcome out = RunStep(m_db, QStringLiteral("保存失败,请重新操作!"), [&](StepOutcome& step, QSqlError& error) {
        // The completion date alone decides the state. With one, ResultDate, ResultMan and DelFlag
        // 1 are written together, as doneJob expects; without one they become null, null and 0, as
        // openJob expects.
        const bool done = in.doneDate.isValid();
        // One set of values serves both the update and the insert, so the placeholder names must
        // match in both statements. A delivery date that is not valid becomes the current time of
        // this workstation.
        QVariantMap values{
            {QStringLiteral(":plate"), in.plate.trimmed()},
            {QStringLiteral(":date"), NaiveTime(in.delDate.isValid() ? in.delDate : QDateTime::currentDateTime())},
            {QStringLiteral(":kind"), in.kind.isNull() ? NullInt() : in.kind},
            {QStringLiteral(":person"), NullableText(in.person)},
            {QStringLiteral(":contact"), in.contact.trimmed()},
            {QStringLiteral(":address"), in.address.trimmed()},
            {QStringLiteral(":phone"), in.phone.trimmed()},
            {QStringLiteral(":content"), in.content.trimmed()},
            {QStringLiteral(":goods"), in.goodsNumber},
            {QStringLiteral(":trips"), in.trips},
            {QStringLiteral(":freight"), in.freight},
            {QStringLiteral(":porterage"), in.porterage},
            {QStringLiteral(":km"), in.kilometres},
            {QStringLiteral(":tolls"), in.tolls},
            {QStringLiteral(":other"), in.otherCosts},
            {QStringLiteral(":notes"), in.notes},
            {QStringLiteral(":done"), done ? NaiveTime(in.doneDate) : NullText()},
            {QStringLiteral(":man"), done ? QVariant(m_operator) : NullText()},
            {QStringLiteral(":flag"), done ? 1 : 0}};
        // These assignments serve the update only. The insert below names its columns itself, so a
        // new column has to be added in both places and to the values. The casts give the server a
        // type for parameters that may be null.
        const QString columns = QStringLiteral(
            "CarCPH = :plate, DelDate = cast(:date as timestamp), OntherType = cast(:kind as integer), "
            "SongLaMan = :person, UserName = :contact, UserAddress = :address, UserTele = :phone, GoodsInfo = :content, "
            "GoodsNumber = cast(:goods as numeric), TangNum = cast(:trips as integer), "
            "AreFee = cast(:freight as numeric), TruckageFee = cast(:porterage as numeric), "
            "GongliNum = cast(:km as numeric), GuolvFee = cast(:tolls as numeric), "
            "OntherFee = cast(:other as numeric), Notes = :notes, ResultDate = cast(:done as timestamp), "
            "ResultMan = :man, DelFlag = :flag");
        int job = in.delId;
        QString code;
        if (job > 0) {
            // a job completed (or removed) meanwhile is no longer changed
            values.insert(QStringLiteral(":id"), job);
            // The row is locked before its version is compared, so no other save can slip in
            // between the comparison and the update.
            LockedVersion row;
            if (!LockRowVersion(m_db, QStringLiteral("CarDelivery"), QStringLiteral("DelID = :id"),
                                {{QStringLiteral(":id"), job}}, row, error))
                return false;
            if (row.changedSince(in.version)) {
                step = RecordChangedRefusal();
                return false;
            }
            // The class and the missing completion date are part of the condition, so a job of a
            // stock document cannot be changed through this dialog's save, and a completed job is
            // left as it is.
            QSqlQuery* q = RunCached(m_db, QStringLiteral("update CarDelivery set ") + columns
                                               + QStringLiteral(" where DelID = :id and DelClassID = 2 "
                                                                "and ResultDate is null "
                                                                "returning DelCode"),
                                     values, &error);
            if (!q)
                return false;
            // The statement ran but matched no row, which is a refusal with its own words and not
            // a database error.
            if (!q->next()) {
                step = StepOutcome::refused(QStringLiteral("该配送单已完成或已删除，不能修改！"));
                return false;
            }
            code = q->value(0).toString();
            q->finish();
        } else {
            // The call may succeed and still leave `code` empty; the insert then stores null, and
            // the number is filled in below.
            if (!NextDocumentCode(m_db, xnOtherDelivery, 0, code, &error))
                return false;
            values.insert(QStringLiteral(":code"), code);
            values.insert(QStringLiteral(":input"), m_operator);
            // Example: with an empty code and a new DelID of 57, DelCode is stored as null and the
            // second returned value is "57". With a code, that code comes back.
            QSqlQuery* q = RunCached(m_db, QStringLiteral(
                "insert into CarDelivery (DelClassID, InputMan, DelCode, CarCPH, DelDate, OntherType, SongLaMan, UserName, "
                "UserAddress, UserTele, GoodsInfo, GoodsNumber, TangNum, AreFee, TruckageFee, GongliNum, GuolvFee, "
                "OntherFee, Notes, ResultDate, ResultMan, DelFlag) values (2, :input, nullif(:code, ''), :plate, "
                "cast(:date as timestamp), cast(:kind as integer), :person, :contact, :address, :phone, :content, "
                "cast(:goods as numeric), cast(:trips as integer), cast(:freight as numeric), "
                "cast(:porterage as numeric), cast(:km as numeric), cast(:tolls as numeric), cast(:other as numeric), "
                ":notes, cast(:done as timestamp), :man, :flag) returning DelID, coalesce(DelCode, DelID::text)"),
                values, &error);
            // Without a query the cause is already in `error`; a query that returned no row has
            // its own error copied there.
            if (!q || !q->next())
                return q ? Failed(&error, q->lastError()) : false;
            job = q->value(0).toInt();
            // Has to be noted before `code` is overwritten by the returned number, which is filled
            // in even when the series gave nothing.
            const bool numbered = !code.isEmpty();
            code = q->value(1).toString();
            q->finish();
            // a series that yields no code: the job's own number
            if (!numbered && !RunCached(m_db, QStringLiteral("update CarDelivery set DelCode = DelID::text where DelID = :id"),
                                        {{QStringLiteral(":id"), job}}, &error))
                return false;
        }
        // Comes after both branches because a new job has no DelID before its insert. A failure
        // here undoes the job's row as well.
        if (!rewritePorters(job, in.porters, error))
            return false;
        // the dialog stays on the job: its next save starts from here
        step.version = ReadRowVersion(m_db, QStringLiteral("CarDelivery"), QStringLiteral("DelID = :id"),
                                      {{QStringLiteral(":id"), job}}, &error);
        // An empty version would switch off the comparison at the dialog's next save, so the step
        // fails instead of handing one out.
        if (step.version.isEmpty())
            return false;
        step.key = job;
        step.number = code;
        return true;
    });
    // A refused or failed save keeps the message it already carries.
    if (out.done())
        out.message = QStringLiteral("保存成功!");
    return out;
}

// Left joins keep a job whose person, car or kind has no match. The porters come through a
// function because a job can have several, and joining them would repeat its row. The job's alias
// is a here, so openJob and the other job conditions, which default to b, must be given "a".
QString DeliveryWorkflow::otherDeliveryListSelect()
{
    // person codes and plates are unique, so each join finds one row at most
    return QStringLiteral(
        "select a.*, ps.C_name as SongLaManName, pr.C_name as ResultManName, pi.C_name as InputManName, "
        "fn_GetTruckManName(a.DelID) as TruckManName, c.CarName, v.SBValues as OntherTypeName "
        "from CarDelivery a left join DepartPeson ps on ps.C_code = a.SongLaMan "
        "left join DepartPeson pr on pr.C_code = a.ResultMan left join DepartPeson pi on pi.C_code = a.InputMan "
        "left join CarListInfo c on c.CarCPH = a.CarCPH "
        "left join SBItemValue v on v.ItemID = 32 and v.ValueOrder = a.OntherType "
        "where a.DelClassID = 2");
}

StepOutcome DeliveryWorkflow::removeOtherDelivery(int delId)
{
    // Test and deletion are one statement, so a job completed before it runs is not removed. The
    // class condition keeps jobs of stock documents out of reach, whatever id is passed.
    return RunStep(m_db, QStringLiteral("删除失败,请重新操作!"), [&](StepOutcome& step, QSqlError& error) {
        // the porters go with the job (cascade)
        QSqlQuery* q = RunCached(m_db, QStringLiteral("delete from CarDelivery where DelID = :id and DelClassID = 2 "
                                                      "and ResultDate is null returning DelCode"),
                                 {{QStringLiteral(":id"), delId}}, &error);
        if (!q)
            return false;
        // No returned row means the job is completed, gone or of another class; nothing was
        // deleted.
        if (!q->next()) {
            step = StepOutcome::refused(QStringLiteral("该配送单已完成或已删除，不能删除！"));
            return false;
        }
        // The number comes from the deleted row itself, as it can no longer be read from the table
        // afterwards.
        step.number = q->value(0).toString();
        q->finish();
        step.key = delId;
        return true;
    });
}
