#include "app/EveryTarget.h"
#include "core/SessionZone.h"
#include "core/StatementCache.h"
#include "db/LocalCluster.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWalker.h"
#include "widgets/ModuleForm.h"
#include "widgets/Openers.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QMap>
#include <QStatusBar>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QDialog>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <memory>

// Every server function that takes an operator keeps him to what is his.
// The catalogue's functions with an argument named as an operator
// (p_operator, LoginUserID, userid) are walked on a company of two stores,
// D and E, each with a day of business in every area (E's twice D's): a
// clerk of D alone gets what ADMIN got when the company was D's alone, and
// ADMIN now gets more with the clerk's arguments, so a function whose
// operator changes nothing fails.  A function the walk does not know fails
// too: it needs a row here, or a reason among those that take the operator
// for something else.
// Functions without an operator are held by what the clerk sees: every
// docked form and dialog of the registry, queried with its date boxes
// widened and nothing else chosen,
// shows him the same before and after E's business grows.  And by what the
// forms asked: every statement of the walk that calls a function of the
// schema, read back from the server's log, gives the clerk the same again
// with its department arguments empty, before and after E's business grows.

namespace {

const QString Day = QStringLiteral("2026-06-10");

// One call: a select giving one text, with {op}, {depart} and {partner} as
// the arguments the two callers differ in.  The clerk calls with his code
// and -1 for both, ADMIN's reference with D and its partner; `reference`,
// when given, is ADMIN's statement instead.
struct ScopedCall
{
    QString function;  // as the catalogue names it, lower case
    QString call;
    QString reference;
};

// The rows of a function's call, one text.
QString rows(const QString& function, const QString& arguments)
{
    return QStringLiteral("select coalesce(string_agg(r::text, ';' order by r::text), '') from %1(%2) r")
        .arg(function, arguments);
}

const QList<ScopedCall>& scopedCalls()
{
    static const QList<ScopedCall> calls = [] {
        QList<ScopedCall> c;
        for (const char* f : {"p_repsearch_yingyedaysum", "p_repsearch_yingyemonthsum", "p_repsearch_yingyeyearsum",
                              "p_repsearch_yingyedepartidsum", "p_repsearch_lirundaysum", "p_repsearch_lirunmonthsum",
                              "p_repsearch_lirunyearsum", "p_repsearch_lirundepartidsum"})
            c << ScopedCall{QLatin1String(f), rows(QLatin1String(f), QStringLiteral("'2026-06-01', '2026-06-30', {depart}, {op}")), {}};
        for (const char* f : {"fn_summarygroups", "fn_businesssummary", "fn_profitsummary"})
            c << ScopedCall{QLatin1String(f),
                            rows(QLatin1String(f), QStringLiteral("'2026-06-01', '2026-06-30', 'day', {depart}, {op}")), {}};
        c << ScopedCall{QStringLiteral("p_repsearch_daysum"),
                        rows(QStringLiteral("P_RepSearch_DaySum"), QStringLiteral("'2026-06-10', {op}")), {}};
        // a department chosen lists only customers with sales: the
        // reference is ADMIN's whole list of the company of D
        c << ScopedCall{QStringLiteral("p_repsearch_customsum"),
                        rows(QStringLiteral("P_RepSearch_CustomSum"),
                             QStringLiteral("0, '2026-06-01', '2026-07-01', {depart}, -1, -1, '', '', '', -1, 0, {op}")),
                        rows(QStringLiteral("P_RepSearch_CustomSum"),
                             QStringLiteral("0, '2026-06-01', '2026-07-01', -1, -1, -1, '', '', '', -1, 0, {op}"))};
        c << ScopedCall{QStringLiteral("p_repsearch_departidsum"),
                        rows(QStringLiteral("P_RepSearch_DepartIDSum"),
                             QStringLiteral("0, '2026-06-01', '2026-07-01', {depart}, 0, {op}")),
                        {}};
        c << ScopedCall{QStringLiteral("p_repsearch_clientidsum"),
                        rows(QStringLiteral("P_RepSearch_ClientIDSum"),
                             QStringLiteral("0, '2026-06-01', '2026-07-01', {partner}, 0, {op}")),
                        {}};
        // the scope itself: the departments and stores he keeps to; none
        // listed for ADMIN
        for (const char* f : {"fn_operatordepartments", "fn_scopedepartments"})
            c << ScopedCall{QLatin1String(f), QStringLiteral("select coalesce(%1({op})::text, '')").arg(QLatin1String(f)),
                            QStringLiteral("select array[{depart}]::text")};
        c << ScopedCall{QStringLiteral("fn_scopestores"), QStringLiteral("select coalesce(fn_ScopeStores({op})::text, '')"),
                        QStringLiteral("select array[1]::text")};
        // no department chosen: his departments; ADMIN's choice of D is D
        c << ScopedCall{QStringLiteral("fn_reportdepartments"),
                        QStringLiteral("select coalesce(fn_ReportDepartments({depart}, {op})::text, '')"), {}};
        return c;
    }();
    return calls;
}

// Those that take an operator for what he did, not for what he may see.
const QHash<QString, QString>& notScoped()
{
    static const QHash<QString, QString> reasons{
        {QStringLiteral("fn_ismasteroperator"), QStringLiteral("tells whether the account is the master operator's")},
        {QStringLiteral("p_inertrepcalgs"), QStringLiteral("stamps the pay run's rows with the operator who ran it")},
        {QStringLiteral("p_storenumber_pandian"), QStringLiteral("stamps the count with its maker")},
        {QStringLiteral("p_storeinit"), QStringLiteral("stamps the opening count with its maker")},
        {QStringLiteral("storepd_document"), QStringLiteral("stamps the count's documents with their maker")},
        {QStringLiteral("storepd_post"), QStringLiteral("stamps the count's documents with their maker")},
        {QStringLiteral("storeinit_post"), QStringLiteral("stamps the opening documents with their maker")},
        {QStringLiteral("p_fixrepinfosave"), QStringLiteral("the operation log's operator of an order the form loaded in scope")},
        {QStringLiteral("p_fixrepinfosave_az"), QStringLiteral("the operation log's operator of an order the form loaded in scope")},
        {QStringLiteral("p_fixrepinfosave_fenpai"), QStringLiteral("the operation log's operator of a dispatch")},
        {QStringLiteral("p_repfixrepinfozhiling"), QStringLiteral("the operation log's operator of an inspection")},
        {QStringLiteral("p_repfixrepinfofenbao"), QStringLiteral("the operation log's operator of a subcontracting")},
    };
    return reasons;
}

// Forms whose change after E's business grew is no figure of E's, with the reason.
const QHash<QString, QString>& namedExceptions()
{
    static const QHash<QString, QString> reasons{
        {QStringLiteral("Tfrm_syslog"), QStringLiteral("the operation log lists the walk's own entering and leaving")},
        // lists without a data scope by design: every operator sees every
        // department's documents
        {QStringLiteral("TFrmShouRu"), QStringLiteral("other income lists every department's documents")},
        {QStringLiteral("TFrmFeiyong"), QStringLiteral("other expenses list every department's documents")},
        {QStringLiteral("TFrmFyShenqing"), QStringLiteral("expense applications list every department's documents")},
        {QStringLiteral("TFrmFyBaoxiao"), QStringLiteral("reimbursements list every department's documents")},
        {QStringLiteral("TFrmKefuToushu"), QStringLiteral("complaints list every department's complaints")},
    };
    return reasons;
}

// The date boxes widened: of two side by side the first opens the range
// far back and the second far ahead; a box alone is the fixture's day.  A
// year box (items all years) and a month box (the twelve months) pick the
// fixture's month.
void widenDates(QWidget* form)
{
    const QDate day = QDate::fromString(Day, Qt::ISODate);
    for (QComboBox* box : form->findChildren<QComboBox*>()) {
        if (!box->isVisibleTo(form) || !box->isEnabled() || box->count() == 0)
            continue;
        QList<int> items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i).toInt();
        if (std::all_of(items.cbegin(), items.cend(), [](int y) { return y >= 1900 && y <= 2999; })
            && items.contains(day.year()))
            box->setCurrentIndex(int(items.indexOf(day.year())));
        else if (box->count() == 12 && items.first() == 1 && items.last() == 12)
            box->setCurrentIndex(day.month() - 1);
    }
    QMap<int, QList<QDateTimeEdit*>> rows;
    for (QDateTimeEdit* box : form->findChildren<QDateTimeEdit*>())
        if (box->isVisibleTo(form) && box->isEnabled())
            rows[box->mapTo(form, QPoint(0, 0)).y()] << box;
    for (QList<QDateTimeEdit*>& row : rows) {
        std::sort(row.begin(), row.end(), [form](QDateTimeEdit* a, QDateTimeEdit* b) {
            return a->mapTo(form, QPoint(0, 0)).x() < b->mapTo(form, QPoint(0, 0)).x();
        });
        if (row.size() == 1) {
            row.first()->setDate(QDate::fromString(Day, Qt::ISODate));
            continue;
        }
        for (int i = 0; i < row.size(); ++i)
            row[i]->setDate(i % 2 == 0 ? QDate(2000, 1, 1) : QDate(2099, 12, 31));
    }
}

