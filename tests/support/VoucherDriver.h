#pragma once

#include "core/MoneyVoucher.h"
#include "core/Transaction.h"
#include "tests/support/TestDatabase.h"

#include <QLineEdit>
#include <QList>
#include <QThread>
#include <atomic>
#include <barrier>
#include <functional>
#include <vector>

// Drives the money voucher family in tests: the boxes as the account picker
// leaves them, a member's write in the transaction its dialog runs it in,
// and several workstations writing at once.

// An account box with the picked account (its KemuID in "Tag") and the
// amount of that part.
inline void PickVoucherAccount(QLineEdit* account, int id, QLineEdit* amount, const QString& text)
{
    account->setText(QStringLiteral("账户"));
    account->setProperty("Tag", id);
    amount->setText(text);
}

using VoucherWrite = std::function<MoneyVoucherResult(QSqlDatabase db, const MoneyVoucherInput& input)>;

inline MoneyVoucherResult WriteVoucherInTransaction(QSqlDatabase db, const MoneyVoucherInput& input,
                                                    const VoucherWrite& write)
{
    MoneyVoucherResult result;
    RunInTransaction(db, [&](QSqlError& failure) {
        result = write(db, input);
        failure = result.error;
        return result.saved();
    });
    return result;
}

// `desks` connections of their own, started together, each writing the
// input `each` times; the writes saved, -1 when a desk did not finish.
// `read` (optional) runs on a desk's connection before the start, as its
// dialog reads the source; every desk's results land in `results`.
inline int WriteVouchersAtOnce(const TestDatabase& database, int desks, int each, const MoneyVoucherInput& input,
                               const VoucherWrite& write,
                               const std::function<void(QSqlDatabase, MoneyVoucherInput&)>& read = {},
                               QList<MoneyVoucherResult>* results = nullptr)
{
    std::barrier start(desks);
    std::atomic<int> saved{0};
    std::vector<QList<MoneyVoucherResult>> byDesk(static_cast<size_t>(desks));
    QList<QThread*> threads;
    for (int t = 0; t < desks; ++t) {
        threads << QThread::create([&, t] {
            const QString name = QStringLiteral("voucher_desk%1").arg(t);
            {
                QSqlDatabase c = database.openConnection(name);
                MoneyVoucherInput mine = input;
                if (read)
                    read(c, mine);
                start.arrive_and_wait();
                for (int i = 0; i < each; ++i) {
                    const MoneyVoucherResult r = WriteVoucherInTransaction(c, mine, write);
                    if (r.saved())
                        ++saved;
                    byDesk[size_t(t)] << r;
                }
                c.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
        threads.last()->start();
    }
    bool finished = true;
    for (QThread* t : threads) {
        finished = t->wait(120000) && finished;
        delete t;
    }
    if (results)
        for (const QList<MoneyVoucherResult>& desk : byDesk)
            *results += desk;
    return finished ? saved.load() : -1;
}