// Every row of every grid and every label and status text of the form.
QStringList captureOf(QWidget* form)
{
    QStringList shown;
    for (const QAbstractItemView* view : form->findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* m = view->model();
        if (!m)
            continue;
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c)
                cells << m->index(r, c).data().toString();
            shown << view->objectName() + QLatin1Char(':') + cells.join(QLatin1Char('|'));
        }
    }
    for (const QLabel* l : form->findChildren<QLabel*>())
        shown << l->text();
    for (const QStatusBar* b : form->findChildren<QStatusBar*>())
        shown << b->currentMessage();
    return shown;
}

// The form as the clerk queries it: dates widened, 查询 pressed, captured.
QStringList queriedAndCaptured(QWidget* form)
{
    widenDates(form);
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>()) {
        QString text = b->text();
        text.remove(QLatin1Char('&'));
        if (text.trimmed() == QStringLiteral("查询") && b->isVisibleTo(form) && b->isEnabled()) {
            b->click();
            break;
        }
    }
    QCoreApplication::processEvents();
    return captureOf(form);
}

// Each docked form opened, and each dialog the registry opens, queried as
// it stands after its dates are widened (no department, person or partner
// chosen), captured and closed.
QMap<QString, QStringList> everyFormAsQueried(int* forms)
{
    QMap<QString, QStringList> captures;
    MessageRecorder messages;
    messages.whileShown([](const MessageRecorder::Message&) {});
    *forms = 0;
    WindowWalker walker(messages);
    // ended without its own questions ("数据已修改，是否保存？")
    walker.endWith([&messages](QWidget* w) {
        if (auto* d = qobject_cast<QDialog*>(w)) {
            d->done(QDialog::Rejected);
        } else {
            messages.answerNext(IDNO);
            w->close();
        }
    });
    // a window a form opens by itself (a modal choice, a file dialog) is
    // closed; not the form being captured
    walker.closeOthersWhileVisiting();
    for (const QString& key : WindowWalker::targets()) {
        if (std::unique_ptr<ModuleForm> form(Openers::createDocked(key)); form) {
            ++*forms;
            walker.visitOwn(form.get(), [&](QWidget* shown) {
                shown->show();
                QCoreApplication::processEvents();
                captures.insert(key, queriedAndCaptured(shown));
                shown->close();
            });
            continue;
        }
        // a dialog of the registry: the first window it shows is captured
        bool captured = false;
        walker.walkTarget(key, [&](QWidget* w) {
            if (captured)
                return;
            captured = true;
            ++*forms;
            captures.insert(key, queriedAndCaptured(w));
        });
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return captures;
}

// Functions whose figures for the clerk may change with E's business, with
// the reason: only those the business rule gives every operator whole.
// None today.
const QHash<QString, QString>& namedCallExceptions()
{
    static const QHash<QString, QString> reasons;
    return reasons;
}

// The server's log from `offset`: each message's backend and its level and
// text, the lines a statement runs on joined to it.  Each message is written
// at once, so those of other sessions never split one.
struct LogMessage
{
    qint64 pid;
    QString level;
    QString text;
};

QList<LogMessage> logMessages(const QString& file, qint64 offset)
{
    QList<LogMessage> messages;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(offset))
        return messages;
    static const QRegularExpression start(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d+ \\S+ \\[(\\d+)\\] ([A-Z0-9]+):  (.*)$"));
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = start.match(line);
        if (m.hasMatch())
            messages << LogMessage{m.captured(1).toLongLong(), m.captured(2), m.captured(3)};
        else if (!messages.isEmpty())
            messages.last().text += QLatin1Char('\n') + line;
    }
    return messages;
}

// The pieces of a list split at its top-level commas, each with where it
// starts and ends in `text`; quotes and parentheses kept whole.  `from` is
// just inside the opening parenthesis; the list ends at its closing one or
// at the end of the text.
QList<std::pair<int, int>> listItems(const QString& text, int from)
{
    QList<std::pair<int, int>> items;
    int depth = 0, at = from;
    QChar quote;
    int i = from;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            quote = c;
        else if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && depth-- == 0)
            break;
        else if (c == QLatin1Char(',') && depth == 0) {
            items << std::pair{at, i};
            at = i + 1;
        }
    }
    if (!text.mid(at, i - at).trimmed().isEmpty() || !items.isEmpty())
        items << std::pair{at, i};
    return items;
}

// A prepared statement's text with its parameters ($1, $2 …) put in.
QString withParameters(const QString& text, const QStringList& values)
{
    static const QRegularExpression parameter(QStringLiteral("\\$(\\d+)(?!\\d)"));
    QString out;
    int at = 0;
    for (auto it = parameter.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const int n = m.captured(1).toInt();
        out += text.mid(at, m.capturedStart() - at) + (n >= 1 && n <= values.size() ? values.at(n - 1) : m.captured());
        at = int(m.capturedEnd());
    }
    return out + text.mid(at);
}

// The statements the backend `pid` ran, their parameters put in.  Two
// roads log them: the driver's prepared query as "statement: PREPARE <name>
// AS <text>" and "statement: EXECUTE <name> (<values>)"; a grid's reading
// (widgets/GridResult.cpp) as "execute <unnamed>: <text>" with its
// parameters ($1 = '…', …) in the detail after it.
QStringList statementsRun(const QList<LogMessage>& log, qint64 pid)
{
    static const QRegularExpression prepare(QStringLiteral("^statement: PREPARE (\\w+) AS (.*)$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression execute(QStringLiteral("^statement: EXECUTE (\\w+)(?: \\((.*)\\))?$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression executed(QStringLiteral("^(?:statement|execute [^:]+): (.*)$"),
                                             QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression parameter(QStringLiteral("\\$(\\d+) = ('(?:[^']|'')*'|NULL)"));
    QHash<QString, QString> prepared;
    QStringList run;
    bool awaiting = false;  // the last statement awaits its parameters
    for (const LogMessage& m : log) {
        if (m.pid != pid)
            continue;
        if (awaiting && m.level == QLatin1String("DETAIL") && m.text.startsWith(QLatin1String("parameters: "))) {
            QStringList values;
            for (auto it = parameter.globalMatch(m.text); it.hasNext();) {
                const QRegularExpressionMatch v = it.next();
                const int n = v.captured(1).toInt();
                values.resize(std::max<qsizetype>(values.size(), n));
                values[n - 1] = v.captured(2);
            }
            run.last() = withParameters(run.last(), values);
        }
        if (m.level != QLatin1String("LOG"))
            continue;
        awaiting = false;
        if (const QRegularExpressionMatch p = prepare.match(m.text); p.hasMatch()) {
            prepared.insert(p.captured(1), p.captured(2));
        } else if (const QRegularExpressionMatch e = execute.match(m.text); e.hasMatch()) {
            QStringList values;
            const QString list = e.captured(2);
            for (const auto& [from, to] : listItems(list, 0))
                values << list.mid(from, to - from).trimmed();
            run << withParameters(prepared.value(e.captured(1)), values);
        } else if (const QRegularExpressionMatch x = executed.match(m.text); x.hasMatch()) {
            run << x.captured(1);
            awaiting = m.text.startsWith(QLatin1String("execute "));
        }
    }
    return run;
}

// A function of the schema: for each of its forms, the number of its input
// arguments and the places of those that are a department.
using DepartmentArguments = QHash<QString, QList<std::pair<int, QList<int>>>>;

// A statement's calls of the schema's functions with their department
// arguments empty (-1, as a form passes a department not chosen); the
// functions it calls in `called`, those taking a department in `departed`.
QString withoutDepartment(const QString& statement, const DepartmentArguments& functions, QStringList* called,
                          QStringList* departed)
{
    static const QRegularExpression call(QStringLiteral("(?<![\\w$.\"])(?:\\w+\\.)?([A-Za-z_]\\w*)\\s*\\("));
    QList<std::pair<int, int>> empty;
    for (auto it = call.globalMatch(statement); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(1).toLower();
        if (!functions.contains(name))
            continue;
        if (!called->contains(name))
            *called << name;
        const QList<std::pair<int, int>> arguments = listItems(statement, int(m.capturedEnd()));
        for (const auto& [count, departments] : functions.value(name)) {
            // fewer arguments than the function takes: its defaults
            if (arguments.size() > count)
                continue;
            for (int k : departments)
                if (k < arguments.size())
                    empty << arguments.at(k);
            if (!departments.isEmpty() && !departed->contains(name))
                *departed << name;
            break;
        }
    }
    // an argument within another one emptied goes with it
    std::sort(empty.begin(), empty.end());
    empty.erase(std::unique(empty.begin(), empty.end()), empty.end());
    QString out = statement;
    for (qsizetype i = empty.size() - 1; i >= 0; --i) {
        const std::pair<int, int> a = empty.at(i);
        if (std::any_of(empty.cbegin(), empty.cend(),
                        [&a](const auto& o) { return o != a && o.first <= a.first && a.second <= o.second; }))
            continue;
        out.replace(a.first, a.second - a.first, QStringLiteral(" -1"));
    }
    return out;
}

} // namespace

class TestOperatorScope : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    int d = 0, e = 0;
    const int partnerD = 11, partnerE = 12;
    QHash<QString, QString> references;  // ADMIN's, with D's business alone
    // the statements of the clerk's form walk that call the schema's
    // functions, their departments empty: the functions called and what
    // they gave him before E's business grew
    struct WalkedCall
    {
        QStringList functions;
        QStringList departed;  // those of them taking a department
        QString before;
    };
    QMap<QString, WalkedCall> walkedCalls;
    bool walked = false;

    // Runs a statement on a connection of the cluster's superuser.
    static bool asSuperuser(const QString& sql)
    {
        QString error;
        const bool ok = LocalCluster(qEnvironmentVariable("VELMORA_TEST_CLUSTER"))
                            .asSuperuser([&sql](QSqlQuery& q) { return q.exec(sql); }, &error);
        if (!ok)
            qWarning("%s: %s", qPrintable(sql), qPrintable(error));
        return ok;
    }

    // The clerk's session opened anew, for the database's settings to apply.
    bool reconnect()
    {
        QSqlDatabase db = session->dm().db();
        ForgetCachedStatements(db);
        db.close();
        return db.open() && UseWorkstationZone(db);
    }

    // Each function of the schema's own (not of an extension, no trigger)
    // with the places of its department arguments among its input ones.
    DepartmentArguments schemaFunctions()
    {
        DepartmentArguments functions;
        QSqlQuery q(session->dm().db());
        if (!q.exec(QStringLiteral(
                "select lower(p.proname), p.pronargs, coalesce((select string_agg((a.k - 1)::text, ',') "
                "  from (select x.name, row_number() over (order by x.i) as k "
                "          from unnest(coalesce(p.proargnames, '{}'::text[]), coalesce(p.proargmodes::text[], '{}')) "
                "               with ordinality as x(name, mode, i) "
                "         where coalesce(x.mode, 'i') in ('i', 'b', 'v')) a "
                " where lower(a.name) ~ 'depart'), '') "
                "from pg_proc p join pg_namespace n on n.oid = p.pronamespace "
                "where n.nspname = current_schema() and p.prokind = 'f' and p.prorettype <> 'trigger'::regtype "
                "and not exists (select 1 from pg_depend x where x.classid = 'pg_proc'::regclass "
                "and x.objid = p.oid and x.deptype = 'e')"))) {
            qWarning("%s", qPrintable(q.lastError().text()));
            return functions;
        }
        while (q.next()) {
            QList<int> departments;
            for (const QString& k : q.value(2).toString().split(QLatin1Char(','), Qt::SkipEmptyParts))
                departments << k.toInt();
            functions[q.value(0).toString()] << std::pair{q.value(1).toInt(), departments};
        }
        return functions;
    }

    // Every row a statement gives the clerk, in a text of their own order;
    // whatever it writes undone.
    QString rowsOf(const QString& statement)
    {
        QSqlDatabase db = session->dm().db();
        db.transaction();
        QStringList rows;
        {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!q.exec(statement)) {
                rows << QStringLiteral("(failed: %1)").arg(q.lastError().text());
            } else {
                while (q.next()) {
                    QStringList cells;
                    for (int c = 0; c < q.record().count(); ++c)
                        cells << q.value(c).toString();
                    rows << cells.join(QLatin1Char('|'));
                }
            }
        }
        db.rollback();
        rows.sort();
        return rows.join(QLatin1Char('\n'));
    }

    // The statements the clerk's backend ran since `offset` of the log that
    // call the schema's functions (queries alone: a write is the walk's own
    // step), their departments emptied, with what they give him now.
    void collectWalkedCalls(const QString& logFile, qint64 offset, qint64 pid)
    {
        static const QRegularExpression query(QStringLiteral("^\\s*(select|with)\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
        const DepartmentArguments functions = schemaFunctions();
        for (QString statement : statementsRun(logMessages(logFile, offset), pid)) {
            statement = statement.trimmed();
            while (statement.endsWith(QLatin1Char(';')))
                statement.chop(1);
            if (!query.match(statement).hasMatch() || statement.contains(QLatin1Char(';')))
                continue;
            QStringList called, departed;
            const QString empty = withoutDepartment(statement, functions, &called, &departed);
            if (!called.isEmpty() && !walkedCalls.contains(empty))
                walkedCalls.insert(empty, WalkedCall{called, departed, {}});
        }
        for (auto it = walkedCalls.begin(); it != walkedCalls.end(); ++it)
            it->before = rowsOf(it.key());
    }

    bool exec(const QString& sql, const QVariantList& values = {}) { return session->exec(sql, values); }

    // The call's text with its arguments bound in order.
    QString run(const QString& call, const QString& op, int depart, int partner)
    {
        static const QRegularExpression argument(QStringLiteral("\\{(op|depart|partner)\\}"));
        QString sql;
        QVariantList values;
        int at = 0;
        for (auto it = argument.globalMatch(call); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            sql += call.mid(at, m.capturedStart() - at);
            const QString name = m.captured(1);
            sql += name == QLatin1String("op") ? QStringLiteral("cast(? as varchar)") : QStringLiteral("cast(? as integer)");
            values << (name == QLatin1String("op") ? QVariant(op) : QVariant(name == QLatin1String("depart") ? depart : partner));
            at = int(m.capturedEnd());
        }
        sql += call.mid(at);
        QSqlQuery q(session->dm().db());
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!q.exec() || !q.next())
            return QStringLiteral("(failed: %1)").arg(q.lastError().text());
        return q.value(0).toString();
    }

    // A day of a department's business in every area, its quantities and
    // amounts k times the unit, its documents with the partner.
    bool addBusiness(int depart, int partner, int k, const QString& round = {})
    {
        const QString dept = QString::number(depart);
        const QString tag = QStringLiteral("-%1").arg(depart) + round;
        const auto document = [&](int kind, int flags, const QString& date, int quantity, const QString& state,
                                  int money, int cost = 0) {
            return session->count(
                "with d as (insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, InOutDate, StoreID, "
                "DepartID, ClientID, DJMoneys, SKMoneys, SYmoneys) values ('OS' || (select count(*) from "
                "StoreGoodsInOut), ?, ?, ?, 1, ?, ?, ?, ?, ?) returning InOutRecnum), l as (insert into "
                "StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, SalePrice, CBPrice) select "
                "InOutRecnum, 1, ?, ?, ?, ? from d) select InOutRecnum from d",
                {kind, flags, date, depart, partner, money, kind < 16 ? money / 2 : 0, kind >= 16 ? money / 2 : 0,
                 state, quantity, quantity ? money / quantity : 0, cost});
        };
        bool ok = document(0, 0, Day + " 09:00", 4 * k, "成品", 40 * k) > 0
                  && document(1, 1, Day + " 09:00", 2 * k, "成品", 20 * k) > 0
                  && document(2, 1, Day + " 09:00", 9 * k, "成品", 90 * k) > 0
                  && document(11, 0, Day + " 09:30", 10 * k, "成品", 50 * k) > 0
                  && document(12, 0, Day + " 09:40", 1 * k, "成品", 5 * k) > 0
                  && document(17, 0, Day + " 11:00", 1 * k, "成品", 100 * k, 60) > 0
                  && document(20, 0, Day + " 12:00", 2 * k, "半成品", 30 * k) > 0;
        const int sale = document(16, 0, Day + " 10:00", 3 * k, "成品", 300 * k, 60);
        ok = ok && sale > 0;
        const int order = session->count(
            "insert into MadeInfoMaster (InOutNo, InOutType, InOutFlags, InOutDate, StoreID, DepartID, ClientID, "
            "MadeGoodscode, MadeNumber, CBMoneys, SuccEndDate) values (?, 0, 4, ?, 1, ?, ?, 1, ?, ?, ?) "
            "returning ScRecNum",
            {QStringLiteral("SC") + tag, Day + " 09:00", depart, partner, 5 * k, 90 * k, Day + " 17:00"});
        ok = ok && order > 0
             && exec("insert into MadeInfo_Stuff (ScRecNum, GoodsCode, Amount, ZBAmount, ZBDate, LYAmount, LYDate, "
                     "SYAmount, SYDate, TJAmount, TJDate) values (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     {order, 5 * k, 5 * k, Day, 4 * k, Day, 3 * k, Day, 1 * k, Day})
             && exec("insert into FixRepInfo (FixCode, FixType, DepartID, FixDate, DJMoneys, PaidanDate, WangongDate, "
                     "CheckDate, FixTc) values (?, 0, ?, ?, ?, ?, ?, ?, ?)",
                     {QStringLiteral("FW1") + tag, depart, Day + " 10:00", 100 * k, Day + " 11:00", Day + " 15:00",
                      Day + " 16:00", 10 * k})
             // served by the store's own person, for his fee
             && exec("insert into FixRepInfo_Penson (FixNum, C_code, FuwuFee) select FixNum, ?, ? from FixRepInfo "
                     "where FixCode = ?",
                     {QStringLiteral("P") + dept, 10 * k, QStringLiteral("FW1") + tag})
             && exec("insert into FixRepInfo (FixCode, FixType, DepartID, FixDate, DJMoneys, WtDanwei, WtMoneys, "
                     "WtFkMoneys, CailiaoTc) values (?, 1, ?, ?, ?, '石雕厂', ?, ?, ?)",
                     {QStringLiteral("FW2") + tag, depart, Day + " 10:00", 50 * k, 30 * k, 20 * k, 5 * k})
             && exec("insert into CarDelivery (DelClassID, DelDate, InOutRecnum, DelFlag) values "
                     "(0, ?, ?, 1), (0, ?, ?, 0), (1, ?, ?, 1)",
                     {Day + " 12:00", sale, Day + " 12:00", sale, Day + " 12:00", sale})
             && exec(QStringLiteral("insert into CarFuzhuInfo (DanjuType, DanDate, DepartID, DanNumber, DanMoney, DanPrice, "
                                    "DanPrice2) values (4, '%1', ?1, 40 * ?2, 300 * ?2, 7.5, null), "
                                    "(5, '%1', ?1, null, null, 200 * ?2, null), "
                                    "(6, '%1', ?1, null, null, 1000 * ?2, 400 * ?2), "
                                    "(0, '%1', ?1, null, 50 * ?2, null, null), "
                                    "(1, '%1', ?1, null, 80 * ?2, null, null), "
                                    "(2, '%1', ?1, null, 900 * ?2, null, null), "
                                    "(3, '%1', ?1, null, 120 * ?2, null, null)")
                         .arg(Day)
                         .replace(QLatin1String("?1"), dept)
                         .replace(QLatin1String("?2"), QString::number(k)))
             && exec("insert into FixedListInfo (FixCode, DepartID, InPutDate) values (?, ?, ?)",
                     {QStringLiteral("ZC") + tag, depart, Day})
             && exec(QStringLiteral("insert into qtsk (InOutType, InOutDate, DepartID, SKMoneys, SjbxMoneys) values "
                                    "(0, '%1', ?1, 80 * ?2, null), (1, '%1', ?1, 30 * ?2, null), "
                                    "(2, '%1', ?1, 500 * ?2, null), (3, '%1', ?1, 500 * ?2, 450 * ?2)")
                         .arg(Day)
                         .replace(QLatin1String("?1"), dept)
                         .replace(QLatin1String("?2"), QString::number(k)))
             && exec("insert into CustomInfo (CustomCode, CustomName, DepartID, InPutDate) values (?, ?, ?, ?)",
                     {QStringLiteral("M") + tag, QStringLiteral("会员") + tag, depart, Day + " 08:00"})
             && exec("insert into CustomInfo_Xf (XFtype, XFDate, CustomID, CzMoneys, DepartID) select 1, cast(? as timestamp), "
                     "CustomID, cast(? as numeric), cast(? as integer) from CustomInfo where CustomCode = ?",
                     {Day + " 08:30", 200 * k, depart, QStringLiteral("M") + tag})
             // the member of E who once bought at D tops up at E: his
             // account is E's alone
             && exec("insert into CustomInfo_Xf (XFtype, XFDate, CustomID, CzMoneys, Jifen, DepartID) select 1, "
                     "cast(? as timestamp), CustomID, cast(? as numeric), cast(? as numeric), DepartID from CustomInfo "
                     "where CustomCode = 'MX' and DepartID = ?",
                     {Day + " 08:40", 300 * k, 30 * k, depart})
             && exec("insert into Tscl (TsDate, TsMan, TsTel, BToushuMan, TsNote, DepartID) values (?, '会员', '1390', "
                     "'P6', '交货晚了', ?)",
                     {Day + " 16:00", depart})
             && exec("insert into FinSyInfo (SyInout, SyType, SyDate, DepartID, ClientID, SumMoneys, CashMoney) values "
                     "(0, 1, ?, ?, ?, ?, ?), (1, 1, ?, ?, ?, ?, ?)",
                     {Day + " 11:00", depart, partner, 120 * k, 120 * k, Day + " 13:00", depart, partner, 50 * k, 50 * k})
             && exec("insert into FinInvoiceInOut (InvoiceCode, InvoiceDate, InvoiceInout, SumMoneys, DepartID, InputMan) "
                     "values (?, ?, 1, ?, ?, 'ADMIN')",
                     {QStringLiteral("FP") + tag, Day + " 14:00", 100 * k, depart})
             && exec("insert into Workplan (JihuaCode, PlanDate, MailTile, DepartID) values (?, ?, '计划', ?)",
                     {QStringLiteral("JH") + tag, Day + " 09:00", depart})
             && exec("insert into WorkKaohe (Danhao, InoutType, DanDate, C_code, DepartID, HourAmount) values "
                     "(?, 0, ?, 'P6', ?, ?)",
                     {QStringLiteral("JB") + tag, Day, depart, 2 * k});
        return ok;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(exec("insert into Department (DepartCode, DepartName, DepartFlag) values ('D1', '一店', 0), "
                     "('E1', '二店', 0)"));
        d = session->count("select DepartID from Department where DepartCode = 'D1'");
        e = session->count("select DepartID from Department where DepartCode = 'E1'");
        QVERIFY(d > 0 && e > 0);
        QVERIFY(exec("insert into YansecimaKf (StoreID, TypeCode, TypeName) values (1, 'K1', '一号库')"));
        QVERIFY(exec("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, Unit) values (1, 'A1', '铜马', '件')"));
        QVERIFY(exec("insert into DepartPeson (C_code, C_name, UserClass) values ('P6', '张师傅', 64)"));
        QVERIFY(exec("insert into DepartPeson (C_code, C_name, UserClass, DepartID) values ('P' || ?, '一店师傅', 64, ?), "
                     "('P' || ?, '二店师傅', 64, ?)",
                     {d, d, e, e}));
        QVERIFY(exec("insert into TYClient (TypeID, TypeName, ParentID, Paths) overriding system value values "
                     "(91, '一店客户', 0, ',91,'), (92, '二店客户', 0, ',92,')"));
        QVERIFY(exec("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag, TypeID) overriding system "
                     "value values (?, 'MD1', '一店门市', 1, 91), (?, 'MD2', '二店门市', 1, 92)",
                     {partnerD, partnerE}));
        // the clerk of D: its department, store and partners; another of both stores
        QVERIFY(session->addOperator(QStringLiteral("CLERK"), QStringLiteral("店员"), QStringLiteral("x"), d));
        QVERIFY(session->addOperator(QStringLiteral("CLERK2"), QStringLiteral("店长"), QStringLiteral("x"), d));
        QVERIFY(exec("insert into DataGuanxia (C_code, DepartID, Typeflag) values ('CLERK', ?, 0), ('CLERK', 1, 1), "
                     "('CLERK', 91, 2), ('CLERK2', ?, 0), ('CLERK2', ?, 0)",
                     {d, d, e}));

        // a member of E (of an earlier month) who once bought at D: D's
        // lists show his purchase, never his member account
        QVERIFY(exec("insert into CustomInfo (CustomCode, CustomName, DepartID, InPutDate) values ('MX', '二店会员', ?, "
                     "'2026-01-05 08:00')",
                     {e}));
        QVERIFY(session->count("with s as (insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, InOutDate, "
                               "StoreID, DepartID, ClientID, CustomID, DJMoneys) select 'MX-1', 16, 0, ?, 1, ?, ?, "
                               "CustomID, 100 from CustomInfo where CustomCode = 'MX' returning InOutRecnum) "
                               "insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, SalePrice, "
                               "CBPrice) select InOutRecnum, 1, '成品', 1, 100, 60 from s returning 1",
                               {Day + " 10:30", d, partnerD})
                == 1);
        QVERIFY(addBusiness(d, partnerD, 1));
        for (const ScopedCall& c : scopedCalls())
            references.insert(c.function,
                              run(c.reference.isEmpty() ? c.call : c.reference, QStringLiteral("ADMIN"), d, partnerD));
        QVERIFY(addBusiness(e, partnerE, 2));
    }
    void cleanupTestCase() { session.reset(); }

    // Each function with an operator argument, as the catalogue holds it.
    void everyOperatorArgumentIsUsed()
    {
        QSqlQuery q(session->dm().db());
        QVERIFY(q.exec(QStringLiteral(
            "select distinct lower(p.proname) from pg_proc p join pg_namespace n on n.oid = p.pronamespace "
            "where n.nspname = current_schema() and exists (select 1 from unnest(p.proargnames) a "
            "where lower(a) ~ '^(p_)?(operator|loginuserid|userid)$') order by 1")));
        QHash<QString, ScopedCall> calls;
        for (const ScopedCall& c : scopedCalls())
            calls.insert(c.function, c);
        QStringList faults;
        int walked = 0, named = 0;
        while (q.next()) {
            const QString function = q.value(0).toString();
            if (notScoped().contains(function)) {
                ++named;
                continue;
            }
            if (!calls.contains(function)) {
                faults << function + QStringLiteral(": takes an operator; no call here and no reason named");
                continue;
            }
            ++walked;
            const QString call = calls.value(function).call;
            const QString clerk = run(call, QStringLiteral("CLERK"), -1, -1);
            const QString own = references.value(function);
            if (own.isEmpty() || own.startsWith(QLatin1String("(failed")))
                faults << function + QStringLiteral(": the store's own figures are empty: ") + own;
            else if (clerk != own)
                faults << function + QStringLiteral(": the clerk of D gets\n  ") + clerk
                              + QStringLiteral("\nADMIN got of D alone\n  ") + own;
            else if (run(call, QStringLiteral("ADMIN"), -1, -1) == clerk)
                faults << function + QStringLiteral(": the operator changes nothing");
        }
        qInfo("walked %d functions taking an operator; %d take one for a stamp or a log", walked, named);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QCOMPARE(walked, scopedCalls().size());
    }

    // The day overview of a clerk of both stores is their sum, nothing
    // counted twice: ADMIN's day of the company of the two.
    void dayOverviewOfTwoStores()
    {
        const QString day = rows(QStringLiteral("P_RepSearch_DaySum"), QStringLiteral("'2026-06-10', {op}"));
        const QString both = run(day, QStringLiteral("CLERK2"), -1, -1);
        QCOMPARE(both, run(day, QStringLiteral("ADMIN"), -1, -1));
        QVERIFY(both != run(day, QStringLiteral("CLERK"), -1, -1));
    }

    // The clerk of D, with every right but cost and those narrowing to his
    // own records, sees the same in every form after E's business doubled.
    // The first walk's statements are logged for the next test.
    void clerkSeesNothingOfTheOtherStore()
    {
        QVERIFY(exec("insert into UserPower (UserID, PowerID) select 'CLERK', PowerId from PowerQX "
                     "where PowerId not in (104030, 104060, 150910) on conflict do nothing"));
        // the statements of the clerk's session go to the server's log
        const QString database = LocalCluster::quoted(session->database().name());
        QVERIFY(asSuperuser(QStringLiteral("alter database %1 set log_statement = 'all'").arg(database)));
        const bool reconnected = reconnect();
        QVERIFY(asSuperuser(QStringLiteral("alter database %1 reset log_statement").arg(database)));
        QVERIFY(reconnected);
        QVERIFY(session->loginAs(QStringLiteral("CLERK")));
        RegisterEveryTarget();
        Openers::setDockedHost([](const QMetaObject&, const Openers::FormFactory&) { return nullptr; });
        const QString log = LocalCluster(qEnvironmentVariable("VELMORA_TEST_CLUSTER")).logFile();
        const qint64 logged = QFileInfo(log).size();
        const int pid = session->count(QStringLiteral("select pg_backend_pid()"));
        int forms = 0;
        const QMap<QString, QStringList> before = everyFormAsQueried(&forms);
        collectWalkedCalls(log, logged, pid);
        walked = true;
        QVERIFY(addBusiness(e, partnerE, 2, QStringLiteral("b")));
        const QMap<QString, QStringList> after = everyFormAsQueried(&forms);
        QStringList faults;
        int named = 0;
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const QStringList now = after.value(it.key());
            if (now == it.value())
                continue;
            if (namedExceptions().contains(it.key())) {
                ++named;
                continue;
            }
            QStringList gone, come;
            for (const QString& line : it.value())
                if (!now.contains(line))
                    gone << line;
            for (const QString& line : now)
                if (!it.value().contains(line))
                    come << line;
            // the changes one by one: a failure's message is cut short
            qWarning("%s:\n  before: %s\n  after:  %s", qPrintable(it.key()),
                     qPrintable(gone.mid(0, 3).join(QStringLiteral("\n          "))),
                     qPrintable(come.mid(0, 3).join(QStringLiteral("\n          "))));
            faults << it.key();
        }
        qInfo("walked %d forms; %d named exceptions", forms, named);
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("changed: ") + faults.join(QStringLiteral(", "))));
    }

    // Every statement of the clerk's form walk that calls a function of the
    // schema, called again with its departments empty, gives him the same
    // after E's business grew as before.
    void everyCallOfTheWalkWithNoDepartment()
    {
        if (!walked)
            QSKIP("the form walk collects the calls");
        QVERIFY2(!walkedCalls.isEmpty(), "the server's log shows no call of the form walk");
        QSet<QString> functions, departed;
        QStringList faults;
        int named = 0;
        for (auto it = walkedCalls.cbegin(); it != walkedCalls.cend(); ++it) {
            for (const QString& f : it->functions)
                functions.insert(f);
            for (const QString& f : it->departed)
                departed.insert(f);
            const QString now = rowsOf(it.key());
            if (now == it->before && !now.startsWith(QLatin1String("(failed")))
                continue;
            if (std::any_of(it->functions.cbegin(), it->functions.cend(),
                            [](const QString& f) { return namedCallExceptions().contains(f); })) {
                ++named;
                continue;
            }
            qWarning("%s\n  before: %s\n  after:  %s", qPrintable(it.key()), qPrintable(it->before.left(300)),
                     qPrintable(now.left(300)));
            faults << it->functions.join(QLatin1Char('/'));
        }
        qInfo("%lld statements of the walk called again, %lld functions (%lld with a department); %d named exceptions",
              qlonglong(walkedCalls.size()), qlonglong(functions.size()), qlonglong(departed.size()), named);
        // the department arguments are known by their names
        QVERIFY(!departed.isEmpty());
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("changed: ") + faults.join(QStringLiteral(", "))));
    }
};

VELMORA_TEST_MAIN(TestOperatorScope)

#include "tst_operator_scope.moc"
